#include "support/game_fixture.h"

#include "core/run_stats.h"
#include "mutations/card_manager.h"
#include "sound/sound_manager.h"

using namespace engine;
using testing_support::GameFixture;

namespace {
void Back(GameFixture& g) {
    g.hw.world.input().backDown = true;  // read by this frame's Update, cleared at its end
    g.frames(1);
}
} // namespace

TEST(Menus, DuringTheFirstRunNeitherBackNorSettingsAct) {
    GameFixture g(1, false);
    g.gm().gameTitlePanel->SetActive(false);
    Back(g);
    EXPECT_FALSE(g.gm().quitPanel->activeSelf());
    g.refs.settingButton->Click();
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
}

TEST(Menus, BackOpensQuitInTheMenuAndPausesInARun) {
    GameFixture g;
    Back(g);
    EXPECT_TRUE(g.gm().quitPanel->activeSelf());
    g.refs.quitNoButton->Click();
    EXPECT_FALSE(g.gm().quitPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    g.StartRun();
    Back(g);
    EXPECT_TRUE(g.gm().settingPanel->activeSelf());
    EXPECT_TRUE(g.gm().giveUpButtonGB->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    Back(g);  // the pause panel is shown: nothing more
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, 1);
    g.refs.resumeButton->Click();
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(Menus, BackIsIgnoredDuringTheStartSequenceWithCardsOrTheResult) {
    GameFixture g;
    g.refs.startButton->Click();
    Back(g);
    EXPECT_FALSE(g.gm().quitPanel->activeSelf());
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    g.StartRun();
    GameObject* cards = g.hw.world.CreateObject("CardPanel");
    g.gm().cardManager()->cardPanel = cards;
    Back(g);
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    cards->SetActive(false);
    g.gm().ClickGiveUpButton();
    int stops = SaveAndLoad::instance->timeScaleZeroNumber;
    Back(g);
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, stops);
}

TEST(Menus, GiveUpShowsTheResultAtOnceWithTheDistanceSoFar) {
    GameFixture g;
    g.StartRun();
    g.seconds(2);
    g.refs.settingButton->Click();
    g.refs.giveUpButton->Click();
    EXPECT_TRUE(g.gm().gameOver);
    EXPECT_EQ(g.gm().stats.cause, "give_up");
    EXPECT_TRUE(g.gm().resultPanel->activeSelf());
    g.seconds(1.1);  // the figures count up
    EXPECT_EQ(g.gm().result_currentDistance->text, FormatWhole(g.gm().distance) + "m");
    EXPECT_EQ(Time::timeScale(), 0) << "the result holds its own stop";
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, 1);
}

TEST(Menus, SettingsOutsideARunOnlyHoldTheSwitches) {
    GameFixture g;
    g.refs.settingButton->Click();
    EXPECT_TRUE(g.gm().settingPanel->activeSelf());
    EXPECT_FALSE(g.gm().giveUpButtonGB->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(g.gm().bgmImage->sprite, "icon_music_on");
    g.gm().ChangeSoundState(false);
    EXPECT_TRUE(g.record().sfxOff);
    EXPECT_EQ(g.gm().sfxImage->sprite, "icon_music_off");
    EXPECT_EQ(SoundManager::instance->SFXSource->volume(), 0);

    // Resume outside a run releases no pause: one held by something else stays.
    SaveAndLoad::instance->TimeScaleStopController();
    g.refs.resumeButton->Click();
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, 1);
    EXPECT_EQ(Time::timeScale(), 0);
    SaveAndLoad::instance->TimeScaleRestoreController();

    // Opened again, each switch shows its own state: effects off, music on.
    g.gm().bgmImage->sprite = g.gm().sfxImage->sprite = "";
    g.refs.settingButton->Click();
    EXPECT_EQ(g.gm().bgmImage->sprite, "icon_music_on");
    EXPECT_EQ(g.gm().sfxImage->sprite, "icon_music_off");
    g.refs.resumeButton->Click();
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, 0);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(Menus, TheTitleFadesOutInHalfASecond) {
    GameFixture g(1, false);
    ASSERT_TRUE(g.gm().gameTitlePanel->activeSelf());
    g.refs.titleCloseButton->Click();
    EXPECT_FALSE(g.gm().gameTitleText->enabled());
    g.seconds(0.4);
    EXPECT_TRUE(g.gm().gameTitlePanel->activeSelf());
    g.seconds(0.15);
    EXPECT_FALSE(g.gm().gameTitlePanel->activeSelf());
}

TEST(Menus, LosingFocusDuringARunPausesItAndComingBackDoesNotResume) {
    GameFixture g;
    g.hw.world.ReportApplicationPause(true);  // in the menu: nothing to pause
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    g.hw.world.ReportApplicationPause(false);
    g.StartRun();
    g.hw.world.ReportApplicationPause(true);
    EXPECT_TRUE(g.gm().settingPanel->activeSelf());
    EXPECT_TRUE(g.gm().giveUpButtonGB->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    g.hw.world.ReportApplicationPause(false);
    g.hw.world.ReportApplicationPause(true);  // a second loss takes no second stop
    g.hw.world.ReportApplicationPause(false);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(SaveAndLoad::instance->timeScaleZeroNumber, 1);
    g.refs.resumeButton->Click();
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(Menus, ThePausePanelShowsEachSwitchAsItIsWhicheverWayItOpens) {
    // A save loaded with the music off and the effects on; the pictures start out wrong.
    for (bool byFocusLoss : {false, true}) {
        SCOPED_TRACE(byFocusLoss ? "focus loss" : "back key");
        GameFixture g;
        g.record().bgmOff = true;
        g.gm().bgmImage->sprite = "icon_music_on";
        g.gm().sfxImage->sprite = "icon_music_off";
        g.StartRun();
        if (byFocusLoss)
            g.hw.world.ReportApplicationPause(true);
        else
            Back(g);
        ASSERT_TRUE(g.gm().settingPanel->activeSelf());
        EXPECT_EQ(g.gm().bgmImage->sprite, "icon_music_off");
        EXPECT_EQ(g.gm().sfxImage->sprite, "icon_music_on");
    }
}

TEST(Menus, EscapeOnTheQuitQuestionClosesItWithoutQuitting) {
    GameFixture g;
    Back(g);
    ASSERT_TRUE(g.gm().quitPanel->activeSelf());
    Back(g);
    EXPECT_FALSE(g.gm().quitPanel->activeSelf());
    EXPECT_FALSE(g.hw.world.quitRequested());
    Back(g);  // and the next press asks again
    EXPECT_TRUE(g.gm().quitPanel->activeSelf());
}

TEST(Menus, TheCursorHidesDuringPlayAndComesBackOnEveryPanel) {
    GameFixture g;
    bool& cursor = g.hw.loop.host.cursorVisible;
    EXPECT_TRUE(cursor);
    g.StartRun();
    g.frames(1);
    EXPECT_FALSE(cursor);
    Back(g);  // the pause panel
    g.frames(1);
    EXPECT_TRUE(cursor);
    g.refs.resumeButton->Click();
    g.frames(1);
    EXPECT_FALSE(cursor);
    g.refs.settingButton->Click();
    g.refs.giveUpButton->Click();  // the result
    g.frames(1);
    EXPECT_TRUE(cursor);
}
