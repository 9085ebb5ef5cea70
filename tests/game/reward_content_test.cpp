// The shipped reward tables name sprites that exist, and every rule of their loader refuses
// a table that breaks it with a line naming the entry.
#include "content/registry.h"
#include "rewards/reward_content.h"
#include "scene/tables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using nlohmann::json;

namespace {
// Returns the whole file as text. A file that cannot be opened gives an empty string, which
// json::parse then refuses by throwing, so a wrong name fails the test instead of passing
// unnoticed.
std::string Read(const std::string& file) {
    std::ifstream in(std::string(QUORVELLE_ASSETS "/data/") + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks only that a file of that name is present, through stat returning 0, not that its drawing
// is valid. Names come without folder or extension.
bool SpriteExists(const std::string& name) {
    struct stat st {};
    return stat((std::string(QUORVELLE_ASSETS "/sprites/") + name + ".svg").c_str(), &st) == 0;
}
} // namespace

TEST(RewardContent, EveryPictureTheTablesNameIsDrawn) {
    scene::Content c;
    content::Errors errors;
    // Stops here when the tables do not load, because the names gathered below would otherwise
    // come from half-filled content.
    ASSERT_TRUE(scene::LoadContent(QUORVELLE_ASSETS "/data", c, errors));
    std::vector<std::string> names(c.boxcards.cardBG.begin(), c.boxcards.cardBG.end());
    names.insert(names.end(), c.boxcards.goldSprite.begin(), c.boxcards.goldSprite.end());
    names.push_back(c.boxcards.closedBox);
    for (const auto& i : c.boxcards.items) names.push_back(i.sprite);
    names.push_back(c.supply.sprite);
    for (const auto& p : c.supply.promotions) names.push_back(p.sprite);
    for (const auto& s : c.tutorial.steps) names.push_back(s.picture);
    // These two names are written out here and not read from a table, so renaming either picture
    // means changing this line as well.
    names.insert(names.end(), {"prize_hat", "prize_hat_gold"});
    // An expectation per name, not an assertion, so one run lists every missing picture.
    for (const auto& n : names) EXPECT_TRUE(SpriteExists(n)) << n;
}

// One way to break a shipped table: the edit changes the parsed document in place, and expected is
// text that must turn up among the reported problems.
struct BadReward {
    const char* name;
    const char* file;
    std::function<void(json&)> edit;
    const char* expected;  // a part of the problem line
};
class RewardRule : public ::testing::TestWithParam<BadReward> {};

// Each case starts from the shipped file, which the test above proves loads, so the single edit is
// the only reason for a refusal. The edited document is turned back into text and goes through the
// same LoadText as any table.
TEST_P(RewardRule, IsRefusedWithALineNamingTheEntry) {
    const BadReward& c = GetParam();
    json doc = json::parse(Read(c.file));
    c.edit(doc);
    content::Errors errors;
    bool ok = false;
    const std::string text = doc.dump();
    const std::string file = c.file;
    // LoadText needs the table type at compile time, so the file name picks it. The last branch
    // takes any other name as the tutorial table; a case for a new file needs its own branch
    // before it.
    if (file == "boxcards.json") {
        rewards::BoxcardTable t;
        ok = content::LoadText(c.file, text, t, errors);
    } else if (file == "supply.json") {
        rewards::SupplyTable t;
        ok = content::LoadText(c.file, text, t, errors);
    } else {
        rewards::TutorialTable t;
        ok = content::LoadText(c.file, text, t, errors);
    }
    EXPECT_FALSE(ok);
    // The problems are joined before searching, so the expected text may stand in any of the
    // lines, and a failure prints them all.
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
}

// Values sit just outside their limits where a range is tested: 39 against [1, 38] for normal
// hats, 76 against [39, 75] for gold ones. NoRoomForHats works only while the shipped
// goldProbability is above 0.3, since 0.7 must push the sum past 1. The name of each case becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, RewardRule,
    ::testing::Values(
        BadReward{"SevenHatBounds", "boxcards.json", [](json& d) { d["hatValueBoundary"].erase(7); }, "hatValueBoundary"},
        BadReward{"NormalBoundIntoGoldHats", "boxcards.json", [](json& d) { d["hatValueBoundary"][7] = 39; },
                  "hatValueBoundary[7]: 39 must be in [1, 38]"},
        BadReward{"GoldBoundPastTheTable", "boxcards.json", [](json& d) { d["goldHatValueBoundary"][6] = 76; },
                  "goldHatValueBoundary[6]: 76 must be in [39, 75]"},
        BadReward{"GoldBoundWithNoGoldHat", "boxcards.json", [](json& d) { d["goldHatValueBoundary"][0] = 38; },
                  "goldHatValueBoundary[0]: 38"},
        BadReward{"BoundsFalling", "boxcards.json", [](json& d) { d["hatValueBoundary"][3] = 5; },
                  "hatValueBoundary[3]: 5 must not be below the bound of the gate level before"},
        BadReward{"NoRoomForHats", "boxcards.json", [](json& d) { d["consumableItemProbability"] = 0.7; },
                  "consumableItemProbability: 0.7 plus goldProbability must not exceed 1"},
        BadReward{"ProbabilityAboveOne", "boxcards.json", [](json& d) { d["goldProbability"] = 1.5; }, "goldProbability"},
        BadReward{"TwoGoldPictures", "boxcards.json", [](json& d) { d["goldSprite"].erase(2); }, "goldSprite"},
        BadReward{"SlowFlip", "boxcards.json", [](json& d) { d["rotationSpeed"] = 4; }, "rotationSpeed: 4"},
        BadReward{"ItemsOutOfOrder", "boxcards.json", [](json& d) { std::swap(d["items"][0], d["items"][1]); },
                  "items[0].kind: \"moreGold\" must be \"headStart\""},
        BadReward{"FourItems", "boxcards.json", [](json& d) { d["items"].erase(4); }, "items"},
        BadReward{"ItemNameInThreeLanguages", "boxcards.json", [](json& d) { d["items"][2]["name"].erase("rom"); },
                  "items[2].name.rom"},
        BadReward{"PlainHttpStorePage", "supply.json",
                  [](json& d) { d["promotions"][1]["url"] = "http://example.com/game"; },
                  "promotions[1].url: \"http://example.com/game\" must be an https:// address"},
        BadReward{"FourPromotions", "supply.json", [](json& d) { d["promotions"].erase(4); }, "promotions"},
        BadReward{"NoInterval", "supply.json", [](json& d) { d["supplyAdsWaitTime"] = 0; }, "supplyAdsWaitTime: 0"},
        BadReward{"EightSteps", "tutorial.json", [](json& d) { d["steps"].erase(8); }, "steps"},
        BadReward{"StepsSwapped", "tutorial.json", [](json& d) { std::swap(d["steps"][1], d["steps"][2]); },
                  "steps[1].step: \"eat\" must be \"rise\""},
        BadReward{"StepSevenWithOneText", "tutorial.json", [](json& d) { d["steps"][7]["texts"].erase(1); },
                  "steps[7].texts: step 7 shows 2 texts, one per tap"},
        BadReward{"BoxBehindTheMaggot", "tutorial.json", [](json& d) { d["spawnPos"] = {-8, 0}; }, "spawnPos"}),
    [](const auto& info) { return std::string(info.param.name); });
