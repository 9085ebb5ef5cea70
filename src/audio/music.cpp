/*
 * Turns tracker text into the samples of one loop, in three stages. ParsePattern splits text into
 * steps, StepsToNotes joins played steps and the ties after them into notes with a start and a
 * length, and RenderTrack mixes those notes into one buffer. A note carries its step counted from
 * the start of the track, so the steps of a whole sequence must be joined before StepsToNotes sees
 * them. RenderTrack writes past the loop end on purpose and wraps the surplus onto the start
 * before it applies the track gain and the limiter.
 */
#include "audio/music.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

// Velocity of "x"; "X" plays at 1.0.
constexpr float kSoftHit = 0.55f;
constexpr std::size_t kMaxChord = 8;

// A tune repeats itself: the same layer at the same pitch and length renders to the same
// samples wherever it starts, so each is rendered once and mixed in as often as it plays.
// This is most of what makes the loops fast to build.
class NoteCache {
public:
    // The caller applies channel gain and velocity while mixing, so notes that differ only in
    // loudness share one entry. The returned reference survives later calls, since a std::map does
    // not move its elements on insertion.
    const std::vector<float>& Get(const Layer& layer, float freqScale, float hold, int sampleRate) {
        // Keyed by the layer's address, not its contents: the track must not change or move while
        // the cache lives.
        const Key key{&layer, freqScale, hold};
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        const Voice voice{freqScale, 1.0f, hold};
        const double seconds = layer.offset + SoundingTime(layer, voice);
        // Covers the layer's offset too, rounded up plus one spare sample: 0.25 s at 44100 Hz
        // gives 11026 samples.
        std::vector<float> note(static_cast<std::size_t>(std::ceil(seconds * sampleRate)) + 1, 0.0f);
        MixLayer(layer, voice, sampleRate, note, 0);
        return cache_.emplace(key, std::move(note)).first->second;
    }

private:
    struct Key {
        const Layer* layer;
        float freqScale;
        float hold;
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, std::vector<float>> cache_;
};

// Semitones above C within an octave, or -1 for any other character, lower case included.
int SemitoneOf(char letter) {
    switch (letter) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

}  // namespace

std::optional<float> ParseNoteName(std::string_view name) {
    // Guarantees that name[0] and name[1] exist.
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    const int base = SemitoneOf(name[0]);
    if (base < 0) return std::nullopt;
    std::size_t i = 1;
    int accidental = 0;
    if (name[i] == '#') {
        accidental = 1;
        ++i;
    } else if (name[i] == 'b') {
        accidental = -1;
        ++i;
    }
    // Exactly one digit must remain. The length test runs first, so "C#" fails before name[2] is
    // read, and "C44" fails for its extra digit.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    const int octave = name[i] - '0';
    // MIDI numbering: "A4" gives 12 * 5 + 9 = 69, and "Bb1" gives 12 * 2 + 11 - 1 = 34. An
    // accidental may cross the octave: "Cb4" is 59, the same as "B3".
    const int midi = 12 * (octave + 1) + base + accidental;
    return static_cast<float>(MidiToHz(midi));
}

// Appends to `steps` without clearing it, and leaves the steps read so far in place on failure.
// Blank text succeeds and adds nothing.
bool ParsePattern(std::string_view text, std::vector<Step>& steps, std::string& error) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\n|", pos);
        if (begin == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t\n|", begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(begin, end - begin);
        pos = end;

        Step step;
        if (token == ".") {
            step.kind = Step::Kind::Rest;
        } else if (token == "-") {
            step.kind = Step::Kind::Tie;
        } else if (token == "x" || token == "X") {
            step.kind = Step::Kind::Play;
            step.velocity = token == "x" ? kSoftHit : 1.0f;
        } else {
            step.kind = Step::Kind::Play;
            std::size_t from = 0;
            while (true) {
                const std::size_t plus = token.find('+', from);
                // Without a further "+" the count is huge and substr cuts it at the token's end. A
                // trailing "+" yields an empty name, which ParseNoteName refuses.
                const std::string_view name = token.substr(from, plus - from);
                const auto hz = ParseNoteName(name);
                if (!hz) {
                    error = "step " + std::to_string(steps.size() + 1) + ": \"" +
                            std::string(token) +
                            "\" is not a note (C4, F#3, Bb1), a chord (A3+C4+E4), x, X, . or -";
                    return false;
                }
                step.freqs.push_back(*hz);
                if (step.freqs.size() > kMaxChord) {
                    error = "step " + std::to_string(steps.size() + 1) + ": a chord has at most " +
                            std::to_string(kMaxChord) + " notes";
                    return false;
                }
                if (plus == std::string_view::npos) break;
                from = plus + 1;
            }
        }
        steps.push_back(std::move(step));
    }
    return true;
}

// "C4 - . x" becomes a note at step 0 of length 2 and a hit at step 3 of length 1. A tie right
// after a rest fails as well, because the rest closes the note.
bool StepsToNotes(const std::vector<Step>& steps, std::vector<NoteEvent>& notes,
                  std::string& error) {
    bool open = false;  // the last note may still be held by a tie
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.kind == Step::Kind::Tie) {
            if (!open) {
                error = "step " + std::to_string(i + 1) + ": \"-\" holds nothing (no note before it)";
                return false;
            }
            ++notes.back().length;
        } else if (s.kind == Step::Kind::Rest) {
            open = false;
        } else {
            notes.push_back(NoteEvent{static_cast<int>(i), 1, s.freqs, s.velocity});
            open = true;
        }
    }
    return true;
}

std::vector<float> RenderTrack(const TrackDesc& track, int sampleRate) {
    const double stepSeconds = track.StepSeconds();
    const auto loopLength =
        static_cast<std::size_t>(std::lround(track.LengthSeconds() * sampleRate));

    // Room for the longest tail; anything past the loop end is folded back afterwards.
    double longestTail = 0.0;
    for (const Channel& ch : track.channels) {
        const auto it = track.instruments.find(ch.instrument);
        if (it == track.instruments.end()) continue;
        for (const NoteEvent& n : ch.notes) {
            const float hold = static_cast<float>(n.length * stepSeconds);
            for (const Layer& l : it->second.layers) {
                const Voice v{1.0f, 1.0f, it->second.oneShot ? -1.0f : hold};
                longestTail = std::max(longestTail, static_cast<double>(l.offset + SoundingTime(l, v)));
            }
        }
    }
    // The extra step leaves room for the delay that swing adds to a note's start.
    std::vector<float> buf(
        loopLength + static_cast<std::size_t>(std::ceil((longestTail + stepSeconds) * sampleRate)),
        0.0f);

    NoteCache notes;
    for (const Channel& ch : track.channels) {
        const auto it = track.instruments.find(ch.instrument);
        if (it == track.instruments.end()) continue;
        const Instrument& inst = it->second;
        const float transpose = static_cast<float>(std::exp2(ch.transpose / 12.0));
        for (const NoteEvent& n : ch.notes) {
            // Steps count from 0, so the second, fourth and so on are late: swing 0.5 delays them
            // by half a step.
            const double late = (n.step % 2 == 1) ? track.swing : 0.0;
            const auto start =
                static_cast<std::size_t>(std::lround((n.step + late) * stepSeconds * sampleRate));
            const float gain = ch.gain * n.velocity;
            const float hold = inst.oneShot ? -1.0f : static_cast<float>(n.length * stepSeconds);
            const auto play = [&](float freqScale) {
                for (const Layer& l : inst.layers) {
                    const std::vector<float>& note = notes.Get(l, freqScale, hold, sampleRate);
                    // The inner min keeps the unsigned subtraction from wrapping if a note starts
                    // beyond the buffer.
                    const std::size_t len = std::min(note.size(), buf.size() - std::min(start, buf.size()));
                    for (std::size_t i = 0; i < len; ++i) buf[start + i] += note[i] * gain;
                }
            };
            if (n.freqs.empty()) {
                play(1.0f);
            } else {
                // With baseFreq 440, a note of 880 Hz scales the layers by 2; a transpose of -12
                // halves that to 1.
                for (float hz : n.freqs) play(hz * transpose / inst.baseFreq);
            }
        }
    }

    // Also keeps the modulo below from dividing by zero.
    if (loopLength == 0) return {};
    // The modulo lets a tail longer than the loop wrap more than once: with a loop of 1000
    // samples, sample 2300 lands on 300.
    for (std::size_t i = loopLength; i < buf.size(); ++i) buf[i % loopLength] += buf[i];
    buf.resize(loopLength);
    for (float& s : buf) s *= track.gain;
    // Limiting comes after folding and gain, since both can raise the peaks.
    SoftLimit(buf);
    return buf;
}

}  // namespace audio
