/*
 * Follows music from text to sound: note names become pitches, pattern text becomes steps, steps
 * become notes with lengths, and a track becomes one rendered loop. The parsing tests check
 * results as well as the step number given in error messages. The rendering tests share
 * LastStepNote, a track simple enough for its sample positions to be worked out by hand.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using audio::NoteEvent;
using audio::Step;

struct NoteCase {
    const char* text;
    double hz;  // 0: not a note
};

class NoteNames : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteNames, ParseToPitchOrRefuse) {
    const auto hz = audio::ParseNoteName(GetParam().text);
    if (GetParam().hz == 0.0) {
        EXPECT_FALSE(hz.has_value()) << GetParam().text;
    } else {
        ASSERT_TRUE(hz.has_value()) << GetParam().text;
        EXPECT_NEAR(*hz, GetParam().hz, 0.01);
    }
}

// C#4 and Db4 are the same pitch and must agree. Refused names include a letter beyond G, a
// lower-case letter, a name without an octave and an octave of two digits.
INSTANTIATE_TEST_SUITE_P(
    Names, NoteNames,
    ::testing::Values(NoteCase{"A4", 440.0}, NoteCase{"C4", 261.626}, NoteCase{"C#4", 277.183},
                      NoteCase{"Db4", 277.183}, NoteCase{"Bb1", 58.270}, NoteCase{"G#1", 51.913},
                      NoteCase{"C0", 16.352}, NoteCase{"H4", 0}, NoteCase{"c4", 0}, NoteCase{"C", 0},
                      NoteCase{"C10", 0}, NoteCase{"A#", 0}, NoteCase{"", 0}, NoteCase{"Cb", 0}));

// The bar sign takes up no step, so nine tokens give eight steps. C4 and its two ties fill steps 0
// to 2, step 3 is a rest, the chord and its tie fill 4 and 5, and the two hits stand alone on 6
// and 7.
TEST(Pattern, TokensBecomeNotesWithTheirLengths) {
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(audio::ParsePattern("C4 - - . | D4+F4 - x X", steps, error)) << error;
    ASSERT_EQ(steps.size(), 8u);

    std::vector<NoteEvent> notes;
    ASSERT_TRUE(audio::StepsToNotes(steps, notes, error)) << error;
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].step, 0);
    EXPECT_EQ(notes[0].length, 3);
    EXPECT_EQ(notes[1].step, 4);
    EXPECT_EQ(notes[1].length, 2);
    EXPECT_EQ(notes[1].freqs.size(), 2u);
    EXPECT_TRUE(notes[2].freqs.empty());  // a hit at the instrument's own pitch
    EXPECT_LT(notes[2].velocity, notes[3].velocity);
}

TEST(Pattern, BadTokensAndStrayTiesAreRefusedWithTheirStep) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(audio::ParsePattern("C4 - Q9", steps, error));
    EXPECT_NE(error.find("step 3"), std::string::npos) << error;
    EXPECT_NE(error.find("Q9"), std::string::npos) << error;

    steps.clear();
    EXPECT_FALSE(audio::ParsePattern("C4 C4+D4+E4+F4+G4+A4+B4+C5+D5", steps, error));
    EXPECT_NE(error.find("step 2: a chord has at most 8 notes"), std::string::npos) << error;

    steps.clear();
    // A tie after a rest is a valid token, so the parser accepts it, and StepsToNotes refuses it
    // because no note is sounding. The message counts steps from 1, while NoteEvent counts from 0.
    ASSERT_TRUE(audio::ParsePattern("C4 . - D4", steps, error));
    std::vector<NoteEvent> notes;
    EXPECT_FALSE(audio::StepsToNotes(steps, notes, error));
    EXPECT_NE(error.find("step 3"), std::string::npos) << error;
}

// One bar of four one-second steps with a single sine note on the last step.
audio::TrackDesc LastStepNote(float release) {
    // At tempo 60 with one step per beat, a step lasts one second. The note on step 3 therefore
    // sounds from 3 s to 4 s, and its release falls past the end of the loop.
    audio::TrackDesc t;
    t.tempo = 60.0f;
    t.stepsPerBeat = 1;
    t.beatsPerBar = 4;
    t.bars = 1;
    audio::Instrument sine;
    audio::Layer l;
    l.wave = audio::Wave::Sine;
    l.attack = 0.01f;
    l.decay = 0.0f;
    l.sustain = 1.0f;
    l.release = release;
    l.gain = 0.5f;
    sine.layers = {l};
    t.instruments["sine"] = sine;
    audio::Channel ch;
    ch.instrument = "sine";
    ch.notes = {NoteEvent{3, 1, {440.0f}, 1.0f}};
    t.channels = {ch};
    return t;
}

TEST(Track, RendersExactlyOneLoopAndFoldsTheTailOntoTheStart) {
    constexpr int rate = 8000;
    const audio::TrackDesc t = LastStepNote(0.5f);
    const auto loop = audio::RenderTrack(t, rate);
    ASSERT_EQ(loop.size(), 4u * rate);

    // The same note rendered on its own: its last half second must open the loop.
    std::vector<float> alone(2 * rate, 0.0f);
    // The buffer holds 2 s, enough for the 1 s note and its 0.5 s release.
    audio::MixLayer(t.instruments.at("sine").layers[0], audio::Voice{1.0f, 1.0f, 1.0f}, rate, alone, 0);
    // The release would occupy 4 s to 4.5 s, so it lands on samples 0 to 3999 of the loop. The
    // silence up to 3 s and the note itself are checked next.
    for (int i = 0; i < rate / 2; ++i) ASSERT_EQ(loop[i], alone[rate + i]) << i;
    for (int i = rate / 2; i < 3 * rate; ++i) ASSERT_EQ(loop[i], 0.0f) << i;
    for (int i = 0; i < rate; ++i) ASSERT_EQ(loop[3 * rate + i], alone[i]) << i;

    // So the seam is as smooth as the tone itself.
    const float seam = std::fabs(loop.front() - loop.back());
    // The largest step a sine takes between samples is 2 pi times frequency over rate, times
    // amplitude: here about 0.173. The small extra allows for rounding.
    EXPECT_LT(seam, 2.0f * 3.1416f * 440.0f / rate * 0.5f + 1e-3f);
}

TEST(Track, SwingDelaysOddStepsOnly) {
    constexpr int rate = 8000;
    audio::TrackDesc t = LastStepNote(0.01f);
    t.bars = 2;  // so the note does not ring over the loop end
    t.swing = 0.25f;
    const auto swung = audio::RenderTrack(t, rate);  // the note is on step 3: odd
    const auto firstSound = std::find_if(swung.begin(), swung.end(), [](float v) { return v != 0.0f; });
    // A swing of 0.25 delays the step by a quarter of its length, from 3 s to 3.25 s, which is
    // sample 26000.
    EXPECT_GE(firstSound - swung.begin(), static_cast<long>(3.25 * rate));

    t.channels[0].notes[0].step = 2;
    const auto straight = audio::RenderTrack(t, rate);
    const auto onBeat = std::find_if(straight.begin(), straight.end(), [](float v) { return v != 0.0f; });
    // An even step stays at 2 s, sample 16000. The tone starts from zero, so 80 samples of leeway
    // are given for the first nonzero one.
    EXPECT_LT(onBeat - straight.begin(), static_cast<long>(2.01 * rate));
}

}  // namespace
