// The cloud side on the fake services: sign-in, write, read with reload and quit, the
// selection screen, the leaderboard rule and the play-time counter.
#include "data/record_store.h"
#include "data/save_string.h"
#include "persistence_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::ServiceStatus;
using persistence_test::FullRecord;
using persistence_test::Game;
using persistence_test::LogCapture;

namespace {

// Drives the game's cloud manager against fake services inside a headless game, from the call on
// the manager to what the services recorded. The fixture launches a game that counts as signed in;
// a test then sets failure flags or stored bytes, makes its call and lets frames run. The services
// queue completions until a frame pumps them, so results show only after Settle, while the request
// itself is recorded at once. The payload test builds a game of its own for each case instead of
// using the fixture.
struct Cloud : ::testing::Test {
    void SetUp() override {
        g.Launch();
        g.services.signedIn = true;
        // Both flags are needed because the manager looks at them separately: the saved-game calls
        // start a sign-in when signedIn is false even if isLogin is true, and the leaderboard post
        // does so when isLogin is false even if signedIn is true.
        g.cloud().isLogin = true;
    }
    // Completions arrive at the next frame's pump.
    void Settle(int frames = 3) { g.hw.frames(frames); }
    Game g;
};

TEST_F(Cloud, StartUpActivatesTheServicesWithTheirLogAndSignsNobodyIn) {
    EXPECT_TRUE(g.services.activated);
    EXPECT_TRUE(g.services.debugLog);
    EXPECT_EQ(g.services.signIns, 0);
}

TEST_F(Cloud, NotSignedInStartsSignInAndDropsTheOperation) {
    g.services.signedIn = false;
    g.cloud().SaveCloud();
    g.cloud().LoadCloud();
    g.cloud().ShowSelectUI();
    EXPECT_EQ(g.services.signIns, 3);
    EXPECT_TRUE(g.services.opens.empty());
    EXPECT_TRUE(g.services.selectScreens.empty());
    Settle();
    EXPECT_TRUE(g.cloud().isLogin);
    EXPECT_TRUE(g.services.opens.empty());  // nothing retried
}

TEST_F(Cloud, FailedSignInIsLogged) {
    LogCapture log;
    g.services.signedIn = false;
    g.services.failSignIn = true;
    g.cloud().LoginGPGS();
    EXPECT_TRUE(g.cloud().isLogin);  // unchanged until the completion arrives
    Settle();
    EXPECT_FALSE(g.cloud().isLogin);
    EXPECT_TRUE(log.Has("Login Fail"));
}

TEST_F(Cloud, SaveWritesTheSaveStringWithTimeOfDayAndDescription) {
    static_cast<PlayerRecord&>(g.record()) = FullRecord();
    const int64_t at = 638500000000000000 + 3723 * engine::kTicksPerSecond;  // 01:02:03 into a day
    // With the clock frozen, the frames in Settle do not move the time, so the metadata can be
    // compared with this exact time, whichever frame fills it in.
    g.hw.loop.advanceClock = false;
    g.hw.loop.clock.Set(at);
    g.cloud().SaveCloud();
    EXPECT_TRUE(g.cloud().isSaving);
    ASSERT_EQ(g.services.opens.size(), 1u);
    EXPECT_EQ(g.services.opens[0].name, "QuorvelleSave");
    EXPECT_EQ(g.services.opens[0].source, engine::DataSource::ReadCacheOrNetwork);
    EXPECT_EQ(g.services.opens[0].strategy, engine::ConflictStrategy::LongestPlaytime);
    EXPECT_TRUE(g.services.commits.empty());  // nothing completes inside the call
    Settle();
    ASSERT_EQ(g.services.commits.size(), 1u);
    const auto& slot = g.services.slots.at("QuorvelleSave");
    EXPECT_EQ(std::string(slot.bytes.begin(), slot.bytes.end()), WriteSaveString(FullRecord()));
    EXPECT_EQ(slot.metadata.playedTimeMillis, GPGSManager::TimeOfDayMillis(at));
    EXPECT_EQ(slot.metadata.description, GPGSManager::SavedGameDescription(at));
    EXPECT_EQ(slot.metadata.description.rfind("Saved Game at ", 0), 0u);
}

TEST(CloudMetadata, DescriptionAndTimeOfDay) {
    const int64_t epoch = platform::kUnixEpochTicks;
    EXPECT_EQ(GPGSManager::SavedGameDescription(epoch), "Saved Game at 01/01/1970 00:00:00");
    EXPECT_EQ(GPGSManager::SavedGameDescription(0), "Saved Game at 01/01/0001 00:00:00");
    // 2024-02-29 23:59:59, a leap day.
    const int64_t leap = epoch + (int64_t{1709251199}) * engine::kTicksPerSecond;
    EXPECT_EQ(GPGSManager::SavedGameDescription(leap), "Saved Game at 02/29/2024 23:59:59");
    // 23:59:59 is 86,399 seconds; the added 5,000,000 ticks are half a second at ten million ticks
    // a second, giving 86,399,500 ms, so fractions of a second are kept.
    EXPECT_EQ(GPGSManager::TimeOfDayMillis(leap + 5'000'000), 86399500);
}

// One injected failure and the log line it must leave. The line is matched whole, so "Error" is
// not satisfied by "Error Writing game".
struct FailureCase {
    const char* what;
    bool open, commit, read;
    bool saving;
    const char* line;
};

TEST_F(Cloud, FailuresAreLoggedAndAFailedReadNeitherReloadsNorQuits) {
    const FailureCase cases[] = {
        {"open for a write", true, false, false, true, "Error"},
        {"commit", false, true, false, true, "Error Writing game"},
        {"open for a read", true, false, false, false, "Error"},
        {"read", false, false, true, false, "Error reading game"},
    };
    for (const FailureCase& c : cases) {
        LogCapture log;
        // All three flags are set again on each pass because the cases share one game, and a flag
        // left over would fail the wrong step.
        g.services.failOpen = c.open;
        g.services.failCommit = c.commit;
        g.services.failRead = c.read;
        const uint64_t loads = g.world().sceneLoads();
        if (c.saving) g.cloud().SaveCloud();
        else g.cloud().LoadCloud();
        Settle();
        // Longer than the two seconds a successful load waits before it quits, so a quit begun in
        // error would show up here.
        g.RunGameSeconds(3);
        EXPECT_TRUE(log.Has(c.line)) << c.what;
        EXPECT_EQ(g.world().sceneLoads(), loads) << c.what;
        EXPECT_FALSE(g.world().quitRequested()) << c.what;
        EXPECT_TRUE(g.services.slots.empty()) << c.what;
    }
}

TEST_F(Cloud, LoadOverwritesReloadsThenSavesAndQuitsTwoSecondsLater) {
    const std::string text = WriteSaveString(FullRecord());
    g.services.slots["QuorvelleSave"].bytes = EncodeCloudPayload(text);
    g.save().TimeScaleStopController();  // a panel holds the game still
    const uint64_t loads = g.world().sceneLoads();
    g.cloud().LoadCloud();
    // The open completes at one pump, the read at the next; the reload ends that frame.
    ASSERT_TRUE(g.hw.loop.RunUntil([&] { return g.record().SameAs(FullRecord()); }, 5));
    // The reload has to undo the stopped time: RunGameSeconds below waits on the game clock and
    // would not end while it stood still.
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_EQ(g.world().sceneLoads(), loads + 1);
    EXPECT_FALSE(g.world().quitRequested());
    // 1.9 and then 0.2 more seconds bracket the two-second wait: no quit at 1.9, a quit by 2.1.
    g.RunGameSeconds(1.9);
    EXPECT_FALSE(g.world().quitRequested());
    g.RunGameSeconds(0.2);
    EXPECT_TRUE(g.world().quitRequested());
    // The quit saved the cloud's record locally (the play time counted on meanwhile).
    PlayerRecord stored;
    LoadRecord(g.store, stored);
    EXPECT_TRUE(stored.SameAs(g.record()));
    // The counter has moved past the 10799.5 in FullRecord, so it is set back to let SameAs
    // compare the remaining fields.
    stored.sumOfPlayTime = FullRecord().sumOfPlayTime;
    EXPECT_TRUE(stored.SameAs(FullRecord()));
}

struct PayloadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool changes;  // some field of the record changes
};

TEST(CloudPayloads, UnreadableOnesLeaveTheRecordButStillReloadAndQuit) {
    const std::string good = WriteSaveString(FullRecord());
    std::vector<uint8_t> nonAscii = EncodeCloudPayload(good);
    nonAscii[5] = 0xe9;
    // The oversized payload is one byte over the limit and all digits, so its size alone gets it
    // refused. The short one keeps the first 40 characters of a good save string, and what those
    // hold still reaches the record.
    const PayloadCase cases[] = {
        {"empty", {}, false},
        {"not ASCII", nonAscii, false},
        {"too large", std::vector<uint8_t>(kMaxCloudPayloadBytes + 1, '7'), false},
        {"cut short", EncodeCloudPayload(good.substr(0, 40)), true},
    };
    for (const PayloadCase& c : cases) {
        Game fresh;
        fresh.Launch();
        fresh.services.signedIn = true;
        fresh.services.slots["QuorvelleSave"].bytes = c.bytes;
        const PlayerRecord before = fresh.record();
        fresh.cloud().LoadCloud();
        fresh.hw.frames(2);
        fresh.RunGameSeconds(2.1);
        PlayerRecord after = fresh.record();
        after.sumOfPlayTime = before.sumOfPlayTime;  // the counter goes on meanwhile
        EXPECT_EQ(!after.SameAs(before), c.changes) << c.what;
        EXPECT_TRUE(fresh.world().quitRequested()) << c.what;
    }
}

TEST_F(Cloud, PickingAnyGameInTheSelectionScreenLoadsTheFixedSlot) {
    g.services.slots["QuorvelleSave"].bytes = EncodeCloudPayload(WriteSaveString(FullRecord()));
    g.cloud().ShowSelectUI();
    ASSERT_EQ(g.services.selectScreens.size(), 1u);
    const auto& req = g.services.selectScreens[0];
    EXPECT_EQ(req.title, "Select saved game");
    EXPECT_EQ(req.maxDisplayed, 5);
    EXPECT_FALSE(req.allowCreate);
    EXPECT_TRUE(req.allowDelete);
    // The picked name is not used; a pick only triggers the load of the fixed slot.
    g.services.PickInSelectScreen("SomeOtherGame");
    Settle();
    ASSERT_EQ(g.services.opens.size(), 1u);
    EXPECT_EQ(g.services.opens[0].name, "QuorvelleSave");
    EXPECT_TRUE(g.record().SameAs(FullRecord()));
}

TEST_F(Cloud, ClosingTheSelectionScreenDoesNothing) {
    g.cloud().ShowSelectUI();
    g.services.CloseSelectScreen();
    Settle();
    EXPECT_TRUE(g.services.opens.empty());
}

struct RankCase {
    float playTime;
    float best;
    bool posted;
    int64_t score;
};

TEST_F(Cloud, LeaderboardPostsLongRunsOnlyAfterThreeHours) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Below 10,800 seconds a distance over 5000 is held back: 5000 itself posts, the next float
    // above it does not. Scores drop the fraction (4999.9 gives 4999), a distance too large for
    // int64_t is clamped to its maximum, and NaN or a negative distance is not posted.
    const RankCase cases[] = {
        {3600, 5000.0f, true, 5000},
        {3600, std::nextafter(5000.0f, 6000.0f), false, 0},
        {3600, 4999.9f, true, 4999},
        {10799, 5001, false, 0},
        {10800, 5000.9f, true, 5000},
        {10800, 123456.7f, true, 123456},
        {10800, 3e30f, true, std::numeric_limits<int64_t>::max()},
        {10800, nan, false, 0},
        {10800, -1, false, 0},
    };
    for (const RankCase& c : cases) {
        g.services.reportedScores.clear();
        g.services.shownLeaderboards.clear();
        g.record().sumOfPlayTime = c.playTime;
        g.record().farthestDistance = c.best;
        g.cloud().PostRankScoreToLeaderBoard();
        Settle(1);
        ASSERT_EQ(g.services.reportedScores.size(), c.posted ? 1u : 0u) << c.playTime << " " << c.best;
        if (!c.posted) continue;
        EXPECT_EQ(g.services.reportedScores[0].first, g.cloud().leaderboardId);
        EXPECT_EQ(g.services.reportedScores[0].second, c.score);
        EXPECT_EQ(g.services.shownLeaderboards, std::vector<std::string>{g.cloud().leaderboardId});
    }
}

TEST_F(Cloud, LeaderboardNeedsSignInAndShowsOnlyAfterASuccessfulPost) {
    g.record().farthestDistance = 100;
    g.cloud().isLogin = false;
    g.cloud().PostRankScoreToLeaderBoard();
    EXPECT_EQ(g.services.signIns, 1);
    EXPECT_TRUE(g.services.reportedScores.empty());
    // Finishes the sign-in begun above. Without it isLogin would still be false, and the second
    // post would start another sign-in instead of reaching the failing report.
    Settle();
    g.services.failReport = true;
    g.cloud().PostRankScoreToLeaderBoard();
    Settle();
    EXPECT_TRUE(g.services.shownLeaderboards.empty());
}

TEST_F(Cloud, PlayTimeCountsRealSecondsAlsoWhilePaused) {
    // +1 at creation, then one every real second, whatever the time scale.
    EXPECT_EQ(g.record().sumOfPlayTime, 1);
    g.save().TimeScaleStopController();
    // Five whole seconds pass in 5.5, so the counter goes from 1 to 6; the half second adds
    // nothing.
    g.hw.advanceRealSeconds(5.5);
    EXPECT_EQ(g.record().sumOfPlayTime, 6);
    g.world().LoadScene();  // the reload's copy must not add its own second
    g.hw.frames(1);
    EXPECT_EQ(g.record().sumOfPlayTime, 6);
}

TEST_F(Cloud, ACompletionForADestroyedManagerIsDropped) {
    g.services.signedIn = false;
    g.cloud().LoginGPGS();
    g.world().Destroy(&g.cloud().gameObject());
    g.world().Frame(1.0f / 60);  // a frame without a pump: the manager is gone first
    EXPECT_EQ(GPGSManager::instance, nullptr);
    // The sign-in's completion is still queued, so the pump below does deliver a callback whose
    // manager is gone.
    EXPECT_EQ(g.services.PendingCompletions(), 1u);
    g.services.Pump();  // would write into the freed manager without its guard
    EXPECT_EQ(g.services.PendingCompletions(), 0u);
}

} // namespace
