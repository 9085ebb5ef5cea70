/*
 * Plays the game headless and checks what ending a run credits, shows and sounds. Most tests start
 * a run, write distance, gold or the box count straight into the live managers and then call
 * ClickGiveUpButton, which settles the record within that call, so most checks follow with no
 * frame between. The boxes, the found-box question and the unlock panel decide whether the result
 * panel opens at once or later. Values such as GameManager::unlockPanelOpen and
 * SaveAndLoad::languageNum are static and not owned by the fixture, so tests set them after
 * building it.
 */
#include "support/game_fixture.h"

#include "game/rewards_fixture.h"

using namespace engine;
using namespace testing_support;

// The record needs a strictly greater distance: with a best of 300, a run of 300 leaves the record
// text off and 300.1 turns it on. The stored best equals the run's distance either way.
TEST(Result, ExactlyTheBestDistanceIsNoRecordATenthMoreIs) {
    for (float extra : {0.0f, 0.1f}) {
        GameFixture g;
        g.record().farthestDistance = 300;
        g.StartRun();
        g.gm().distance = 300 + extra;
        g.gm().ClickGiveUpButton();
        EXPECT_EQ(g.gm().result_bestRecordText->enabled(), extra > 0);
        EXPECT_FLOAT_EQ(g.record().farthestDistance, 300 + extra);
    }
}

// One unit past the second gate means gates 0 and 1 were both crossed in this run. The level must
// count both, yet the fanfare plays once, and the next goal shown is gates[2].
TEST(Result, TwoGatesInOneRunRaiseTheLevelByTwoWithOneUnlock) {
    GameFixture g;
    g.StartRun();
    const auto& gates = g.gm().nextGateDistance;
    g.gm().distance = gates[1] + 1;
    g.gm().ClickGiveUpButton();
    EXPECT_EQ(g.record().gateLevel, 2);
    EXPECT_TRUE(g.gm().result_equippedmentUnlockText->enabled());
    EXPECT_TRUE(GameManager::unlockPanelOpen);
    EXPECT_EQ(g.gm().result_nextLevelDistance->text, FormatWhole(gates[2]) + "m");
    auto played = g.hw.loop.audio.Played("result_1");
    EXPECT_EQ(played.size(), 1u) << "the unlock fanfare";
}

TEST(Result, AtTheTopGateTheTextSaysEverythingIsUnlocked) {
    GameFixture g;
    SaveAndLoad::languageNum = 2;
    g.record().gateLevel = 5;
    g.StartRun();
    g.gm().ClickGiveUpButton();
    EXPECT_EQ(g.gm().result_nextLevelDistance->text, "Deblocați toate lucrurile!");
}

// The record already holds the 120.1 eaten, 1120.4 in all. Giving up adds the same amount again,
// making 1240.5, and doubles the run's own sum to 240.2, which the screen shows as the whole
// number 240.
TEST(Result, GoldOfTheRunIsPaidTwiceAndShownDoubled) {
    GameFixture g;
    g.StartRun();
    // Not exact in single precision: the record and the run keep every digit.
    g.record().currentGold = 1000.3 + 120.1;
    g.player().sumOfGoldThisRound = 120.1;
    g.gm().ClickGiveUpButton();
    EXPECT_DOUBLE_EQ(g.record().currentGold, 1000.3 + 120.1 + 120.1);
    EXPECT_DOUBLE_EQ(g.player().sumOfGoldThisRound, 240.2);
    g.seconds(1.1);  // once the count has arrived
    EXPECT_EQ(g.gm().result_GoldText->text, "240");
    EXPECT_TRUE(g.gm().x2goldLine->activeSelf());
    EXPECT_FALSE(g.gm().x2goldButton->activeSelf());
}

TEST(Result, TheFirstRunAlwaysGoesToTheBoxPanelLaterOnesOnlyWithABox) {
    {
        // The second argument false leaves the guided first run unplayed, which is what forces a
        // box here although none was found. The inner block destroys this game before the next
        // fixture is built.
        GameFixture g(1, false);
        g.StartRun();
        g.gm().ClickGiveUpButton();
        EXPECT_FALSE(g.gm().foundBoxPanel->activeSelf());
        EXPECT_TRUE(Boxes(g).showBoxPanel->activeSelf()) << "no box found, still the box panel";
        EXPECT_FALSE(g.gm().resultPanel->activeSelf());
        OpenWholeBox(g);
        EXPECT_FALSE(Boxes(g).showBoxPanel->activeSelf()) << "one box, even with none found";
        EXPECT_TRUE(g.gm().resultPanel->activeSelf());
    }
    GameFixture g;
    g.StartRun();
    // Two boxes found mean two full openings: the result panel must stay shut after the first and
    // open after the second.
    g.gm().getBoxNumber = 2;
    g.gm().ClickGiveUpButton();
    EXPECT_TRUE(g.gm().foundBoxPanel->activeSelf());
    EXPECT_FALSE(g.gm().resultPanel->activeSelf());
    g.refs.foundBoxYesButton->Click();
    EXPECT_FALSE(g.gm().foundBoxPanel->activeSelf());
    OpenWholeBox(g);
    EXPECT_FALSE(g.gm().resultPanel->activeSelf()) << "the second box comes first";
    OpenWholeBox(g);
    EXPECT_TRUE(g.gm().resultPanel->activeSelf());
    EXPECT_TRUE(g.hw.loop.audio.Played("result_0").empty()) << "no result sound on the box path";
    EXPECT_FALSE(g.gm().confettiParticle->activeSelf());
}

TEST(Result, DecliningTheFoundBoxesShowsTheResultAndOpensNone) {
    GameFixture g;
    g.StartRun();
    g.gm().getBoxNumber = 1;
    g.gm().ClickGiveUpButton();
    g.refs.foundBoxNoButton->Click();
    EXPECT_TRUE(g.gm().resultPanel->activeSelf());
    EXPECT_FALSE(Boxes(g).showBoxPanel->activeSelf());
    EXPECT_EQ(g.hw.loop.audio.Played("result_0").size(), 1u);
}

// The play count stays at 8 throughout, so the time alone decides: 599 seconds keeps the panel
// shut and 600 opens it. After No, both conditions still hold, so only the answer given can keep
// it shut.
TEST(Result, TheReviewRequestComesOnceAtEightRestartsAndTenMinutes) {
    GameFixture g;
    EXPECT_FALSE(g.gm().reviewPanel->activeSelf());
    g.record().playNumber = 8;
    g.record().sumOfPlayTime = 599;
    g.gm().OpenReviewPanel();
    EXPECT_FALSE(g.gm().reviewPanel->activeSelf());
    g.record().sumOfPlayTime = 600;
    g.gm().OpenReviewPanel();
    EXPECT_TRUE(g.gm().reviewPanel->activeSelf());
    EXPECT_EQ(g.gm().reviewExplanationText->text, "Rate us!");
    g.refs.reviewNoButton->Click();
    g.gm().OpenReviewPanel();
    EXPECT_FALSE(g.gm().reviewPanel->activeSelf());
}

TEST(Result, TheUnlockPanelWaitsForTheMenuTutorial) {
    GameFixture g;
    // This flag is a pending request. A call refused because tutorial[1] is unset must leave it
    // true, or the unlock would never be announced; the call that opens the panel clears it.
    GameManager::unlockPanelOpen = true;
    g.record().tutorial[1] = false;
    g.gm().OpenUnlockPanel();
    EXPECT_FALSE(g.gm().unlockPanel->activeSelf());
    EXPECT_TRUE(GameManager::unlockPanelOpen);
    g.record().tutorial[1] = true;
    SaveAndLoad::languageNum = 3;
    g.gm().OpenUnlockPanel();
    EXPECT_TRUE(g.gm().unlockPanel->activeSelf());
    EXPECT_EQ(g.gm().unlockText->text, "解锁新装备!");
    EXPECT_EQ(g.gm().unlockText->font, FontFace::Chinese);
    EXPECT_FALSE(GameManager::unlockPanelOpen);
}

TEST(Result, TheUnlockConfettiBurstsInsideTheViewTheDeathZoomLeft) {
    GameFixture g;
    g.StartRun();
    Camera* cam = g.hw.world.mainCamera();
    ASSERT_NE(cam, nullptr);
    // Where the death zoom leaves the camera: closer in and lower than the run's view.
    cam->orthographicSize = 3.97f;
    cam->transform().localPosition = {-0.4f, -0.34f, -10};
    g.gm().distance = g.gm().nextGateDistance[0] + 1;
    g.gm().ClickGiveUpButton();
    ASSERT_TRUE(g.gm().confettiParticle->activeSelf());
    g.hw.advanceRealSeconds(0.1);
    const Vec3 c = cam->transform().position();
    const float half = cam->orthographicSize;
    int live = 0, seen = 0;
    for (ParticleSystem* ps : g.hw.world.particles()) {
        if (!ps->gameObject().activeInHierarchy() || !ps->uiLayer) continue;
        for (const auto& q : ps->live()) {
            ++live;
            // The view is taken as 16:9 around the camera, so a half height of 3.97 gives a half
            // width of about 7.06. Pieces outside either bound are live but not seen.
            if (std::abs(q.pos.y - c.y) < half && std::abs(q.pos.x - c.x) < half * 16 / 9) ++seen;
        }
    }
    ASSERT_GT(live, 0);
    // They fly up from just under the top edge: a third is still in view a tenth of a second in.
    EXPECT_GT(seen, live / 4) << "of " << live << " pieces, in the view as the panel opens";
}
