// Every rule and every refusal names file, path, value and rule in one line.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content/load.h"
#include "content/sample_tables.h"

namespace {

// One row of the tables below: a snippet and the full list of lines it must produce. The name
// becomes part of the test's name, so it has to be unique within its group and use only letters,
// digits and underscores.
struct ProblemCase {
  const char* name;
  std::string json;
  std::vector<std::string> lines;  // empty: the snippet loads
};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a failing row;
// without it the parameter would be shown as raw bytes.
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the base class; it gives the four groups below a common suite, so they all run
// through the same test body.
class ContentProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ContentProblems, ReportsExactlyTheseLines) {
  const ProblemCase& c = GetParam();
  // A fresh Probe for each row means that fields the snippet leaves out hold their struct
  // defaults, and no row depends on another.
  sample::Probe probe;
  content::Errors errors;
  const bool ok = content::LoadText("probe.json", c.json, probe, errors);
  // Compares the whole list, so an extra line, a missing line or a different order fails as surely
  // as a changed word.
  EXPECT_EQ(errors, c.lines);
  // Ties the result to the list: a row with no lines must load, and a row with lines must not.
  EXPECT_EQ(ok, c.lines.empty());
}

std::string CaseName(const ::testing::TestParamInfo<ProblemCase>& param) { return param.param.name; }

// The names stand in the order of the Name calls in Describe for Family, because the message lists
// them that way. Adding or moving a family there means changing this text too.
const std::string kFamilies = R"("rifle", "dog", "rider", "giant")";

// Breaks rules on values that already have the right type. In AscendingIsStrict, [1, 3, 3, 2]
// gives two lines, as each entry is compared with the one just before it: 3 is not above 3, and 2
// is not above 3. EachOverOptionals passes over the null and still reports index 2.
// StructCheckSkippedAfterFieldProblem has two rates and one threshold, which would fail the struct
// check as well, but the bad rate stops it from running. IndexWithinTemplates names the startSquad
// key, while StructCheck can only point at the root.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContentProblems,
    ::testing::Values(
        ProblemCase{"RangeAbove", R"({"count": 11})", {"probe.json: count: 11 must be in [0, 10]"}},
        ProblemCase{"RangeBelow", R"({"count": -1})", {"probe.json: count: -1 must be in [0, 10]"}},
        ProblemCase{"Positive", R"({"rate": 0})", {"probe.json: rate: 0 must be > 0"}},
        ProblemCase{"NonNegative", R"({"offset": -0.5})", {"probe.json: offset: -0.5 must be >= 0"}},
        ProblemCase{"OneOfNames", R"({"mode": "medium"})", {R"(probe.json: mode: "medium" must be one of "easy", "hard")"}},
        ProblemCase{"OneOfNumbers", R"({"bonus": 3})", {"probe.json: bonus: 3 must be one of 1, 2, 4"}},
        ProblemCase{"MinSize", R"({"distances": [5]})", {"probe.json: distances: has 1 entry, must have at least 2"}},
        ProblemCase{"MaxSize", R"({"distances": [1, 2, 3, 4, 5]})",
                    {"probe.json: distances: has 5 entries, must have at most 4"}},
        ProblemCase{"AscendingIsStrict", R"({"distances": [1, 3, 3, 2]})",
                    {"probe.json: distances[2]: 3 must be greater than the previous entry (3)",
                     "probe.json: distances[3]: 2 must be greater than the previous entry (3)"}},
        ProblemCase{"EachPositive", R"({"distances": [-1, 2]})", {"probe.json: distances[0]: -1 must be > 0"}},
        ProblemCase{"FixedLength", R"({"triple": [1, 2]})", {"probe.json: triple: has 2 entries, must have exactly 3"}},
        ProblemCase{"EachRangeInArray", R"({"triple": [1, 2, 10]})", {"probe.json: triple[2]: 10 must be in [0, 9]"}},
        ProblemCase{"EachOverMapValues", R"({"prices": {"cap": -5, "//": "gold per hat"}})",
                    {"probe.json: prices.cap: -5 must be >= 0"}},
        ProblemCase{"EachSizeOfRows", R"({"grid": [[1, 2], [3]]})",
                    {"probe.json: grid[1]: has 1 entry, must have exactly 2"}},
        ProblemCase{"EachNests", R"({"grid": [[1, 2], [3, 100]]})", {"probe.json: grid[1][1]: 100 must be in [0, 99]"}},
        ProblemCase{"EachOverOptionals", R"({"gaps": [0.5, null, -1]})", {"probe.json: gaps[2]: -1 must be >= 0"}},
        ProblemCase{"TextNotEmpty", R"({"title": {"eng": "Go", "kor": "", "rom": "Du", "chs": "走"}})",
                    {R"(probe.json: title.kor: "" must not be empty)"}},
        ProblemCase{"FieldCheck", R"({"even": 3})", {"probe.json: even: 3 must be even"}},
        ProblemCase{"StructCheck", R"({"rates": [1, 2], "thresholds": [0, 10]})",
                    {"probe.json: (root): thresholds must have one entry more than rates (2 rates, 2 thresholds)"}},
        ProblemCase{"StructCheckPasses", R"({"rates": [1, 2], "thresholds": [0, 10, 20]})", {}},
        ProblemCase{"StructCheckSkippedAfterFieldProblem", R"({"rates": [1, -2], "thresholds": [0]})",
                    {"probe.json: rates[1]: -2 must be > 0"}},
        ProblemCase{"IndexWithinTemplates", R"({"startSquad": 1, "squads": [{"name": "a"}]})",
                    {"probe.json: startSquad: 1 must name one of the 1 squads"}},
        ProblemCase{"NestedPath",
                    R"({"squads": [{"name": "a"}, {"name": "b"},
                                   {"name": "c", "armor": [{"amount": 0}]}]})",
                    {"probe.json: squads[2].armor[0].amount: 0 must be > 0"}},
        ProblemCase{"NestedMaxSize",
                    R"({"squads": [{"name": "a", "armor": [{"amount": 1}, {"amount": 1}, {"amount": 1}, {"amount": 1}]}]})",
                    {"probe.json: squads[0].armor: has 4 entries, must have at most 3"}},
        ProblemCase{"NestedNotEmpty", R"({"squads": [{"name": ""}]})", {R"(probe.json: squads[0].name: "" must not be empty)"}}),
    CaseName);

// Covers which keys an object may hold. A near miss such as "cuont" gets a suggestion, while
// "weight" is close to nothing and gets the list of known keys. A key that is not a plain word,
// such as "gold cap" or "//", is written in brackets and quotes in the path. Comment keys are
// ignored at the root and in nested objects, but their value must be text. A key written twice is
// a problem in itself, even when both values would bind, so neither silently wins.
INSTANTIATE_TEST_SUITE_P(
    Keys, ContentProblems,
    ::testing::Values(
        ProblemCase{"TypoSuggestsTheField", R"({"cuont": 1})", {R"(probe.json: cuont: unknown key, did you mean "count"?)"}},
        ProblemCase{"UnknownListsTheFields", R"({"squads": [{"name": "a", "armor": [{"amount": 1, "weight": 2}]}]})",
                    {"probe.json: squads[0].armor[0].weight: unknown key (known keys: amount, layer)"}},
        ProblemCase{"UnknownQuotedKey", R"({"squads": [{"name": "a", "armor": [{"amount": 1, "gold cap": 1}]}]})",
                    {R"(probe.json: squads[0].armor[0]["gold cap"]: unknown key (known keys: amount, layer))"}},
        ProblemCase{"MissingRequired", R"({"squads": [{"family": "dog"}]})",
                    {"probe.json: squads[0].name: missing required field"}},
        ProblemCase{"TextNeedsAllFourLanguages", R"({"title": {"eng": "Go", "kor": "가", "rom": "Du"}})",
                    {"probe.json: title.chs: missing required field"}},
        ProblemCase{"CommentsAreIgnored",
                    R"({"//": "intent", "_comment": "more", "squads": [{"//": "the first", "name": "a"}]})", {}},
        ProblemCase{"CommentMustBeText", R"({"//": 5})",
                    {R"(probe.json: ["//"]: must be a string (it is a comment key), not 5)"}},
        ProblemCase{"DuplicateKey", R"({"count": 1, "squads": [{"name": "a", "name": "b"}]})",
                    {"probe.json: squads[0].name: duplicate key"}}),
    CaseName);

// Covers values of the wrong kind or size. An int field refuses 3.0 although it is whole, and 1e10
// is reported as out of range instead. The 20-digit value for big exceeds even an unsigned 64-bit
// integer, so it is shown as the floating-point 1e+20. 1e39 fits a double but not a float, while
// -1e400 fits neither and is quoted as written. EnumGivenNumber shows that an enum is read by name
// only. LongStringsAreCut keeps 47 characters and adds three dots, 50 in all.
INSTANTIATE_TEST_SUITE_P(
    Types, ContentProblems,
    ::testing::Values(
        ProblemCase{"RootMustBeAnObject", "[1, 2]", {"probe.json: (root): must be an object, not an array"}},
        ProblemCase{"BoolIsNotANumber", R"({"enabled": 1})", {"probe.json: enabled: must be true or false, not 1"}},
        ProblemCase{"IntGivenText", R"({"count": "five"})", {R"(probe.json: count: must be an integer, not "five")"}},
        ProblemCase{"IntGivenFloat", R"({"count": 3.0})",
                    {"probe.json: count: 3.0 must be an integer (written without a decimal point or exponent)"}},
        ProblemCase{"IntGivenHugeFloat", R"({"count": 1e10})",
                    {"probe.json: count: 10000000000.0 is out of range for int32 (-2147483648 to 2147483647)"}},
        ProblemCase{"IntOutOfRange", R"({"count": 3000000000})",
                    {"probe.json: count: 3000000000 is out of range for int32 (-2147483648 to 2147483647)"}},
        ProblemCase{"Int64BeyondRange", R"({"big": 99999999999999999999})",
                    {"probe.json: big: 1e+20 is out of range for int64 (-9223372036854775808 to 9223372036854775807)"}},
        ProblemCase{"UnsignedGivenNegative", R"({"price": -1})",
                    {"probe.json: price: -1 is out of range for uint32 (0 to 4294967295)"}},
        ProblemCase{"SmallIntOutOfRange", R"({"squads": [{"name": "a", "armor": [{"amount": 1, "layer": 256}]}]})",
                    {"probe.json: squads[0].armor[0].layer: 256 is out of range for uint8 (0 to 255)"}},
        ProblemCase{"FloatGivenInteger", R"({"rate": 2, "offset": 3})", {}},
        ProblemCase{"FloatOutOfRange", R"({"rate": 1e39})", {"probe.json: rate: 1e+39 is out of range for float"}},
        ProblemCase{"NumberOverflow", R"({"squads": [{"name": "a", "muzzle": [1, -1e400]}]})",
                    {"probe.json: squads[0].muzzle[1]: -1e400 is too large a number"}},
        ProblemCase{"NumberGivenNaNText", R"({"offset": "NaN"})", {R"(probe.json: offset: must be a number, not "NaN")"}},
        ProblemCase{"StringGivenNumber", R"({"mode": 1})", {"probe.json: mode: must be a string, not 1"}},
        ProblemCase{"VectorGivenObject", R"({"distances": {"a": 1}})",
                    {"probe.json: distances: must be an array, not an object"}},
        ProblemCase{"EveryBadElementIsReported", R"({"distances": [1, "x", null, 4]})",
                    {R"(probe.json: distances[1]: must be a number, not "x")",
                     "probe.json: distances[2]: must be a number, not null"}},
        ProblemCase{"ArrayTooDeep", R"({"grid": [[[1]]]})", {"probe.json: grid[0][0]: must be an integer, not an array"}},
        ProblemCase{"MapGivenArray", R"({"prices": [1]})", {"probe.json: prices: must be an object, not an array"}},
        ProblemCase{"MapValueType", R"({"prices": {"gold cap": "x"}})",
                    {R"(probe.json: prices["gold cap"]: must be an integer, not "x")"}},
        ProblemCase{"TextGivenString", R"({"title": "Go"})", {R"(probe.json: title: must be an object, not "Go")"}},
        ProblemCase{"StructGivenNull", R"({"squads": [null]})", {"probe.json: squads[0]: must be an object, not null"}},
        ProblemCase{"EnumUnknownName", R"({"families": ["dog", "cat"]})",
                    {R"(probe.json: families[1]: "cat" must be one of )" + kFamilies}},
        ProblemCase{"EnumGivenNumber", R"({"squads": [{"name": "a", "family": 2}]})",
                    {"probe.json: squads[0].family: must be one of " + kFamilies + ", not 2"}},
        ProblemCase{"Vec2Length", R"({"squads": [{"name": "a", "muzzle": [1, 2, 3]}]})",
                    {"probe.json: squads[0].muzzle: has 3 entries, must be [x, y]"}},
        ProblemCase{"Vec3Type", R"({"squads": [{"name": "a", "spawnPoint": "11,2,0"}]})",
                    {R"(probe.json: squads[0].spawnPoint: must be an array [x, y, z], not "11,2,0")"}},
        ProblemCase{"VecElementType", R"({"squads": [{"name": "a", "muzzle": [1, "2"]}]})",
                    {R"(probe.json: squads[0].muzzle[1]: must be a number, not "2")"}},
        ProblemCase{"LongStringsAreCut", R"({"mode": ")" + std::string(100, 'x') + R"("})",
                    {"probe.json: mode: \"" + std::string(47, 'x') + "...\" must be one of \"easy\", \"hard\""}}),
    CaseName);

// Covers text that is not JSON. Columns count from 1 and point at the character that could not be
// read: in the TrailingComma text the closing brace is the 13th. Several snippets are ordinary
// literals, not raw strings, because they need real newline, 0xFF and 0x01 bytes. Those last two
// must come back escaped, so that a problem stays one printable line of UTF-8. Text made only of
// blanks is treated as an empty file, not as a parse error.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ContentProblems,
    ::testing::Values(
        ProblemCase{"Empty", "", {"probe.json: file is empty"}},
        ProblemCase{"OnlyBlanks", " \n\t ", {"probe.json: file is empty"}},
        ProblemCase{"TrailingComma", "{\"count\": 1,}",
                    {"probe.json: parse error at line 1, column 13: syntax error while parsing object key - "
                     "unexpected '}'; expected string literal"}},
        ProblemCase{"NaNLiteral", "{\"rate\": NaN}",
                    {"probe.json: parse error at line 1, column 10: syntax error while parsing value - "
                     "invalid literal; last read: '\"rate\": N'"}},
        ProblemCase{"TrailingGarbage", "{} {}",
                    {"probe.json: parse error at line 1, column 4: syntax error while parsing value - "
                     "unexpected '{'; expected end of input"}},
        ProblemCase{"InvalidUtf8IsEscaped", "{\"mode\": \"\xff\"}",
                    {"probe.json: parse error at line 1, column 11: syntax error while parsing value - "
                     "invalid string: ill-formed UTF-8 byte; last read: '\"\\xFF'"}},
        ProblemCase{"ControlCharacterIsEscaped", "{\"mode\": \"a\x01\"}",
                    {"probe.json: parse error at line 1, column 12: syntax error while parsing value - "
                     "invalid string: control character U+0001 (SOH) must be escaped to \\u0001; last read: "
                     "'\"a<U+0001>'"}}),
    CaseName);

TEST(ContentLimits, NestingIsCappedWithoutBuildingTheRest) {
  // The brackets balance, so this is well-formed JSON and the depth is what stops it. An unlimited
  // recursive reader could run out of stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  sample::Probe probe;
  content::Errors errors;
  EXPECT_FALSE(content::LoadText("probe.json", deep, probe, errors));
  // Fatal, because the next lines read errors[0]. It also shows that the cap gives one problem,
  // not one for each level beyond it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nested deeper than 64 levels"), std::string::npos) << errors[0];
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // full path is too long to spell out.
  EXPECT_EQ(errors[0].rfind("probe.json: [0][0]", 0), 0u) << errors[0];
}

// With 500 bad entries, 200 are shown and the last line counts the other 300. That number has to
// change together with kShownProblems.
TEST(ContentLimits, ProblemsPastTheCapAreCounted) {
  std::string text = R"({"distances": [)";
  // The comma goes before each entry but the first; a trailing one would give a single parse error
  // instead of 500 type problems.
  for (int i = 0; i < 500; ++i) text += (i ? ",\"x\"" : "\"x\"");
  text += "]}";
  sample::Probe probe;
  content::Errors errors;
  EXPECT_FALSE(content::LoadText("probe.json", text, probe, errors));
  ASSERT_EQ(errors.size(), content::Sink::kShownProblems + 1);
  EXPECT_EQ(errors.back(), "probe.json: 300 more problems not shown");
}

// A type of its own keeps the throwing check out of Probe, which the other tests share.
struct Fragile {
  int v = 0;
};
void Describe(content::Schema<Fragile>& s) {
  // Returns text for a problem and an empty string for none. The exception is a third way out,
  // taken here for values above 1.
  s.Field("v", &Fragile::v).Check([](int v) -> std::string {
    if (v > 1) throw std::runtime_error("a check gave up");
    return "";
  });
}

// The exception must not leave LoadText: it becomes a false result and one line that carries its
// message. The line names the file but not the field v.
TEST(ContentLimits, AnExceptionInACheckBecomesAProblem) {
  Fragile f;
  content::Errors errors;
  EXPECT_FALSE(content::LoadText("fragile.json", R"({"v": 2})", f, errors));
  EXPECT_EQ(errors, (content::Errors{"fragile.json: could not be loaded: a check gave up"}));
}

}  // namespace
