#include "support/game_fixture.h"

#include "sound/sound_manager.h"

using namespace engine;
using testing_support::GameFixture;
using Kind = platform::RecordingAudio::Kind;

namespace {
// The last volume set on a source, or its first play's volume.
float VolumeOf(const platform::RecordingAudio& a, uint32_t source) {
    float v = -1;
    for (auto& e : a.events())
        if (e.source == source && (e.kind == Kind::Volume || e.kind == Kind::Play)) v = e.volume;
    return v;
}
} // namespace

TEST(Sound, TheFirstTrackStartsOneSecondLate) {
    GameFixture g;
    auto plays = g.hw.loop.audio.Played("musicMenu");
    ASSERT_FALSE(plays.empty());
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
    s->ApplySwitches();
    s->ExplosionSound();
    s->StartSound();
    for (auto& e : g.hw.loop.audio.events())
        if (e.kind == Kind::OneShot && e.clip != "pickGold") EXPECT_EQ(e.volume, 0) << e.clip;
}

TEST(Sound, MusicOffStillSwitchesTrackSilentlyAndOnRestoresAtOnce) {
    GameFixture g;
    g.record().bgmOff = true;
    g.gm().ChangeSoundState(true);  // off -> on -> off: start from the switch's own path
    g.gm().ChangeSoundState(true);
    SoundManager* s = SoundManager::instance;
    ASSERT_EQ(s->BGMSource->volume(), 0);
    g.StartRun();
    g.seconds(1.2);
    auto game = g.hw.loop.audio.Played("musicGame");
    ASSERT_EQ(game.size(), 1u) << "the in-game track, silently";
    EXPECT_EQ(game[0].volume, 0);
    g.gm().ChangeSoundState(true);
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f);
    EXPECT_FLOAT_EQ(VolumeOf(g.hw.loop.audio, s->BGMSource->id()), 0.65f);
}

TEST(Sound, TheFadeRunsOnRealTimeAndTwoFadesEachStartTheirTrack) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    SaveAndLoad::instance->TimeScaleStopController();
    s->FadeOutAndPlayMusic(false);
    s->FadeOutAndPlayMusic(true);
    // The first to reach silence restores the volume, so the other fades on from there.
    g.seconds(3.5);
    EXPECT_EQ(g.hw.loop.audio.Played("musicGame").size(), 1u);
    EXPECT_EQ(g.hw.loop.audio.Played("musicMenu").size(), 2u);  // the start-up one and this one
    EXPECT_FLOAT_EQ(s->BGMSource->volume(), 0.65f);
}

TEST(Sound, MusicPlaysOnThroughTheRestart) {
    GameFixture g;
    SoundManager* s = SoundManager::instance;
    g.StartRun();
    g.gm().ClickGiveUpButton();
    g.refs.restartButton->Click();
    g.frames(2);
    EXPECT_EQ(SoundManager::instance, s) << "the first sound manager survives the reload";
    g.seconds(3);
    EXPECT_GE(g.hw.loop.audio.Played("musicMenu").size(), 2u);
}
