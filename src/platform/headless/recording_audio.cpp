/*
 * Turns each audio call into an event, a count per clip and a playing flag per source. With
 * keepEvents off, counts and flags still update, but Played() finds nothing new.
 */
#include "platform/headless/recording_audio.h"

namespace platform {

void RecordingAudio::Play(uint32_t source, const std::string& clip, float volume, bool loop, float delay) {
    if (keepEvents) events_.push_back({Kind::Play, source, clip, volume, loop, delay});
    ++counts_[clip];
    // No clip length is known, so a source stays playing until Stop or a Play with an empty clip.
    playing_[source] = !clip.empty();
}

void RecordingAudio::Stop(uint32_t source) {
    if (keepEvents) events_.push_back({Kind::Stop, source, {}, 0, false, 0});
    playing_[source] = false;
}

void RecordingAudio::SetVolume(uint32_t source, float volume) {
    if (keepEvents) events_.push_back({Kind::Volume, source, {}, volume, false, 0});
}

void RecordingAudio::PlayOneShot(uint32_t source, const std::string& clip, float volume) {
    if (keepEvents) events_.push_back({Kind::OneShot, source, clip, volume, false, 0});
    // One-shots leave the playing flag alone, so IsPlaying does not report them.
    ++counts_[clip];
}

bool RecordingAudio::IsPlaying(uint32_t source) {
    auto it = playing_.find(source);
    // A source never played or stopped counts as silent.
    return it != playing_.end() && it->second;
}

std::vector<RecordingAudio::Event> RecordingAudio::Played(const std::string& clip) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if ((e.kind == Kind::Play || e.kind == Kind::OneShot) && e.clip == clip) out.push_back(e);
    return out;
}

} // namespace platform
