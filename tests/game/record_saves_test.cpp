// When leaving the game saves the record, in the shipped scene: a run in progress is never
// saved (only the time is stamped), a run on its result screen is credited and saved as the
// restart would save it, minus the restart's own changes (the play count, the first-run flag).
#include "support/game_fixture.h"
#include "game/rewards_fixture.h"

#include "data/save_and_load.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

struct Leave {
    const char* what;
    bool onResultScreen;
    bool quit;  // the quit button (ExitGame); else the game is sent to the background
};

} // namespace

TEST(RecordSaves, LeavingOnTheResultScreenSavesTheCreditedRunLeavingARunInProgressDoesNot) {
    const Leave cases[] = {
        {"background during the run", false, false},
        {"quit during the run", false, true},
        {"background on the result screen", true, false},
        {"quit on the result screen", true, true},
    };
    for (const Leave& c : cases) {
        GameFixture g(1, false);  // the guided first run: tutorial[0] is still to be set
        g.NoSpawns();
        g.StartRun();
        g.seconds(11);            // past the quiet first ten seconds of a pause report
        auto& store = g.hw.loop.prefs;
        ASSERT_FALSE(store.HasKey("0")) << c.what << ": nothing stored before";
        g.record().currentGold += 50;  // eaten during the run
        g.player().sumOfGoldThisRound = 50;
        g.gm().distance = g.gm().nextGateDistance[0] + 20;
        if (c.onResultScreen) g.gm().ClickGiveUpButton();
        if (c.quit) SaveAndLoad::instance->ExitGame();
        else g.hw.world.ReportApplicationPause(true);

        EXPECT_TRUE(store.HasKey("sysString")) << c.what << ": the time is always stamped";
        if (!c.onResultScreen) {
            EXPECT_FALSE(store.HasKey("0")) << c.what << ": a run in progress is not saved";
            EXPECT_FALSE(store.HasKey("SaveString")) << c.what;
            continue;
        }
        EXPECT_DOUBLE_EQ(store.GetDouble("0"), 100) << c.what << ": the run's gold and its doubling";
        EXPECT_FLOAT_EQ(store.GetFloat("2"), g.gm().nextGateDistance[0] + 20) << c.what << ": the best distance";
        EXPECT_EQ(store.GetInt("3"), 1) << c.what << ": the gate";
        EXPECT_EQ(store.GetInt("9"), 0) << c.what << ": the play count is the restart's";
        EXPECT_FALSE(store.GetBool("0tutorial")) << c.what << ": so is the end of the first run";
        EXPECT_NE(store.GetString("SaveString").find("100%"), std::string::npos) << c.what;
    }
}

TEST(RecordSaves, TheRestartAfterAResultScreenSaveAddsOnlyItsOwnChanges) {
    GameFixture g(1, false);
    g.NoSpawns();
    g.StartRun();
    g.seconds(11);
    g.record().currentGold += 50;
    g.player().sumOfGoldThisRound = 50;
    g.gm().ClickGiveUpButton();
    g.hw.world.ReportApplicationPause(true);
    g.hw.world.ReportApplicationPause(false);
    testing_support::OpenWholeBox(g);  // the first run always ends with the tutorial box
    const double afterBox = g.record().currentGold;
    g.refs.restartButton->Click();
    auto& store = g.hw.loop.prefs;
    EXPECT_DOUBLE_EQ(store.GetDouble("0"), afterBox) << "credited once, not again";
    EXPECT_GE(afterBox, 100) << "the box only adds to the run's credited gold";
    EXPECT_EQ(store.GetInt("9"), 1);
    EXPECT_TRUE(store.GetBool("0tutorial"));
}
