#pragma once
// An audio backend that plays nothing and records what it was asked to play, for tests and
// the headless runs.
#include "engine/audio.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class RecordingAudio : public engine::AudioBackend {
public:
    enum class Kind { Play, OneShot, Stop, Volume };
    struct Event {
        Kind kind;
        uint32_t source;
        std::string clip;
        float volume;
        bool loop;
        float delay;
    };
    void Play(uint32_t source, const std::string& clip, float volume, bool loop, float delay) override;
    void Stop(uint32_t source) override;
    void SetVolume(uint32_t source, float volume) override;
    void PlayOneShot(uint32_t source, const std::string& clip, float volume) override;
    bool IsPlaying(uint32_t source) override;

    const std::vector<Event>& events() const { return events_; }
    // One-shots and plays of a clip, in order.
    std::vector<Event> Played(const std::string& clip) const;
    void Clear() { events_.clear(); }
    // Keeps only the counts (long runs).
    bool keepEvents = true;
    const std::map<std::string, int>& counts() const { return counts_; }

private:
    std::vector<Event> events_;
    std::map<std::string, int> counts_;
    std::map<uint32_t, bool> playing_;  // looping or delayed clips still "sounding"
};

} // namespace platform
