#pragma once
// The game's own sound synthesiser: every effect and both music loops are rendered from
// these descriptions at start, so the game ships no recorded audio.
//
// - Pure sample arithmetic: no SDL, no engine types, no threads, no clock, no global state.
// - Deterministic: the same description at the same rate gives the same samples, bit for
//   bit; noise comes from each layer's own seed.
// - Output is mono float in [-kCeiling, kCeiling]; the soft limiter guarantees the bound, so
//   a conversion to 16-bit PCM never clips.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace audio {

inline constexpr int kDefaultSampleRate = 44100;
// Peak bound of every rendered buffer; the limiter approaches it but never reaches it.
inline constexpr float kCeiling = 0.95f;
// Samples at or below this level pass the limiter untouched.
inline constexpr float kLimiterKnee = 0.75f;

enum class Wave : std::uint8_t { Square, Triangle, Saw, Sine, Noise };
enum class Slide : std::uint8_t { Linear, Exponential };

// A state-variable filter whose cutoff moves exponentially from `cutoff` to `cutoffEnd`
// over the layer's whole sounding time (hold + release).
struct Filter {
    bool enabled = false;
    float cutoff = 1000.0f;     // Hz
    float cutoffEnd = 1000.0f;  // Hz
    float resonance = 0.707f;   // Q; 0.707 is flat, higher rings at the cutoff
};

// One oscillator with its own envelope, pitch movement, filters and place in time.
struct Layer {
    Wave wave = Wave::Square;
    float duty = 0.5f;      // square only: share of the cycle spent high, at the start
    float dutyEnd = 0.5f;   // ... and at the end of the sounding time

    // Pitch in Hz. For noise it is the rate at which a new random value is drawn
    // (sample-and-hold): low rates rumble, rates near the sample rate hiss.
    float freq = 440.0f;
    float freqEnd = 440.0f;
    Slide slide = Slide::Exponential;
    float slideTime = 0.0f;  // s; 0 means over the whole sounding time

    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones, peak
    float vibratoDelay = 0.0f;  // s before the vibrato sets in
    float tremoloRate = 0.0f;   // Hz
    float tremoloDepth = 0.0f;  // 0..1 share of the level the tremolo takes away at its dip

    // Semitone offsets stepped through at `arpeggioRate` steps per second; cycling, or
    // staying on the last step when `arpeggioLoop` is false (a one-shot run up a chord).
    std::vector<float> arpeggio;
    float arpeggioRate = 20.0f;
    bool arpeggioLoop = true;

    // ADSR. `duration` is the hold: time from the start to the release. When it is shorter
    // than attack + decay, the release starts from wherever the envelope had got to.
    float attack = 0.002f;
    float decay = 0.1f;
    float sustain = 0.5f;
    float duration = 0.1f;
    float release = 0.05f;

    Filter lowpass;
    Filter highpass;

    float gain = 1.0f;
    float offset = 0.0f;  // s from the start of the clip (or of the note)
    std::uint32_t seed = 1;
};

// A sound: layers mixed, then scaled by `gain`, then softly limited.
struct ClipDesc {
    std::vector<Layer> layers;
    float gain = 1.0f;
    bool loop = false;
};

// How a note plays a layer: music reuses layers as instruments at other pitches and lengths.
struct Voice {
    float freqScale = 1.0f;  // multiplies freq and freqEnd
    float gain = 1.0f;
    float hold = -1.0f;      // s; replaces the layer's duration when >= 0
};

// Seconds from the layer's start (after its offset) to the end of its release.
float SoundingTime(const Layer& layer, const Voice& voice = {});
// Seconds from the clip's start to the end of its last layer.
float ClipLength(const ClipDesc& clip);

// Adds the layer into `out`, its first sample at `startSample` + the layer's offset.
// Whatever would fall past the end of `out` is dropped.
void MixLayer(const Layer& layer, const Voice& voice, int sampleRate, std::span<float> out,
              std::size_t startSample);

// Renders the whole clip, as long as its longest layer, limited below kCeiling.
std::vector<float> RenderClip(const ClipDesc& clip, int sampleRate = kDefaultSampleRate);

// Passes |x| <= kLimiterKnee * ceiling unchanged and bends larger values smoothly towards
// `ceiling`, which no output reaches. Memoryless, so a looped buffer stays seamless.
void SoftLimit(std::span<float> samples, float ceiling = kCeiling);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double MidiToHz(double note);

}  // namespace audio
