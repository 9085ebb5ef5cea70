#pragma once
// Music as a little tracker: instruments made of synth layers, patterns of steps written
// as text, and one sequence of patterns per channel, rendered into one looping buffer.
//
// - Pattern text: one token per step, separated by spaces ("|" may separate bars or beats
//   and is ignored). "." rests, "-" holds the note before it one more step, a note name
//   ("C4", "F#3", "Bb1") plays that pitch, "A3+C4+E4" plays a chord (up to 8 notes), "x"
//   and "X" hit the instrument at its own pitch, softly and accented.
// - A loop is seamless by construction: tails that ring past the end of the last bar are
//   folded back onto the start, and the limiter has no memory.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/synth.h"

namespace audio {

struct Instrument {
    std::vector<Layer> layers;
    // A note at this pitch plays the layers at their written frequencies; other notes
    // scale them.
    float baseFreq = 440.0f;
    // Drums: every hit plays the layers' own durations instead of the note's length.
    bool oneShot = false;
};

// One step of a pattern.
struct Step {
    enum class Kind { Rest, Tie, Play } kind = Kind::Rest;
    std::vector<float> freqs;  // Play: the chord's pitches; empty for a hit
    float velocity = 1.0f;
};

// A note as placed in the track: its first step and length in steps.
struct NoteEvent {
    int step = 0;
    int length = 1;
    std::vector<float> freqs;
    float velocity = 1.0f;
};

struct Channel {
    std::string instrument;
    float gain = 1.0f;
    int transpose = 0;  // semitones, applied to notes, not to hits
    std::vector<NoteEvent> notes;
};

struct TrackDesc {
    float tempo = 120.0f;  // beats per minute
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    int bars = 8;
    float swing = 0.0f;    // share of a step by which every odd step is played late
    float gain = 1.0f;
    std::map<std::string, Instrument, std::less<>> instruments;
    std::vector<Channel> channels;

    int StepsPerBar() const { return stepsPerBeat * beatsPerBar; }
    int TotalSteps() const { return StepsPerBar() * bars; }
    double StepSeconds() const { return 60.0 / (tempo * stepsPerBeat); }
    double LengthSeconds() const { return TotalSteps() * StepSeconds(); }
};

// Parses "C4", "F#3", "Bb1" (octaves 0 to 9) to Hz; nullopt for anything else.
std::optional<float> ParseNoteName(std::string_view name);

// Parses pattern text into steps; on a bad token returns false and says why in `error`.
bool ParsePattern(std::string_view text, std::vector<Step>& steps, std::string& error);

// Turns a channel's steps, end to end, into notes. A tie on the first step has nothing to
// hold: returns false with a message.
bool StepsToNotes(const std::vector<Step>& steps, std::vector<NoteEvent>& notes,
                  std::string& error);

// Renders exactly one loop: round(LengthSeconds() * sampleRate) samples.
// Every channel's instrument must exist (the loader checks it; a missing one is skipped).
std::vector<float> RenderTrack(const TrackDesc& track, int sampleRate = kDefaultSampleRate);

}  // namespace audio
