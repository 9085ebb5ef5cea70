/*
 * Forwards each source's calls to the world's audio backend under the source's id, and does
 * nothing when the world has no backend.
 */
#include "engine/audio.h"

#include "engine/world.h"

#include <atomic>

namespace engine {

namespace {
// Shared by the worlds of every thread; each source only needs an id of its own.
std::atomic<uint32_t> g_nextSource{0};
}

// The atomic increment comes first, so ids start at 1.
AudioSource::AudioSource() : id_(++g_nextSource) {}

void AudioSource::SetVolume(float v) {
    // Stored even without a backend, because later plays pass it on.
    volume_ = v;
    if (AudioBackend* a = world().audio) a->SetVolume(id_, v);
}

void AudioSource::Play() {
    if (AudioBackend* a = world().audio) a->Play(id_, clip, volume_, loop, 0);
}

void AudioSource::PlayDelayed(float delay) {
    if (AudioBackend* a = world().audio) a->Play(id_, clip, volume_, loop, delay);
}

void AudioSource::Stop() {
    if (AudioBackend* a = world().audio) a->Stop(id_);
}

void AudioSource::PlayOneShot(const std::string& c, float volumeScale) {
    // The scale multiplies the source's volume: 0.5 x 0.5 plays at 0.25.
    if (AudioBackend* a = world().audio) a->PlayOneShot(id_, c, volume_ * volumeScale);
}

bool AudioSource::isPlaying() const {
    AudioBackend* a = world().audio;
    return a && a->IsPlaying(id_);
}

} // namespace engine
