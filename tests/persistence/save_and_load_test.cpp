// The persistent objects in a running world: start-up, background and foreground reports,
// time away, quitting and the pause counter.
#include "data/record_store.h"
#include "data/save_string.h"
#include "persistence_support.h"

#include <gtest/gtest.h>

using persistence_test::AfterLaunch;
using persistence_test::FullRecord;
using persistence_test::Game;

namespace {

TEST(StartUp, FirstRecordSurvivesReloadsAndCopiesDestroyThemselves) {
    Game g;
    g.Launch();
    EXPECT_EQ(g.world().targetFrameRate, 60);
    // These pointers are taken before the reload and compared after it, which shows that the
    // original objects survive and not equal-looking copies.
    DataManager* first = DataManager::instance;
    SaveAndLoad* save = SaveAndLoad::instance;
    first->currentGold = 250;
    first->upgradeLevel[4] = 3;
    g.world().LoadScene();
    g.hw.frames(2);
    EXPECT_EQ(g.builds, 2);
    EXPECT_EQ(DataManager::instance, first);
    EXPECT_EQ(SaveAndLoad::instance, save);
    EXPECT_EQ(first->currentGold, 250);
    EXPECT_EQ(first->upgradeLevel[4], 3);
    // One of each persistent object is left: the copies of the reload are gone.
    std::vector<DataManager*> records;
    // The instance pointer alone would not reveal a copy still sitting in the scene, so the
    // components are counted under every root.
    for (engine::GameObject* root : g.world().Roots()) root->GetComponentsInChildren(records, true);
    EXPECT_EQ(records.size(), 1u);
    // The start-up work ran once: the reload's supply depot was not corrected.
    EXPECT_EQ(g.depot->corrections, 0);
}

TEST(StartUp, DataManagerSwitchesTheLogOff) {
    Game g;
    // Only the scene is built, without Launch, so the log must already be off once the objects
    // have been created.
    g.world().BuildScene();
    EXPECT_FALSE(engine::Debug::LogEnabled());
}

TEST(StartUp, FreshDeviceKeepsDefaults) {
    Game g;
    g.Launch();
    EXPECT_TRUE(g.record().SameAs(AfterLaunch(PlayerRecord{})));
    EXPECT_EQ(g.record().wearHatNumber, -1);
    EXPECT_EQ(g.depot->corrections, 1);
    EXPECT_EQ(g.depot->lastAway, 0);  // no stamp yet: the supply timer keeps its value
    EXPECT_TRUE(g.store.SharedDisk()->empty());  // starting writes nothing
    EXPECT_EQ(g.save().CalculateDifferenceTime(), 0);
}

TEST(StartUp, NextLaunchLoadsTheSavedRecordAndTakesTimeAwayOffTheSupply) {
    // The disk is shared by two Game objects, one after the other. The inner scope destroys the
    // first, so whatever the second one knows must have come through the disk.
    auto disk = std::make_shared<Game::Disk>();
    {
        Game g(disk);
        g.Launch();
        // The cast assigns only the PlayerRecord part of the live object and leaves the rest of it
        // untouched.
        static_cast<PlayerRecord&>(g.record()) = FullRecord();
        g.record().supplyAdsLeftTime = 600;
        g.save().ExitGame();
        EXPECT_TRUE(g.world().quitRequested());
    }
    Game g(disk);
    // The clock moves before Launch, because the start-up correction measures the time away during
    // the launch.
    g.hw.loop.clock.Advance(40 * 60);  // the game was closed for 40 minutes
    g.Launch();
    PlayerRecord expected = AfterLaunch(FullRecord());
    // 600 s of supply time less 2400 s away would be -1800; the timer stops at 0 instead.
    expected.supplyAdsLeftTime = 0;
    EXPECT_TRUE(g.record().SameAs(expected));
    EXPECT_EQ(g.depot->corrections, 1);
    EXPECT_NEAR(g.depot->lastAway, 2400, 0.01);
}

TEST(Background, APauseReportInTheFirstTenSecondsWritesNothing) {
    Game g;
    g.Launch();
    // 9.9 s stays just below the ten-second limit; the next test uses 10.5 s to land just above
    // it.
    g.RunGameSeconds(9.9);
    g.world().ReportApplicationPause(true);
    g.world().ReportApplicationPause(false);
    EXPECT_EQ(g.store.CommitCount(), 0);
    EXPECT_FALSE(g.store.HasKey("sysString"));
}

TEST(Background, OutsideARunStampAndRecordLandInOneCommit) {
    Game g;
    g.Launch();
    g.RunGameSeconds(10.5);
    g.record().currentGold = 99;
    g.world().ReportApplicationPause(true);
    // The stamp and the record share one commit, so the disk cannot end up with a new time beside
    // an old record.
    EXPECT_EQ(g.store.CommitCount(), 1);
    EXPECT_EQ(g.store.GetString("sysString"), std::to_string(g.hw.loop.clock.Now()));
    EXPECT_EQ(g.store.GetDouble("0"), 99);
}

TEST(Background, DuringARunOnlyTheTimeIsStamped) {
    Game g;
    g.Launch();
    // Puts a known save in the store first, so the later checks can tell an untouched record from
    // one that was rewritten.
    g.save().SaveData();
    const std::string before = g.store.GetString("SaveString");
    g.inRun = true;
    g.RunGameSeconds(11);
    g.record().currentGold = 5000;
    g.world().ReportApplicationPause(true);
    EXPECT_TRUE(g.store.HasKey("sysString"));
    EXPECT_EQ(g.store.GetString("SaveString"), before);
    // Still the 0 of the earlier save, although the record in memory holds 5000.
    EXPECT_EQ(g.store.GetDouble("0"), 0);
}

TEST(Foreground, FirstResumeOnlyClearsTheFlagLaterOnesCorrectTheSupply) {
    Game g;
    g.Launch();
    // Gets past the first ten seconds, so the pause report further down is not ignored.
    g.RunGameSeconds(11);
    ASSERT_EQ(g.depot->corrections, 1);       // the start-up correction
    g.world().ReportApplicationPause(false);  // the report some platforms send at start
    EXPECT_FALSE(g.save().isFirst);
    EXPECT_EQ(g.depot->corrections, 1);
    EXPECT_FALSE(g.store.HasKey("sysString"));

    // 600 s is less than the 2400 s spent away below, so this correction also runs into the lower
    // bound of 0.
    g.record().supplyAdsLeftTime = 600;
    g.world().ReportApplicationPause(true);
    g.hw.loop.clock.Advance(40 * 60);  // 40 minutes in the background
    g.world().ReportApplicationPause(false);
    EXPECT_EQ(g.depot->corrections, 2);
    EXPECT_NEAR(g.depot->lastAway, 2400, 0.01);
    EXPECT_EQ(g.record().supplyAdsLeftTime, 0);
    // The pause wrote a stamp 40 minutes older than this one, so the resume has stamped the time
    // again. Otherwise a later correction could count the same 40 minutes twice.
    EXPECT_EQ(g.store.GetString("sysString"), std::to_string(g.hw.loop.clock.Now()));
}

struct StampCase {
    const char* what;
    std::optional<std::string> stored;  // nullopt: no stamp
    double expected;
};

TEST(TimeAway, StampsThatAreMissingInTheFutureOrNotNumbersCountAsNothing) {
    // A tick is 100 ns, ten million to the second. This moment lies 1000 s after the Unix epoch,
    // far enough in for stamps 90 s back to stay positive.
    const int64_t now = platform::kUnixEpochTicks + 1000 * engine::kTicksPerSecond;
    // The last case is about overflow: now minus the smallest 64-bit value does not fit into 64
    // bits. The expected result is the largest 64-bit tick count turned into seconds, about
    // 9.2e11, and not a wrapped negative number.
    const std::vector<StampCase> cases = {
        {"no stamp", std::nullopt, 0},
        {"90 s ago", std::to_string(now - 90 * engine::kTicksPerSecond), 90},
        {"the same moment", std::to_string(now), 0},
        {"in the future", std::to_string(now + 3600 * engine::kTicksPerSecond), 0},
        {"not a number", std::string("yesterday"), 0},
        {"empty", std::string(""), 0},
        {"trailing junk", std::to_string(now - 10) + "x", 0},
        {"beyond 64 bits", std::string("99999999999999999999999"), 0},
        {"the smallest 64-bit value", std::string("-9223372036854775808"), 9223372036854775807.0 / 1e7},
    };
    for (const StampCase& c : cases) {
        Game g;
        g.hw.loop.clock.Set(now);
        g.Launch();
        // Stored after the launch, so the start-up correction has not seen it and only the direct
        // call below reads it.
        if (c.stored) g.store.SetString("sysString", *c.stored);
        const float away = g.save().CalculateDifferenceTime();
        // The tolerance scales with the value: for an expected 0 it is 0, so the result must be
        // exact, while around 9.2e11 it allows for neighbouring floats being 65536 apart.
        EXPECT_NEAR(away, c.expected, c.expected * 1e-6) << c.what;
        EXPECT_GE(away, 0) << c.what;
    }
}

TEST(TimeAway, StampIsDecimalTicks) {
    Game g;
    g.Launch();
    // The final 1 is the point: at this size doubles are 128 apart, so a stamp that passed through
    // floating point would lose it.
    g.hw.loop.clock.Set(638000000000000001);
    g.save().SaveTimeData();
    EXPECT_EQ(g.store.GetString("sysString"), "638000000000000001");
}

TEST(Quit, ExitGameSavesOutsideARunOnly) {
    for (bool inRun : {false, true}) {
        Game g;
        g.Launch();
        g.inRun = inRun;
        g.record().gateLevel = 4;
        g.save().ExitGame();
        EXPECT_TRUE(g.world().quitRequested());
        EXPECT_TRUE(g.store.HasKey("sysString"));
        // During a run the record is not written, so key "3" is absent and reads as 0; the time
        // stamp is stored in both cases.
        EXPECT_EQ(g.store.GetInt("3"), inRun ? 0 : 4) << inRun;
        EXPECT_EQ(g.store.CommitCount(), 1) << inRun;
    }
}

TEST(PauseCounter, OverlappingPausesHoldUntilTheLastRelease) {
    Game g;
    g.Launch();
    SaveAndLoad& s = g.save();
    s.TimeScaleStopController();
    s.TimeScaleStopController();
    // Two stops less one restore leave the counter at 1, so time stays stopped until the second
    // restore brings it to 0.
    s.TimeScaleRestoreController();
    EXPECT_EQ(g.world().timeScale(), 0);
    s.TimeScaleRestoreController();
    EXPECT_EQ(g.world().timeScale(), 1);
    EXPECT_EQ(s.timeScaleZeroNumber, 0);
}

TEST(PauseCounter, IsNotClampedAndSurvivesAReload) {
    Game g;
    g.Launch();
    SaveAndLoad& s = g.save();
    s.TimeScaleRestoreController();  // a restore with no stop
    EXPECT_EQ(s.timeScaleZeroNumber, -1);
    EXPECT_EQ(g.world().timeScale(), 1);
    // The count goes from -1 to 0 here, and time stops all the same. A stop that first looked for
    // a positive count would miss this one.
    s.TimeScaleStopController();
    EXPECT_EQ(g.world().timeScale(), 0);  // every stop stops, whatever the count
    s.TimeScaleRestoreController();
    EXPECT_EQ(s.timeScaleZeroNumber, -1);
    EXPECT_EQ(g.world().timeScale(), 1);
    s.TimeScaleStopController();
    // From -1, two stops give 1. The reload must keep both that count and the stopped time, or a
    // pause held across it would be lost.
    s.TimeScaleStopController();
    g.world().LoadScene();
    g.hw.frames(1);
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, 1);
    EXPECT_EQ(g.world().timeScale(), 0);
}

} // namespace
