// The settings' second page as a player uses it: how rising is controlled, the two volumes
// reaching the mixer beside the on/off switches, what survives a restart of the game, and
// that no comfort option changes a seeded run.
#include "support/game_fixture.h"

#include "core/result_count.h"
#include "core/run_feedback.h"
#include "core/settings_page.h"
#include "text/translate.h"
#include "data/settings.h"
#include "platform/headless/memory_store.h"
#include "scene/autopilot.h"
#include "sound/sound_manager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testing_support::GameFixture;
using testing_support::HeadlessWorld;
using Kind = platform::RecordingAudio::Kind;

namespace {

// The page's buttons answer only when on screen, as for a player: the panel, then "More".
void OpenSecondPage(GameFixture& g) {
    g.refs.settingButton->Click();
    g.refs.settingsMoreButton->Click();
}

// About 0.108 units a frame, so the ten-frame moves below cover about 1.083 units.
constexpr float kStep = 6.5f / 60;  // the maggot's climb or fall in one 1/60 s frame

// A run under way with nothing in it, the maggot mid-screen and a finger the test moves.
struct RiseRig {
    GameFixture g;
    bool held = false;
    explicit RiseRig(bool toggle) {
        // The mode is switched through the buttons before the run starts, and the panel is closed
        // again so that play can begin.
        if (toggle) OpenSecondPage(g), g.refs.riseModeButton->Click(), g.refs.resumeButton->Click();
        g.NoSpawns();
        g.StartRun();
        // The script reads held through this rig's own address on every frame, so a rig must not
        // be copied or moved once built.
        g.hw.loop.script = [this](uint64_t, InputState& in) { in.pointerHeld = held; };
        g.frames(1);
        // Starts from height 0 after the first frame, to leave room for the climbs and falls the
        // tests measure in both directions.
        g.player().transform().SetPosition({g.player().transform().position().x, 0, 0});
    }
    float y() { return g.player().transform().position().y; }
    // Height gained over `n` frames with the finger down or up.
    float Move(bool down, int n) {
        // The finger is set before the frames run, so the first of them already sees it. A fall
        // gives a negative result.
        held = down;
        float from = y();
        g.frames(n);
        return y() - from;
    }
    // One frame down and one up make a full press and release. The maggot moves during both, so
    // tests measure the effect with a separate Move afterwards.
    void Tap() { Move(true, 1), Move(false, 1); }
};

// The volume a source was last given, taken from the recorded events. Play counts as well as
// Volume, since starting a sound also sets its level. A source with no such event gives -1, which
// no expected volume equals.
float LastVolume(const platform::RecordingAudio& a, uint32_t source) {
    float v = -1;
    for (auto& e : a.events())
        if (e.source == source && (e.kind == Kind::Volume || e.kind == Kind::Play)) v = e.volume;
    return v;
}

} // namespace

TEST(SettingsPage, HoldModeRisesOnlyWhileHeld) {
    RiseRig r(false);
    EXPECT_NEAR(r.Move(true, 10), 10 * kStep, 1e-4);
    EXPECT_NEAR(r.Move(false, 10), -10 * kStep, 1e-4);
}

// The press, not the release, flips the state. After two taps the maggot is falling, so pressing
// for ten frames makes it rise from the first of them, and letting go changes nothing: both
// stretches gain about 1.083 units.
TEST(SettingsPage, ToggleModeRisesAndStopsOnAlternateTapsAndALongPressIsOneTap) {
    RiseRig r(true);
    ASSERT_TRUE(Settings().riseToggle);
    EXPECT_NEAR(r.Move(false, 10), -10 * kStep, 1e-4) << "nothing tapped yet";
    r.Tap();
    EXPECT_NEAR(r.Move(false, 10), 10 * kStep, 1e-4) << "the first tap starts rising";
    r.Tap();
    EXPECT_NEAR(r.Move(false, 10), -10 * kStep, 1e-4) << "the second stops it";
    EXPECT_NEAR(r.Move(true, 10), 10 * kStep, 1e-4) << "a long press is a tap: rising while down";
    EXPECT_NEAR(r.Move(false, 10), 10 * kStep, 1e-4) << "and after it is let go";
}

TEST(SettingsPage, LosingFocusClearsTheToggleAndPressesWhilePausedDoNotCount) {
    RiseRig r(true);
    r.Tap();
    ASSERT_GT(r.Move(false, 5), 0);
    // The report of a pause opens the settings panel even though the focus comes straight back, so
    // the run stays paused until Resume is clicked.
    r.g.hw.world.ReportApplicationPause(true);
    r.g.hw.world.ReportApplicationPause(false);
    ASSERT_TRUE(r.g.gm().settingPanel->activeSelf());
    // If this press counted, it would switch rising on again and the maggot would climb after
    // Resume; the fall measured below shows that it did not.
    r.Tap();  // the press that reaches for the resume button
    r.g.refs.resumeButton->Click();
    r.held = false;
    r.g.frames(1);
    EXPECT_NEAR(r.Move(false, 10), -10 * kStep, 1e-4) << "back from the pause, the maggot falls";
    r.Tap();
    EXPECT_NEAR(r.Move(false, 10), 10 * kStep, 1e-4) << "and the next tap during play rises again";
}

TEST(SettingsPage, TheToggleIsClearedWhenTheRunEnds) {
    RiseRig r(true);
    r.Tap();
    ASSERT_TRUE(r.g.player().toggledRise());
    // Nearly no health, so the first drain step, a second into the run, ends it while rising is
    // still switched on.
    r.g.gm().currentHealth = 0.01f;
    r.g.seconds(1.5);  // the drain begins a second into the run
    ASSERT_TRUE(r.g.gm().gameOver);
    EXPECT_FALSE(r.g.player().toggledRise());
    r.Tap();
    EXPECT_FALSE(r.g.player().toggledRise()) << "a tap on the way to the result screen starts nothing";
}

TEST(SettingsPage, TheVolumesReachTheMixerInTenthsBetweenSilenceAndFull) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    auto& audio = g.hw.loop.audio;
    OpenSecondPage(g);
    // Each click is a tenth: three from full give 0.7, which multiplies the music's own scale of
    // 0.65 to about 0.455. The effects source has a scale of 1, so five clicks give 0.5.
    for (int i = 0; i < 3; ++i) g.refs.musicDownButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->BGMSource->id()), 0.65f * 0.7f);
    for (int i = 0; i < 5; ++i) g.refs.effectsDownButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->SFXSource->id()), 0.5f);
    s->PickGoldSound();
    // A single sound's share is multiplied by the chosen level: 0.4 times 0.5 gives 0.2.
    EXPECT_FLOAT_EQ(audio.Played("pickGold").back().volume, 0.4f * 0.5f) << "each sound keeps its own share";
    EXPECT_EQ(g.refs.settingsPage->musicValue->text, "70 %");
    EXPECT_FLOAT_EQ(g.refs.settingsPage->effectsBar->fillAmount, 0.5f);

    // Twelve clicks are more than the whole range holds, so extra clicks must stop at the limit.
    // They must not be remembered either: one click up from silence gives 0.1 at once.
    for (int i = 0; i < 12; ++i) g.refs.musicUpButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->BGMSource->id()), 0.65f) << "full is the top";
    for (int i = 0; i < 12; ++i) g.refs.effectsDownButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->SFXSource->id()), 0) << "silence is the bottom";
    g.refs.effectsUpButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->SFXSource->id()), 0.1f);

    // The in-game track after the start's fade plays at the chosen level too.
    for (int i = 0; i < 5; ++i) g.refs.musicDownButton->Click();
    g.refs.resumeButton->Click();
    g.StartRun();
    // Long enough for the fade at the start of a run to finish and the in-game track to take over
    // at 0.65 times 0.5.
    g.seconds(3.5);
    ASSERT_FALSE(audio.Played("musicGame").empty());
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f * 0.5f);
}

TEST(SettingsPage, TheSwitchesStillSilenceASourceWhateverItsVolume) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    auto& audio = g.hw.loop.audio;
    OpenSecondPage(g);
    for (int i = 0; i < 2; ++i) g.refs.musicDownButton->Click(), g.refs.effectsDownButton->Click();
    // The argument picks the switch, true for music and false for effects, and each call flips it.
    // The same two calls further down therefore switch both on again.
    g.gm().ChangeSoundState(true);   // music off
    g.gm().ChangeSoundState(false);  // effects off
    EXPECT_EQ(LastVolume(audio, s->BGMSource->id()), 0) << "off is silent at once, before any slider moves";
    EXPECT_EQ(LastVolume(audio, s->SFXSource->id()), 0);
    // Up and down again leave both levels at 0.8, so the values after switching on prove that the
    // level was kept while the source was silent: 0.65 times 0.8 is 0.52 for the music.
    g.refs.musicUpButton->Click(), g.refs.effectsUpButton->Click();
    g.refs.musicDownButton->Click(), g.refs.effectsDownButton->Click();
    EXPECT_EQ(LastVolume(audio, s->BGMSource->id()), 0) << "a slider moved while off keeps it silent";
    EXPECT_EQ(LastVolume(audio, s->SFXSource->id()), 0);
    s->ExplosionSound();
    // The sound is still sent to the mixer, only at volume 0, so the newest event is the one to
    // look at.
    EXPECT_EQ(audio.events().back().volume, 0);
    g.gm().ChangeSoundState(true);
    g.gm().ChangeSoundState(false);
    EXPECT_FLOAT_EQ(LastVolume(audio, s->BGMSource->id()), 0.65f * 0.8f) << "on again, at the chosen level";
    EXPECT_FLOAT_EQ(LastVolume(audio, s->SFXSource->id()), 0.8f);
}

TEST(SettingsPage, ShakeOffKeepsTheCameraStillAndReducedFlashStaysPale) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "shake off, reduced flash" : "defaults");
        GameFixture g;
        if (reduced) OpenSecondPage(g), g.refs.shakeButton->Click(), g.refs.flashButton->Click(), g.refs.resumeButton->Click();
        g.NoSpawns();
        g.StartRun();
        Camera* cam = g.hw.world.mainCamera();
        // Taken after the start and before the hit, so any movement measured below comes from the
        // shake.
        const Vec3 still = cam->transform().localPosition;
        SpriteRenderer* body = g.gm().bodySprite->GetComponent<SpriteRenderer>();
        g.gm().TakeDamage(1);
        float moved = 0, palest = 1;
        // The largest camera offset and the lowest green value are kept over 20 frames, a third of
        // a second. White has green at 1 and a strong red close to 0, so the lowest green tells
        // how deep the flash went. The whole flash has to fit in these frames, because the colour
        // must be white again after the loop.
        for (int i = 0; i < 20; ++i) {
            g.frames(1);
            Vec3 p = cam->transform().localPosition;
            moved = std::max(moved, std::abs(p.x - still.x) + std::abs(p.y - still.y));
            palest = std::min(palest, body->color.g);
        }
        if (reduced) {
            EXPECT_EQ(moved, 0);
            EXPECT_GE(palest, 0.65f - 1e-6f) << "a pale pink, never a saturated red";
        } else {
            EXPECT_GT(moved, 0);
            EXPECT_LT(palest, 0.2f);
        }
        EXPECT_FLOAT_EQ(body->color.g, 1) << "the flash ends white";
    }
}

TEST(SettingsPage, TheSettingsSurviveARestartOfTheGame) {
    // Outlives the first game and carries what it stored to the second, as a real disk would.
    std::shared_ptr<platform::MemoryStore::Disk> disk;
    {
        GameFixture first;
        first.record().currentGold = 321;
        OpenSecondPage(first);
        // Seven steps down from full give 0.3 and four give 0.6. The two clicks on speed further
        // down go from 100 to 75 and then to 50 percent.
        for (int i = 0; i < 7; ++i) first.refs.musicDownButton->Click();
        for (int i = 0; i < 4; ++i) first.refs.effectsDownButton->Click();
        first.refs.shakeButton->Click();
        first.refs.flashButton->Click();
        first.refs.riseModeButton->Click();
        first.refs.largeTextButton->Click();
        first.refs.gameSpeedButton->Click();
        first.refs.gameSpeedButton->Click();
        first.refs.settingsControlsButton->Click();
        first.refs.languageButton->Click();
        first.refs.languageButton->Click();  // system, then English, then Korean
        first.refs.fullscreenButton->Click();
        first.refs.rebindButtons[0]->Click();
        // Stands in for the platform, which reports the key pressed while the page waits; the
        // frame after it lets the page take the key.
        first.hw.world.bindings.capturedKey = "R";
        first.frames(1);
        first.refs.rebindButtons[2]->Click();
        first.hw.world.bindings.capturedButton = "start";
        first.frames(1);
        SaveAndLoad::instance->ExitGame();
        // A copy of what reached the disk on leaving, taken while the first game is still alive,
        // since its store goes away with it.
        disk = std::make_shared<platform::MemoryStore::Disk>(*first.hw.loop.prefs.SharedDisk());
    }
    platform::MemoryStore reopened(disk);
    // The store is swapped in the setup hook, before the scene starts, because settings such as
    // the language, the window and the first track's volume are applied at the start. The store is
    // declared before the game so that it is destroyed after it.
    GameFixture second(1, true, [&](HeadlessWorld& hw) { hw.world.prefs = &reopened; });
    const GameSettings& s = Settings();
    EXPECT_FLOAT_EQ(s.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(s.effectsVolume, 0.6f);
    EXPECT_FALSE(s.screenShake);
    EXPECT_TRUE(s.reducedFlash);
    EXPECT_TRUE(s.riseToggle);
    EXPECT_TRUE(s.largeHudText);
    EXPECT_FLOAT_EQ(s.gameSpeed, 0.5f);
    EXPECT_EQ(s.language, "ko");
    EXPECT_EQ(SaveAndLoad::languageNum, 1);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(second.hw.loop.host.fullscreenCalls, std::vector<bool>{true}) << "applied at start";
    EXPECT_EQ(second.hw.world.bindings.keys[0], std::vector<std::string>{"R"});
    EXPECT_EQ(second.hw.world.bindings.buttons[2], std::vector<std::string>{"start"});
    EXPECT_EQ(second.hw.world.bindings.keys[1], InputBindings::Defaults().keys[1]) << "untouched stays the game's own";
    EXPECT_DOUBLE_EQ(second.record().currentGold, 321) << "the record beside them is untouched";
    auto menu = second.hw.loop.audio.Played("musicMenu");
    ASSERT_FALSE(menu.empty());
    EXPECT_FLOAT_EQ(menu.front().volume, 0.65f * 0.3f) << "the first track already at the stored level";
    OpenSecondPage(second);
    EXPECT_EQ(second.refs.settingsPage->effectsValue->text, "60 %");
    EXPECT_EQ(second.refs.settingsPage->riseText->text, "상승: 탭하면 시작, 다시 탭하면 멈춤");
}

// A stored 0 for shake or 1.0 for toggle rising would flip the default if numbers were taken as
// switches, so those two cases catch a silent conversion. NaN needs its own case because it
// compares false with both ends of the range.
TEST(SettingsPage, AStoredValueOfTheWrongKindOrOutOfRangeReadsAsTheDefaultAndStaysStored) {
    struct Case {
        const char* what;
        std::function<void(PreferenceStore&)> write;
        const char* key;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"volume as text", [](PreferenceStore& p) { p.SetString(kSettingsMusicVolumeKey, "loud"); }, kSettingsMusicVolumeKey},
        {"volume above full", [](PreferenceStore& p) { p.SetFloat(kSettingsMusicVolumeKey, 1.5f); }, kSettingsMusicVolumeKey},
        {"volume below silence", [](PreferenceStore& p) { p.SetFloat(kSettingsEffectsVolumeKey, -0.1f); }, kSettingsEffectsVolumeKey},
        {"volume not a number", [nan](PreferenceStore& p) { p.SetFloat(kSettingsEffectsVolumeKey, nan); }, kSettingsEffectsVolumeKey},
        {"switch as a number", [](PreferenceStore& p) { p.SetInt(kSettingsScreenShakeKey, 0); }, kSettingsScreenShakeKey},
        {"switch as a float", [](PreferenceStore& p) { p.SetFloat(kSettingsRiseToggleKey, 1); }, kSettingsRiseToggleKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture g(1, true, [&](HeadlessWorld& hw) { c.write(*hw.world.prefs); });
        EXPECT_FLOAT_EQ(Settings().musicVolume, 1);
        EXPECT_FLOAT_EQ(Settings().effectsVolume, 1);
        EXPECT_TRUE(Settings().screenShake);
        EXPECT_FALSE(Settings().riseToggle);
        EXPECT_TRUE(g.hw.loop.prefs.HasKey(c.key)) << "nothing is erased before the player changes a setting";
    }
}

namespace {
// One whole run by the pilot, as the binary plays it, with the comfort options given, or
// with none of the run's feedback (numbers, crunch, warning, glint, banner, the result's count).
std::string PilotReport(uint64_t seed, bool changed, float speed = 1, bool feedback = true) {
    GameFixture g(seed, true);
    if (!feedback) {
        // The run has to work with the manager's pointer empty as well as with the objects
        // switched off, so both are done before the first frame of the run.
        g.gm().feedback = nullptr;
        g.refs.feedback->gameObject().SetActive(false);
        g.refs.resultCount->SetEnabled(false);
    }
    if (changed) {
        Settings().screenShake = false;
        Settings().reducedFlash = true;
        Settings().riseToggle = true;
        Settings().largeHudText = true;
        SettingsKeeper* keeper = g.hw.world.Find("Translate")->GetComponent<SettingsKeeper>();
        keeper->ApplyHudText();
    }
    // Setting the value alone does not change the running world; ApplyGameSpeed passes it on.
    Settings().gameSpeed = speed;
    SettingsKeeper::ApplyGameSpeed(g.hw.world);
    Player::pilotDriven = true;
    scene::Autopilot pilot(g.refs);
    // The pilot decides once a frame, in the place where a test's finger would otherwise be
    // scripted.
    g.hw.loop.script = [&](uint64_t, InputState&) { pilot.Think(g.hw.world); };
    // A limit of 36000 frames, ten minutes at 60 a second, so a pilot that never finishes fails
    // the next check instead of hanging the test.
    for (int frames = 0; !pilot.finished() && frames < 60 * 60 * 10; ++frames) g.frames(1);
    EXPECT_TRUE(pilot.finished());
    scene::RunReport r = pilot.report();
    EXPECT_EQ(r.cause, "death") << "so the hit paths ran";
    // Real time differs from one execution to the next, and the reports are compared as text, so
    // it is cleared first.
    r.wallSeconds = 0;
    return r.ToJson();
}
} // namespace

// The same seed must give the same report character for character, so a comfort option that drew a
// random number or changed the timing would show up here. Speed does change a run, which is why a
// slower one names its speed in the report.
TEST(SettingsPage, ASeededPilotRunReportsTheSameWithShakeOffReducedFlashToggleRisingAndLargeText) {
    const std::string plain = PilotReport(11, false);
    EXPECT_EQ(plain, PilotReport(11, true));
    EXPECT_EQ(plain.find("game_speed"), std::string::npos) << "the game's own speed leaves no mark";
    const std::string slow = PilotReport(11, false, 0.75f);
    EXPECT_NE(slow.find("\"game_speed\": 0.75"), std::string::npos) << slow;
}

namespace {

void OpenControlsPage(GameFixture& g) {
    OpenSecondPage(g);
    g.refs.settingsControlsButton->Click();
}

Text* Label(engine::Button* b) { return b->gameObject().GetComponentInChildren<Text>(true); }

// What the platform does when the player presses a key (or a controller button) while the
// page waits for one.
void Press(GameFixture& g, const std::string& key, const std::string& button = "") {
    // Fails when no row is waiting for a key. An assertion in a helper leaves only the helper, so
    // the calling test goes on to its own checks.
    ASSERT_TRUE(g.hw.world.bindings.capturing);
    g.hw.world.bindings.capturedKey = key;
    g.hw.world.bindings.capturedButton = button;
    g.frames(1);
}

} // namespace

// The order is --lang, then the stored choice, then the system. A stored empty text means no
// choice, and an unknown one such as klingon is passed over, so the system's ro gives 2. With zh
// stored and en on the command line, the result is 0.
TEST(SettingsPage, TheStoredLanguageWinsOverTheSystemsAndLosesToLang) {
    struct Case {
        const char* stored;
        const char* system;
        const char* lang;
        int shown;
    };
    const Case cases[] = {
        {nullptr, "ko_KR", "", 1}, {"", "ko_KR", "", 1},   {"ro", "ko_KR", "", 2},
        {"ro", "ko_KR", "zh", 3},  {"klingon", "ro", "", 2}, {"zh", "en_US", "en", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " / " + c.system + " / " + c.lang);
        GameFixture g(1, true, [&](HeadlessWorld& hw) {
            if (c.stored) hw.world.prefs->SetString(kSettingsLanguageKey, c.stored);
            hw.loop.host.language = c.system;
            // Keeps the language variables of the machine running the test out of the result, so
            // the host's language is the only system answer.
            SaveAndLoad::environment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
            SaveAndLoad::SetLanguageOverride(c.lang);
        });
        EXPECT_EQ(SaveAndLoad::languageNum, c.shown);
    }
}

TEST(SettingsPage, PickingALanguageRelabelsThePanelsAtOnceAndIsKept) {
    GameFixture g(1, true, [](HeadlessWorld&) { SaveAndLoad::SetLanguageOverride("ro"); });
    OpenControlsPage(g);
    Text* resume = Label(g.refs.resumeButton);
    Text* back = Label(g.refs.settingsControlsBackButton);
    Text* language = g.refs.settingsPage->languageText;
    ASSERT_EQ(resume->text, "Continuare");
    // One click on the language button and what must be on screen straight after it, with no frame
    // between: two button labels, the language row, and the font, which changes only for Chinese.
    struct Step {
        const char* stored;
        const char* resume;
        const char* back;
        const char* row;
        FontFace font;
    };
    // From "as the system" on: English, Korean, Romanian, Chinese, then the system's again
    // (English here), no longer --lang's Romanian: the player's pick outranks it.
    const Step steps[] = {
        {"en", "Resume", "Back", "Language: English", FontFace::Default},
        {"ko", "재개", "뒤로", "언어: 한국어", FontFace::Default},
        {"ro", "Continuare", "Înapoi", "Limba: Română", FontFace::Default},
        {"zh", "继续", "返回", "语言：中文", FontFace::Chinese},
        {"", "Resume", "Back", "Language: system", FontFace::Default},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stored);
        g.refs.languageButton->Click();
        EXPECT_EQ(resume->text, s.resume);
        EXPECT_EQ(back->text, s.back);
        EXPECT_EQ(language->text, s.row);
        EXPECT_EQ(resume->font, s.font);
        // The choice is stored on each click, and going back to the system's language is stored as
        // an empty text.
        EXPECT_EQ(g.hw.loop.prefs.GetString(kSettingsLanguageKey), s.stored);
    }
    g.refs.resumeButton->Click();
    EXPECT_EQ(Label(g.refs.startButton)->text, "-Tap to Start-") << "the menu behind the panel too";
}

TEST(SettingsPage, RebindingTakesTheNextKeyOrButtonAndRefusesOneThatIsTaken) {
    GameFixture g;
    OpenControlsPage(g);
    // A reference to the live bindings, so the checks see each change as it happens. Rows and
    // actions share their numbers: 0 is rise, 1 puff and 2 pause.
    InputBindings& bound = g.hw.world.bindings;
    auto row = [&](int i) { return g.refs.settingsPage->bindingText[static_cast<size_t>(i)]->text; };
    EXPECT_EQ(row(0), "Rise: Space, Up, W  ·  pad A");

    g.refs.rebindButtons[0]->Click();
    EXPECT_EQ(row(0), "Rise: press a key or button (Escape cancels)");
    Press(g, "R");
    EXPECT_FALSE(bound.capturing);
    EXPECT_EQ(bound.keys[0], std::vector<std::string>{"R"});
    EXPECT_EQ(bound.buttons[0], std::vector<std::string>{"a"}) << "a key leaves the controller's binding";
    EXPECT_EQ(g.hw.loop.prefs.GetString("settings.key.rise"), "R");
    EXPECT_EQ(row(0), "Rise: R  ·  pad A");

    struct Refusal {
        int action;
        const char* key;
        const char* button;
        const char* says;
    };
    // Two kinds of refusal, each tried with a key and a controller button: one bound to another
    // action, and one the game keeps for itself. R belongs to rise because it was bound just
    // above, so the order of these steps matters.
    const Refusal refusals[] = {
        {1, "R", "", "Puff: R is already Rise's"},
        {2, "F11", "", "Pause: F11 is kept for the game"},
        {1, "", "a", "Puff: A is already Rise's"},
        {0, "", "dpup", "Rise: Dpup is kept for the game"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        // A copy, not a reference, so it still holds the old bindings after the refused press.
        const InputBindings before = bound;
        g.refs.rebindButtons[static_cast<size_t>(r.action)]->Click();
        Press(g, r.key, r.button);
        EXPECT_EQ(row(r.action), r.says);
        EXPECT_EQ(bound.keys, before.keys);
        EXPECT_EQ(bound.buttons, before.buttons);
    }

    // Escape, or the controller's Back, cancels and leaves the binding as it was.
    for (auto [key, button] : {std::pair{"Escape", ""}, std::pair{"", "back"}}) {
        g.refs.rebindButtons[1]->Click();
        Press(g, key, button);
        EXPECT_FALSE(bound.capturing);
        EXPECT_EQ(row(1), "Puff: X, Left Shift, Right Shift  ·  pad X");
    }
    EXPECT_TRUE(g.gm().settingPanel->activeSelf()) << "the Escape of a cancel closes nothing";

    // Space is free once rise has moved; a button replaces only the controller's binding.
    g.refs.rebindButtons[1]->Click();
    // Rise was moved to R earlier, so Space has no owner now and puff may take it; before that it
    // would have been refused as rise's.
    Press(g, "Space");
    g.refs.rebindButtons[0]->Click();
    Press(g, "", "rightshoulder");
    EXPECT_EQ(bound.keys[1], std::vector<std::string>{"Space"});
    EXPECT_EQ(row(0), "Rise: R  ·  pad RB");

    // Leaving the page stops the wait.
    g.refs.rebindButtons[2]->Click();
    g.refs.settingsControlsBackButton->Click();
    // If the wait outlived the page, the next key pressed elsewhere would be taken as a new
    // binding.
    EXPECT_FALSE(bound.capturing);
}

TEST(SettingsPage, FullscreenIsStoredAppliedAtStartAndFollowsTheWindowsKey) {
    {
        GameFixture plain;
        EXPECT_TRUE(plain.hw.loop.host.fullscreenCalls.empty()) << "a default start leaves the window alone";
    }
    // Stored before the scene starts, so the first recorded call comes from the start and not from
    // a click.
    GameFixture g(1, true, [](HeadlessWorld& hw) { hw.world.prefs->SetBool(kSettingsFullscreenKey, true); });
    auto& host = g.hw.loop.host;
    EXPECT_EQ(host.fullscreenCalls, std::vector<bool>{true});
    OpenControlsPage(g);
    EXPECT_EQ(g.refs.settingsPage->fullscreenText->text, "Fullscreen: on");
    g.refs.fullscreenButton->Click();
    EXPECT_EQ(host.fullscreenCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(g.hw.loop.prefs.GetBool(kSettingsFullscreenKey));
    // Changes the window behind the settings' back, as its own key does. One frame later the
    // setting has to follow the window and be stored, or the next start would undo the player's
    // choice.
    host.fullscreen = true;  // F11
    g.frames(1);
    EXPECT_TRUE(Settings().fullscreen);
    EXPECT_TRUE(g.hw.loop.prefs.GetBool(kSettingsFullscreenKey));
}

// Each figure grows by 1.3, for instance 34 to 44.2 and 54 to 70.2. Switching back must give the
// first sizes exactly, so the factor may not pile up over repeated switches. The Resume label
// stands for the text outside the HUD.
TEST(SettingsPage, LargerHudTextGrowsTheHudFiguresAndNothingElse) {
    GameFixture g;
    GameManager& gm = g.gm();
    Text* hud[] = {gm.healthText, gm.goldText, gm.distanceText, gm.puffNumberText};
    const float before[] = {34, 46, 42, 54};
    const float title = Label(g.refs.resumeButton)->fontSize;
    OpenSecondPage(g);
    g.refs.largeTextButton->Click();
    for (size_t i = 0; i < std::size(hud); ++i) EXPECT_FLOAT_EQ(hud[i]->fontSize, before[i] * 1.3f) << i;
    EXPECT_EQ(Label(g.refs.resumeButton)->fontSize, title);
    EXPECT_EQ(g.refs.settingsPage->largeTextText->text, "HUD text: large");
    g.refs.largeTextButton->Click();
    for (size_t i = 0; i < std::size(hud); ++i) EXPECT_FLOAT_EQ(hud[i]->fontSize, before[i]) << i;
}

TEST(SettingsPage, ASlowerGameRunsSlowerAndItsBestNeverReachesTheLeaderboard) {
    GameFixture g;
    g.record().farthestDistance = 1000;
    OpenSecondPage(g);
    // The clicks go round 100, 75, 50 and 100 percent; the fourth leaves the run at 75.
    g.refs.gameSpeedButton->Click();
    EXPECT_EQ(g.refs.settingsPage->speedText->text, "Speed: 75 % (unranked)");
    g.refs.gameSpeedButton->Click();
    g.refs.gameSpeedButton->Click();
    EXPECT_EQ(g.refs.settingsPage->speedText->text, "Speed: 100 %") << "round again";
    g.refs.gameSpeedButton->Click();
    g.refs.resumeButton->Click();
    g.NoSpawns();
    g.StartRun();
    EXPECT_FLOAT_EQ(g.hw.world.timeScale(), 0.75f);
    g.refs.settingButton->Click();
    g.refs.resumeButton->Click();
    EXPECT_FLOAT_EQ(g.hw.world.timeScale(), 0.75f) << "a pause gives the chosen speed back";
    g.frames(1);
    EXPECT_FLOAT_EQ(g.gm().stats.gameSpeed, 0.75f);

    // Beats the record of 1000 at reduced speed, and the tiny health then ends the run by itself,
    // so the distance is credited on the way a normal death takes.
    g.gm().distance = 1500;
    g.gm().currentHealth = 0.01f;
    // At three quarters speed these four seconds hold three of game time, which must cover the
    // last drain step and the 1.8 s before the result.
    g.seconds(4);
    ASSERT_TRUE(GameManager::resultCredited);
    EXPECT_GE(g.record().farthestDistance, 1500) << "the record keeps the run";
    EXPECT_FLOAT_EQ(RankedBest(&g.hw.loop.prefs, g.record().farthestDistance), 1000) << "the leaderboard does not";
}

// The slow 500 raises the record but leaves the ranked best at 100. The full-speed 300 then raises
// the ranked best to 300, although the record is already 500. Only the full-speed 600 lifts both,
// and the slow 900 again moves the record alone.
TEST(SettingsPage, TheLeaderboardsBestFollowsOnlyTheRunsAtFullSpeed) {
    struct Run {
        float distance, speed, farthest, ranked;
    };
    // From a record whose best is 100: a slow 500, a full 300, a slow 200, a full 600, a slow 900.
    const Run runs[] = {{500, 0.5f, 500, 100}, {300, 1, 500, 300}, {200, 0.75f, 500, 300},
                        {600, 1, 600, 600},   {900, 0.5f, 900, 600}};
    platform::MemoryStore store;
    float farthest = 100;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.distance);
        // Gets the record as it was before this run. The store is empty at first, so on the slow
        // 500 the old 100 can come only from this argument; raising farthest first would lose it.
        CreditRankedRun(&store, farthest, r.distance, r.speed);
        farthest = std::max(farthest, r.distance);
        EXPECT_EQ(farthest, r.farthest);
        EXPECT_EQ(RankedBest(&store, farthest), r.ranked);
    }
    // A stored 5000 is more than the record's 900, so the smaller of the two is what may be
    // posted.
    store.SetFloat(kRankedBestKey, 5000);
    EXPECT_EQ(RankedBest(&store, farthest), farthest) << "a damaged value never posts more than the record holds";
}

TEST(SettingsPage, ASeededPilotRunReportsTheSameWithoutAnyOfTheRunsFeedback) {
    // Both runs use the game's own speed and seed 11; the second lacks the feedback objects. Equal
    // reports show that the feedback only displays the run and never feeds back into it.
    EXPECT_EQ(PilotReport(11, false), PilotReport(11, false, 1, false));
}
