// cards.json and skills.json: the shipped tables load, and each rule the loader holds them
// to refuses a table that breaks it, naming the card and the field.
#include "mutations/card_table.h"
#include "mutations/skill_table.h"
#include "content/load.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {
using Json = nlohmann::ordered_json;

// Reads the file anew on each call, so a caller may patch its copy without touching another
// test's. A file that is missing or not valid JSON makes parse throw, which fails the test.
Json Shipped(const char* file) {
    std::ifstream in(std::string(QUORVELLE_ASSETS "/data/") + file);
    return Json::parse(in);
}

// Turns the patched table back into text and sends it through the same LoadText as the shipped
// file. The result holds one line per error and is empty when the loader recorded none.
std::string Problems(const Json& j) {
    CardTable t;
    content::Errors errors;
    content::LoadText("cards.json", j.dump(), t, errors);
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    return all;
}

struct Breach {
    const char* what;
    std::function<void(Json&)> patch;
    const char* problem;  // a part of the one expected line
};

// Each row starts from a fresh shipped table, so breaches never add up. Only the expected part is
// searched for, and further error lines do not fail the row. The message prints everything the
// loader said.
void ExpectEachRefused(const std::vector<Breach>& table) {
    for (const Breach& b : table) {
        Json j = Shipped("cards.json");
        b.patch(j);
        const std::string p = Problems(j);
        EXPECT_NE(p.find(b.problem), std::string::npos) << b.what << ": got\n" << p;
    }
}
} // namespace

TEST(CardContent, TheShippedTablesLoadInCardOrder) {
    CardTable cards;
    SkillTable skills;
    content::Errors errors;
    EXPECT_TRUE(content::LoadText("cards.json", Shipped("cards.json").dump(), cards, errors));
    EXPECT_TRUE(content::LoadText("skills.json", Shipped("skills.json").dump(), skills, errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
    std::vector<CardProperty> rows = cards.InOrder();
    // Must stop the test on a short table, because the lines below index up to row 20.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0].name.eng, "Carapace");
    EXPECT_EQ(rows[20].name.eng, "Puff Refill");
    // These cards switch on scene objects, of which there are three each, so a fourth level would
    // have nothing to show.
    for (int n : {5, 15, 16}) EXPECT_LE(rows[static_cast<size_t>(n)].maxCardLevel, 3);
}

TEST(CardContent, EverySpriteAndArtNamedIsAShippedSvg) {
    CardTable cards;
    content::Errors errors;
    ASSERT_TRUE(content::LoadText("cards.json", Shipped("cards.json").dump(), cards, errors));
    for (const CardProperty& c : cards.InOrder()) {
        // The looks per level may be an empty list, but the art is checked for every card.
        std::vector<std::string> names = c.sprites;
        names.push_back(c.art);
        for (const std::string& s : names) {
            // The word struct is needed because stat is also the name of the function called
            // below.
            struct stat st{};
            EXPECT_EQ(stat((std::string(QUORVELLE_ASSETS "/sprites/") + s + ".svg").c_str(), &st), 0)
                << c.name.eng << ": " << s;
        }
    }
}

// Renaming tongue breaks two rules at once, a missing key and an unknown one. The second row looks
// for the unknown key, since the first already covers the missing one.
TEST(CardContent, EveryCardIsThereUnderItsKeyAndNoOther) {
    ExpectEachRefused({
        {"a card left out", [](Json& j) { j.erase("tongue"); }, "tongue: missing required field"},
        {"a misspelt card", [](Json& j) { j["tounge"] = j["tongue"]; j.erase("tongue"); }, "tounge: unknown key"},
    });
}

// An empty text and an absent one are both refused. For an empty text the row asks only for the
// card and field, while for an absent one it also expects the language key.
TEST(CardContent, TextsExistInAllFourLanguages) {
    ExpectEachRefused({
        {"no Korean name", [](Json& j) { j["magnet"]["name"]["kor"] = ""; }, "magnet.name"},
        {"no Chinese explanation", [](Json& j) { j["syringe"]["explanation"]["chs"] = ""; }, "syringe.explanation"},
        {"no Romanian at all", [](Json& j) { j["scarabs"]["name"].erase("rom"); }, "scarabs.name.rom: missing"},
        {"no art", [](Json& j) { j["thirdEye"]["art"] = ""; }, "thirdEye.art"},
    });
}

// The upper limit is the number of objects a card can show, and the lower limit is one level,
// since a card with maximum 0 could never be drawn.
TEST(CardContent, ObjectCardsStayWithinTheirObjects) {
    ExpectEachRefused({
        {"four horns", [](Json& j) { j["unicornHorn"]["maxCardLevel"] = 4; }, "unicornHorn.maxCardLevel: 4 must be at most 3"},
        {"four teratomas", [](Json& j) { j["orbitingTeratomas"]["maxCardLevel"] = 4; }, "orbitingTeratomas.maxCardLevel"},
        {"four spines", [](Json& j) { j["orbitingSpines"]["maxCardLevel"] = 5; }, "orbitingSpines.maxCardLevel"},
        {"never takeable", [](Json& j) { j["extraLife"]["maxCardLevel"] = 0; }, "extraLife.maxCardLevel"},
    });
}

// Factors are raised to the card's level, so they must lie strictly between 0 and 1: a factor of 1
// would change nothing at any level, and 0 would wipe the value out at the first pick. Steps are
// added and need only be above 0. A card that uses no amount must not carry one.
TEST(CardContent, FactorsAreBelowOneAndStepsPositive) {
    ExpectEachRefused({
        {"carapace factor 1", [](Json& j) { j["carapace"]["increaseAmount"] = 1; }, "carapace.increaseAmount: 1 must be a factor"},
        {"drain factor 0", [](Json& j) { j["slowerDrain"]["increaseAmount"] = 0; }, "slowerDrain.increaseAmount"},
        {"drain factor absent", [](Json& j) { j["slowerDrain"].erase("increaseAmount"); }, "slowerDrain.increaseAmount"},
        {"food step 0", [](Json& j) { j["foodHealth"]["increaseAmount"] = 0; }, "foodHealth.increaseAmount: 0 must be > 0"},
        {"exp step negative", [](Json& j) { j["foodExp"]["increaseAmount"] = -0.2; }, "foodExp.increaseAmount"},
        {"gold step absent", [](Json& j) { j["goldDrop"].erase("increaseAmount"); }, "goldDrop.increaseAmount"},
        {"an unused amount", [](Json& j) { j["tongue"]["increaseAmount"] = 0.5; }, "tongue.increaseAmount"},
    });
}

// The number of looks must equal maxCardLevel, so either side can break the rule: the list grows
// or shrinks, or the maximum moves while the list stays.
TEST(CardContent, LevelLooksHaveOneSpritePerReachableLevel) {
    ExpectEachRefused({
        {"a look short", [](Json& j) { j["carapace"]["sprites"].erase(2); }, "carapace.sprites: "},
        {"a look too many", [](Json& j) { j["magnet"]["sprites"].push_back("skill_magnet_3"); }, "magnet.sprites"},
        {"looks for a level more", [](Json& j) { j["syringe"]["maxCardLevel"] = 4; }, "syringe.sprites"},
        {"no looks", [](Json& j) { j["rottenMaggot"].erase("sprites"); }, "rottenMaggot.sprites"},
        {"looks on a card without", [](Json& j) { j["tongue"]["sprites"] = {"skill_tongue"}; }, "tongue.sprites"},
    });
}

TEST(SkillContent, RainLanesPairUpAndCompanionBoxesAreBoxes) {
    auto problems = [](const std::function<void(Json&)>& patch) {
        Json j = Shipped("skills.json");
        patch(j);
        SkillTable t;
        content::Errors errors;
        content::LoadText("skills.json", j.dump(), t, errors);
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        return all;
    };
    // Taking one drop position away leaves the two lists with different lengths. The next check
    // empties the other list entirely.
    EXPECT_NE(problems([](Json& j) { j["rainOfFlesh"]["dropPos"].erase(0); }).find("rainOfFlesh.dropPos"), std::string::npos);
    EXPECT_NE(problems([](Json& j) { j["rainOfFlesh"]["startPos"] = Json::array(); }).find("rainOfFlesh.startPos"),
              std::string::npos);
    // Searches only for the companion's key, so an error on any of its fields satisfies this
    // check.
    EXPECT_NE(problems([](Json& j) { j["overseer"]["minX"] = 5; }).find("overseer"), std::string::npos);
}
