/*
 * Tests the clip library on two kinds of input: the sound files in the asset folder, and small
 * JSON texts or temporary folders built here. A fixture loads the asset folder once, and its tests
 * read that shared library to check levels, loop seams, repeatable rendering, lookup by name and
 * WAV output. A parameterised suite hands one bad text at a time to AddFile and searches the error
 * lines for the expected wording. The remaining tests cover the WAV byte layout, truncated JSON,
 * and how LoadDir treats good, bad, clashing and absent files.
 */
#include "audio/clip_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/sound_json.h"
#include "audio/wav.h"

namespace {

namespace fs = std::filesystem;
using audio::ClipLibrary;
using audio::RenderedClip;

const fs::path kSounds = fs::path(QUORVELLE_ASSETS) / "sounds";

// Sums in double because a loop of 15 s or more has so many samples that a float total would lose
// the small late terms. An empty clip gives 0 instead of 0/0, so a level check fails on a plain
// number and not on NaN.
double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / s.size());
}

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Deletes the folder before creating it, so files left by an earlier run cannot slip into a later
// load. Each caller needs its own name, because a second call with the same name wipes the first
// caller's files.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("quorvelle-audio-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the end
// of the statement, so the text is on disk before a following LoadDir reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// The shipped sounds, rendered once for the whole suite.
class ShippedSounds : public ::testing::Test {
protected:
    // Load errors are stored, not asserted, so that a test can print them. The tests share both
    // objects and must leave them unchanged, or the outcome of one would depend on which ran
    // before it.
    static void SetUpTestSuite() {
        errors_ = new std::vector<std::string>();
        library_ = new ClipLibrary(ClipLibrary::LoadDir(kSounds, *errors_));
    }
    static void TearDownTestSuite() {
        delete library_;
        delete errors_;
    }
    static std::vector<std::string>* errors_;
    static ClipLibrary* library_;
};

// Both pointers stay null until SetUpTestSuite runs, so no file is read and no sound is rendered
// during static initialisation.
std::vector<std::string>* ShippedSounds::errors_ = nullptr;
ClipLibrary* ShippedSounds::library_ = nullptr;

TEST_F(ShippedSounds, LoadWithoutErrorsAndCoverEverySoundTheGamePlays) {
    EXPECT_TRUE(errors_->empty()) << Joined(*errors_);
    std::vector<std::string> missing;
    // Adds a line for a required clip that has too few variants, so an empty list means the
    // library covers the table.
    library_->CheckRequired(audio::kGameClips, missing);
    EXPECT_TRUE(missing.empty()) << Joined(missing);
    // Nothing shipped that the game never plays.
    for (const auto& [name, variants] : library_->All()) {
        // Searches in the opposite direction to CheckRequired. Together the two checks make the
        // set of loaded names equal to the set in kGameClips.
        const bool used = std::any_of(std::begin(audio::kGameClips), std::end(audio::kGameClips),
                                      [&](const auto& r) { return name == r.name; });
        EXPECT_TRUE(used) << name;
    }
}

TEST_F(ShippedSounds, EveryClipHasAPlausibleLengthAndLevel) {
    for (const auto& [name, variants] : library_->All()) {
        for (const RenderedClip& c : variants) {
            SCOPED_TRACE(name + "[" + std::to_string(c.variant) + "]");
            EXPECT_EQ(c.sampleRate, audio::kDefaultSampleRate);
            // The limits depend on the kind of clip. A loop must last 15 to 60 s and hold a higher
            // average level, while a one-shot may be as short as 30 ms, and its fade pulls its RMS
            // down.
            if (c.loop) {
                EXPECT_GE(c.Seconds(), 15.0);
                EXPECT_LE(c.Seconds(), 60.0);
                EXPECT_GT(Rms(c.samples), 0.05);
            } else {
                EXPECT_GE(c.Seconds(), 0.03);
                EXPECT_LE(c.Seconds(), 3.0);
                EXPECT_GT(Rms(c.samples), 0.02);
            }
            // Staying below full scale matters because EncodeWav clamps samples that go past it,
            // which would distort the sound.
            EXPECT_LT(Peak(c.samples), 0.99f);
            EXPECT_GT(Peak(c.samples), 0.2f);  // audible without turning the volume up
        }
    }
}

TEST_F(ShippedSounds, EffectsEndInSilence) {
    for (const auto& [name, variants] : library_->All()) {
        for (const RenderedClip& c : variants) {
            // A loop runs from its last sample straight into its first, so it has no need to end
            // quietly.
            if (c.loop) continue;
            // A one-shot that stops well away from zero makes an audible click, so its final
            // sample must be within 1% of full scale.
            EXPECT_LT(std::fabs(c.samples.back()), 0.01f) << name << "[" << c.variant << "]";
        }
    }
}

// Compares the jump from the last sample back to the first with the average step between
// neighbours in the same clip, so the limit adapts to how loud and bright the music is. With an
// average step of 0.01, for example, a seam of 0.02 passes and one of 0.04 fails.
TEST_F(ShippedSounds, MusicLoopsWithoutASeam) {
    for (const char* name : {"musicMenu", "musicGame"}) {
        const RenderedClip* c = library_->Find(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->loop);
        const auto& s = c->samples;
        double typical = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) typical += std::fabs(s[i] - s[i - 1]);
        // There is one step fewer than there are samples.
        typical /= s.size() - 1;
        const double seam = std::fabs(s.front() - s.back());
        EXPECT_LT(seam, 3.0 * typical) << name << ": seam " << seam << ", typical step " << typical;
        // The first few milliseconds carry the tails of the last bar, not a sudden start.
        EXPECT_GT(Rms(std::vector<float>(s.begin(), s.begin() + 64)), 0.0) << name;
    }
}

// Loads and renders the same folder again and compares the samples with no tolerance. Random state
// carried over from one render to the next would make this fail.
TEST_F(ShippedSounds, RenderTheSameEveryTime) {
    std::vector<std::string> errors;
    const ClipLibrary again = ClipLibrary::LoadDir(kSounds, errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    ASSERT_EQ(again.All().size(), library_->All().size());
    for (const auto& [name, variants] : library_->All()) {
        const auto other = again.Variants(name);
        // Must stop the test on a mismatch, because the loop below indexes other by the size of
        // variants. A name absent from the second library yields no variants and is caught here
        // too.
        ASSERT_EQ(other.size(), variants.size()) << name;
        for (std::size_t i = 0; i < variants.size(); ++i)
            EXPECT_EQ(other[i].samples, variants[i].samples) << name << "[" << i << "]";
    }
}

TEST_F(ShippedSounds, FindAndVariantsAnswerUnknownNamesWithNothing) {
    EXPECT_EQ(library_->Find("noSuchClip"), nullptr);
    EXPECT_TRUE(library_->Variants("noSuchClip").empty());
    // A variant number past the end gives null. It does not wrap round to an existing variant or
    // fall back to the first.
    EXPECT_EQ(library_->Find("booster", 99), nullptr);
    ASSERT_NE(library_->Find("booster", 1), nullptr);
    EXPECT_EQ(library_->Find("booster", 1)->variant, 1u);

    // Compares addresses, not contents: a key must lead to the same stored object as the name and
    // variant number do. A clip with several variants has keys such as booster_1, and a clip with
    // one variant uses its bare name.
    EXPECT_EQ(library_->FindKey("booster_1"), library_->Find("booster", 1));
    EXPECT_EQ(library_->FindKey("booster_0"), library_->Find("booster", 0));
    EXPECT_EQ(library_->FindKey("click"), library_->Find("click"));
    // The refused keys include a number out of range, a suffix without digits, a letter or minus
    // sign where the number belongs, a second suffix, and a suffix with no name before it.
    for (const char* bad : {"booster_9", "booster_", "booster_x", "booster_-1", "click_0_0", "_1", ""})
        EXPECT_EQ(library_->FindKey(bad), nullptr) << bad;
}

// Writes every clip as a WAV for listening. Set QUORVELLE_SYNTH_WAV_DIR to keep them.
TEST_F(ShippedSounds, EveryClipWritesAsAWav) {
    const char* keep = std::getenv("QUORVELLE_SYNTH_WAV_DIR");
    // Only the temporary folder is emptied first. A folder chosen through the environment variable
    // keeps whatever other files it holds.
    const fs::path dir = keep ? fs::path(keep) : FreshDir("wavs");
    fs::create_directories(dir);
    for (const auto& [name, variants] : library_->All()) {
        for (const RenderedClip& c : variants) {
            // The second argument says whether the clip has sibling variants, and so whether the
            // key needs a number. FindKey must then turn the key back into this very clip, which
            // also means that no two clips write to the same file.
            const std::string key = ClipLibrary::Key(c, variants.size() > 1);
            EXPECT_EQ(library_->FindKey(key), &c);
            const fs::path path = dir / (key + ".wav");
            std::string error;
            ASSERT_TRUE(audio::WriteWav(path, c.samples, c.sampleRate, error)) << error;
            // The header takes 44 bytes and each mono sample takes two, so 1000 samples make a
            // file of 2044 bytes.
            EXPECT_EQ(fs::file_size(path), 44 + 2 * c.samples.size()) << path;
        }
    }
}

TEST(Wav, HeaderAndSamplesAreLittleEndian16BitMonoPcm) {
    const std::vector<float> s = {0.0f, 0.5f, -0.5f, 2.0f, -2.0f};
    const auto bytes = audio::EncodeWav(s, 22050);
    ASSERT_EQ(bytes.size(), 44u + 10u);
    // Builds the value from the low byte upwards, so the check gives the same answer whatever the
    // byte order of the host.
    const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: of the 54 bytes here, 46 follow them.
    EXPECT_EQ(u32(4), 36 + 10);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);       // PCM
    EXPECT_EQ(u16(22), 1);       // mono
    EXPECT_EQ(u32(24), 22050);
    EXPECT_EQ(u32(28), 44100);   // bytes per second
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(u32(40), 10);
    // Data starts at byte 44, so sample i sits at 44 + 2i and offset 46 holds the 0.5. The cast
    // restores the sign that u16 drops: -16384 is read as 49152 before it.
    EXPECT_EQ(static_cast<std::int16_t>(u16(46)), 16384);
    EXPECT_EQ(static_cast<std::int16_t>(u16(48)), -16384);
    EXPECT_EQ(static_cast<std::int16_t>(u16(50)), 32767);   // clamped, not wrapped
    EXPECT_EQ(static_cast<std::int16_t>(u16(52)), -32768);
}

struct BadFile {
    // Becomes part of the generated test name, so it must be unique and hold only characters that
    // googletest allows there.
    const char* name;
    const char* text;
    std::vector<const char*> expected;  // each must appear in the errors
};

class MalformedSoundFile : public ::testing::TestWithParam<BadFile> {};

// Starts from an empty library, so the last check proves that a refused file leaves nothing
// behind. That holds even when part of it is valid, as in BadVariant, where the first variant is
// fine and the second is not.
TEST_P(MalformedSoundFile, IsRefusedWithFilePathValueAndRule) {
    const BadFile& c = GetParam();
    ClipLibrary lib;
    std::vector<std::string> errors;
    EXPECT_FALSE(lib.AddFile(c.text, "bad.json", errors));
    ASSERT_FALSE(errors.empty());
    const std::string all = Joined(errors);
    for (const char* e : c.expected) EXPECT_NE(all.find(e), std::string::npos) << "want: " << e << "\ngot:\n" << all;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // each error line must open with the file name.
    for (const auto& line : errors) EXPECT_EQ(line.rfind("bad.json: ", 0), 0u) << line;
    EXPECT_TRUE(lib.All().empty());
}

// Neighbouring string literals are joined, which wraps the given fields in a clip named hit with a
// single layer. Paths in the expected errors therefore begin with clips.hit.layers[0] or with
// clips.hit.
#define LAYER(fields) "{\"clips\": {\"hit\": {\"layers\": [{" fields "}]}}}"
// Supplies a one-bar track with a single instrument, beep, and leaves the patterns and channels to
// the caller.
#define TRACK(body)                                                                          \
    "{\"tracks\": {\"song\": {\"bars\": 1, \"instruments\": {\"beep\": {\"layers\": [{}]}}, " body "}}}"

// Some cases break several rules at once, to show that checking goes on after the first error. The
// expected durations can be worked out: TooLong adds an offset of 5, a duration of 10 and a
// release of 10 to get 25 s. ShortSequence plays one pattern of 16 steps where two bars need 32.
// TrackTooLong has 128 bars of 4 beats at 2 s a beat, which is 1024 s.
INSTANTIATE_TEST_SUITE_P(
    Rules, MalformedSoundFile,
    ::testing::Values(
        BadFile{"NotJson", "{\"clips\": {", {"bad.json: (top level): is not valid JSON"}},
        BadFile{"NotAnObject", "[1, 2]", {"(top level): [1,2] must be an object"}},
        BadFile{"UnknownTopKey", "{\"clip\": {}}", {"clip: {} is not a key of a sound file"}},
        BadFile{"UnknownLayerKey", LAYER("\"frq\": 440"),
                {"clips.hit.layers[0].frq: 440 is not a key of a layer"}},
        BadFile{"WrongType", LAYER("\"freq\": \"high\""),
                {"clips.hit.layers[0].freq: \"high\" must be a number"}},
        BadFile{"OutOfRange", LAYER("\"freq\": -3"),
                {"clips.hit.layers[0].freq: -3 must be in [1, 48000]"}},
        BadFile{"BadWave", LAYER("\"wave\": \"organ\""),
                {"clips.hit.layers[0].wave: \"organ\" must be one of square, triangle, saw, sine, noise"}},
        BadFile{"NestedFilter", LAYER("\"lowpass\": {\"cutoff\": 5, \"q\": 2}"),
                {"clips.hit.layers[0].lowpass.cutoff: 5 must be in [10, 20000]",
                 "clips.hit.layers[0].lowpass.q: 2 is not a key of a filter"}},
        BadFile{"Arpeggio", LAYER("\"arpeggio\": [0, \"up\", 99]"),
                {"clips.hit.layers[0].arpeggio[1]: \"up\" must be a number",
                 "clips.hit.layers[0].arpeggio[2]: 99 must be a number"}},
        BadFile{"FractionalSeed", LAYER("\"seed\": 1.5"),
                {"clips.hit.layers[0].seed: 1.5 must be a whole number"}},
        BadFile{"SilentLayer", LAYER("\"duration\": 0, \"release\": 0"),
                {"clips.hit.layers[0]: duration + release must be > 0"}},
        BadFile{"SeveralAtOnce", LAYER("\"freq\": 0, \"gain\": 9, \"loop\": 1"),
                {"layers[0].freq: 0 must be", "layers[0].gain: 9 must be", "layers[0].loop: 1 is not a key"}},
        BadFile{"NoLayers", "{\"clips\": {\"hit\": {\"gain\": 1}}}", {"clips.hit: needs \"layers\""}},
        BadFile{"EmptyVariants", "{\"clips\": {\"hit\": []}}", {"clips.hit: [] must have 1 to 16 variants"}},
        BadFile{"BadVariant", "{\"clips\": {\"hit\": [{\"layers\": [{}]}, 3]}}",
                {"clips.hit[1]: 3 must be an object (a clip)"}},
        BadFile{"ClipAndTrackShareAName",
                "{\"clips\": {\"song\": {\"layers\": [{}]}}, \"tracks\": {\"song\": {\"instruments\": {}, \"patterns\": {}, \"channels\": []}}}",
                {"song: the name is used twice in this file"}},
        BadFile{"BadName", "{\"clips\": {\"Hit-2\": {\"layers\": [{}]}}}", {"clips.Hit-2: a name must be lowerCamelCase"}},
        BadFile{"TooLong", LAYER("\"duration\": 10, \"release\": 10, \"offset\": 5"),
                {"clips.hit: lasts 25 s; a clip must last at most 20 s"}},
        BadFile{"BadNote", TRACK("\"patterns\": {\"p\": \"C4 Q4 . . . . . . . . . . . . . .\"}, \"channels\": []"),
                {"tracks.song.patterns.p: step 2: \"Q4\" is not a note"}},
        BadFile{"PartialBar", TRACK("\"patterns\": {\"p\": \"C4 . .\"}, \"channels\": []"),
                {"tracks.song.patterns.p: has 3 steps; a pattern must be whole bars of 16 steps"}},
        BadFile{"UnknownInstrument",
                TRACK("\"patterns\": {\"p\": \"x . . . . . . . . . . . . . . .\"}, \"channels\": [{\"instrument\": \"drum\", \"sequence\": [\"p\"]}]"),
                {"tracks.song.channels[0].instrument: \"drum\" must name one of the track's instruments"}},
        BadFile{"UnknownPattern",
                TRACK("\"patterns\": {}, \"channels\": [{\"instrument\": \"beep\", \"sequence\": [\"verse\"]}]"),
                {"tracks.song.channels[0].sequence[0]: \"verse\" must name one of the track's patterns"}},
        BadFile{"ShortSequence",
                "{\"tracks\": {\"song\": {\"bars\": 2, \"instruments\": {\"beep\": {\"layers\": [{}]}}, "
                "\"patterns\": {\"p\": \"x . . . . . . . . . . . . . . .\"}, "
                "\"channels\": [{\"instrument\": \"beep\", \"sequence\": [\"p\"]}]}}}",
                {"tracks.song.channels[0].sequence: plays 16 steps; the track is 2 bars of 16 steps = 32"}},
        BadFile{"TieAtStart",
                TRACK("\"patterns\": {\"p\": \"- . . . . . . . . . . . . . . .\"}, \"channels\": [{\"instrument\": \"beep\", \"sequence\": [\"p\"]}]"),
                {"tracks.song.channels[0].sequence: step 1: \"-\" holds nothing"}},
        BadFile{"BadBaseNote",
                "{\"tracks\": {\"song\": {\"instruments\": {\"beep\": {\"baseNote\": 440, \"layers\": [{}]}}, \"patterns\": {}, \"channels\": []}}}",
                {"tracks.song.instruments.beep.baseNote: 440 must be a note name"}},
        BadFile{"TrackTooLong",
                "{\"tracks\": {\"song\": {\"tempo\": 30, \"bars\": 128, \"instruments\": {}, \"patterns\": {}, \"channels\": []}}}",
                {"tracks.song: lasts 1024 s; a track must last at most 120 s"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Parses prefixes of the effects file, beginning with an empty one and growing by 97 bytes, which
// spreads the cuts across the file without trying every byte. A text cut before its outermost
// closing brace cannot be valid JSON.
TEST(SoundFile, EveryCutOfTheShippedEffectsIsRefusedWithoutACrash) {
    std::ifstream in(kSounds / "effects.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string full = text.str();
    // If the file failed to open, the text would be empty and the loop would pass without testing
    // anything.
    ASSERT_GT(full.size(), 1000u);
    for (std::size_t cut = 0; cut < full.size(); cut += 97) {
        std::vector<std::string> errors;
        audio::ParseSoundFile(std::string_view(full).substr(0, cut), "effects.json", errors);
        EXPECT_FALSE(errors.empty()) << "cut at " << cut;
    }
}

// The a_, b_ and c_ prefixes matter. The name clash is expected to be reported for c_twice.json,
// which needs a_good.json to be loaded first, whatever order the file system lists them in.
TEST(LoadDir, ReportsEachBadFileAndKeepsTheGoodOnes) {
    const fs::path dir = FreshDir("loaddir");
    WriteFile(dir / "a_good.json", "{\"clips\": {\"beep\": {\"layers\": [{\"duration\": 0.05}]}}}");
    WriteFile(dir / "b_broken.json", "{\"clips\": {\"boop\": {\"layers\": [{\"freq\": -1}]}}}");
    WriteFile(dir / "c_twice.json", "{\"clips\": {\"beep\": {\"layers\": [{}]}}}");
    WriteFile(dir / "notes.txt", "not a sound file");

    std::vector<std::string> errors;
    const ClipLibrary lib = ClipLibrary::LoadDir(dir, errors);
    const std::string all = Joined(errors);
    // Exactly two errors also means that notes.txt was passed over without complaint.
    EXPECT_EQ(errors.size(), 2u) << all;
    EXPECT_NE(all.find("b_broken.json: clips.boop.layers[0].freq: -1 must be in"), std::string::npos) << all;
    EXPECT_NE(all.find("c_twice.json: beep: the name is already used by a_good.json"), std::string::npos) << all;
    ASSERT_NE(lib.Find("beep"), nullptr);
    EXPECT_NEAR(lib.Find("beep")->Seconds(), 0.1, 0.001);  // 0.05 hold + 0.05 default release
    EXPECT_EQ(lib.Find("boop"), nullptr);

    std::vector<std::string> required;
    lib.CheckRequired(audio::kGameClips, required);
    EXPECT_NE(Joined(required).find("sounds: booster: has 0 variant(s); the game needs at least 2"),
              std::string::npos);
}

// FreshDir creates only the parent, so the folder below it is certain not to exist, even after
// earlier runs. Standard directory iteration throws on such a path by default, whereas LoadDir has
// to return an empty library and one error.
TEST(LoadDir, AMissingFolderIsAnErrorNotACrash) {
    std::vector<std::string> errors;
    const ClipLibrary lib = ClipLibrary::LoadDir(FreshDir("missing") / "nowhere", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot list the sound folder"), std::string::npos) << errors[0];
    EXPECT_TRUE(lib.All().empty());
}

}  // namespace
