// What only the file-backed store has: the file's layout, damaged files, unwritable folders.
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "platform/common/sqlite_store.h"
#include "platform/store_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::SqliteStore;
using Kind = SqliteStore::Status::Kind;
using store_test::TempDir;

// Gives each test its own folder and gathers the store's log lines, so tests can count them. Open
// goes through the store, while Query reads or alters the file behind its back. The members are
// public because the damage functions further down work on the fixture from outside.
class SqliteStoreTest : public ::testing::Test {
public:
    TempDir dir;
    std::vector<std::string> log;

    fs::path File() const { return dir.path() / SqliteStore::kFileName; }
    SqliteStore::OpenResult Open() { return Open(dir.path()); }
    SqliteStore::OpenResult Open(const fs::path& where, int busyTimeoutMs = 2000) {
        SqliteStore::Options o;
        // The callback holds this, so a store must not outlive the fixture; the tests keep theirs
        // in local variables.
        o.log = [this](const std::string& line) { log.push_back(line); };
        o.busyTimeoutMs = busyTimeoutMs;
        return SqliteStore::Open(where, o);
    }

    // Runs one query with a plain connection and returns its rows as "a|b|c" lines.
    std::vector<std::string> Query(const std::string& sql) {
        // Creates the file if it is missing, which the OtherTableLayout case relies on. Only the
        // first statement in sql is run.
        sqlite3* db = nullptr;
        std::vector<std::string> rows;
        EXPECT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c > 0) row += "|";
                // SQLite returns a null pointer for NULL and converts numbers to text, so a count
                // arrives as "0".
                const auto* t = sqlite3_column_text(s, c);
                row += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        return rows;
    }

    // A store file with some values, folded into the main file by a clean close.
    void MakeStoreWithData(int keys) {
        // Declared before the batch, so the batch is destroyed first and the store closes last.
        auto r = Open();
        engine::PrefBatch b(*r.store);
        // Values are 50 bytes long, so 300 keys hold 15,000 bytes of text alone, more than the
        // three 4096-byte pages the PageOverwritten case needs.
        for (int i = 0; i < keys; ++i) {
            r.store->SetString("key" + std::to_string(i), std::string(50, static_cast<char>('a' + i % 26)));
        }
        ASSERT_TRUE(b.Commit());
    }
};

TEST_F(SqliteStoreTest, StoresEachKindAsItsSqliteTypeInTheDocumentedTable) {
    {
        auto r = Open();
        EXPECT_EQ(r.status.kind, Kind::Fresh);
        auto& s = *r.store;
        s.SetInt("i", -7);
        s.SetFloat("f", 0.1f);
        s.SetDouble("d", -0.0);
        s.SetBool("b", true);
        s.SetString("s", "ş");
        // SQLite turns a bound NaN into NULL, which the NOT NULL value column would reject. That
        // is why the two NaN rows are expected as blobs below.
        s.SetFloat("fnan", std::numeric_limits<float>::quiet_NaN());
        s.SetDouble("dnan", std::numeric_limits<double>::quiet_NaN());
    }
    EXPECT_EQ(Query("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              std::vector<std::string>{
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)"});
    EXPECT_EQ(Query("SELECT key, kind, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"b|bool|integer", "d|double|real", "dnan|double|blob",
                                        "f|float|real", "fnan|float|blob", "i|int|integer",
                                        "s|string|text"}));
    // In key order "dnan" precedes "fnan", hence the double's 8 bytes before the float's 4.
    EXPECT_EQ(Query("SELECT length(value) FROM prefs WHERE key IN ('fnan', 'dnan') ORDER BY key"),
              (std::vector<std::string>{"8", "4"}));
    // A float is widened exactly, so the file holds its exact value, not a rounded decimal.
    EXPECT_EQ(Query("SELECT value = 0.100000001490116119384765625 FROM prefs WHERE key = 'f'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Query("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // An existing file must report Opened; Fresh is for the first time only.
    EXPECT_EQ(Open().status.kind, Kind::Opened);
    EXPECT_TRUE(log.empty());
}

TEST_F(SqliteStoreTest, RowsThatDoNotFitTheirKindReadAsAnotherKindWithOneLine) {
    // The temporary store creates the table and closes at the end of the statement, before Query
    // adds rows.
    Open();
    // Six rows, of which only "good" fits. 4294967296 is 2^32, too large for a 32-bit int, and 2
    // is neither false nor true.
    Query("INSERT INTO prefs VALUES ('good', 'int', 5), ('odd kind', 'colour', 1), "
          "('text int', 'int', 'five'), ('too big', 'int', 4294967296), ('bool 2', 'bool', 2), "
          "('blob string', 'string', x'00ff')");
    {
        auto r = Open();
        EXPECT_EQ(r.status.kind, Kind::Opened);
        auto& s = *r.store;
        EXPECT_EQ(s.GetInt("good"), 5);
        // Present, so a typed reader does not take them for absent zeros, and never of the
        // kind they claim, so its read fails.
        const std::pair<const char*, engine::PrefKind> misfits[] = {
            {"text int", engine::PrefKind::Int}, {"too big", engine::PrefKind::Int},
            {"bool 2", engine::PrefKind::Bool}, {"blob string", engine::PrefKind::String}};
        for (const auto& [key, claimed] : misfits) {
            // Asserted, since the next line dereferences the optional.
            ASSERT_TRUE(s.KindOf(key).has_value()) << key;
            EXPECT_NE(*s.KindOf(key), claimed) << key;
        }
        // Checked for presence alone, because "colour" matches no kind to compare with.
        EXPECT_TRUE(s.HasKey("odd kind"));
        EXPECT_EQ(s.GetInt("text int"), 0);
        // All five misfits share one line, so a badly filled file does not flood the log.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("5 entries do not fit their kind"), std::string::npos) << log[0];
        // Must clear the misfits as well as the good row; the count after closing is taken from
        // the file itself.
        s.DeleteAll();
    }
    EXPECT_EQ(Query("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
}

struct DamageCase {
    const char* name;
    // Turns the (already written) store file into a damaged one.
    std::function<void(SqliteStoreTest&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// Runs each damage on a filled store, then checks three things: the old bytes are kept unchanged
// under a new name, the store works at once but empty, and the replacement file opens normally the
// next time.
TEST_P(DamagedFile, IsKeptAsideAndTheStoreStartsEmptyAndSavesAFreshFile) {
    MakeStoreWithData(300);
    GetParam().damage(*this);
    // Read before Open, which moves the file, so that the copy set aside can be compared byte for
    // byte.
    const std::string damaged_bytes = store_test::ReadFile(File());
    // The log is optional: when there is one, it has to move along with its database under the
    // matching name.
    const bool had_wal = fs::exists(File().string() + "-wal");
    const std::string wal_bytes = had_wal ? store_test::ReadFile(File().string() + "-wal") : "";

    {
        auto r = Open();
        ASSERT_EQ(r.status.kind, Kind::Recovered) << r.status.error;
        const fs::path aside = File().string() + ".damaged-1";
        EXPECT_EQ(r.status.asidePath, aside);
        // Compared inside EXPECT_TRUE, so that a failure prints the message and not thousands of
        // binary bytes.
        EXPECT_TRUE(store_test::ReadFile(aside) == damaged_bytes) << "the damaged file was changed";
        if (had_wal) {
            EXPECT_TRUE(store_test::ReadFile(aside.string() + "-wal") == wal_bytes) << "its log was changed";
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(aside.string()), std::string::npos) << log[0];
        EXPECT_TRUE(r.store->Writable());
        EXPECT_FALSE(r.store->HasKey("key1"));
        r.store->SetInt("after", 1);
    }
    // Runs after the block has closed the store, on the new file.
    EXPECT_EQ(store_test::IntegrityReport(File()), "ok");
    auto again = Open();
    EXPECT_EQ(again.status.kind, Kind::Opened);
    EXPECT_EQ(again.store->GetInt("after"), 1);
}

// The standard fixes the output of mt19937 for a given seed, so each run damages the file with the
// same bytes.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        DamageCase{"RandomBytes",
                   [](SqliteStoreTest& f) { store_test::WriteFile(f.File(), RandomBytes(8192, 1)); }},
        DamageCase{"PlainText",
                   [](SqliteStoreTest& f) { store_test::WriteFile(f.File(), "gold=100\nlevel=3\n"); }},
        DamageCase{"Truncated",
                   [](SqliteStoreTest& f) {
                       // Keeps the first half, so the file still starts with a valid SQLite header
                       // and the loss has to be found further in.
                       fs::resize_file(f.File(), fs::file_size(f.File()) / 2);
                   }},
        DamageCase{"PageOverwritten",
                   [](SqliteStoreTest& f) {
                       std::string bytes = store_test::ReadFile(f.File());
                       // The replacement covers bytes 8192 to 12287, the third page at a page size
                       // of 4096. The file must reach beyond that, and the header on the first
                       // page stays intact.
                       ASSERT_GT(bytes.size(), 3 * 4096u);
                       const std::string junk = RandomBytes(4096, 2);
                       bytes.replace(2 * 4096, 4096, junk);
                       store_test::WriteFile(f.File(), bytes);
                   }},
        DamageCase{"RandomBytesWithLog",
                   [](SqliteStoreTest& f) {
                       store_test::WriteFile(f.File(), RandomBytes(4096, 3));
                       store_test::WriteFile(f.File().string() + "-wal", RandomBytes(9000, 4));
                       store_test::WriteFile(f.File().string() + "-shm", RandomBytes(32768, 5));
                   }},
        DamageCase{"OtherTableLayout",
                   [](SqliteStoreTest& f) {
                       // Removed first so that Query starts a new database. The result is sound as
                       // SQLite, but its table has other columns, and it must be set aside like a
                       // broken one.
                       fs::remove(f.File());
                       f.Query("CREATE TABLE prefs(name TEXT, data BLOB)");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

TEST_F(SqliteStoreTest, NeverOverwritesAnEarlierDamagedFile) {
    store_test::WriteFile(File().string() + ".damaged-1", "first");
    // Only a log exists under number 2, yet the number counts as taken. Moving a database there
    // would put it beside a log that belongs to another file. The next free number is therefore 3.
    store_test::WriteFile(File().string() + ".damaged-2-wal", "log of the second");
    store_test::WriteFile(File(), "not a database, third");
    auto r = Open();
    ASSERT_EQ(r.status.kind, Kind::Recovered);
    EXPECT_EQ(r.status.asidePath, fs::path(File().string() + ".damaged-3"));
    EXPECT_EQ(store_test::ReadFile(File().string() + ".damaged-1"), "first");
    EXPECT_EQ(store_test::ReadFile(File().string() + ".damaged-2-wal"), "log of the second");
    EXPECT_EQ(store_test::ReadFile(File().string() + ".damaged-3"), "not a database, third");
}

TEST_F(SqliteStoreTest, UncreatableFolderGivesOneErrorAndAStoreInMemory) {
    // Under a regular file no folder can exist, even for root.
    store_test::WriteFile(dir.path() / "file-not-dir", "x");
    const fs::path where = dir.path() / "file-not-dir" / "sub";
    auto r = Open(where);
    ASSERT_EQ(r.status.kind, Kind::ReadOnly);
    // The message has to name the full path of the file that could not be opened.
    EXPECT_NE(r.status.error.find((where / SqliteStore::kFileName).string()), std::string::npos)
        << r.status.error;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("without saving"), std::string::npos) << log[0];
    EXPECT_FALSE(r.store->Writable());
    // The store still works for the session, but keeps the value in memory only.
    r.store->SetInt("gold", 3);
    EXPECT_EQ(r.store->GetInt("gold"), 3);
    EXPECT_FALSE(r.store->CommitBatch());
    // Still one line after a write and a failed commit: the warning is given at opening and not
    // repeated.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SqliteStoreTest, AFileLockedByAnotherProcessIsNeverMovedAside) {
    // The temporary store is closed at the end of this statement, before the second connection
    // takes its lock.
    Open().store->SetInt("gold", 7);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone would still let others read, so exclusive locking mode is
    // set first. The insert makes the transaction a real write.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "INSERT INTO prefs VALUES ('lock', 'int', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    {
        // A timeout of 0 makes the store give up at once instead of waiting the default 2000 ms.
        auto r = Open(dir.path(), 0);
        EXPECT_EQ(r.status.kind, Kind::ReadOnly) << r.status.error;
        EXPECT_FALSE(r.store->Writable());
    }
    // A lock says nothing about the content, so the file must stay where its other user has it
    // open.
    EXPECT_FALSE(fs::exists(File().string() + ".damaged-1"));
    // Drops the uncommitted "lock" row; the lock itself goes when the connection closes. After
    // that the old value must be readable again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    auto r = Open();
    EXPECT_EQ(r.status.kind, Kind::Opened);
    EXPECT_EQ(r.store->GetInt("gold"), 7);
}

TEST_F(SqliteStoreTest, AFolderNamedLikeAUriIsStillAFolder) {
    // SQLite reads "file:..." names as URIs; the store must open a plain file in it.
    const fs::path odd = dir.path() / "file:x?mode=memory";
    fs::create_directories(odd);
    {
        auto r = Open(odd);
        ASSERT_EQ(r.status.kind, Kind::Fresh) << r.status.error;
        r.store->SetInt("k", 1);
    }
    // Looks on disk, since a database kept in memory would also have accepted the write.
    EXPECT_TRUE(fs::exists(odd / SqliteStore::kFileName));
    // A second store has to read the value back, which shows that both opened the same file.
    EXPECT_EQ(Open(odd).store->GetInt("k"), 1);
}

} // namespace
