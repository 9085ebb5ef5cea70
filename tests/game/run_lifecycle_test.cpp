/*
 * Steps a run frame by frame, at 60 frames a second, through its start, drain, death, revives,
 * gates and restart, and checks on which frame each change lands. Health drains and distance grows
 * in timed steps, so tests write health or distance directly and then wait just long enough for
 * the next step to act on it. Time scale and move speed are global: a revive holds the first at
 * zero and a death sets the second to zero.
 */
#include "game/rewards_fixture.h"

#include "world/spawner.h"

using namespace engine;
using testing_support::GameFixture;

TEST(RunLifecycle, FirstDrainOneSecondAfterStartDistanceAndRampAtOnce) {
    GameFixture g;
    g.StartRun();
    // The start trigger ran in the frame that set gameStart: one distance step and the ramp.
    EXPECT_FLOAT_EQ(g.gm().distance, g.gm().moveSpeed * 0.2f);
    EXPECT_FLOAT_EQ(g.gm().currentHealthDecreaseAmount(), 1.0f) << "the ramp runs before the first distance step";
    float full = g.gm().currentHealth;
    EXPECT_FLOAT_EQ(full, g.gm().maxHealth);
    // 59 frames are about 0.983 s, so the first drain is still one frame away; the next frame
    // completes the second.
    g.frames(59);
    EXPECT_FLOAT_EQ(g.gm().currentHealth, full) << "no drain before 1 s";
    g.frames(1);
    EXPECT_LT(g.gm().currentHealth, full);
}

// Damage only brings health down to 0; the drain step is what notices and ends the run. The loop
// allows seven frames, about 0.117 s, for that step to come. The result is then checked at 1.75 s
// and again at 1.85 s, on either side of its 1.8 s delay.
TEST(RunLifecycle, AHitToZeroEndsTheRunOnlyAtTheNextDrainStep) {
    GameFixture g;
    g.StartRun();
    g.seconds(1.05);
    g.gm().TakeDamage(100000);
    EXPECT_EQ(g.gm().currentHealth, 0);
    EXPECT_FALSE(g.gm().gameOver);
    for (int i = 0; i < 7 && !g.gm().gameOver; ++i) g.frames(1);
    EXPECT_TRUE(g.gm().gameOver);
    EXPECT_EQ(GameManager::playerMoveSpeed, 0) << "the world stops at once";
    EXPECT_FALSE(g.gm().resultPanel->activeSelf());
    g.seconds(1.75);
    EXPECT_FALSE(g.gm().resultPanel->activeSelf()) << "not before 1.8 s";
    g.seconds(0.1);
    EXPECT_TRUE(g.gm().resultPanel->activeSelf()) << "the result 1.8 s of game time later";
}

TEST(RunLifecycle, TwoRevivesThenGameOverWithNoDrainOrDamageInTheGrace) {
    GameFixture g;
    g.StartRun();
    g.gm().reviveNumber = 2;
    g.seconds(1.05);  // the drain has begun
    for (int death = 0; death < 2; ++death) {
        // Leaves so little health that the next drain step kills. The loop then waits for the
        // revive to stop time, and gives up after ten frames.
        g.gm().currentHealth = 0.01f;
        for (int i = 0; i < 10 && Time::timeScale() != 0; ++i) g.frames(1);
        ASSERT_EQ(Time::timeScale(), 0) << "revive " << death << " holds the time scale";
        // Game time stands still here while frames go on, so the revive's hold has to be timed in
        // real time to end at all.
        g.seconds(1.55);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(g.gm().invincibleState);
        float h = g.gm().currentHealth;
        EXPECT_FLOAT_EQ(h, g.gm().maxHealth * g.gm().consumableBonusLifeRecoverAmout);
        g.gm().TakeDamage(50);
        g.seconds(1.7);
        EXPECT_GE(g.gm().currentHealth, h) << "neither drain nor damage during the grace (coins may heal)";
        g.seconds(0.2);
        EXPECT_FALSE(g.gm().invincibleState);
    }
    EXPECT_EQ(g.gm().reviveNumber, 0);
    g.gm().currentHealth = 0.01f;
    g.seconds(0.2);
    EXPECT_TRUE(g.gm().gameOver);
}

TEST(RunLifecycle, TwoGatesInOneStepPlaceOneFlagPerStep) {
    GameFixture g;
    g.StartRun();
    // Distance 20 is past the gates at 10 and 12, while the others are too far to reach. A
    // distance step comes every 0.2 s, so a wait of 0.21 s holds one step and raises the level by
    // one, and the next 0.2 s brings the other.
    g.gm().nextGateDistance = {10, 12, 1e6f, 1e6f, 1e6f, 1e6f};
    int before = g.gm().tempGateLevel();
    g.gm().distance = 20;
    // Wait for the next distance step only.
    g.seconds(0.21);
    EXPECT_EQ(g.gm().tempGateLevel(), before + 1);
    g.seconds(0.2);
    EXPECT_EQ(g.gm().tempGateLevel(), before + 2);
    int flags = 0;
    for (GameObject* r : g.hw.world.Roots())
        if (r->name == "LevelFlag") {
            ++flags;
            Vec3 at = r->transform().position();
            EXPECT_FLOAT_EQ(at.y, -1.4f) << "placed at (11, -1.4), then scrolled left only";
            EXPECT_LE(at.x, 11);
            // The flags scroll at 8 units a second for at most 0.41 s, about 3.3 units; the bound
            // of 3.6 leaves a small margin.
            EXPECT_GT(at.x, 11 - 8 * 0.45f);
        }
    EXPECT_EQ(flags, 2);
}

TEST(RunLifecycle, PastTheLastGateNoFlagAndNoGateAreRead) {
    GameFixture g;
    g.StartRun();
    // With a single gate the level after it has no entry in the list. One second gives about five
    // distance steps, and then giving up reads the gates again; both must stop at the end of the
    // list.
    g.gm().nextGateDistance = {10};
    g.gm().distance = 50;
    g.seconds(1);
    EXPECT_EQ(g.gm().tempGateLevel(), 1);
    g.gm().ClickGiveUpButton();
    EXPECT_EQ(g.record().gateLevel, 1);
}

TEST(RunLifecycle, TitleOnlyAtTheFirstSceneStartAndRestartCountsAndSaves) {
    GameFixture g(1, false);
    EXPECT_TRUE(g.gm().gameTitlePanel->activeSelf());
    g.StartRun();
    g.gm().ClickGiveUpButton();
    testing_support::OpenWholeBox(g);  // the first run always ends with the tutorial box
    // Read before the click, because the restart itself raises the count. The two frames after it
    // let the scene reload, and from then on g.gm() is the new controller.
    int plays = g.record().playNumber;
    g.refs.restartButton->Click();
    g.frames(2);
    EXPECT_EQ(g.record().playNumber, plays + 1);
    EXPECT_TRUE(g.record().tutorial[0]);
    EXPECT_EQ(g.hw.loop.prefs.GetInt("9"), plays + 1) << "restart saves";
    EXPECT_FALSE(g.gm().gameTitlePanel->activeSelf()) << "a new controller, no title";
    EXPECT_FALSE(GameManager::gameStart);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(RunLifecycle, StartButtonTwiceStartsOnce) {
    GameFixture g;
    DataManager::instance->consumableItem = {0, 0, 0, 0, 2};
    g.refs.startButton->Click();
    g.refs.startButton->Click();
    // The controller keeps its own guard: a second call that bypasses the button changes nothing.
    g.gm().ClickGameStartButton();
    EXPECT_EQ(DataManager::instance->consumableItem[4], 1);
    EXPECT_EQ(g.gm().reviveNumber, 1);
    // Either of the two start sounds may be chosen, so their plays are added up: one start gives
    // one sound.
    EXPECT_EQ(g.hw.loop.audio.Played("start_0").size() + g.hw.loop.audio.Played("start_1").size(), 1u);
}
