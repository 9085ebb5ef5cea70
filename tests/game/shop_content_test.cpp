// The shop's tables: the shipped files load, every hat has its own picture, and each rule
// the loader checks refuses a table that breaks it with one line naming the place.
#include "shop/shop_tables.h"

#include "content/load.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

using nlohmann::json;

// A file that cannot be opened leaves nothing to read, and json::parse then throws, so the calling
// test fails instead of running on an empty table. The value is parsed afresh per call, so what
// one case breaks does not reach the next.
json Shipped(const char* file) {
    std::ifstream in(std::string(QUORVELLE_ASSETS "/data/") + file);
    return json::parse(in);
}

// A missing file gives an empty string and no exception, which is why the caller has to test for
// empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShopContent, ShippedTablesLoadAndEveryHatHasADistinctPicture) {
    shop::UpgradeTable upgrades;
    shop::HatTable hats;
    content::Errors errors;
    EXPECT_TRUE(content::LoadFile(QUORVELLE_ASSETS "/data", "upgrades.json", upgrades, errors));
    EXPECT_TRUE(content::LoadFile(QUORVELLE_ASSETS "/data", "hats.json", hats, errors));
    // Turns the loader's messages into failures, so a bad table shows its reason beside the bare
    // false from LoadFile.
    for (auto& e : errors) ADD_FAILURE() << e;
    // Duplicates collapse in a set, so 75 entries at the end mean nothing is shared; two equal
    // ones among 75 hats would leave 74. Pictures are compared by file content, so one drawing
    // saved under two sprite names is caught too. Names are compared in English alone.
    std::set<std::string> looks, names;
    for (const auto& h : hats.hats) {
        const std::string svg = ReadFile(QUORVELLE_ASSETS "/sprites/" + h.sprite + ".svg");
        EXPECT_FALSE(svg.empty()) << h.sprite;
        looks.insert(svg);
        names.insert(h.name.eng);
    }
    EXPECT_EQ(looks.size(), 75u) << "two hats share a picture";
    EXPECT_EQ(names.size(), 75u) << "two hats share a name";
}

struct RuleCase {
    const char* name;
    const char* file;
    std::function<void(json&)> breakIt;
    std::vector<std::string> lines;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in reports in
// place of its raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
class ShopRules : public ::testing::TestWithParam<RuleCase> {};

// Starts from the shipped table, which is expected to load without errors, so whatever is reported
// comes from the single edit made by breakIt.
TEST_P(ShopRules, RefuseTheTableNamingThePlace) {
    const RuleCase& c = GetParam();
    json j = Shipped(c.file);
    c.breakIt(j);
    content::Errors errors;
    bool ok;
    // The table type must match the file; a name other than upgrades.json is loaded as hats. The
    // file name is passed along because it begins the expected messages.
    if (std::string(c.file) == "upgrades.json") {
        shop::UpgradeTable t;
        ok = content::LoadText(c.file, j.dump(), t, errors);
    } else {
        shop::HatTable t;
        ok = content::LoadText(c.file, j.dump(), t, errors);
    }
    EXPECT_FALSE(ok);
    // Compares the whole list in order, so an extra or misplaced line fails as well as a missing
    // one.
    EXPECT_EQ(errors, c.lines);
}

// Positions in the messages count from zero, so 75 hats give the range [0, 74]. Several edits also
// leave hats without a set: writing 75 into sets[2] displaces one and erasing set 24 drops three,
// yet one line is expected, so a count or range error must not bring on further lines about
// membership. In the last case the numbers are in range: hat 0 overwrites hat 3, and both the
// repeat and the hat left out are reported. Case names become test name suffixes and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Tables, ShopRules,
    ::testing::Values(
        RuleCase{"FifteenUpgradeRows", "upgrades.json", [](json& j) { j["upgrades"].erase(14); },
                 {"upgrades.json: upgrades: has 14 entries, must have exactly 15"}},
        RuleCase{"PositiveBasicPrice", "upgrades.json", [](json& j) { j["upgrades"][3]["basicPrice"] = 0; },
                 {"upgrades.json: upgrades[3].basicPrice: 0 must be > 0"}},
        RuleCase{"PositiveGrowth", "upgrades.json", [](json& j) { j["upgrades"][4]["increasePrice"] = -5; },
                 {"upgrades.json: upgrades[4].increasePrice: -5 must be > 0"}},
        RuleCase{"PositiveRatio", "upgrades.json", [](json& j) { j["upgrades"][4]["increasePriceRatio"] = 0; },
                 {"upgrades.json: upgrades[4].increasePriceRatio: 0 must be > 0"}},
        RuleCase{"MaxLevelAtLeastOne", "upgrades.json", [](json& j) { j["upgrades"][0]["maxLevel"] = 0; },
                 {"upgrades.json: upgrades[0].maxLevel: 0 must be in [1, 1000]"}},
        RuleCase{"NamesInFourLanguages", "upgrades.json", [](json& j) { j["upgrades"][2]["name"].erase("rom"); },
                 {"upgrades.json: upgrades[2].name.rom: missing required field"}},
        RuleCase{"PuffChargesAreWholeSteps", "upgrades.json", [](json& j) { j["upgrades"][9]["increaseStatsAmount"] = 0.5; },
                 {"upgrades.json: upgrades[9].increaseStatsAmount: 0.5 must be a whole number (a count of puff charges)"}},
        RuleCase{"PercentRowsAreFractions", "upgrades.json", [](json& j) { j["upgrades"][6]["increaseStatsAmount"] = 5; },
                 {"upgrades.json: upgrades[6].increaseStatsAmount: 5 must be a fraction of at most 1 (0.05 is 5%)"}},
        RuleCase{"DistanceRowsAreMetres", "upgrades.json", [](json& j) { j["upgrades"][10]["increaseStatsAmount"] = 0.2; },
                 {"upgrades.json: upgrades[10].increaseStatsAmount: 0.2 must be at least 1 (metres)"}},
        RuleCase{"SeventyFiveHats", "hats.json", [](json& j) { j["hats"].push_back(j["hats"][0]); },
                 {"hats.json: hats: has 76 entries, must have exactly 75"}},
        RuleCase{"CardsAreZeroToTwenty", "hats.json", [](json& j) { j["hats"][10]["cardAbilityNum"] = {3, 21}; },
                 {"hats.json: hats[10].cardAbilityNum[1]: 21 must be in [0, 20]"}},
        RuleCase{"HealthBonusNotNegative", "hats.json", [](json& j) { j["hats"][5]["hpEfficient"] = -0.1; },
                 {"hats.json: hats[5].hpEfficient: -0.1 must be in [0, 5]"}},
        RuleCase{"EveryHatHasAPicture", "hats.json", [](json& j) { j["hats"][5]["sprite"] = ""; },
                 {"hats.json: hats[5].sprite: \"\" must not be empty"}},
        RuleCase{"TwentyFiveSets", "hats.json", [](json& j) { j["sets"].erase(24); },
                 {"hats.json: sets: has 24 entries, must have exactly 25"}},
        RuleCase{"ThreeHatsASet", "hats.json", [](json& j) { j["sets"][0]["hatNum"] = {0, 1}; },
                 {"hats.json: sets[0].hatNum: has 2 entries, must have exactly 3"}},
        RuleCase{"SetHatsAreHatNumbers", "hats.json", [](json& j) { j["sets"][2]["hatNum"][1] = 75; },
                 {"hats.json: sets[2].hatNum[1]: 75 must be in [0, 74]"}},
        RuleCase{"SetBonusRowIsAnUpgrade", "hats.json", [](json& j) { j["sets"][2]["hatSetBonusNum"] = 15; },
                 {"hats.json: sets[2].hatSetBonusNum: 15 must be in [0, 14]"}},
        RuleCase{"SetBonusPositive", "hats.json", [](json& j) { j["sets"][2]["hatSetBonusAmount"] = 0; },
                 {"hats.json: sets[2].hatSetBonusAmount: 0 must be > 0"}},
        // 75 places for 75 hats: a hat given twice leaves another in no set.
        RuleCase{"EachHatInExactlyOneSet", "hats.json", [](json& j) { j["sets"][1]["hatNum"][0] = 0; },
                 {"hats.json: sets[1].hatNum[0]: hat 0 already stands in set 0", "hats.json: sets: hat 3 stands in no set"}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
