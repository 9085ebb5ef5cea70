/*
 * Checks the player's vital numbers in a started run: health lost to hits, experience and levels,
 * the puff with its charge, and the boosts. Most tests set fields on the game manager, call one
 * action and then step the clock to either side of a deadline. Speed, invincibility and the
 * pending card choice are shared between these features, so the tests also check that each is put
 * back when its effect ends. NoSpawns keeps food from raising a level and stopping the clock in
 * the longer tests.
 */
#include "support/game_fixture.h"

#include "mutations/card_manager.h"

using namespace engine;
using testing_support::GameFixture;

struct DamageCase { float damage, defence, multiple, syringe; float cost; };
class Damage : public ::testing::TestWithParam<DamageCase> {};
TEST_P(Damage, DefenceFactorsAndTheMinimumOfOne) {
    auto c = GetParam();
    GameFixture g;
    g.StartRun();
    g.gm().defensePoint = c.defence;
    g.gm().multipleDefencePoint = c.multiple;
    g.gm().syringeDefencePoint = c.syringe;
    float before = g.gm().currentHealth;
    g.gm().TakeDamage(c.damage);
    EXPECT_FLOAT_EQ(before - g.gm().currentHealth, c.cost);
}
// Defence comes off first, then the factors apply: (25 - 10) x 0.5 = 7.5, and (30 - 10) x (1 -
// 0.5) = 10. A hit that defence cancels, such as 5 or 10 against 10, still costs 1.
INSTANTIATE_TEST_SUITE_P(Examples, Damage, ::testing::Values(
    DamageCase{5, 10, 1, 0, 1}, DamageCase{25, 10, 1, 0, 15}, DamageCase{25, 10, 0.5f, 0, 7.5f},
    DamageCase{30, 10, 1, 0.5f, 10}, DamageCase{10, 10, 1, 0, 1}));

TEST(VitalStats, InvincibleOrShieldedHitsChangeNothing) {
    GameFixture g;
    g.StartRun();
    // The first pass tests invincibleState and the second the card's shield, each with the other
    // one off, so either has to be enough alone.
    for (int shield = 0; shield < 2; ++shield) {
        g.gm().invincibleState = shield == 0;
        g.gm().cardManager()->rottenMaggotInvincibile = shield == 1;
        float before = g.gm().currentHealth;
        size_t sounds = g.hw.loop.audio.events().size();
        g.gm().TakeDamage(500);
        EXPECT_EQ(g.gm().currentHealth, before);
        EXPECT_EQ(g.hw.loop.audio.events().size(), sounds);
        EXPECT_FALSE(g.gm().bleedEffect->isPlaying());
    }
}

TEST(VitalStats, AfterGameOverAHitBleedsAndLowersHealthSilently) {
    GameFixture g;
    g.StartRun();
    g.gm().gameOver = true;
    // Less health than the hit would take, so the result also shows that it stops at 0 and does
    // not go negative.
    g.gm().currentHealth = 3;
    size_t sounds = g.hw.loop.audio.events().size();
    g.gm().TakeDamage(50);
    EXPECT_EQ(g.gm().currentHealth, 0);
    EXPECT_TRUE(g.gm().bleedEffect->isPlaying());
    EXPECT_EQ(g.hw.loop.audio.events().size(), sounds);
}

TEST(VitalStats, OneLevelPerCallTheSurplusStays) {
    GameFixture g;
    g.StartRun();
    // The first level costs 10 and leaves 30. That would pay for the next at 20.9 as well, but it
    // waits for another call, which leaves 9.1.
    g.gm().currentExp = 40;
    g.gm().SetExp();
    EXPECT_EQ(g.gm().level(), 1);
    EXPECT_FLOAT_EQ(g.gm().currentExp, 30);
    g.gm().SetExp();  // the next bite, of any size
    EXPECT_EQ(g.gm().level(), 2);
    EXPECT_NEAR(g.gm().currentExp, 30 - 20.9f, 1e-4);
}

TEST(VitalStats, ALevelUpDuringAPuffIsOfferedHalfASecondAfterIt) {
    GameFixture g;
    g.NoSpawns();  // only the one level-up of the test
    g.StartRun();
    g.gm().currentPuffNumber = 1;
    g.refs.puffButton->Click();
    ASSERT_TRUE(g.gm().puffState);
    // Just over the 10 of the first level. During the puff the level is only noted in
    // tempChoiceCardNumber, and the cards are shuffled once the delay after the puff has run out.
    g.gm().currentExp = 11;
    g.gm().SetExp();
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 1);
    EXPECT_EQ(g.gm().cardManager()->shuffleCalls, 0);
    g.seconds(5.0);
    EXPECT_FALSE(g.gm().puffState);
    EXPECT_EQ(g.gm().cardManager()->shuffleCalls, 0);
    g.seconds(0.52);
    EXPECT_EQ(g.gm().cardManager()->shuffleCalls, 1);
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 0);
}

TEST(VitalStats, PuffRunsFiveSecondsAndRechargesTwentySecondsAfterUse) {
    GameFixture g;
    g.NoSpawns();  // no food, so no level-up panel stops the clock
    g.StartRun();
    g.gm().multipleDecreaseHpDownSpeed = 0;  // keep the maggot alive through the long wait
    ASSERT_EQ(g.gm().currentPuffNumber, 1);
    g.refs.puffButton->Click();
    EXPECT_EQ(GameManager::playerMoveSpeed, 50);
    EXPECT_TRUE(g.gm().invincibleState);
    // Full speed still holds at 4.45 s, the slowdown is under way at 4.65 s, and at 5.05 s the
    // speed is back to 8.
    g.seconds(4.45);
    EXPECT_EQ(GameManager::playerMoveSpeed, 50);
    g.seconds(0.2);
    EXPECT_LT(GameManager::playerMoveSpeed, 50);
    EXPECT_GT(GameManager::playerMoveSpeed, 8);
    g.seconds(0.4);
    EXPECT_EQ(GameManager::playerMoveSpeed, 8);
    EXPECT_FALSE(g.gm().invincibleState);
    // A pause does not count towards the charge.
    SaveAndLoad::instance->TimeScaleStopController();
    g.seconds(30);
    SaveAndLoad::instance->TimeScaleRestoreController();
    EXPECT_EQ(g.gm().currentPuffNumber, 0);
    // The charge counts from the moment of use, so the 5.05 s already played are taken off. This
    // stops at 19.9 s, and the 0.2 s after it reach 20.1 s.
    g.seconds(20 - 5.05 - 0.1);
    EXPECT_EQ(g.gm().currentPuffNumber, 0);
    g.seconds(0.2);
    EXPECT_EQ(g.gm().currentPuffNumber, 1);
}

// Each call fails on one condition alone: a charge is handed out before the checks on the run's
// state, and taken away for the check inside the run.
TEST(VitalStats, ThePuffButtonDoesNothingWithoutChargeBeforeTheRunOrAfterIt) {
    GameFixture g;
    g.gm().currentPuffNumber = 1;
    g.gm().ClickPuffButton();  // before the run
    EXPECT_FALSE(g.gm().puffState);
    g.StartRun();
    g.gm().currentPuffNumber = 0;
    g.gm().ClickPuffButton();
    EXPECT_FALSE(g.gm().puffState);
    g.gm().currentPuffNumber = 1;
    g.gm().gameOver = true;
    g.gm().ClickPuffButton();
    EXPECT_FALSE(g.gm().puffState);
}

struct BoostCase { float dest; float speed; };
class StartBoost : public ::testing::TestWithParam<BoostCase> {};
TEST_P(StartBoost, SpeedIsAThirdOfTheDistanceWithinItsBounds) {
    auto c = GetParam();
    GameFixture g;
    // Has to come before StartRun, which is where the boost begins.
    g.gm().SetSumOfStartBoostDistance(c.dest);
    g.StartRun();
    EXPECT_TRUE(g.gm().boostState);
    EXPECT_FLOAT_EQ(GameManager::playerMoveSpeed, c.speed);
    // The frame cap ends the loop if the boost never does, and the check below then reports it.
    for (int i = 0; i < 6000 && g.gm().boostState; ++i) g.frames(1);
    EXPECT_FALSE(g.gm().boostState);
    EXPECT_GE(g.gm().distance, c.dest);
    EXPECT_EQ(GameManager::playerMoveSpeed, g.gm().moveSpeed);
}
// Distance 200 gives 200 x 0.3 = 60. For 100 the same factor gives 30, which is raised to the
// lower bound of 50, and for 500 it gives 150, which is held at 100.
INSTANTIATE_TEST_SUITE_P(Examples, StartBoost, ::testing::Values(BoostCase{100, 50}, BoostCase{200, 60}, BoostCase{500, 100}));

TEST(VitalStats, AHitFlashesTheBodyRedForAFifthOfASecondAndShakesTheCamera) {
    GameFixture g;
    g.StartRun();
    auto* body = g.gm().bodySprite->GetComponent<SpriteRenderer>();
    Camera* cam = g.hw.world.mainCamera();
    // A copy taken before the hit, since the shake moves the camera's localPosition itself.
    Vec3 rest = cam->transform().localPosition;
    g.gm().TakeDamage(30);
    EXPECT_EQ(body->color, (Color{1, 0, 0, 1}));
    EXPECT_NE(cam->transform().localPosition, rest);
    // Six frames are 0.1 s, halfway through the flash: red stays full while green is on its way
    // back up to white.
    g.frames(6);
    EXPECT_EQ(body->color.r, 1);
    EXPECT_GT(body->color.g, 0.3f);
    EXPECT_LT(body->color.g, 1);
    g.seconds(0.25);
    EXPECT_EQ(body->color, Color::White());
    EXPECT_EQ(cam->transform().localPosition, rest) << "the shake puts the camera back";
}

TEST(VitalStats, TheMotherMaggotBoostRunsAtThirtyInvincibleAndSoundsTwoHundredthsLater) {
    GameFixture g;
    g.StartRun();
    g.seconds(1.2);
    // Empties the log, so that only sounds made from the boost onwards are counted.
    g.hw.loop.audio.Clear();
    g.gm().MotherMaggotBoostStart();
    EXPECT_TRUE(g.gm().motherMaggotSummonState);
    EXPECT_FLOAT_EQ(GameManager::playerMoveSpeed, 30);
    EXPECT_TRUE(g.gm().invincibleState);
    EXPECT_TRUE(g.gm().boosterEffect->activeSelf());
    EXPECT_TRUE(g.hw.loop.audio.Played("motherMaggot").empty()) << "not at once";
    g.frames(1);  // 1/60 s: not yet 0.02 s
    EXPECT_TRUE(g.hw.loop.audio.Played("motherMaggot").empty());
    g.frames(1);  // 2/60 s: the first frame past 0.02 s
    EXPECT_EQ(g.hw.loop.audio.Played("motherMaggot").size(), 1u);
    g.gm().MotherMaggotBoostEnd();
    EXPECT_FALSE(g.gm().motherMaggotSummonState);
    EXPECT_FLOAT_EQ(GameManager::playerMoveSpeed, g.gm().moveSpeed);
    EXPECT_FALSE(g.gm().invincibleState);
    EXPECT_FALSE(g.gm().boosterEffect->activeSelf());
}

// The cursor is hidden during a run, so a mouse or pad player puffs with a key; the key does
// what a tap on the button does, and nothing while the run's time stands still.
TEST(VitalStats, ThePuffKeyPuffsAsTheButtonDoesButNotWhileTimeStandsStill) {
    GameFixture g;
    g.NoSpawns();
    g.StartRun();
    ASSERT_EQ(g.gm().currentPuffNumber, 1);
    SaveAndLoad::instance->TimeScaleStopController();
    // The press lasts for one frame and is used up even while paused. It therefore has to be set
    // again below before the key can puff.
    g.hw.world.input().puffDown = true;
    g.frames(1);
    EXPECT_FALSE(g.gm().puffState) << "paused: the key waits";
    SaveAndLoad::instance->TimeScaleRestoreController();
    g.frames(1);
    EXPECT_FALSE(g.gm().puffState) << "the key went down once, in the pause";
    g.hw.world.input().puffDown = true;
    g.frames(1);
    EXPECT_TRUE(g.gm().puffState);
    EXPECT_EQ(GameManager::playerMoveSpeed, 50);
}
