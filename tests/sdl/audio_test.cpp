// SDL_mixer playback on the dummy audio driver, and the silent fallback.
#include "platform/sdl/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Long enough that nothing ends while a test runs.
std::vector<float> Tone(int seconds, int rate = 22050) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 0.2f : -0.2f;
    return s;
}

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(audio.silent()) << "the dummy driver gives a device";
        auto t = Tone(30);
        for (const char* n : {"music", "coin", "bite", "boom"}) audio.AddClip(n, t.data(), t.size(), 22050);
    }
    platform::SdlAudio audio;
};

TEST_F(MixerAudio, PlayStopAndLoopOnTheSourcesChannel) {
    audio.Play(1, "music", 0.5f, true, 0);
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_FALSE(audio.IsPlaying(2));
    audio.Play(1, "coin", 1, false, 0);  // restarts the source with the new clip
    EXPECT_EQ(audio.PlayingChannels(), 1);
    audio.Stop(1);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
}

TEST_F(MixerAudio, PlayDelayedWaitsForThePlatformClock) {
    audio.Play(1, "music", 1, true, 0.5f);
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
    audio.Update(0.3);
    EXPECT_EQ(audio.PlayingChannels(), 0);
    audio.Update(0.25);
    EXPECT_EQ(audio.PlayingChannels(), 1);
    audio.Play(1, "music", 1, true, 1.0f);  // a new start replaces the old one
    audio.Stop(1);
    audio.Update(2);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
}

TEST_F(MixerAudio, SameClipInTheSameInstantPlaysOnce) {
    for (int i = 0; i < 10; ++i) audio.PlayOneShot(2, "coin", 1);
    audio.PlayOneShot(2, "bite", 1);
    EXPECT_EQ(audio.PlayingChannels(), 2);
    audio.Update(0.02);
    audio.PlayOneShot(2, "coin", 1);
    EXPECT_EQ(audio.PlayingChannels(), 2);
    audio.Update(0.02);
    audio.PlayOneShot(2, "coin", 1);
    EXPECT_EQ(audio.PlayingChannels(), 3);
}

TEST_F(MixerAudio, OneShotsShareTheirChannelsAndNeverTakeASourcesChannel) {
    audio.Play(1, "music", 1, true, 0);
    for (int i = 0; i < 100; ++i) {
        audio.Update(0.05);
        audio.PlayOneShot(2, i % 2 ? "coin" : "boom", 1);
    }
    EXPECT_EQ(audio.PlayingChannels(), platform::SdlAudio::kMixChannels - platform::SdlAudio::kSourceChannels + 1);
    EXPECT_TRUE(audio.IsPlaying(1));
}

TEST_F(MixerAudio, UnknownClipPlaysNothing) {
    audio.Play(1, "nothing", 1, false, 0);
    audio.PlayOneShot(1, "nothing", 1);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
}

TEST_F(MixerAudio, ReplacingAClipStopsWhatPlayedIt) {
    audio.Play(1, "coin", 1, false, 0);
    auto t = Tone(1);
    audio.AddClip("coin", t.data(), t.size(), 22050);
    EXPECT_FALSE(audio.IsPlaying(1));
    audio.Play(1, "coin", 1, false, 0);
    EXPECT_TRUE(audio.IsPlaying(1));
}

TEST(SilentAudio, WithoutADeviceEverythingIsAcceptedAndTimed) {
    platform::SdlAudio audio(false);
    EXPECT_TRUE(audio.silent());
    auto t = Tone(1);
    audio.AddClip("coin", t.data(), t.size(), 22050);
    audio.Play(1, "coin", 1, false, 0);
    audio.Play(2, "coin", 1, true, 0);
    audio.PlayOneShot(3, "coin", 1);
    EXPECT_TRUE(audio.IsPlaying(1));
    audio.Update(1.1);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));  // a loop does not end
}

TEST(SilentAudio, AnUnknownDriverMeansSilenceNotFailure) {
    std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        platform::SdlAudio audio;
        EXPECT_TRUE(audio.silent());
        audio.Play(1, "x", 1, false, 0);
    }
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
}

} // namespace
