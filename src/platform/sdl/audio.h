#pragma once
// Sound playback on SDL_mixer behind the engine's audio interface.
//
// - Clips are registered by name as mono float PCM and converted once to the device format.
//   Registering a name again replaces the clip (what played it stops).
// - Play gives each source its own channel from a reserved set, so a source's clip and its
//   volume never touch another source's; loop = true repeats without end (the music).
// - PlayOneShot layers a clip on the shared channels (kMixChannels - kSourceChannels of
//   them); when all are busy the oldest one gives way. The same clip started again within
//   kSameClipWindow seconds of the platform's clock is dropped: ten coins eaten in one frame
//   sound once, not ten times louder.
// - PlayDelayed waits on the platform's own clock, which Update(realSeconds) advances once a
//   frame; IsPlaying is true while waiting.
// - Without an audio device (SDL audio does not start, Mix_OpenAudio fails, or the platform
//   was made silent) everything is accepted and nothing is heard; IsPlaying then follows the
//   clip's length on the same clock.
// - LoadClips renders every clip of the game's sound folder at the device's own rate, on a
//   worker thread, or reads the result from the sound cache (audio/clip_cache.h) when it is
//   there and sound; a fresh render is written back. The clips are registered by the first
//   Update after they are ready (FinishLoading waits for them). Until then a Play of a
//   clip not registered yet waits for it (IsPlaying is true), and a one-shot is held and
//   played when the clips arrive if it is still fresh (kHeldOneShotSeconds), so nothing
//   asked for at start goes missing. Names: "click" and "click_0" are one clip,
//   "pistol_2" a variant.
// - SDL_mixer is one per process: make one SdlAudio at a time (SdlApp owns one).
#include "audio/clip_cache.h"
#include "engine/audio.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

class SdlAudio : public engine::AudioBackend {
public:
    static constexpr int kMixChannels = 48;
    static constexpr int kSourceChannels = 8;
    static constexpr double kSameClipWindow = 0.03;

    // Opens the default device unless `enabled` is false.
    explicit SdlAudio(bool enabled = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool silent() const { return !open_; }
    void AddClip(const std::string& name, const float* mono, size_t count, int sampleRate);
    // Starts loading the sound folder's clips (nothing when silent). An empty `cacheDir`
    // means no cache: always rendered, nothing written.
    void LoadClips(const std::filesystem::path& soundsDir, const std::filesystem::path& cacheDir);
    bool loading() const { return loader_.valid(); }
    // Waits for a load in progress and registers its clips.
    void FinishLoading();
    // How the last finished load got its clips: from the cache, or rendered (and why).
    struct LoadResult {
        bool fromCache = false;
        std::string cacheNote;  // why the cache was not used, or could not be written
        size_t clips = 0;
        double seconds = 0;  // wall time of the worker
    };
    const LoadResult& lastLoad() const { return lastLoad_; }
    static constexpr double kHeldOneShotSeconds = 0.25;
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
    // Advances the platform's audio clock and starts delayed clips that are due.
    void Update(double realSeconds);
    double now() const { return now_; }
    // Channels playing anything (tests and diagnostics).
    int PlayingChannels() const;

    void Play(uint32_t source, const std::string& clip, float volume, bool loop, float delay) override;
    void Stop(uint32_t source) override;
    void SetVolume(uint32_t source, float volume) override;
    void PlayOneShot(uint32_t source, const std::string& clip, float volume) override;
    bool IsPlaying(uint32_t source) override;

private:
    struct Clip {
        std::vector<uint8_t> data;
        Mix_Chunk* chunk = nullptr;
        double seconds = 0;
        ~Clip();
    };
    struct Loaded {
        audio::SoundCacheEntry sounds;
        LoadResult result;
    };
    struct HeldOneShot {
        uint32_t source;
        std::string clip;
        float volume;
        double at;
    };
    struct Source {
        int channel = -1;
        const Clip* playing = nullptr;
        float volume = 1;
        // A delayed start.
        bool pending = false;
        std::string pendingClip;
        bool pendingLoop = false;
        double due = 0;
        // Without a device: when the clip would end.
        double silentEnd = -1;
    };
    const Clip* FindClip(const std::string& name);
    void Register(const std::string& name, std::shared_ptr<Clip> clip);
    void Adopt(Loaded loaded);
    void Start(Source& s, uint32_t id, const Clip& clip, bool loop);
    int ChannelFor(uint32_t source);

    bool open_ = false;
    bool subsystem_ = false;
    int freq_ = 0, channels_ = 0;
    uint16_t format_ = 0;
    double now_ = 0;
    // Shared: a clip's first variant answers to two names.
    std::map<std::string, std::shared_ptr<Clip>> clips_;
    std::future<Loaded> loader_;
    std::vector<HeldOneShot> held_;
    LoadResult lastLoad_;
    std::map<uint32_t, Source> sources_;
    std::map<std::string, double> lastStart_;
    uint32_t channelOwner_[kSourceChannels] = {};
    uint64_t channelUse_[kSourceChannels] = {};
    uint64_t useCounter_ = 0;
    std::map<std::string, bool> reported_;
};

} // namespace platform
