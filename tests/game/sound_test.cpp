/*
 * Runs the game on recording audio hardware and checks what the sound manager sends to it: clips,
 * volumes, delays and the source each goes to. Every test builds its own GameFixture, acts through
 * button clicks, direct sound calls or elapsed seconds, and then reads the recorded events. The
 * record starts with the game itself, so the menu track played at start-up counts in later queries
 * unless a test clears the events first. Music is followed on BGMSource and effects on SFXSource,
 * and 0.65 is the volume music returns to whenever it is audible.
 */
#include "support/game_fixture.h"

#include "sound/sound_manager.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using testing_support::GameFixture;
using Kind = platform::RecordingAudio::Kind;

namespace {
// The last volume set on a source, or its first play's volume.
float VolumeOf(const platform::RecordingAudio& a, uint32_t source) {
    // A source with no Play or Volume event yields -1, which none of the expected volumes can
    // match.
    float v = -1;
    // The loop has no early exit, so a later event overwrites an earlier one. OneShot events are
    // skipped, which keeps effects from changing the answer.
    for (auto& e : a.events())
        if (e.source == source && (e.kind == Kind::Volume || e.kind == Kind::Play)) v = e.volume;
    return v;
}
} // namespace

TEST(Sound, TheFirstTrackStartsOneSecondLate) {
    GameFixture g;
    auto plays = g.hw.loop.audio.Played("musicMenu");
    ASSERT_FALSE(plays.empty());
    // The delay is recorded together with the play, so the track is already in the events before
    // that second has passed.
    EXPECT_FLOAT_EQ(plays.front().delay, 1.0f);
    EXPECT_TRUE(plays.front().loop);
    EXPECT_FLOAT_EQ(plays.front().volume, 0.65f);
}

TEST(Sound, EffectsOffPlayAtVolumeZeroAndGoldAtFourTenths) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    s->PickGoldSound();
    auto gold = g.hw.loop.audio.Played("pickGold");
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_FLOAT_EQ(gold[0].volume, 0.4f);
    g.record().sfxOff = true;
    // The flag is written straight into the record, so the manager has to be told to apply it
    // before the next effects play.
    s->ApplySwitches();
    s->ExplosionSound();
    s->StartSound();
    // The events still hold the pickGold shot made before the switch, at 0.4, so that clip is left
    // out of the zero check.
    for (auto& e : g.hw.loop.audio.events())
        if (e.kind == Kind::OneShot && e.clip != "pickGold") {
            EXPECT_EQ(e.volume, 0) << e.clip;
        }
}

TEST(Sound, MusicOffStillSwitchesTrackSilentlyAndOnRestoresAtOnce) {
    GameFixture g;
    g.record().bgmOff = true;
    g.gm().ChangeSoundState(true);  // off -> on -> off: start from the switch's own path
    g.gm().ChangeSoundState(true);
    SoundManager* s = SoundManager::instance;
    ASSERT_EQ(s->BGMSource->volume(), 0);
    g.StartRun();
    // A fade from 0.65 takes 1.3 s. From volume 0 there is nothing left to lower, so the track is
    // due within this shorter wait.
    g.seconds(1.2);
    auto game = g.hw.loop.audio.Played("musicGame");
    ASSERT_EQ(game.size(), 1u) << "the in-game track, silently";
    EXPECT_EQ(game[0].volume, 0);
    g.gm().ChangeSoundState(true);
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f);
    // The line above reads the source component; this one reads what reached the audio hardware,
    // and so catches a volume that was stored but not passed on.
    EXPECT_FLOAT_EQ(VolumeOf(g.hw.loop.audio, s->BGMSource->id()), 0.65f);
}

TEST(Sound, TheFadeRunsOnRealTimeAndTwoFadesEachStartTheirTrack) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    SaveAndLoad::instance->TimeScaleStopController();
    // False leads to musicGame and true to musicMenu. The second call must not cancel the first,
    // which is why each track is counted on its own below.
    s->FadeOutAndPlayMusic(false);
    s->FadeOutAndPlayMusic(true);
    // The first to reach silence restores the volume, so the other fades on from there.
    g.seconds(3.5);
    EXPECT_EQ(g.hw.loop.audio.Played("musicGame").size(), 1u);
    EXPECT_EQ(g.hw.loop.audio.Played("musicMenu").size(), 2u);  // the start-up one and this one
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f);
}

TEST(Sound, TheFadeLowersHalfTheVolumeASecondAndTheNewTrackFollowsItsEnd) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    g.seconds(1.5);  // past the first track's start
    s->FadeOutAndPlayMusic(false);
    g.seconds(0.6);
    // After 0.6 s the volume should be 0.65 - 0.3 = 0.35. The tolerance of 0.02 equals 0.04 s of
    // fading.
    EXPECT_NEAR(s->BGMSource->volume(), 0.65f - 0.5f * 0.6f, 0.02f);
    g.seconds(0.6);  // 1.2 s: still fading, from 0.65 it takes 1.3 s
    EXPECT_GT(s->BGMSource->volume(), 0.01f);
    EXPECT_TRUE(g.hw.loop.audio.Played("musicGame").empty());
    // This brings the fade to 1.4 s in total, just past the 1.3 s it needs, so the new track must
    // have been started by now.
    g.seconds(0.2);
    auto game = g.hw.loop.audio.Played("musicGame");
    ASSERT_EQ(game.size(), 1u);
    EXPECT_FLOAT_EQ(game[0].delay, 1.0f);
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f) << "restored for the new track";
}

TEST(Sound, MusicPlaysOnThroughTheRestart) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    g.StartRun();
    g.gm().ClickGiveUpButton();
    g.refs.restartButton->Click();
    g.frames(2);
    // The pointer was taken before the reload, so equality shows that it is the same object and
    // not a fresh manager in its place.
    EXPECT_EQ(SoundManager::instance, s) << "the first sound manager survives the reload";
    g.seconds(3);
    EXPECT_GE(g.hw.loop.audio.Played("musicMenu").size(), 2u);
}

TEST(Sound, EveryEffectPlaysItsOwnClipOnceOnTheEffectsSource) {
    GameFixture g;
    SoundManager& s = *SoundManager::instance;
    // One sound call with the complete set of clips it may choose from; a set of one means the
    // choice is fixed.
    struct Case {
        const char* op;
        std::function<void()> play;
        std::set<std::string> clips;  // a random one reaches each of them
    };
    const std::vector<Case> cases{
        {"Click", [&] { s.ClickSound(); }, {"click"}},
        {"Error", [&] { s.ErrorSound(); }, {"error"}},
        {"Buy", [&] { s.BuySound(); }, {"buy"}},
        {"Success", [&] { s.SuccessSound(); }, {"success"}},
        {"PlayerDeath", [&] { s.PlayerDeathSound(); }, {"playerDeath"}},
        {"Booster(0), the puff", [&] { s.BoosterSound(0); }, {"booster_0"}},
        {"Booster(1), the start boost", [&] { s.BoosterSound(1); }, {"booster_1"}},
        {"BoxOpen", [&] { s.BoxOpenSound(); }, {"boxOpen"}},
        {"MenuChange", [&] { s.MenuChangeSound(); }, {"menuChange"}},
        {"FocusMove", [&] { s.FocusMoveSound(); }, {"focusMove"}},
        {"Start", [&] { s.StartSound(); }, {"start_0", "start_1"}},
        {"Pistol", [&] { s.PistolSound(); }, {"pistol_0", "pistol_1", "pistol_2"}},
        {"Launcher", [&] { s.LauncherSound(); }, {"launcher"}},
        {"RocketStart", [&] { s.RocketStartSound(); }, {"rocketStart_0", "rocketStart_1"}},
        {"BarricadePass", [&] { s.BarricadePassSound(); }, {"barricadePass"}},
        {"EnemyAttacked", [&] { s.EnemyAttackedSound(); }, {"enemyAttacked_0", "enemyAttacked_1", "enemyAttacked_2"}},
        {"Reborn", [&] { s.RebornClipSound(); }, {"reborn"}},
        {"Tongue", [&] { s.TongueSound(); }, {"tongue"}},
        {"FlipCard", [&] { s.FlipCardSound(); }, {"flipCard"}},
        {"ItemUse", [&] { s.ItemUseSound(); }, {"itemUse"}},
        {"MotherMaggot", [&] { s.MotherMaggotSound(); }, {"motherMaggot"}},
        {"PlayerShoot", [&] { s.PlayerShootSound(); }, {"playerShoot"}},
        {"Explosion", [&] { s.ExplosionSound(); }, {"explosion"}},
        {"EatMeat", [&] { s.EatMeatSound(); }, {"eatMeat"}},
        {"Result(0)", [&] { s.ResultSound(0); }, {"result_0"}},
        {"Result(1), with the unlock line", [&] { s.ResultSound(1); }, {"result_1"}},
        {"RottenMaggot", [&] { s.RottenMaggotSound(); }, {"rottenMaggot"}},
        {"Syringe", [&] { s.SyringeSound(); }, {"syringe"}},
        {"Laser", [&] { s.LaserSound(); }, {"laser"}},
        {"Charge", [&] { s.ChargeSound(); }, {"charge"}},
        {"PickGold", [&] { s.PickGoldSound(); }, {"pickGold"}},
        {"AirSupport", [&] { s.AirSupportSound(); }, {"airSupport"}},
    };
    auto& audio = g.hw.loop.audio;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        std::set<std::string> heard;
        // Repeating makes a missed random clip very unlikely: with three equally likely clips, one
        // given clip stays away 40 times with a chance of (2/3)^40, about one in ten million.
        for (int k = 0; k < 40; ++k) {
            // Clearing before each call lets the count of exactly one event below refer to this
            // call alone.
            audio.Clear();
            c.play();
            ASSERT_EQ(audio.events().size(), 1u);
            const auto& e = audio.events()[0];
            EXPECT_EQ(e.kind, Kind::OneShot);
            EXPECT_EQ(e.source, s.SFXSource->id());
            heard.insert(e.clip);
        }
        // Comparing whole sets fails both for a clip that never came and for one that belongs to
        // another effect.
        EXPECT_EQ(heard, c.clips);
    }
}
