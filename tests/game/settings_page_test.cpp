// The settings' second page as a player uses it: how rising is controlled, the two volumes
// reaching the mixer beside the on/off switches, what survives a restart of the game, and
// that no comfort option changes a seeded run.
#include "support/game_fixture.h"

#include "core/result_count.h"
#include "core/run_feedback.h"
#include "core/settings_page.h"
#include "data/settings.h"
#include "platform/headless/memory_store.h"
#include "scene/autopilot.h"
#include "sound/sound_manager.h"

#include <cmath>
#include <memory>
#include <string>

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

constexpr float kStep = 6.5f / 60;  // the maggot's climb or fall in one 1/60 s frame

// A run under way with nothing in it, the maggot mid-screen and a finger the test moves.
struct RiseRig {
    GameFixture g;
    bool held = false;
    explicit RiseRig(bool toggle) {
        if (toggle) OpenSecondPage(g), g.refs.riseModeButton->Click(), g.refs.resumeButton->Click();
        g.NoSpawns();
        g.StartRun();
        g.hw.loop.script = [this](uint64_t, InputState& in) { in.pointerHeld = held; };
        g.frames(1);
        g.player().transform().SetPosition({g.player().transform().position().x, 0, 0});
    }
    float y() { return g.player().transform().position().y; }
    // Height gained over `n` frames with the finger down or up.
    float Move(bool down, int n) {
        held = down;
        float from = y();
        g.frames(n);
        return y() - from;
    }
    void Tap() { Move(true, 1), Move(false, 1); }
};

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
    r.g.hw.world.ReportApplicationPause(true);
    r.g.hw.world.ReportApplicationPause(false);
    ASSERT_TRUE(r.g.gm().settingPanel->activeSelf());
    r.Tap();  // the press that reaches for the resume button
    r.g.refs.resumeButton->Click();
    r.held = false;
    r.g.frames(1);
    EXPECT_NEAR(r.Move(false, 10), -10 * kStep, 1e-4) << "back from the pause, the maggot falls";
    r.Tap();
    EXPECT_NEAR(r.Move(false, 10), 10 * kStep, 1e-4) << "and the next tap during play rises again";
}

TEST(SettingsPage, TheVolumesReachTheMixerInTenthsBetweenSilenceAndFull) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    auto& audio = g.hw.loop.audio;
    OpenSecondPage(g);
    for (int i = 0; i < 3; ++i) g.refs.musicDownButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->BGMSource->id()), 0.65f * 0.7f);
    for (int i = 0; i < 5; ++i) g.refs.effectsDownButton->Click();
    EXPECT_FLOAT_EQ(LastVolume(audio, s->SFXSource->id()), 0.5f);
    s->PickGoldSound();
    EXPECT_FLOAT_EQ(audio.Played("pickGold").back().volume, 0.4f * 0.5f) << "each sound keeps its own share";
    EXPECT_EQ(g.refs.settingsPage->musicValue->text, "70 %");
    EXPECT_FLOAT_EQ(g.refs.settingsPage->effectsBar->fillAmount, 0.5f);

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
    g.seconds(3.5);
    ASSERT_FALSE(audio.Played("musicGame").empty());
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f * 0.5f);
}

TEST(SettingsPage, TheSwitchesStillSilenceASourceWhateverItsVolume) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    auto& audio = g.hw.loop.audio;
    g.gm().ChangeSoundState(true);   // music off
    g.gm().ChangeSoundState(false);  // effects off
    OpenSecondPage(g);
    for (int i = 0; i < 2; ++i) g.refs.musicDownButton->Click(), g.refs.effectsDownButton->Click();
    EXPECT_EQ(LastVolume(audio, s->BGMSource->id()), 0);
    EXPECT_EQ(LastVolume(audio, s->SFXSource->id()), 0);
    s->ExplosionSound();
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
        const Vec3 still = cam->transform().localPosition;
        SpriteRenderer* body = g.gm().bodySprite->GetComponent<SpriteRenderer>();
        g.gm().TakeDamage(1);
        float moved = 0, palest = 1;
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
    std::shared_ptr<platform::MemoryStore::Disk> disk;
    {
        GameFixture first;
        first.record().currentGold = 321;
        OpenSecondPage(first);
        for (int i = 0; i < 7; ++i) first.refs.musicDownButton->Click();
        for (int i = 0; i < 4; ++i) first.refs.effectsDownButton->Click();
        first.refs.shakeButton->Click();
        first.refs.flashButton->Click();
        first.refs.riseModeButton->Click();
        SaveAndLoad::instance->ExitGame();
        disk = std::make_shared<platform::MemoryStore::Disk>(*first.hw.loop.prefs.SharedDisk());
    }
    platform::MemoryStore reopened(disk);
    GameFixture second(1, true, [&](HeadlessWorld& hw) { hw.world.prefs = &reopened; });
    const GameSettings& s = Settings();
    EXPECT_FLOAT_EQ(s.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(s.effectsVolume, 0.6f);
    EXPECT_FALSE(s.screenShake);
    EXPECT_TRUE(s.reducedFlash);
    EXPECT_TRUE(s.riseToggle);
    EXPECT_DOUBLE_EQ(second.record().currentGold, 321) << "the record beside them is untouched";
    auto menu = second.hw.loop.audio.Played("musicMenu");
    ASSERT_FALSE(menu.empty());
    EXPECT_FLOAT_EQ(menu.front().volume, 0.65f * 0.3f) << "the first track already at the stored level";
    OpenSecondPage(second);
    EXPECT_EQ(second.refs.settingsPage->effectsValue->text, "60 %");
    EXPECT_EQ(second.refs.settingsPage->riseText->text, "Rise: tap to start, tap to stop");
}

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
std::string PilotReport(uint64_t seed, bool changed, bool feedback = true) {
    GameFixture g(seed, true);
    if (!feedback) {
        g.gm().feedback = nullptr;
        g.refs.feedback->gameObject().SetActive(false);
        g.refs.resultCount->SetEnabled(false);
    }
    if (changed) {
        Settings().screenShake = false;
        Settings().reducedFlash = true;
        Settings().riseToggle = true;
    }
    Player::pilotDriven = true;
    scene::Autopilot pilot(g.refs);
    g.hw.loop.script = [&](uint64_t, InputState&) { pilot.Think(g.hw.world); };
    for (int frames = 0; !pilot.finished() && frames < 60 * 60 * 10; ++frames) g.frames(1);
    EXPECT_TRUE(pilot.finished());
    scene::RunReport r = pilot.report();
    EXPECT_EQ(r.cause, "death") << "so the hit paths ran";
    r.wallSeconds = 0;
    return r.ToJson();
}
} // namespace

TEST(SettingsPage, ASeededPilotRunReportsTheSameWithShakeOffReducedFlashAndToggleRising) {
    EXPECT_EQ(PilotReport(11, false), PilotReport(11, true));
}

TEST(SettingsPage, ASeededPilotRunReportsTheSameWithoutAnyOfTheRunsFeedback) {
    EXPECT_EQ(PilotReport(11, false), PilotReport(11, false, false));
}
