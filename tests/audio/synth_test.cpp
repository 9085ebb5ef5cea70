/*
 * Judges the synthesiser by measuring what it renders, without stored reference sounds. Most tests
 * adjust a plain layer from Tone, pass it through Render, and then count zero crossings for pitch,
 * take peaks for level over time, or compare sample steps for brightness. Others compare whole
 * renders for equality or call the limiter directly.
 */
#include "audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using audio::ClipDesc;
using audio::Layer;
using audio::Slide;
using audio::Wave;

constexpr int kRate = audio::kDefaultSampleRate;

// A steady tone: no decay, no release worth measuring.
Layer Tone(Wave wave, float freq, float seconds) {
    Layer l;
    l.wave = wave;
    // A layer slides from freq to freqEnd, so both are set to hold the pitch still. A test that
    // changes only one of them gets a slide.
    l.freq = l.freqEnd = freq;
    l.attack = 0.0f;
    l.decay = 0.0f;
    l.sustain = 1.0f;
    l.duration = seconds;
    l.release = 0.0f;
    l.gain = 0.5f;
    return l;
}

std::vector<float> Render(const Layer& l, float clipGain = 1.0f) {
    ClipDesc c;
    c.layers = {l};
    c.gain = clipGain;
    return audio::RenderClip(c, kRate);
}

// Upward zero crossings in [from, to) seconds: one per cycle for every wave we make.
int Crossings(const std::vector<float>& s, double from, double to) {
    const auto a = static_cast<std::size_t>(from * kRate);
    // The end is cut to the clip's length, so a window may reach past it. Counting starts at a + 1
    // so that the previous sample also lies inside the window.
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
    return n;
}

float Peak(const std::vector<float>& s, double from, double to) {
    float p = 0.0f;
    for (auto i = static_cast<std::size_t>(from * kRate); i < std::min(s.size(), static_cast<std::size_t>(to * kRate)); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / s.size());
}

// RMS of the sample-to-sample steps relative to the RMS: ~1.41 for white noise, small for
// dull sounds, larger for thin ones.
double Brightness(const std::vector<float>& s) {
    // Dividing by the RMS cancels loudness. Neighbouring samples of white noise are independent,
    // so their difference has twice the variance, which gives the square root of 2. At least two
    // samples are needed.
    double d = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    return std::sqrt(d / (s.size() - 1)) / Rms(s);
}

class EveryTonalWave : public ::testing::TestWithParam<Wave> {};

TEST_P(EveryTonalWave, SoundsAtItsFrequency) {
    const auto s = Render(Tone(GetParam(), 441.0f, 1.0f));
    EXPECT_NEAR(Crossings(s, 0.0, 1.0), 441, 2);
    EXPECT_GT(Rms(s), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Waves, EveryTonalWave,
                         ::testing::Values(Wave::Square, Wave::Triangle, Wave::Saw, Wave::Sine));

TEST(Synth, NarrowPulseHasNoDcOffset) {
    Layer l = Tone(Wave::Square, 200.0f, 1.0f);
    // A pulse that is high for an eighth of its cycle and swings between +1 and -1 averages -0.75,
    // or -0.375 at this gain. A mean near zero shows that the offset has been removed.
    l.duty = l.dutyEnd = 0.125f;
    const auto s = Render(l);
    double mean = 0.0;
    for (float v : s) mean += v;
    EXPECT_NEAR(mean / s.size(), 0.0, 0.005);
}

struct SlideCase {
    Slide slide;
    double expectedCycles;  // over the second, from 200 to 600 Hz
};

class PitchSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(PitchSlide, FollowsItsCurve) {
    Layer l = Tone(Wave::Sine, 200.0f, 1.0f);
    l.freqEnd = 600.0f;
    l.slide = GetParam().slide;
    const auto s = Render(l);
    EXPECT_NEAR(Crossings(s, 0.0, 1.0), GetParam().expectedCycles, 3);
    // A steady tone with the same total number of cycles would pass the check above but fail this
    // one.
    EXPECT_LT(Crossings(s, 0.0, 0.1), Crossings(s, 0.9, 1.0));
}

// Linear: the mean of 200 and 600. Exponential: (600 - 200) / ln 3.
INSTANTIATE_TEST_SUITE_P(Curves, PitchSlide,
                         ::testing::Values(SlideCase{Slide::Linear, 400.0},
                                           SlideCase{Slide::Exponential, 364.1}));

TEST(Synth, ArpeggioStepsThroughItsOffsetsAndCanStopOnTheLast) {
    Layer l = Tone(Wave::Square, 440.0f, 1.0f);
    // Offsets are in semitones, so 12 doubles 440 Hz to 880 Hz: 220 cycles in the first half
    // second and 440 in the second.
    l.arpeggio = {0.0f, 12.0f};
    l.arpeggioRate = 2.0f;  // half a second per step
    const auto cycling = Render(l);
    EXPECT_NEAR(Crossings(cycling, 0.0, 0.5), 220, 2);
    EXPECT_NEAR(Crossings(cycling, 0.5, 1.0), 440, 2);

    // Steps now last 0.25 s, so both offsets have been played by 0.5 s, and the two modes differ
    // from there on.
    l.arpeggioRate = 4.0f;
    const auto looping = Render(l);
    l.arpeggioLoop = false;
    const auto held = Render(l);
    EXPECT_NEAR(Crossings(looping, 0.5, 0.75), 110, 2);  // back on the root
    EXPECT_NEAR(Crossings(held, 0.5, 1.0), 440, 2);      // stays an octave up
}

TEST(Synth, EnvelopeShapesTheLayerInTime) {
    Layer l = Tone(Wave::Sine, 1000.0f, 0.1f);
    l.attack = 0.01f;
    l.decay = 0.02f;
    l.sustain = 0.5f;
    l.release = 0.05f;
    l.gain = 1.0f;
    l.offset = 0.02f;
    const auto s = Render(l, 0.6f);  // 0.6 peak stays under the limiter's knee

    // Attack and decay lie within the duration, so the length is only offset, duration and
    // release: 0.17 s.
    EXPECT_NEAR(static_cast<double>(s.size()), (0.02 + 0.1 + 0.05) * kRate, 1.0);
    EXPECT_EQ(Peak(s, 0.0, 0.0199), 0.0f);                   // silent before its offset
    EXPECT_NEAR(Peak(s, 0.02, 0.05), 0.6f, 0.01f);           // full level after the attack
    // Attack and decay are over at 0.05 s and the release begins at 0.12 s, so this window sees
    // nothing but the sustain level.
    EXPECT_NEAR(Peak(s, 0.08, 0.12), 0.5f * 0.6f, 0.01f);    // sustain
    EXPECT_LT(Peak(s, 0.165, 0.17), 0.01f);                  // released to silence
}

TEST(Synth, ReleaseStartsFromWhereAShortNoteGotTo) {
    Layer l = Tone(Wave::Sine, 1000.0f, 0.005f);
    l.attack = 0.02f;  // cut off at a quarter of its attack
    l.release = 0.05f;
    l.gain = 1.0f;
    const auto s = Render(l, 0.6f);
    // After 5 ms of a 20 ms attack the level is a quarter of full, about 0.15. A release that
    // began at the full level would jump to 0.6.
    EXPECT_LT(Peak(s, 0.0, 0.055), 0.6f * 0.25f + 0.01f);
}

struct FilterCase {
    const char* name;
    bool low;
    float cutoff;
    double minBrightness, maxBrightness;
};

class NoiseFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NoiseFilter, ShapesTheSpectrum) {
    const FilterCase c = GetParam();
    Layer l = Tone(Wave::Noise, 44100.0f, 0.5f);
    audio::Filter f;
    f.enabled = true;
    f.cutoff = f.cutoffEnd = c.cutoff;
    (c.low ? l.lowpass : l.highpass) = f;
    const double b = Brightness(Render(l));
    EXPECT_GT(b, c.minBrightness);
    EXPECT_LT(b, c.maxBrightness);
}

// Unfiltered noise measures about 1.41, so the lowpass cases must fall below that and the highpass
// case above it. The measure tops out near 2, where neighbouring samples alternate in sign.
INSTANTIATE_TEST_SUITE_P(
    Filters, NoiseFilter,
    ::testing::Values(FilterCase{"lowpass500", true, 500.0f, 0.0, 0.2},
                      FilterCase{"lowpass8k", true, 8000.0f, 0.6, 1.3},
                      FilterCase{"highpass8k", false, 8000.0f, 1.6, 2.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Synth, SameClipRendersIdenticallyAndSeedsChangeTheNoise) {
    ClipDesc c;
    Layer noise = Tone(Wave::Noise, 8000.0f, 0.3f);
    // Sweeps, vibrato and tremolo all carry changing state, so equal renders also show that none
    // of it survives from one call to the next.
    noise.lowpass = {true, 5000.0f, 200.0f, 3.0f};
    Layer saw = Tone(Wave::Saw, 110.0f, 0.3f);
    saw.freqEnd = 55.0f;
    saw.vibratoRate = 6.0f;
    saw.vibratoDepth = 1.0f;
    saw.tremoloRate = 9.0f;
    saw.tremoloDepth = 0.5f;
    c.layers = {noise, saw};
    EXPECT_EQ(audio::RenderClip(c), audio::RenderClip(c));

    ClipDesc other = c;
    other.layers[0].seed = 2;
    EXPECT_NE(audio::RenderClip(c), audio::RenderClip(other));
}

TEST(Synth, LimiterKeepsQuietSamplesAndBendsLoudOnesUnderTheCeiling) {
    // Values up to 0.7 must come back exactly, and those from 0.8 on must be bent. The huge last
    // value checks that the curve does not break down: NaN would fail both comparisons below.
    std::vector<float> s = {0.0f, 0.3f, -0.7f, 0.8f, 1.0f, -2.0f, 50.0f, 1e30f};
    const std::vector<float> before = s;
    audio::SoftLimit(s);
    EXPECT_EQ(s[1], before[1]);
    EXPECT_EQ(s[2], before[2]);
    for (std::size_t i = 3; i < s.size(); ++i) {
        EXPECT_LT(std::fabs(s[i]), audio::kCeiling) << i;
        EXPECT_GT(std::fabs(s[i]), audio::kLimiterKnee * audio::kCeiling) << i;
    }
    EXPECT_LT(s[3], s[4]);   // still in order: loud stays louder
    EXPECT_LT(s[4], s[6]);
    EXPECT_LT(s[5], 0.0f);   // and keeps its sign

    Layer hot = Tone(Wave::Square, 300.0f, 0.2f);
    hot.gain = 4.0f;
    // Gains of 4 and 8 drive the signal far past full scale, which shows that RenderClip applies
    // the limit itself.
    const auto r = Render(hot, 8.0f);
    EXPECT_LT(Peak(r, 0.0, 1.0), audio::kCeiling);
}

}  // namespace
