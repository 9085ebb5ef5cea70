#include "platform/sdl/audio.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
int MixVolume(float v) { return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }
constexpr int kSharedGroup = 1;
} // namespace

SdlAudio::SdlAudio(bool enabled) {
    if (!enabled) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogAlways(std::string("audio: no sound (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    subsystem_ = true;
    // 1024 frames at 48 kHz: about 21 ms from a bite to its sound.
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Debug::LogAlways(std::string("audio: no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return;
    }
    open_ = true;
    int ch = 0;
    Mix_QuerySpec(&freq_, &format_, &ch);
    channels_ = ch;
    Mix_AllocateChannels(kMixChannels);
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kMixChannels - 1, kSharedGroup);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, c] : clips_) Mix_FreeChunk(c->chunk);
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::AddClip(const std::string& name, const float* mono, size_t count, int sampleRate) {
    auto clip = std::make_unique<Clip>();
    clip->seconds = sampleRate > 0 ? static_cast<double>(count) / sampleRate : 0;
    if (open_ && count > 0 && sampleRate > 0) {
        SDL_AudioStream* st = SDL_NewAudioStream(AUDIO_F32SYS, 1, sampleRate, format_, static_cast<Uint8>(channels_), freq_);
        if (st && SDL_AudioStreamPut(st, mono, static_cast<int>(count * sizeof(float))) == 0 && SDL_AudioStreamFlush(st) == 0) {
            clip->data.resize(static_cast<size_t>(SDL_AudioStreamAvailable(st)));
            int got = SDL_AudioStreamGet(st, clip->data.data(), static_cast<int>(clip->data.size()));
            clip->data.resize(got > 0 ? static_cast<size_t>(got) : 0);
        }
        if (st) SDL_FreeAudioStream(st);
        if (!clip->data.empty())
            clip->chunk = Mix_QuickLoad_RAW(clip->data.data(), static_cast<Uint32>(clip->data.size()));
        if (!clip->chunk) engine::Debug::LogAlways("audio: clip '" + name + "' cannot be converted for the device");
    }
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        if (open_ && it->second->chunk) {
            for (int c = 0; c < kMixChannels; ++c)
                if (Mix_GetChunk(c) == it->second->chunk) Mix_HaltChannel(c);
            Mix_FreeChunk(it->second->chunk);
        }
        for (auto& [id, s] : sources_)
            if (s.playing == it->second.get()) s.playing = nullptr;
        it->second = std::move(clip);
    } else {
        clips_.emplace(name, std::move(clip));
    }
}

const SdlAudio::Clip* SdlAudio::FindClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    if (!name.empty() && !reported_[name]) {
        reported_[name] = true;
        engine::Debug::Log("audio: no clip '" + name + "'");
    }
    return nullptr;
}

int SdlAudio::ChannelFor(uint32_t source) {
    int freeSlot = -1, oldest = 0;
    for (int c = 0; c < kSourceChannels; ++c) {
        if (channelOwner_[c] == source) return c;
        if (channelOwner_[c] == 0 && freeSlot < 0) freeSlot = c;
        if (channelUse_[c] < channelUse_[oldest]) oldest = c;
    }
    // More sources than reserved channels: the least recently started one gives its up.
    int c = freeSlot >= 0 ? freeSlot : oldest;
    if (channelOwner_[c] != 0) {
        auto it = sources_.find(channelOwner_[c]);
        if (it != sources_.end()) it->second.channel = -1;
        if (open_) Mix_HaltChannel(c);
    }
    channelOwner_[c] = source;
    return c;
}

void SdlAudio::Start(Source& s, uint32_t id, const Clip& clip, bool loop) {
    s.playing = &clip;
    if (!open_ || !clip.chunk) {
        s.silentEnd = loop ? std::numeric_limits<double>::infinity() : now_ + clip.seconds;
        return;
    }
    int c = ChannelFor(id);
    s.channel = c;
    channelUse_[c] = ++useCounter_;
    Mix_HaltChannel(c);
    Mix_Volume(c, MixVolume(s.volume));
    Mix_PlayChannel(c, clip.chunk, loop ? -1 : 0);
}

void SdlAudio::Play(uint32_t source, const std::string& clip, float volume, bool loop, float delay) {
    Stop(source);
    Source& s = sources_[source];
    s.volume = volume;
    if (delay > 0) {
        s.pending = true;
        s.pendingClip = clip;
        s.pendingLoop = loop;
        s.due = now_ + delay;
        return;
    }
    if (const Clip* c = FindClip(clip)) Start(s, source, *c, loop);
}

void SdlAudio::Stop(uint32_t source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    Source& s = it->second;
    s.pending = false;
    s.silentEnd = -1;
    s.playing = nullptr;
    if (open_ && s.channel >= 0 && channelOwner_[s.channel] == source) Mix_HaltChannel(s.channel);
}

void SdlAudio::SetVolume(uint32_t source, float volume) {
    Source& s = sources_[source];
    s.volume = volume;
    if (open_ && s.channel >= 0 && channelOwner_[s.channel] == source) Mix_Volume(s.channel, MixVolume(volume));
}

void SdlAudio::PlayOneShot(uint32_t source, const std::string& name, float volume) {
    auto last = lastStart_.find(name);
    if (last != lastStart_.end() && now_ - last->second < kSameClipWindow) return;
    const Clip* clip = FindClip(name);
    if (!clip) return;
    lastStart_[name] = now_;
    if (!open_ || !clip->chunk) return;
    int c = Mix_GroupAvailable(kSharedGroup);
    if (c < 0) {
        c = Mix_GroupOldest(kSharedGroup);
        if (c < 0) return;
        Mix_HaltChannel(c);
    }
    Mix_Volume(c, MixVolume(volume));
    Mix_PlayChannel(c, clip->chunk, 0);
}

bool SdlAudio::IsPlaying(uint32_t source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return false;
    const Source& s = it->second;
    if (s.pending) return true;
    if (!s.playing) return false;
    if (!open_ || !s.playing->chunk) return now_ < s.silentEnd;
    return s.channel >= 0 && channelOwner_[s.channel] == source && Mix_Playing(s.channel) &&
           Mix_GetChunk(s.channel) == s.playing->chunk;
}

void SdlAudio::Update(double realSeconds) {
    if (realSeconds > 0) now_ += realSeconds;
    for (auto& [id, s] : sources_) {
        if (!s.pending || s.due > now_) continue;
        s.pending = false;
        if (const Clip* c = FindClip(s.pendingClip)) Start(s, id, *c, s.pendingLoop);
    }
}

int SdlAudio::PlayingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

} // namespace platform
