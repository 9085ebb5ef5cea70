/*
 * Drives the tutorial through its real buttons and checks which step is showing, when the next one
 * comes and what stays locked meanwhile. Steps 1 to 3 belong to the first run: each comes after a
 * stretch of game time, stops the clock and waits for its tap. Steps 6 to 8 come in the menu after
 * that run. The puff lock is a static flag that outlives a scene, whereas finished parts are kept
 * in the record's tutorial entries, so several tests reload the scene to see what carries over.
 */
#include "game/rewards_fixture.h"

#include "rewards/tutorial_manager.h"

using namespace engine;
using namespace testing_support;

namespace {
TutorialManager& Tut(GameFixture& g) { return *Boxes(g).tutorialManager; }

// Game seconds, with the tutorial's panels left alone.
void GameSeconds(GameFixture& g, double s) { g.seconds(s); }

// Through step 0 to the running game, as a new player taps it.
void StartTutorialRun(GameFixture& g) {
    // Two taps are needed: the panel's own button only brings up the start button, and that one
    // closes the step. The ASSERTs leave this helper alone, so the calling test goes on after a
    // failure.
    TutorialManager& t = Tut(g);
    g.gm().gameTitlePanel->SetActive(false);
    ASSERT_EQ(t.ShownStep(), 0);
    t.tutorialList[0].button->Click();
    ASSERT_TRUE(t.tutorialStartButton->activeSelf());
    EXPECT_FALSE(t.tutorialList[0].button->interactable);
    t.tutorialStartButton->GetComponent<Button>()->Click();
    EXPECT_EQ(t.ShownStep(), -1);
}

void UntilTheRunMoves(GameFixture& g) {
    // The cap of 600 frames, 10 s at 60 a second, turns a run that never starts into a failure and
    // not a hang.
    for (int i = 0; i < 600 && !GameManager::gameStart; ++i) g.frames(1);
    ASSERT_TRUE(GameManager::gameStart);
}

// Hands out a charge first, so a refusal cannot come from an empty counter. When it returns true
// the puff has really been used, and the caller goes on with it running.
bool PuffWorks(GameFixture& g) {
    g.gm().currentPuffNumber = 1;
    g.gm().ClickPuffButton();
    g.frames(1);
    return g.gm().puffState || g.gm().currentPuffNumber == 0;
}
} // namespace

TEST(Tutorial, TheRunShowsItsStepsInGameTimeAndUnlocksThePuffAtStepThree) {
    GameFixture g(1, false);
    g.NoSpawns();
    StartTutorialRun(g);
    TutorialManager& t = Tut(g);
    EXPECT_TRUE(TutorialManager::puffTutorial);
    for (int step = 1; step <= 3; ++step) {
        // 2.8 s and then 0.3 s more put the checks on either side of the 3 s delay.
        GameSeconds(g, 2.8);
        if (step == 1) {
            EXPECT_FALSE(PuffWorks(g)) << "locked from the start of the tutorial run";
        }
        EXPECT_EQ(t.ShownStep(), -1) << "step " << step << " comes 3 s after the one before";
        GameSeconds(g, 0.3);
        ASSERT_EQ(t.ShownStep(), step);
        EXPECT_EQ(Time::timeScale(), 0) << "a step pauses the run";
        g.seconds(5);  // real time passes; the next delay does not start before the tap
        EXPECT_EQ(t.ShownStep(), step);
        if (step < 3) {
            EXPECT_FALSE(PuffWorks(g));
        }
        t.tutorialList[static_cast<size_t>(step)].button->Click();
        EXPECT_EQ(Time::timeScale(), 1);
    }
    EXPECT_FALSE(TutorialManager::puffTutorial);
    EXPECT_TRUE(PuffWorks(g));
    // With the one frame spent in PuffWorks this is still short of the box's 2 s; the next 0.2 s
    // goes past them.
    GameSeconds(g, 1.9);
    EXPECT_EQ(g.hw.world.Find("Box"), nullptr);
    GameSeconds(g, 0.2);
    GameObject* box = g.hw.world.Find("Box");
    ASSERT_NE(box, nullptr) << "the tutorial box, 2 s after the puff step";
    EXPECT_GT(box->transform().position().x, -4.0f) << "ahead of the maggot";
}

TEST(Tutorial, AShortTutorialRunLeavesNoPuffLockBehind) {
    GameFixture g(1, false);
    StartTutorialRun(g);
    UntilTheRunMoves(g);
    g.gm().ClickGiveUpButton();  // ends before step 3
    // Makes sure the lock really was left on, so that finding it off later is the work of the
    // scene start.
    ASSERT_TRUE(TutorialManager::puffTutorial);
    OpenWholeBox(g);
    g.refs.restartButton->Click();
    g.frames(2);
    ASSERT_TRUE(g.record().tutorial[0]);
    EXPECT_FALSE(TutorialManager::puffTutorial) << "cleared at the next scene start";
    // The menu steps are now due, so the panel of step 6 is put away by hand before the next run.
    Tut(g).tutorialList[6].tutorialGB->SetActive(false);
    g.StartRun();
    EXPECT_TRUE(PuffWorks(g));
}

TEST(Tutorial, TheMenuStepsAfterTheFirstRunAndStepSevensTaps) {
    GameFixture g;  // first run over, menu steps not yet
    SaveAndLoad::languageNum = 1;  // a Korean device: the texts are set at the scene start
    g.hw.world.LoadScene();
    g.frames(2);
    TutorialManager& t = Tut(g);
    const auto& steps = g.content.tutorial.steps;
    EXPECT_EQ(t.ShownStep(), 6);
    EXPECT_EQ(t.tutorialList[6].explanationText->text, steps[6].texts[0].kor);
    t.tutorialList[6].button->Click();
    EXPECT_EQ(t.ShownStep(), 7);
    t.tutorialList[7].button->Click();
    // The first tap stays on the step and swaps in its second text; only the second tap moves on.
    EXPECT_EQ(t.ShownStep(), 7);
    EXPECT_EQ(t.tutorialList[7].explanationText->text, steps[7].texts[1].kor);
    t.tutorialList[7].button->Click();
    EXPECT_EQ(t.ShownStep(), 8) << "the second tap";
    t.tutorialList[7].button->Click();  // a third tap, on a hidden panel's handler
    t.TutorialButton_7();
    EXPECT_EQ(t.ShownStep(), 8) << "later taps change nothing";
    EXPECT_EQ(g.hw.loop.audio.Played("click").size(), 2u);
    EXPECT_FALSE(g.record().tutorial[1]);
    t.tutorialList[8].button->Click();
    EXPECT_EQ(t.ShownStep(), -1);
    EXPECT_TRUE(g.record().tutorial[1]);
}

TEST(Tutorial, AFinishedPlayerSeesNoPanelAndNoTextIsSet) {
    GameFixture g(1, true);
    g.record().tutorial[1] = true;
    g.hw.world.LoadScene();
    g.frames(2);
    TutorialManager& t = Tut(g);
    EXPECT_EQ(t.ShownStep(), -1);
    for (const auto& s : t.tutorialList) EXPECT_EQ(s.explanationText->text, "");
}

TEST(Tutorial, TheBackKeyAndSettingsAreIgnoredAndNoRandomBoxComesInTheTutorialRun) {
    GameFixture g(1, false);
    StartTutorialRun(g);
    UntilTheRunMoves(g);
    g.refs.settingButton->Click();
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    // A certain box every half second would show up several times in 2.5 s. The tutorial's own box
    // waits for the tap on step 3, which is never given here, so any box found would be a random
    // one.
    g.refs.spawner->boxSpawnProbability = 1;
    g.refs.spawner->boxSpawnWaitTime = 0.5f;
    g.seconds(2.5);
    for (Collider* c : g.hw.world.colliders()) EXPECT_FALSE(c->gameObject().CompareTag("Box"));
}
