// A damaged prefs.sqlite: kept aside, the game starts from defaults with one message, and the
// next save writes a fresh store that the launch after reads back.
#include "data/record_json.h"
#include "data/record_store.h"
#include "persistence_support.h"
#include "platform/common/sqlite_store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fstream>
#include <random>

using persistence_test::AfterLaunch;
using persistence_test::FullRecord;
using persistence_test::TempFolder;

namespace {

// One launch on the SQLite store of a folder: the record the game starts with, after which
// `play` may change and save it.
struct SqliteLaunch {
    explicit SqliteLaunch(const std::filesystem::path& dir)
        : opened(platform::SqliteStore::Open(dir, {[this](const std::string& l) { log.push_back(l); }, 2000})) {
        game.world().prefs = opened.store.get();
        game.Launch();
    }
    std::vector<std::string> log;
    platform::SqliteStore::OpenResult opened;
    persistence_test::Game game;
};

std::string SavedFile(const std::filesystem::path& dir) {
    SqliteLaunch first(dir);
    static_cast<PlayerRecord&>(first.game.record()) = FullRecord();
    EXPECT_TRUE(first.game.save().SaveData());
    return (dir / platform::SqliteStore::kFileName).string();
}

void Truncate(const std::string& path) {
    std::filesystem::resize_file(path, 1000);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

void RandomBytes(const std::string& path) {
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

TEST(DamagedStore, IsKeptAsideTheGameStartsFromDefaultsAndTheNextSaveWritesAFreshStore) {
    for (auto damage : {&Truncate, &RandomBytes}) {
        TempFolder dir;
        const std::string file = SavedFile(dir.path);
        damage(file);
        std::string damagedBytes;
        {
            std::ifstream in(file, std::ios::binary);
            damagedBytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        {
            SqliteLaunch second(dir.path);
            EXPECT_EQ(second.opened.status.kind, platform::SqliteStore::Status::Kind::Recovered);
            EXPECT_EQ(second.log.size(), 1u);  // one clear message
            EXPECT_TRUE(second.game.record().SameAs(AfterLaunch(PlayerRecord{})));
            // The damaged file is kept as it was found.
            std::ifstream aside(second.opened.status.asidePath, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damagedBytes);
            second.game.record().currentGold = 42;
            EXPECT_TRUE(second.game.save().SaveData());
        }
        SqliteLaunch third(dir.path);
        EXPECT_EQ(third.opened.status.kind, platform::SqliteStore::Status::Kind::Opened);
        EXPECT_EQ(third.game.record().currentGold, 42);
        EXPECT_TRUE(third.log.empty());
    }
}

TEST(DamagedStore, FullRecordSurvivesARestartOnSqlite) {
    TempFolder dir;
    SavedFile(dir.path);
    SqliteLaunch again(dir.path);
    EXPECT_TRUE(again.game.record().SameAs(AfterLaunch(FullRecord())));
}

// A per-key row that does not hold its kind (an int key holding 'abc') is a failed read: the
// game and the record dump both take the save string, never a 0 that would wear hat 0.
TEST(DamagedStore, ARowOfTheWrongTypeFallsBackToTheSaveString) {
    TempFolder dir;
    const std::string file = SavedFile(dir.path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 'abc' WHERE key = '1'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto read = platform::SqliteStore::OpenForReading(dir.path, {[](const std::string&) {}, 2000});
    ASSERT_EQ(read.kind, platform::SqliteStore::ReadResult::Kind::Read);
    EXPECT_EQ(nlohmann::json::parse(DumpStoredRecord(*read.store))["wearHatNumber"], 41);

    SqliteLaunch again(dir.path);
    EXPECT_EQ(again.game.record().wearHatNumber, 41);
    EXPECT_TRUE(again.game.record().SameAs(AfterLaunch(FullRecord())));
}

} // namespace
