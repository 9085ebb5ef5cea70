#include "audio/synth.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Pitch, duty, tremolo and filter coefficients change every this many samples: at 44.1 kHz
// a step of 0.73 ms is far below what the ear resolves, and it keeps pow/tan off the
// per-sample path.
constexpr int kControlBlock = 32;

// Removes the step a hard edge would alias into: the polynomial band-limited step.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Parabolic sine of the phase in [0, 1), within about 0.1% of the true value and much
// cheaper than std::sin; identical on every platform, which keeps renders reproducible.
float FastSine(double phase) {
    const float x = static_cast<float>(kPi - 2.0 * kPi * phase);  // sin(pi - a) = sin(a)
    constexpr float b = static_cast<float>(4.0 / kPi);
    constexpr float c = static_cast<float>(-4.0 / (kPi * kPi));
    float y = b * x + c * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// xorshift32: tiny, seedable, and the same everywhere.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

// Topology-preserving state-variable filter (trapezoidal integration): stable for every
// cutoff below Nyquist and for cutoffs that move while it runs.
struct Svf {
    float a1 = 0, a2 = 0, a3 = 0, k = 1.4142f;
    float ic1 = 0, ic2 = 0;

    void Tune(double cutoff, double resonance, int sampleRate) {
        const double fc = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        const double g = std::tan(kPi * fc / sampleRate);
        k = static_cast<float>(1.0 / resonance);
        a1 = static_cast<float>(1.0 / (1.0 + g * (g + k)));
        a2 = static_cast<float>(g) * a1;
        a3 = static_cast<float>(g) * a2;
    }
    // Filters a block in place, keeping the state in registers for the loop.
    void Process(float* x, std::size_t n, bool high) {
        float s1 = ic1, s2 = ic2;
        for (std::size_t i = 0; i < n; ++i) {
            const float v0 = x[i];
            const float v3 = v0 - s2;
            const float v1 = a1 * s1 + a2 * v3;
            const float v2 = s2 + a2 * s1 + a3 * v3;
            s1 = 2.0f * v1 - s1;
            s2 = 2.0f * v2 - s2;
            x[i] = high ? v0 - k * v1 - v2 : v2;
        }
        ic1 = s1;
        ic2 = s2;
    }
};

double SweepExp(double from, double to, double x) {
    if (from <= 0.0 || to <= 0.0 || from == to) return from + (to - from) * x;
    return from * std::pow(to / from, x);
}

float Hold(const Layer& layer, const Voice& voice) {
    return voice.hold >= 0.0f ? voice.hold : layer.duration;
}

// The attack-decay-sustain part of the envelope, with its divisions taken out of the
// per-sample path. A release of 0 makes the release end at once.
struct Envelope {
    float attack, decay, sustain, invAttack, invDecay, invRelease;
    explicit Envelope(const Layer& l)
        : attack(l.attack), decay(l.decay), sustain(l.sustain),
          invAttack(l.attack > 0.0f ? 1.0f / l.attack : 0.0f),
          invDecay(l.decay > 0.0f ? 1.0f / l.decay : 0.0f),
          invRelease(l.release > 0.0f ? 1.0f / l.release : 1e30f) {}
    float AttackDecay(float t) const {
        if (t < attack) return t * invAttack;
        const float d = t - attack;
        if (d < decay) {
            const float x = 1.0f - d * invDecay;
            return sustain + (1.0f - sustain) * x * x;
        }
        return sustain;
    }
};

// One block of the raw waveform; one instance per wave so the loop has no switch in it.
template <Wave W>
void Oscillate(float* out, std::size_t n, double& phase, double inc, float duty, Noise& noise,
               float& noiseValue) {
    for (std::size_t k = 0; k < n; ++k) {
        float s;
        if constexpr (W == Wave::Square) {
            double v = phase < duty ? 1.0 : -1.0;
            v += PolyBlep(phase, inc);
            double fall = phase + 1.0 - duty;  // in (0, 2)
            if (fall >= 1.0) fall -= 1.0;
            v -= PolyBlep(fall, inc);
            // A pulse of duty d averages 2d - 1; without this, narrow pulses thump.
            s = static_cast<float>(v - (2.0 * duty - 1.0));
        } else if constexpr (W == Wave::Saw) {
            s = static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, inc));
        } else if constexpr (W == Wave::Triangle) {
            // Shifted a quarter cycle so it starts at zero, like the sine.
            double p = phase + 0.25;
            if (p >= 1.0) p -= 1.0;
            s = static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0);
        } else if constexpr (W == Wave::Sine) {
            s = FastSine(phase);
        } else {
            s = noiseValue;
        }
        out[k] = s;
        phase += inc;
        if (phase >= 1.0) {
            phase -= 1.0;
            if (phase >= 1.0) phase -= std::floor(phase);  // only above the sample rate
            if constexpr (W == Wave::Noise) noiseValue = noise.Next();
        }
    }
}

}  // namespace

double MidiToHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

float SoundingTime(const Layer& layer, const Voice& voice) {
    return Hold(layer, voice) + layer.release;
}

float ClipLength(const ClipDesc& clip) {
    float len = 0.0f;
    for (const Layer& l : clip.layers) len = std::max(len, l.offset + SoundingTime(l));
    return len;
}

void MixLayer(const Layer& layer, const Voice& voice, int sampleRate, std::span<float> out,
              std::size_t startSample) {
    const double dt = 1.0 / sampleRate;
    const float hold = Hold(layer, voice);
    const float total = hold + layer.release;
    const std::size_t first =
        startSample + static_cast<std::size_t>(std::lround(layer.offset * sampleRate));
    if (total <= 0.0f || first >= out.size()) return;
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::ceil(total * sampleRate)), out.size() - first);

    const double slideTime = layer.slideTime > 0.0f ? layer.slideTime : total;
    const double f0 = layer.freq * voice.freqScale;
    const double f1 = layer.freqEnd * voice.freqScale;
    const Envelope envelope(layer);
    const float releaseFrom = envelope.AttackDecay(hold);
    const float gain = layer.gain * voice.gain;

    Noise noise(layer.seed);
    float noiseValue = noise.Next();
    Svf lp, hp;
    if (layer.lowpass.enabled) lp.Tune(layer.lowpass.cutoff, layer.lowpass.resonance, sampleRate);
    if (layer.highpass.enabled) hp.Tune(layer.highpass.cutoff, layer.highpass.resonance, sampleRate);
    // Only what moves is recomputed per block: pow, tan and sin would dominate otherwise.
    const bool pitchMoves = f0 != f1 || layer.vibratoDepth > 0.0f || !layer.arpeggio.empty();
    const bool dutyMoves = layer.duty != layer.dutyEnd;
    const bool lpMoves = layer.lowpass.enabled && layer.lowpass.cutoff != layer.lowpass.cutoffEnd;
    const bool hpMoves = layer.highpass.enabled && layer.highpass.cutoff != layer.highpass.cutoffEnd;
    double phase = 0.0;
    double inc = f0 * dt;
    float duty = layer.duty;
    float tremolo = 1.0f;
    float* dst = out.data() + first;
    float buf[kControlBlock];

    for (std::size_t b = 0; b < count; b += kControlBlock) {
        const std::size_t n = std::min<std::size_t>(kControlBlock, count - b);
        const float t0 = static_cast<float>(b * dt);

        // Control values, held for the block.
        if (pitchMoves) {
            const double x = std::min(1.0, t0 / slideTime);
            double f = layer.slide == Slide::Exponential ? SweepExp(f0, f1, x) : f0 + (f1 - f0) * x;
            if (layer.vibratoDepth > 0.0f && t0 >= layer.vibratoDelay) {
                const double v = std::sin(2.0 * kPi * layer.vibratoRate * (t0 - layer.vibratoDelay));
                f *= std::exp2(layer.vibratoDepth * v / 12.0);
            }
            if (!layer.arpeggio.empty()) {
                const auto steps = layer.arpeggio.size();
                auto step = static_cast<std::size_t>(t0 * layer.arpeggioRate);
                step = layer.arpeggioLoop ? step % steps : std::min(step, steps - 1);
                f *= std::exp2(layer.arpeggio[step] / 12.0);
            }
            inc = f * dt;
        }
        const float progress = t0 / total;
        if (dutyMoves) duty = layer.duty + (layer.dutyEnd - layer.duty) * progress;
        if (layer.tremoloDepth > 0.0f) {
            const double c = std::cos(2.0 * kPi * layer.tremoloRate * t0);
            tremolo = 1.0f - layer.tremoloDepth * static_cast<float>(0.5 - 0.5 * c);
        }
        if (lpMoves) {
            lp.Tune(SweepExp(layer.lowpass.cutoff, layer.lowpass.cutoffEnd, progress),
                    layer.lowpass.resonance, sampleRate);
        }
        if (hpMoves) {
            hp.Tune(SweepExp(layer.highpass.cutoff, layer.highpass.cutoffEnd, progress),
                    layer.highpass.resonance, sampleRate);
        }

        switch (layer.wave) {
            case Wave::Square: Oscillate<Wave::Square>(buf, n, phase, inc, duty, noise, noiseValue); break;
            case Wave::Triangle: Oscillate<Wave::Triangle>(buf, n, phase, inc, duty, noise, noiseValue); break;
            case Wave::Saw: Oscillate<Wave::Saw>(buf, n, phase, inc, duty, noise, noiseValue); break;
            case Wave::Sine: Oscillate<Wave::Sine>(buf, n, phase, inc, duty, noise, noiseValue); break;
            case Wave::Noise: Oscillate<Wave::Noise>(buf, n, phase, inc, duty, noise, noiseValue); break;
        }

        if (layer.lowpass.enabled) lp.Process(buf, n, false);
        if (layer.highpass.enabled) hp.Process(buf, n, true);

        // The envelope comes last so that the clip ends in true silence, filter ringing
        // included.
        const float g = gain * tremolo;
        for (std::size_t k = 0; k < n; ++k) {
            const float t = static_cast<float>((b + k) * dt);
            float env;
            if (t < hold) {
                env = envelope.AttackDecay(t);
            } else {
                const float x = 1.0f - std::min(1.0f, (t - hold) * envelope.invRelease);
                env = releaseFrom * x * x;
            }
            dst[b + k] += buf[k] * env * g;
        }
    }
}

std::vector<float> RenderClip(const ClipDesc& clip, int sampleRate) {
    const auto n = static_cast<std::size_t>(std::ceil(ClipLength(clip) * sampleRate));
    std::vector<float> out(n, 0.0f);
    for (const Layer& l : clip.layers) MixLayer(l, Voice{}, sampleRate, out, 0);
    for (float& s : out) s *= clip.gain;
    SoftLimit(out);
    return out;
}

void SoftLimit(std::span<float> samples, float ceiling) {
    const float knee = kLimiterKnee * ceiling;
    const float room = ceiling - knee;
    for (float& s : samples) {
        const float a = std::fabs(s);
        if (a <= knee) continue;
        // Slope 1 at the knee, so the bend is smooth; tanh < 1 keeps it below the ceiling.
        // Rounding to float could still land on the ceiling for huge inputs: stay a hair
        // under it.
        const float bent = std::min(knee + room * std::tanh((a - knee) / room), ceiling * 0.9999f);
        s = std::copysign(bent, s);
    }
}

}  // namespace audio
