#pragma once
// Audio sources as data over a backend the platform supplies (SDL_mixer, or the headless
// recorder). Clips are names; the backend knows their samples.
// - Play restarts the source's clip; PlayDelayed starts it after `delay` real seconds.
// - PlayOneShot layers a clip at volume x volumeScale without stopping the source.
// - Volume changes apply to what the source is playing.
#include "engine/object.h"

#include <cstdint>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(uint32_t source, const std::string& clip, float volume, bool loop, float delay) = 0;
    virtual void Stop(uint32_t source) = 0;
    virtual void SetVolume(uint32_t source, float volume) = 0;
    virtual void PlayOneShot(uint32_t source, const std::string& clip, float volume) = 0;
    virtual bool IsPlaying(uint32_t source) = 0;
};

class AudioSource : public Component {
public:
    AudioSource();
    std::string clip;
    bool loop = false;
    float volume() const { return volume_; }
    void SetVolume(float v);
    void Play();
    void PlayDelayed(float delaySeconds);
    void Stop();
    void PlayOneShot(const std::string& clip, float volumeScale = 1);
    bool isPlaying() const;
    uint32_t id() const { return id_; }
    void OnDestroy() override { Stop(); }

private:
    uint32_t id_;
    float volume_ = 1;
};

} // namespace engine
