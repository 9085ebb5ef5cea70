// The save string: the writer's exact text, the reader's partial-load rule, and every
// malformed input the fuzzer or a damaged cloud slot can bring.
#include "data/save_string.h"
#include "persistence_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using persistence_test::FullRecord;

namespace {

std::string Repeat(const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

// Cuts at every "%" and keeps empty pieces: "a%b%" gives "a", "b" and "". A text with n separators
// therefore has n + 1 pieces, and a piece's index is its position in the save string.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t cut = s.find('%', start);
        out.push_back(s.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) return out;
        start = cut + 1;
    }
}

// Puts "%" after each piece, the last one included, as the writer does. Joining the first 113
// pieces of a split save string thus restores it exactly, while taking all 114 would add one more
// separator. A smaller count cuts the text cleanly between two fields.
std::string Join(const std::vector<std::string>& pieces, size_t count) {
    std::string s;
    for (size_t i = 0; i < count && i < pieces.size(); ++i) s += pieces[i] + "%";
    return s;
}

TEST(SaveString, AllDefaultsReadsAsTheExample) {
    // The leading part holds positions 0 to 11. Position 10 is written as True although the record
    // has no field for it. The repeats follow as 15 levels, 75 hats, 5 items and 6 flags, 113
    // fields in all.
    const std::string expected = "0%-1%0%0%False%False%0%False%0%0%True%False%" + Repeat("0%", 15) +
                                 Repeat("False%", 75) + Repeat("0%", 5) + Repeat("False%", 6);
    EXPECT_EQ(WriteSaveString(PlayerRecord{}), expected);
    EXPECT_EQ(Split(expected).size(), 114u);  // 113 fields and the empty piece after the last "%"
}

TEST(SaveString, FullRecordRoundTrips) {
    PlayerRecord written = FullRecord();
    const std::string text = WriteSaveString(written);
    PlayerRecord read;  // defaults everywhere, so every field must be assigned
    SaveStringRead r = ReadSaveString(text, read);
    EXPECT_TRUE(r.complete) << r.error;
    // One less than the 113 written fields, because the reserved position 10 is passed over
    // without being counted.
    EXPECT_EQ(r.fieldsRead, 112);
    EXPECT_TRUE(read.SameAs(written));
    EXPECT_EQ(WriteSaveString(read), text);
}

TEST(SaveString, FloatingValuesKeepEveryBitThatMatters) {
    // Chosen for the edges of the type: negative zero, the smallest subnormal, the maximum and the
    // non-finite values. 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself is
    // already rounded to 16777216 before it is written.
    const float floats[] = {0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(), 16777217.0f, 5000.0005f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The same edges for a double; 9007199254740993 is 2^53 + 1 and rounds to 9007199254740992 in
    // the literal.
    const double doubles[] = {0.1, -0.0, 5e-324, 1.7976931348623157e308, 9007199254740993.0,
                              std::numeric_limits<double>::quiet_NaN()};
    for (float f : floats) {
        PlayerRecord w;
        w.farthestDistance = f;
        // The negated value goes through a second field, so each sample is tested with both signs.
        w.sumOfPlayTime = -f;
        PlayerRecord r;
        ASSERT_TRUE(ReadSaveString(WriteSaveString(w), r).complete) << f;
        // NaN is unequal to itself under ==, so this holds for the NaN samples only because SameAs
        // compares in another way.
        EXPECT_TRUE(r.SameAs(w)) << f;
    }
    for (double d : doubles) {
        PlayerRecord w;
        w.currentGold = d;
        PlayerRecord r;
        ASSERT_TRUE(ReadSaveString(WriteSaveString(w), r).complete) << d;
        EXPECT_TRUE(r.SameAs(w)) << d;
    }
}

TEST(SaveString, ReservedPositionTenIsIgnored) {
    std::vector<std::string> pieces = Split(WriteSaveString(FullRecord()));
    for (const char* reserved : {"False", "", "garbage", "True"}) {
        pieces[10] = reserved;
        PlayerRecord r;
        // 113 pieces leave out the empty one after the final "%", so the replaced field is the
        // only difference from a good text.
        EXPECT_TRUE(ReadSaveString(Join(pieces, 113), r).complete) << reserved;
        EXPECT_TRUE(r.SameAs(FullRecord())) << reserved;
    }
}

TEST(SaveString, CutAfterPosition50LoadsUpToHat23AndKeepsTheRest) {
    const PlayerRecord full = FullRecord();
    const std::string cut = Join(Split(WriteSaveString(full)), 51);  // positions 0..50
    PlayerRecord r;  // defaults stand for "what the record held before"
    SaveStringRead read = ReadSaveString(cut, r);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.fieldsRead, 50);  // 0..50 without the reserved position
    // Hats start at position 27, so position 50 is hat 23 and the first missing one, 51, is hat
    // 24. The error has to name the field where reading stopped.
    EXPECT_NE(read.error.find("position 51 (getNormalHat[24])"), std::string::npos) << read.error;

    // Starts from defaults and copies only what lies before the cut. The remaining hats, items and
    // flags must still be what they were before the read.
    PlayerRecord expected;
    expected.currentGold = full.currentGold;
    expected.wearHatNumber = full.wearHatNumber;
    expected.farthestDistance = full.farthestDistance;
    expected.gateLevel = full.gateLevel;
    expected.bgmOff = full.bgmOff;
    expected.sfxOff = full.sfxOff;
    expected.supplyAdsLeftTime = full.supplyAdsLeftTime;
    expected.facebookReward = full.facebookReward;
    expected.sumOfPlayTime = full.sumOfPlayTime;
    expected.playNumber = full.playNumber;
    expected.reviewPanelOpen = full.reviewPanelOpen;
    expected.upgradeLevel = full.upgradeLevel;
    for (size_t i = 0; i <= 23; ++i) expected.getNormalHat[i] = full.getNormalHat[i];
    EXPECT_TRUE(r.SameAs(expected));
}

TEST(SaveString, EmptyTextChangesNothing) {
    // Begins with a full record instead of defaults, so a reader that cleared the record before
    // failing would be noticed.
    PlayerRecord r = FullRecord();
    SaveStringRead read = ReadSaveString("", r);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.error, "load error");
    EXPECT_TRUE(r.SameAs(FullRecord()));
}

// Inputs that broke readers of this kind of format, or that the fuzzer brought: where the
// reading stops (fields assigned) and that nothing else happens.
struct BadText {
    const char* what;
    std::string text;
    // Counts assigned fields, not positions. Up to position 9 a bad field at p gives p; after the
    // reserved position 10 it gives p - 1, so a bad position 27 stops at 26.
    int fieldsRead;
};

std::vector<BadText> BadTexts() {
    const std::string good = WriteSaveString(FullRecord());
    const std::vector<std::string> p = Split(good);
    // Builds a good text with one position replaced. A value that contains "%" also moves
    // everything after it: putting "%" at position 2 leaves that field empty and pushes the
    // following ones along, so reading stops after 2 fields.
    auto with = [&](size_t pos, const std::string& v) {
        std::vector<std::string> q = p;
        q[pos] = v;
        return Join(q, 113);
    };
    // Several values sit just past a limit: 2147483648 is one above the largest int, -2147483649
    // one below the smallest, and 3.5e38 exceeds the float maximum of about 3.4e38. Others, such
    // as "inf" and "0x10", are forms that C's strtod would accept but this format does not. The
    // NUL case passes an explicit length of 2; without it the literal would end at the NUL and
    // leave a valid "7".
    return {
        {"no separator at all", "12345", 1},
        {"only separators", Repeat("%", 200), 0},
        {"one field too few", Join(p, 112), 111},
        {"field cut in the middle", good.substr(0, good.size() - 3), 111},
        {"doubled separator", with(2, "%"), 2},
        {"extra fields after the last", good + "1%2%3%", 112},
        {"gold too large for a double", with(0, "1e400"), 0},
        {"distance too large for a float", with(2, "3.5e38"), 2},
        {"int beyond 32 bits", with(1, "2147483648"), 1},
        {"int below 32 bits", with(3, "-2147483649"), 3},
        {"int with a fraction", with(9, "1.5"), 9},
        {"plus sign", with(1, "+5"), 1},
        {"leading space", with(1, " 5"), 1},
        {"hex", with(2, "0x10"), 2},
        {"lower-case inf", with(2, "inf"), 2},
        {"lower-case nan", with(0, "nan"), 0},
        {"nan with payload", with(0, "nan(0x1)"), 0},
        {"bool spelled out", with(4, "yes"), 4},
        {"bool as a digit", with(5, "1"), 5},
        {"non-ASCII digit", with(1, "\xd9\xa3"), 1},
        {"UTF-8 in a bool", with(27, "Tru\xc3\xa9"), 26},
        {"NUL byte", with(12, std::string("7\0", 2)), 11},
        {"huge run of digits", with(3, std::string(5000, '9')), 3},
    };
}

TEST(SaveString, MalformedTextsStopAtTheBadFieldWithoutHarm) {
    for (const BadText& c : BadTexts()) {
        PlayerRecord r;
        SaveStringRead read = ReadSaveString(c.text, r);
        EXPECT_EQ(read.fieldsRead, c.fieldsRead) << c.what << ": " << read.error;
        // The text with extra fields at the end has all 112 assigned, so it is left out of the
        // demand for an error.
        if (c.fieldsRead < 112) {
            EXPECT_FALSE(read.error.empty()) << c.what;
        }
        // The error names the place and never carries raw bytes into the log.
        for (char ch : read.error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.what;
        // Whatever was assigned is a record that writes and reads back as itself.
        PlayerRecord again;
        // Even a half-filled record must be one the writer can turn into a complete text, since
        // the next save would write it out.
        ASSERT_TRUE(ReadSaveString(WriteSaveString(r), again).complete) << c.what;
        EXPECT_TRUE(again.SameAs(r)) << c.what;
    }
}

TEST(SaveString, NonFiniteTextsOfTheWriterReadBack) {
    std::vector<std::string> p = Split(WriteSaveString(PlayerRecord{}));
    // Position 0 is a double and positions 2 and 6 are floats, so both number types meet a
    // non-finite text.
    p[0] = "NaN";
    p[2] = "Infinity";
    p[6] = "-Infinity";
    PlayerRecord r;
    ASSERT_TRUE(ReadSaveString(Join(p, 113), r).complete);
    EXPECT_TRUE(std::isnan(r.currentGold));
    EXPECT_EQ(r.farthestDistance, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.supplyAdsLeftTime, -std::numeric_limits<float>::infinity());
}

TEST(SaveString, BooleansReadWithoutRegardToCase) {
    std::vector<std::string> p = Split(WriteSaveString(PlayerRecord{}));
    p[4] = "true";
    p[5] = "TRUE";
    PlayerRecord r;
    ASSERT_TRUE(ReadSaveString(Join(p, 113), r).complete);
    EXPECT_TRUE(r.bgmOff);
    EXPECT_TRUE(r.sfxOff);
}

TEST(CloudPayload, OnlySmallAsciiTextsDecode) {
    const std::string text = WriteSaveString(FullRecord());
    // An optional compares equal to a string only when it holds one, so this also fails if the
    // payload is refused.
    EXPECT_EQ(DecodeCloudPayload(EncodeCloudPayload(text)), text);
    EXPECT_EQ(DecodeCloudPayload({}), std::string());

    std::string why;
    // The accented letter is the two bytes c3 a9, both outside ASCII. The encoder lets them
    // through; the decoder is the side that refuses them.
    std::vector<uint8_t> accented = EncodeCloudPayload("0%\xc3\xa9%");
    EXPECT_FALSE(DecodeCloudPayload(accented, &why));
    EXPECT_NE(why.find("not ASCII"), std::string::npos);

    // The cap is inclusive: a payload of exactly this many bytes decodes and one more byte is
    // refused. The contents are no usable save string, which shows that decoding checks only size
    // and characters and leaves the fields to ReadSaveString.
    std::vector<uint8_t> atCap(kMaxCloudPayloadBytes, '0');
    EXPECT_TRUE(DecodeCloudPayload(atCap));
    atCap.push_back('0');
    EXPECT_FALSE(DecodeCloudPayload(atCap, &why));
    EXPECT_NE(why.find("larger"), std::string::npos);
}

// Every seed of the save-string fuzzers and every input they ever crashed on stays a test.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    // The overloads that take an error code do not throw. A missing directory gives an empty list,
    // and an error on the way ends the walk with what was found so far.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().filename() != "README.md") files.push_back(it->path());
    // Directory order is unspecified; sorting makes each run go through the files in the same
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode, so that no platform translates line ends and the bytes replayed are those in
    // the file.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SaveStringFuzzReplay, SeedsAndRegressionsReadBackAsThemselves) {
    const std::filesystem::path repo = std::filesystem::path(QUORVELLE_TEST_DATA) / ".." / "..";
    std::vector<std::filesystem::path> files;
    for (const char* name : {"savestring", "cloudpayload"}) {
        for (const auto& f : FilesIn(repo / "fuzz" / "corpus" / name)) files.push_back(f);
        for (const auto& f : FilesIn(repo / "tests" / "data" / "fuzz-regressions" / name)) files.push_back(f);
    }
    // A missing directory only yields an empty list, so without this check the loop could run over
    // nothing and the test would still pass.
    ASSERT_GE(files.size(), 8u) << "seed corpus missing under " << repo / "fuzz" / "corpus";
    int complete = 0;
    for (const auto& f : files) {
        const std::string bytes = ReadAll(f);
        PlayerRecord r;
        std::optional<std::string> text = DecodeCloudPayload(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // When the bytes do not decode as a payload they go to the reader as they are, so inputs
        // the decoder refuses still exercise the parser.
        complete += ReadSaveString(text ? *text : bytes, r).complete ? 1 : 0;
        PlayerRecord again;
        ASSERT_TRUE(ReadSaveString(WriteSaveString(r), again).complete) << f;
        EXPECT_TRUE(again.SameAs(r)) << f;
    }
    EXPECT_GE(complete, 2);  // the corpus starts from whole strings, so mutations reach every field
}

} // namespace
