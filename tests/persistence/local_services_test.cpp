// The local game services on a real folder: the saved game and its conflicts, the files'
// safety, the two screens and the leaderboard, and the game's selection screen end to end.
#include "data/save_string.h"
#include "persistence_support.h"
#include "platform/common/local_game_services.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::ServiceStatus;
using platform::LocalGameServices;
using persistence_test::TempFolder;

namespace {

// Exercises the local game services on temporary folders, where saved games and leaderboards are
// plain files. Services wraps one instance and turns each asynchronous call into a direct one: it
// starts the call, pumps once and returns what the completion delivered. Several wrappers on one
// folder share only its files, so they can play a restart or two running copies of the game.
// Sign-in comes first, since Open is refused without it, and Commit and Read work on the game that
// Open returned. The last test puts the real game on top, with its frames doing the pumping.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Runs one asynchronous call to its completion.
struct Services {
    // The service is given a pointer to clock and a callback that captures this, so a Services
    // must stay where it was built.
    explicit Services(const std::filesystem::path& dir, std::string player = "Local player")
        : s(dir, LocalGameServices::Options{player, &clock, [this](const std::string& l) { log.push_back(l); }}) {}

    // Returns false both for a failed sign-in and for a completion that never came. The callback
    // writes to a local by reference, so the pump has to run it before the method returns; the
    // other wrappers depend on this too.
    bool SignIn() {
        std::optional<bool> ok;
        s.SignIn([&](bool r) { ok = r; });
        EXPECT_FALSE(ok);  // never inside the call
        s.Pump();
        return ok.value_or(false);
    }
    std::pair<ServiceStatus, engine::SavedGame> Open(std::string_view name,
                                                     engine::ConflictStrategy st = engine::ConflictStrategy::LongestPlaytime) {
        std::optional<std::pair<ServiceStatus, engine::SavedGame>> r;
        s.Open(name, engine::DataSource::ReadCacheOrNetwork, st, [&](ServiceStatus a, engine::SavedGame b) { r = {a, b}; });
        EXPECT_FALSE(r);
        s.Pump();
        // value() throws when one pump did not bring the completion, so a lost callback fails the
        // test instead of passing as a result.
        return r.value();
    }
    std::pair<ServiceStatus, engine::SavedGame> Commit(const engine::SavedGame& g, int64_t played, std::string_view bytes) {
        std::optional<std::pair<ServiceStatus, engine::SavedGame>> r;
        s.Commit(g, {played, "desc"}, Bytes(bytes), [&](ServiceStatus a, engine::SavedGame b) { r = {a, b}; });
        s.Pump();
        return r.value();
    }
    std::pair<ServiceStatus, std::string> Read(const engine::SavedGame& g) {
        std::optional<std::pair<ServiceStatus, std::string>> r;
        s.Read(g, [&](ServiceStatus a, std::vector<uint8_t> b) { r = {a, std::string(b.begin(), b.end())}; });
        s.Pump();
        return r.value();
    }
    ServiceStatus Report(std::string_view id, int64_t score) {
        std::optional<ServiceStatus> r;
        s.ReportScore(id, score, [&](ServiceStatus a) { r = a; });
        s.Pump();
        return r.value();
    }

    platform::ManualClock clock;
    std::vector<std::string> log;
    // Declared last, so clock and log exist before it is built and outlive it.
    LocalGameServices s;
};

TEST(LocalServices, SavedGameKeepsPayloadAndMetadataAcrossRestarts) {
    TempFolder dir;
    {
        Services a(dir.path);
        EXPECT_EQ(a.Open("QuorvelleSave").first, ServiceStatus::NotSignedIn);
        ASSERT_TRUE(a.SignIn());
        auto [st, game] = a.Open("QuorvelleSave");
        ASSERT_EQ(st, ServiceStatus::Success);
        EXPECT_EQ(game.playedTimeMillis, 0);  // never saved: an empty game
        EXPECT_EQ(a.Read(game).second, "");
        EXPECT_EQ(a.Commit(game, 1234, "0%-1%").first, ServiceStatus::Success);
        EXPECT_EQ(a.Commit(game, 1234, "again").first, ServiceStatus::BadRequest);  // a commit closes it
    }
    Services b(dir.path);
    ASSERT_TRUE(b.SignIn());
    auto [st, game] = b.Open("QuorvelleSave");
    EXPECT_EQ(game.playedTimeMillis, 1234);
    EXPECT_EQ(game.description, "desc");
    // Still the first commit's bytes: the refused second commit wrote nothing.
    EXPECT_EQ(b.Read(game), std::make_pair(ServiceStatus::Success, std::string("0%-1%")));
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path / "services" / "saved-games"))
        EXPECT_EQ(e.path().extension(), ".qsave") << e.path();
}

TEST(LocalServices, ConflictsKeepTheLongestPlayedTime) {
    struct Case {
        int64_t first, second;
        engine::ConflictStrategy strategy;
        const char* kept;
    };
    // With LongestPlaytime, 5000 against 3000 keeps the 5000 whichever was committed first, and a
    // tie at 3000 goes to the later commit. MostRecentlySaved ignores played time, so the later
    // 3000 replaces the 5000.
    const Case cases[] = {
        {5000, 3000, engine::ConflictStrategy::LongestPlaytime, "first"},
        {3000, 5000, engine::ConflictStrategy::LongestPlaytime, "second"},
        {3000, 3000, engine::ConflictStrategy::LongestPlaytime, "second"},
        {5000, 3000, engine::ConflictStrategy::MostRecentlySaved, "second"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        Services one(dir.path), two(dir.path);  // two copies of the game on one folder
        one.SignIn();
        two.SignIn();
        auto g1 = one.Open("QuorvelleSave", c.strategy).second;
        // Both copies open before either commits; that makes the second commit a conflict, as the
        // file changed after its open.
        auto g2 = two.Open("QuorvelleSave", c.strategy).second;
        ASSERT_EQ(one.Commit(g1, c.first, "first").first, ServiceStatus::Success);
        auto [st, won] = two.Commit(g2, c.second, "second");
        // Success does not mean these bytes were kept. A losing commit succeeds too, and the game
        // it returns is the winner's, as the played time checked below shows.
        EXPECT_EQ(st, ServiceStatus::Success);
        Services later(dir.path);
        later.SignIn();
        auto g = later.Open("QuorvelleSave").second;
        EXPECT_EQ(later.Read(g).second, c.kept) << c.first << " " << c.second;
        EXPECT_EQ(won.playedTimeMillis, g.playedTimeMillis);
    }
}

TEST(LocalServices, RefusesBadNamesAndOversizedPayloads) {
    TempFolder dir;
    Services a(dir.path);
    a.SignIn();
    // Names become file names in the services folder, so empty ones, separators, a leading dot,
    // blanks and control characters are refused.
    for (const char* bad : {"", "../prefs", "a/b", ".hidden", "sp ace", "x\n"})
        EXPECT_EQ(a.Open(bad).first, ServiceStatus::BadRequest) << bad;
    auto game = a.Open("QuorvelleSave").second;
    EXPECT_EQ(a.Commit(game, 1, std::string(engine::kMaxSavedGameBytes + 1, 'x')).first, ServiceStatus::TooLarge);
    EXPECT_EQ(a.Report("../x", 5), ServiceStatus::BadRequest);
}

TEST(LocalServices, DamagedFilesAreKeptAsideAndStartEmpty) {
    const std::string kinds[] = {std::string("garbage"), std::string("quorvelle saved game 1\nrevision 1\n"),
                                 std::string(platform::kMaxSavedGameFileBytes + 10, 'x')};
    for (const std::string& content : kinds) {
        TempFolder dir;
        Services a(dir.path);
        a.SignIn();
        const auto path = a.s.SavedGamePath("QuorvelleSave");
        std::ofstream(path, std::ios::binary) << content;
        auto [st, game] = a.Open("QuorvelleSave");
        EXPECT_EQ(st, ServiceStatus::Success);
        EXPECT_EQ(a.Read(game).second, "");
        // The damaged file was moved to the .damaged-1 name, which leaves the slot's own name free
        // for the commit below.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(std::filesystem::exists(path.string() + ".damaged-1"));
        EXPECT_EQ(a.log.size(), 1u);
        EXPECT_EQ(a.Commit(game, 1, "new").first, ServiceStatus::Success);
    }
}

TEST(LocalServices, SavedGameFileDecoderRefusesAnythingButItsOwnForm) {
    platform::SavedGameFile f{7, 1000, 42, "Saved Game at x", Bytes("0%-1%")};
    const std::string good = platform::EncodeSavedGameFile(f);
    auto back = platform::DecodeSavedGameFile(good);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->revision, 7u);
    EXPECT_EQ(back->payload, f.payload);
    // Every shorter prefix is refused, down to the empty string, so a file cut off during a write
    // cannot pass for a smaller save.
    for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(platform::DecodeSavedGameFile(good.substr(0, cut))) << cut;
    EXPECT_FALSE(platform::DecodeSavedGameFile(good + "x"));
    std::string huge = good;
    // Twenty nines do not fit in 64 bits, so the length must be refused as out of range and not
    // wrap to a small number.
    huge.replace(huge.find("payload 5"), 9, "payload 99999999999999999999");
    EXPECT_FALSE(platform::DecodeSavedGameFile(huge));
    std::string negative = good;
    negative.replace(negative.find("played-ms 1000"), 14, "played-ms -1");
    EXPECT_FALSE(platform::DecodeSavedGameFile(negative));
}

TEST(LocalServices, SelectionScreenListsPicksDeletesAndCloses) {
    TempFolder dir;
    Services a(dir.path);
    a.SignIn();
    a.Commit(a.Open("QuorvelleSave").second, 1, "x");
    std::optional<engine::SelectOutcome> outcome;
    engine::SavedGame picked;
    // Clears the last outcome first, so each check sees the result of its own showing. The
    // callback holds references to outcome and picked, so each showing is pumped to its end inside
    // the test.
    auto show = [&](bool allowDelete) {
        outcome.reset();
        a.s.ShowSelectScreen({"Select saved game", 5, false, allowDelete}, [&](engine::SelectOutcome o, engine::SavedGame g) {
            outcome = o;
            picked = g;
        });
    };
    show(true);
    ASSERT_TRUE(a.s.selectScreen());
    ASSERT_EQ(a.s.selectScreen()->games.size(), 1u);
    EXPECT_EQ(a.s.selectScreen()->games[0].name, "QuorvelleSave");
    EXPECT_FALSE(a.s.PickSavedGame("Nope"));
    EXPECT_FALSE(a.s.PickCreateNew());  // not offered
    EXPECT_TRUE(a.s.PickSavedGame("QuorvelleSave"));
    EXPECT_FALSE(outcome);
    a.s.Pump();
    EXPECT_EQ(outcome, engine::SelectOutcome::Selected);
    EXPECT_EQ(picked.name, "QuorvelleSave");
    EXPECT_FALSE(a.s.selectScreen());

    show(false);
    EXPECT_FALSE(a.s.DeleteSavedGame("QuorvelleSave"));
    a.s.CloseSelectScreen();
    a.s.Pump();
    EXPECT_EQ(outcome, engine::SelectOutcome::Closed);

    show(true);
    EXPECT_TRUE(a.s.DeleteSavedGame("QuorvelleSave"));
    // Deleting keeps the screen up and takes the game off its list; the screen still has to be
    // closed.
    EXPECT_TRUE(a.s.selectScreen()->games.empty());
    a.s.CloseSelectScreen();
    a.s.Pump();
}

TEST(LocalServices, LeaderboardKeepsEachPlayersBestAndShowsItsScreen) {
    TempFolder dir;
    Services a(dir.path, "Ana"), b(dir.path, "Bo\tb");
    a.SignIn();
    b.SignIn();
    EXPECT_EQ(a.Report("best", 300), ServiceStatus::Success);
    // A lower score is accepted with Success but leaves the 300 in place.
    EXPECT_EQ(a.Report("best", 200), ServiceStatus::Success);
    EXPECT_EQ(b.Report("best", 250), ServiceStatus::Success);
    std::optional<ServiceStatus> closed;
    a.s.ShowLeaderboard("best", [&](ServiceStatus st) { closed = st; });
    ASSERT_TRUE(a.s.leaderboardScreen());
    // Refers into the open screen, so it is read only before CloseLeaderboard.
    const auto& entries = a.s.leaderboardScreen()->entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].player, "Ana");
    EXPECT_EQ(entries[0].score, 300);
    EXPECT_EQ(entries[1].rank, 2);
    // The tab in this player's name is dropped, so it does not reach the board.
    EXPECT_EQ(entries[1].player, "Bob");
    a.s.CloseLeaderboard();
    a.s.Pump();
    EXPECT_EQ(closed, ServiceStatus::Success);

    std::ofstream(a.s.LeaderboardPath("best"), std::ios::binary) << "not a board";
    EXPECT_TRUE(a.s.Leaderboard("best").empty());
    EXPECT_TRUE(std::filesystem::exists(a.s.LeaderboardPath("best").string() + ".damaged-1"));
}

TEST(LocalServices, SignInFailsWhereTheFolderCannotBeMade) {
    TempFolder dir;
    std::ofstream(dir.path / "file") << "x";
    // A plain file stands at this path, so no folder can be made there.
    Services a(dir.path / "file");
    EXPECT_FALSE(a.SignIn());
    EXPECT_FALSE(a.s.IsSignedIn());
}

// The game's own selection screen, on the local services: save to the cloud slot, pick the
// game in the screen, and the record comes back from "QuorvelleSave".
TEST(LocalServices, GameSelectionScreenLoadsQuorvelleSave) {
    TempFolder dir;
    persistence_test::Game g;
    LocalGameServices local(dir.path, LocalGameServices::Options{"Local player", &g.hw.loop.clock, {}});
    // Replaces the fake services before Launch, so the scene's objects meet only the local ones.
    g.world().services = &local;
    g.Launch();
    static_cast<PlayerRecord&>(g.record()) = persistence_test::FullRecord();

    g.cloud().SaveCloud();  // not signed in yet: this signs in only
    g.hw.frames(2);
    ASSERT_TRUE(local.IsSignedIn());
    g.cloud().SaveCloud();
    g.hw.frames(3);
    ASSERT_TRUE(std::filesystem::exists(local.SavedGamePath("QuorvelleSave")));

    // Wiped so that the full record can come back only from the saved file.
    static_cast<PlayerRecord&>(g.record()) = PlayerRecord{};
    g.cloud().ShowSelectUI();
    ASSERT_TRUE(local.selectScreen());
    EXPECT_EQ(local.selectScreen()->request.title, "Select saved game");
    ASSERT_TRUE(local.PickSavedGame("QuorvelleSave"));
    ASSERT_TRUE(g.hw.loop.RunUntil([&] { return g.record().SameAs(persistence_test::FullRecord()); }, 10));
    // Just past the two-second wait between a load and its quit.
    g.RunGameSeconds(2.1);
    EXPECT_TRUE(g.world().quitRequested());
}

} // namespace
