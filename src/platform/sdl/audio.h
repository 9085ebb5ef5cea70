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
// - SDL_mixer is one per process: make one SdlAudio at a time (SdlApp owns one).
#include "engine/audio.h"

#include <cstdint>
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
    void Start(Source& s, uint32_t id, const Clip& clip, bool loop);
    int ChannelFor(uint32_t source);

    bool open_ = false;
    bool subsystem_ = false;
    int freq_ = 0, channels_ = 0;
    uint16_t format_ = 0;
    double now_ = 0;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    std::map<uint32_t, Source> sources_;
    std::map<std::string, double> lastStart_;
    uint32_t channelOwner_[kSourceChannels] = {};
    uint64_t channelUse_[kSourceChannels] = {};
    uint64_t useCounter_ = 0;
    std::map<std::string, bool> reported_;
};

} // namespace platform
