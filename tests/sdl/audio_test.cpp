// SDL_mixer playback on the dummy audio driver, and the silent fallback.
#include "platform/sdl/audio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Long enough that nothing ends while a test runs.
std::vector<float> Tone(int seconds, int rate = 22050) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    // A square wave whose sign flips every 50 samples: 0 to 49 give -0.2, 50 to 99 give 0.2, so at
    // the default rate a full swing of 100 samples repeats about 220 times a second.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 0.2f : -0.2f;
    return s;
}

// Each test gets its own mixer, already holding four clips of equal sound and length, so only the
// names tell them apart.
class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test's body from running, since its channel counts mean
        // something only with a device.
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
    // One channel, not two: the coin took the music's place on source 1.
    EXPECT_EQ(audio.PlayingChannels(), 1);
    audio.Stop(1);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
}

TEST_F(MixerAudio, PlayDelayedWaitsForThePlatformClock) {
    audio.Play(1, "music", 1, true, 0.5f);
    // A delayed start counts as playing for its source at once, though no mixer channel is taken
    // until the delay has run out.
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
    audio.Update(0.3);
    EXPECT_EQ(audio.PlayingChannels(), 0);
    // 0.3 + 0.25 = 0.55 s, just past the delay of 0.5 s.
    audio.Update(0.25);
    EXPECT_EQ(audio.PlayingChannels(), 1);
    audio.Play(1, "music", 1, true, 1.0f);  // a new start replaces the old one
    audio.Stop(1);
    // Runs well past the 1 s delay, so a start that Stop had left pending would show up here.
    audio.Update(2);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(audio.PlayingChannels(), 0);
}

TEST_F(MixerAudio, SameClipInTheSameInstantPlaysOnce) {
    // Ten requests for the coin make one sound; the bite is another clip and gets its own, which
    // makes two.
    for (int i = 0; i < 10; ++i) audio.PlayOneShot(2, "coin", 1);
    audio.PlayOneShot(2, "bite", 1);
    EXPECT_EQ(audio.PlayingChannels(), 2);
    audio.Update(0.02);
    audio.PlayOneShot(2, "coin", 1);
    EXPECT_EQ(audio.PlayingChannels(), 2);
    // The coin is now 0.04 s from the one that played but only 0.02 s from the refused one. It
    // plays, so a refused request does not start the wait again.
    audio.Update(0.02);
    audio.PlayOneShot(2, "coin", 1);
    EXPECT_EQ(audio.PlayingChannels(), 3);
}

TEST_F(MixerAudio, OneShotsShareTheirChannelsAndNeverTakeASourcesChannel) {
    audio.Play(1, "music", 1, true, 0);
    for (int i = 0; i < 100; ++i) {
        // Steps longer than the 0.04 s that was enough above, so no request is dropped as a
        // repeat.
        audio.Update(0.05);
        audio.PlayOneShot(2, i % 2 ? "coin" : "boom", 1);
    }
    // All 100 effects fall within 5 s and last 30 s each, so none ends by itself: they fill the
    // channels not set aside for sources, and the music adds one.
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
    // The clip lasts 1 s (22050 samples at 22050 a second), so 1.1 s ends the single play even
    // with no device to report it.
    audio.Update(1.1);
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));  // a loop does not end
}

TEST(SilentAudio, AnUnknownDriverMeansSilenceNotFailure) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        platform::SdlAudio audio;
        EXPECT_TRUE(audio.silent());
        audio.Play(1, "x", 1, false, 0);
    }
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
}

// A sound folder of two effects, one with two variants, and a cache folder beside it.
struct SoundFolder {
    SoundFolder() {
        // The process id keeps test programs running side by side apart. Within one process the
        // path is the same each time, so only one SoundFolder may live at once: a second would
        // wipe the first.
        root = std::filesystem::temp_directory_path() / ("quorvelle-sounds-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sounds");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test loads it. It yields three clips: one for "tick" and two for "shot".
        std::ofstream(root / "sounds" / "effects.json")
            << R"({"clips": {"tick": {"layers": [{"duration": 2, "release": 0.5}]},)"
               R"( "shot": [{"layers": [{"freq": 300}]}, {"layers": [{"freq": 900, "duration": 3}]}]}})";
    }
    ~SoundFolder() { std::filesystem::remove_all(root); }
    std::filesystem::path sounds() const { return root / "sounds"; }
    std::filesystem::path cache() const { return root / "cache" / "quorvelle"; }
    std::vector<std::filesystem::path> CacheFiles() const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        // A cache folder that does not exist sets ec and ends the loop at once, giving an empty
        // list instead of an exception.
        for (std::filesystem::directory_iterator it(cache(), ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path());
        return out;
    }
    std::filesystem::path root;
};

TEST(LoadedClips, WhatIsAskedForWhileLoadingPlaysWhenTheClipsArrive) {
    SoundFolder folder;
    platform::SdlAudio audio;
    ASSERT_FALSE(audio.silent());
    audio.LoadClips(folder.sounds(), folder.cache());
    EXPECT_TRUE(audio.loading());
    audio.Play(1, "tick", 1, true, 0);     // the menu music at the first frame
    audio.PlayOneShot(2, "shot_1", 1);     // a tap in the first instant
    EXPECT_TRUE(audio.IsPlaying(1));
    audio.FinishLoading();
    EXPECT_FALSE(audio.loading());
    // No time passes, so the count shows only what was held during loading.
    audio.Update(0);
    EXPECT_EQ(audio.PlayingChannels(), 2);
    EXPECT_TRUE(audio.IsPlaying(1));
    // Five names for three clips: the plain name answers as well as the numbered ones, which count
    // from 0.
    for (const char* name : {"tick", "tick_0", "shot", "shot_0", "shot_1"}) EXPECT_TRUE(audio.HasClip(name)) << name;
    EXPECT_FALSE(audio.HasClip("shot_2"));
    EXPECT_FALSE(audio.lastLoad().fromCache);
    EXPECT_EQ(audio.lastLoad().clips, 3u);
    EXPECT_EQ(folder.CacheFiles().size(), 1u);
}

TEST(LoadedClips, AOneShotHeldTooLongIsDropped) {
    SoundFolder folder;
    platform::SdlAudio audio;
    audio.LoadClips(folder.sounds(), {});
    audio.PlayOneShot(2, "tick", 1);
    audio.Play(3, "nothing", 1, false, 0);
    // The one-shot has now waited 0.3 s, too long to be played late; in the test above no time
    // passed and it was kept.
    audio.Update(0.3);
    audio.FinishLoading();
    audio.Update(0);
    EXPECT_EQ(audio.PlayingChannels(), 0);
    EXPECT_FALSE(audio.IsPlaying(3)) << "an unknown clip stops waiting once loading is over";
    EXPECT_TRUE(folder.CacheFiles().empty()) << "no cache folder, nothing written";
}

TEST(LoadedClips, TheNextStartReadsTheCacheAndADamagedCacheIsRenderedAgain) {
    SoundFolder folder;
    // Each call stands for a fresh start of the program: the mixer is destroyed on return, so only
    // the cache folder carries anything over to the next call. The result is returned by value and
    // outlives the mixer.
    auto load = [&](size_t clips = 3) {
        platform::SdlAudio audio;
        audio.LoadClips(folder.sounds(), folder.cache());
        audio.FinishLoading();
        audio.Play(1, "shot_1", 1, false, 0);
        EXPECT_TRUE(audio.IsPlaying(1));
        EXPECT_EQ(audio.lastLoad().clips, clips);
        return audio.lastLoad();
    };
    EXPECT_FALSE(load().fromCache);
    EXPECT_TRUE(load().fromCache);
    ASSERT_EQ(folder.CacheFiles().size(), 1u);
    const auto file = folder.CacheFiles().front();
    // Half the file is left: it is still found under its name, but its content is cut short.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    const auto damaged = load();
    EXPECT_FALSE(damaged.fromCache);
    EXPECT_NE(damaged.cacheNote.find("damaged"), std::string::npos) << damaged.cacheNote;
    // Rendering after the damage also wrote a good cache again.
    EXPECT_TRUE(load().fromCache);
    // Edited sounds are another key: rendered afresh, and the old file goes.
    std::ofstream(folder.sounds() / "more.json") << R"({"clips": {"boom": {"layers": [{}]}}})";
    // Four clips: the three from before and "boom".
    EXPECT_FALSE(load(4).fromCache);
    ASSERT_EQ(folder.CacheFiles().size(), 1u);
    EXPECT_NE(folder.CacheFiles().front(), file);
}

} // namespace
