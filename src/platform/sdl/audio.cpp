/*
 * Plays the world's sounds through SDL_mixer, or keeps the same timing in silence when no device
 * opens. LoadClips synthesises the clips or reads them from a cache on a worker, and Update adopts
 * the result on the calling thread. Sounds tied to a source go through Play and Start to a channel
 * that source owns, while one-shots share the remaining channels and are out of Stop's reach.
 * Delays, silent endings and repeat limits are measured on now_, which advances only in Update, so
 * they stand still when frames stop, as in a minimised window.
 */
#include "platform/sdl/audio.h"
#include "platform/sdl/threads.h"

#include "audio/clip_library.h"
#include "engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Volume 0.5 becomes 64 of SDL_mixer's 128; values above 1 end at full volume and negative ones at
// silence.
int MixVolume(float v) { return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }
constexpr int kSharedGroup = 1;

// Mono float to the device's format and channels at the same rate: no resampling, so the
// clip sounds as synthesised. Empty when SDL cannot convert.
std::vector<uint8_t> ToDevice(const float* mono, size_t count, int rate, int fromRate, uint16_t format, int channels) {
    std::vector<uint8_t> out;
    // rate is the output's and fromRate the input's; where they differ the stream resamples as
    // well.
    SDL_AudioStream* st = SDL_NewAudioStream(AUDIO_F32SYS, 1, fromRate, format, static_cast<Uint8>(channels), rate);
    // The flush releases samples the stream holds back for more input; without it the size read
    // next could miss the clip's tail.
    if (st && SDL_AudioStreamPut(st, mono, static_cast<int>(count * sizeof(float))) == 0 && SDL_AudioStreamFlush(st) == 0) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(st)));
        int got = SDL_AudioStreamGet(st, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    if (st) SDL_FreeAudioStream(st);
    return out;
}

} // namespace

// The chunk only points into data. This body runs before the members are destroyed, so the chunk
// goes before its bytes do.
SdlAudio::Clip::~Clip() {
    if (chunk) Mix_FreeChunk(chunk);
}

// Every early return leaves a usable object: with open_ false, clips and sources still work, timed
// by now_ instead of by a channel.
SdlAudio::SdlAudio(bool enabled) {
    if (!enabled) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogAlways(std::string("audio: no sound (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    subsystem_ = true;
    // 1024 frames at 48 kHz: about 21 ms from a bite to its sound. Mono: every clip is
    // synthesised mono and nothing pans, so stereo would only double the clips' memory (the
    // system spreads a mono stream over the speakers; SDL converts if the device insists).
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        engine::Debug::LogAlways(std::string("audio: no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return;
    }
    open_ = true;
    int ch = 0;
    // The device may not match the request, so clips are converted to what the mixer reports here.
    Mix_QuerySpec(&freq_, &format_, &ch);
    channels_ = ch;
    Mix_AllocateChannels(kMixChannels);
    Mix_ReserveChannels(kSourceChannels);
    // Channels below kSourceChannels are handed out by ChannelFor; the rest form the one-shot
    // group. The range is inclusive, hence the minus one.
    Mix_GroupChannels(kSourceChannels, kMixChannels - 1, kSharedGroup);
}

SdlAudio::~SdlAudio() {
    if (loader_.valid()) loader_.wait();
    if (open_) {
        Mix_HaltChannel(-1);
        // Clips free their chunks through the mixer, so they must go while it is still open.
        clips_.clear();
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::AddClip(const std::string& name, const float* mono, size_t count, int sampleRate) {
    auto clip = std::make_shared<Clip>();
    // Set even without a device, because Start needs the length to time a silent play: 24000
    // samples at 48000 Hz last 0.5 s.
    clip->seconds = sampleRate > 0 ? static_cast<double>(count) / sampleRate : 0;
    if (open_ && count > 0 && sampleRate > 0) {
        clip->data = ToDevice(mono, count, freq_, sampleRate, format_, channels_);
        if (!clip->data.empty())
            clip->chunk = Mix_QuickLoad_RAW(clip->data.data(), static_cast<Uint32>(clip->data.size()));
        if (!clip->chunk) engine::Debug::LogAlways("audio: clip '" + name + "' cannot be converted for the device");
    }
    Register(name, std::move(clip));
}

void SdlAudio::Register(const std::string& name, std::shared_ptr<Clip> clip) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        clips_.emplace(name, std::move(clip));
        return;
    }
    // Another name may still hold the old clip; only its last name stops what plays it.
    if (it->second.use_count() == 1) {
        // The mixer reads the clip's own bytes, not a copy, so its channels must halt before the
        // assignment below frees them.
        if (open_ && it->second->chunk)
            for (int c = 0; c < kMixChannels; ++c)
                if (Mix_GetChunk(c) == it->second->chunk) Mix_HaltChannel(c);
        // Sources hold plain pointers to clips; one left in place would dangle, and IsPlaying
        // would read through it.
        for (auto& [id, s] : sources_)
            if (s.playing == it->second.get()) s.playing = nullptr;
    }
    it->second = std::move(clip);
}

void SdlAudio::LoadClips(const std::filesystem::path& soundsDir, const std::filesystem::path& cacheDir) {
    if (!open_ || loader_.valid()) return;
    // The worker gets copies and never touches this object; its result travels back through the
    // future, so the members need no lock.
    const int freq = freq_, channels = channels_;
    const uint16_t format = format_;
    loader_ = std::async(std::launch::async, [soundsDir, cacheDir, freq, format, channels] {
        MarkBackgroundThread();
        const auto began = std::chrono::steady_clock::now();
        Loaded out;
        audio::Fingerprint fp;
        fp.Add("sounds for the device");
        // Build, rate, format and channel count all enter the key, so bytes converted by another
        // build or for another device setup are not taken for these.
        fp.Add(audio::ProgramBuildId());
        fp.Add(static_cast<uint64_t>(freq));
        fp.Add(static_cast<uint64_t>(format));
        fp.Add(static_cast<uint64_t>(channels));
        const bool cacheable = !cacheDir.empty() && audio::FingerprintSoundDir(soundsDir, fp);
        out.sounds.key = fp.value();
        // Preset for the case where the condition below stops before ReadSoundCache is called.
        std::string why = cacheDir.empty() ? "no cache folder" : "the sound folder cannot be read whole";
        if (cacheable && audio::ReadSoundCache(cacheDir, out.sounds.key, out.sounds, why)) {
            out.result.fromCache = true;
        } else {
            out.result.cacheNote = why;
            // Synthesised at the device's rate: one conversion, of format and channels only.
            audio::ClipLibrary lib = audio::ClipLibrary::LoadDir(soundsDir, out.sounds.errors, freq);
            for (const auto& [name, variants] : lib.All())
                for (const audio::RenderedClip& c : variants) {
                    audio::CachedClip& cc = out.sounds.clips.emplace_back();
                    cc.key = name + "_" + std::to_string(c.variant);
                    cc.loop = c.loop;
                    cc.seconds = c.Seconds();
                    cc.bytes = ToDevice(c.samples.data(), c.samples.size(), freq, c.sampleRate, format, channels);
                }
            std::string writeWhy;
            if (cacheable && !audio::WriteSoundCache(cacheDir, out.sounds, writeWhy))
                out.result.cacheNote += "; " + writeWhy;
        }
        out.result.clips = out.sounds.clips.size();
        out.result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return out;
    });
}

void SdlAudio::FinishLoading() {
    // Blocks if the worker is still busy. get() also empties loader_ before Adopt runs, so a clip
    // still absent then counts as missing, not as loading.
    if (loader_.valid()) Adopt(loader_.get());
}

void SdlAudio::Adopt(Loaded loaded) {
    for (const std::string& e : loaded.sounds.errors) engine::Debug::LogAlways("sounds: " + e);
    for (audio::CachedClip& c : loaded.sounds.clips) {
        auto clip = std::make_shared<Clip>();
        clip->seconds = c.seconds;
        // The bytes move in before the chunk is made, since the chunk keeps their address.
        clip->data = std::move(c.bytes);
        if (!clip->data.empty())
            clip->chunk = Mix_QuickLoad_RAW(clip->data.data(), static_cast<Uint32>(clip->data.size()));
        if (!clip->chunk) engine::Debug::LogAlways("audio: clip '" + c.key + "' cannot be converted for the device");
        // Variant 0 also answers to the bare name: "x_0" is registered as "x" too, both sharing
        // one clip.
        if (c.key.ends_with("_0")) Register(c.key.substr(0, c.key.size() - 2), clip);
        Register(c.key, std::move(clip));
    }
    lastLoad_ = loaded.result;
    std::vector<HeldOneShot> held = std::move(held_);
    held_.clear();
    // One-shots that waited too long are dropped rather than played late. Two of the same name
    // replay at the same now_, so the repeat limit in PlayOneShot lets just the first through.
    for (const HeldOneShot& h : held)
        if (now_ - h.at <= kHeldOneShotSeconds) PlayOneShot(h.source, h.clip, h.volume);
}

// Null means either absent or not loaded yet; callers tell them apart with loader_.valid(). A
// missing name is logged once, an empty one not at all.
const SdlAudio::Clip* SdlAudio::FindClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    // Still loading: the clip may yet come.
    if (loader_.valid()) return nullptr;
    if (!name.empty() && !reported_[name]) {
        reported_[name] = true;
        engine::Debug::Log("audio: no clip '" + name + "'");
    }
    return nullptr;
}

// Owner 0 marks a free channel, so source ids must not be 0. A source keeps its channel after its
// sound ends, until another source needs it. With no channel free and start counts 5, 3, 9,
// channel 1 is taken.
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
        // At now_ 10 a clip of 0.5 s counts as playing until 10.5; a loop lasts until Stop or
        // another Play.
        s.silentEnd = loop ? std::numeric_limits<double>::infinity() : now_ + clip.seconds;
        return;
    }
    int c = ChannelFor(id);
    s.channel = c;
    channelUse_[c] = ++useCounter_;
    Mix_HaltChannel(c);
    // Set before playing, so that the first samples mixed already have the right volume.
    Mix_Volume(c, MixVolume(s.volume));
    Mix_PlayChannel(c, clip.chunk, loop ? -1 : 0);
}

void SdlAudio::Play(uint32_t source, const std::string& clip, float volume, bool loop, float delay) {
    Stop(source);
    Source& s = sources_[source];
    s.volume = volume;
    // The clip is looked up when due, not now. Starts fall on Updates: a 0.05 s delay with 0.02 s
    // frames starts at the third, at 0.06.
    if (delay > 0) {
        s.pending = true;
        s.pendingClip = clip;
        s.pendingLoop = loop;
        s.due = now_ + delay;
        return;
    }
    if (const Clip* c = FindClip(clip)) {
        Start(s, source, *c, loop);
    } else if (loader_.valid()) {
        // Started as soon as the clips are in.
        s.pending = true;
        s.pendingClip = clip;
        s.pendingLoop = loop;
        s.due = now_;
    }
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
    // Kept even when nothing sounds: a pending play picks it up in Start.
    s.volume = volume;
    if (open_ && s.channel >= 0 && channelOwner_[s.channel] == source) Mix_Volume(s.channel, MixVolume(volume));
}

void SdlAudio::PlayOneShot(uint32_t source, const std::string& name, float volume) {
    auto last = lastStart_.find(name);
    if (last != lastStart_.end() && now_ - last->second < kSameClipWindow) return;
    const Clip* clip = FindClip(name);
    if (!clip) {
        // The name is not entered in lastStart_ yet, so repeats are held too, up to 64 in all.
        if (loader_.valid() && held_.size() < 64) held_.push_back({source, name, volume, now_});
        return;
    }
    lastStart_[name] = now_;
    if (!open_ || !clip->chunk) return;
    int c = Mix_GroupAvailable(kSharedGroup);
    // With every shared channel busy, the one-shot playing longest gives way to the new one.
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
    // A delayed or still loading sound counts as playing, so a caller polling for the end does not
    // see one before the start.
    if (s.pending) return true;
    if (!s.playing) return false;
    if (!open_ || !s.playing->chunk) return now_ < s.silentEnd;
    return s.channel >= 0 && channelOwner_[s.channel] == source && Mix_Playing(s.channel) &&
           Mix_GetChunk(s.channel) == s.playing->chunk;
}

void SdlAudio::Update(double realSeconds) {
    if (realSeconds > 0) now_ += realSeconds;
    // Comes before the loop so that sources waiting for clips start in this same Update.
    // wait_for(0) only polls and needs a valid future.
    if (loader_.valid() && loader_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) FinishLoading();
    // Start looks sources up but never inserts or erases, which keeps this iteration valid.
    for (auto& [id, s] : sources_) {
        if (!s.pending || s.due > now_) continue;
        const Clip* c = FindClip(s.pendingClip);
        if (!c && loader_.valid()) continue;
        // Cleared even when the clip is missing, or IsPlaying would stay true for good.
        s.pending = false;
        if (c) Start(s, id, *c, s.pendingLoop);
    }
}

int SdlAudio::PlayingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

} // namespace platform
