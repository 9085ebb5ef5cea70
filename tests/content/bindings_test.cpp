// Every type binding reads what a designer writes, and optional fields keep defaults.

#include <gtest/gtest.h>

#include "content/load.h"
#include "content/sample_tables.h"

namespace {

using sample::Family;
using sample::Probe;

// One object gives a value to each Probe field, so the values also have to satisfy one another:
// count 7 lies in [0, 10], two rates need three thresholds, and startSquad 1 needs at least two
// squads. Changing one of them can fail the whole load.
TEST(ContentBindings, ReadsEveryBinding) {
  const char* text = R"({
    "//": "every binding at once",
    "enabled": false, "count": 7, "big": -9000000000, "price": 4000000000,
    "rate": 2, "offset": 0.25, "mode": "hard",
    "distances": [100, 250.5], "triple": [1, 2, 3], "bonus": 4,
    "prices": {"cap": 10, "gold cap": 0, "_comment": "gold per hat"},
    "grid": [[1, 2], [3, 4]],
    "title": {"eng": "Gold", "kor": "골드", "rom": "Aur", "chs": "金币"},
    "squads": [
      {"name": "rifleman", "armor": [{"amount": 1.5, "layer": 2}], "muzzle": [0.5, -0.25]},
      {"name": "hound", "family": "dog", "spawnPoint": [11, 2.5, 0]}
    ],
    "startSquad": 1,
    "rates": [0.5, 1], "thresholds": [0, 10, 20],
    "gaps": [0.5, null], "families": ["giant", "rider"], "even": 4
  })";
  Probe p;
  content::Errors errors;
  // A fatal assertion, because the checks below mean nothing on a table that did not load; the
  // printed errors show which line was to blame.
  ASSERT_TRUE(content::LoadText("probe.json", text, p, errors)) << ::testing::PrintToString(errors);
  EXPECT_FALSE(p.enabled);
  EXPECT_EQ(p.count, 7);
  // This value is below the int32 minimum and the price on the next line is above the int32
  // maximum, so neither would survive a path through a 32-bit signed int.
  EXPECT_EQ(p.big, -9000000000LL);
  EXPECT_EQ(p.price, 4000000000u);
  // The text writes the integer 2; a float field takes it without a decimal point.
  EXPECT_FLOAT_EQ(p.rate, 2.0f);
  EXPECT_DOUBLE_EQ(p.offset, 0.25);
  EXPECT_EQ(p.mode, "hard");
  EXPECT_EQ(p.distances, (std::vector<float>{100.0f, 250.5f}));
  EXPECT_EQ(p.triple, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(p.bonus, 4);
  // The "_comment" key inside the map is dropped, not read as a third price; its text value would
  // not bind to an int.
  EXPECT_EQ(p.prices, (std::map<std::string, int>{{"cap", 10}, {"gold cap", 0}}));
  EXPECT_EQ(p.grid, (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(p.title, (content::Text{"Gold", "골드", "Aur", "金币"}));
  ASSERT_EQ(p.squads.size(), 2u);
  EXPECT_EQ(p.squads[0].name, "rifleman");
  // The first squad writes no family, so this is the default from the struct, not a value read
  // from the text.
  EXPECT_EQ(p.squads[0].family, Family::Rifle);
  ASSERT_EQ(p.squads[0].armor.size(), 1u);
  EXPECT_FLOAT_EQ(p.squads[0].armor[0].amount, 1.5f);
  EXPECT_EQ(p.squads[0].armor[0].layer, 2);
  EXPECT_EQ(p.squads[0].muzzle, (content::Vec2{0.5f, -0.25f}));
  EXPECT_FALSE(p.squads[0].spawnPoint.has_value());
  EXPECT_EQ(p.squads[1].family, Family::Dog);
  EXPECT_EQ(p.squads[1].spawnPoint, (content::Vec3{11.0f, 2.5f, 0.0f}));
  EXPECT_EQ(p.startSquad, 1);
  // A null inside a list of optionals stays as an empty entry, so later entries keep their index.
  EXPECT_EQ(p.gaps, (std::vector<std::optional<float>>{0.5f, std::nullopt}));
  EXPECT_EQ(p.families, (std::vector<Family>{Family::Giant, Family::Rider}));
  EXPECT_EQ(p.even, 4);
  EXPECT_EQ(content::NameOf(Family::Rider), "rider");
}

// A null for an optional field counts as absent: bonus stays empty, and its OneOf rule does not
// report the null.
TEST(ContentBindings, AbsentOptionalFieldsKeepTheStructDefaults) {
  Probe p;
  content::Errors errors;
  ASSERT_TRUE(content::LoadText("probe.json", R"({"bonus": null})", p, errors));
  const Probe defaults;
  EXPECT_EQ(p.enabled, defaults.enabled);
  EXPECT_EQ(p.rate, defaults.rate);
  EXPECT_EQ(p.mode, "easy");
  EXPECT_FALSE(p.bonus.has_value());
  EXPECT_FALSE(p.startSquad.has_value());
}

// The count of 1 is fine by itself and only the rate breaks its rule. Seeing 5 afterwards shows
// that values already read are not written to the caller's table when a later field fails.
TEST(ContentBindings, AFailedLoadLeavesTheTableUntouched) {
  Probe p;
  p.count = 5;
  content::Errors errors;
  EXPECT_FALSE(content::LoadText("probe.json", R"({"count": 1, "rate": -1})", p, errors));
  EXPECT_EQ(p.count, 5);
}

// A type of another library held through an adapter.
struct Point {
  int x = 0;
  int y = 0;
};
struct Marker {
  Point at;
};
// Only the member is named here; how a Point is read from JSON comes from the Adapter
// specialization below.
void Describe(content::Schema<Marker>& s) { s.Field("at", &Marker::at); }

}  // namespace

// A specialization has to be declared in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it.
template <> struct content::Adapter<Point> {
  using Source = content::Vec2;
  // The cast drops the fraction toward zero, so [3.7, -4.9] would give 3 and -4.
  static Point Convert(const content::Vec2& v) { return {static_cast<int>(v.x), static_cast<int>(v.y)}; }
};

namespace {

TEST(ContentBindings, AdapterConvertsFromAContentType) {
  Marker m;
  content::Errors errors;
  ASSERT_TRUE(content::LoadText("marker.json", R"({"at": [3, -4]})", m, errors));
  EXPECT_EQ(m.at.x, 3);
  EXPECT_EQ(m.at.y, -4);
  EXPECT_FALSE(content::LoadText("marker.json", R"({"at": [3]})", m, errors));
  // The shape rule is that of Vec2, the Source type, so a wrong length is reported in its terms
  // and Convert needs no length check of its own.
  EXPECT_EQ(errors, (content::Errors{"marker.json: at: has 1 entry, must be [x, y]"}));
}

// Numbers follow the order eng, kor, rom, chs from 0 to 3. A number outside that range, on either
// side, falls back to the first language.
TEST(ContentBindings, TextPicksTheLanguageByNumber) {
  const content::Text t{"Gold", "골드", "Aur", "金币"};
  EXPECT_EQ(t.For(0), "Gold");
  EXPECT_EQ(t.For(1), "골드");
  EXPECT_EQ(t.For(2), "Aur");
  EXPECT_EQ(t.For(3), "金币");
  EXPECT_EQ(t.For(7), "Gold");
  EXPECT_EQ(t.For(-1), "Gold");
}

}  // namespace

// A component's numbers, described once and bound flat into each template that holds them.
namespace parts {
struct Numbers {
  int hp = 1;
  float speed = 2;
};
void Describe(content::Schema<Numbers>& s) {
  // Without Optional the key must be written, even though the struct has a default of 1.
  s.Field("hp", &Numbers::hp).Range(1, 50);
  s.Field("speed", &Numbers::speed).Optional().Positive();
  // Both comparisons are strict: hp 20 with speed 6 is refused, while hp 10 or speed 5 passes.
  s.Check([](const Numbers& n) { return n.hp > 10 && n.speed > 5 ? "a strong one must be slow" : ""; });
}
struct Soldier : Numbers {
  std::string name;
  float scale = 1;
};
void Describe(content::Schema<Soldier>& s) {
  s.Field("name", &Soldier::name);
  // Brings in the fields and the check of Numbers with no key of their own, so "hp" stands beside
  // "name" in the JSON.
  s.Part<Numbers>();
  s.Field("scale", &Soldier::scale).Optional();
}
struct Squad {
  std::vector<Soldier> soldiers;
};
void Describe(content::Schema<Squad>& s) { s.Field("soldiers", &Squad::soldiers); }
}  // namespace parts

TEST(ContentBindings, APartsNumbersReadFlatInTheTemplate) {
  parts::Squad q;
  content::Errors errors;
  ASSERT_TRUE(content::LoadText("squad.json", R"({"soldiers": [{"name": "a", "hp": 4, "speed": 0.5, "scale": 2},
                                                               {"name": "b", "hp": 3}]})",
                                q, errors))
      << ::testing::PrintToString(errors);
  ASSERT_EQ(q.soldiers.size(), 2u);
  EXPECT_EQ(q.soldiers[0].hp, 4);
  EXPECT_EQ(q.soldiers[0].speed, 0.5f);
  EXPECT_EQ(q.soldiers[0].scale, 2.0f);
  EXPECT_EQ(q.soldiers[1].speed, 2.0f) << "an absent optional number keeps the part's default";
}

// Each case breaks one rule that comes from Numbers. The paths show no trace of the part, and the
// check across two fields is reported at the soldier itself because no single key is to blame.
TEST(ContentBindings, APartsRulesSpeakAtTheTemplatesKeys) {
  struct Case {
    const char* soldier;
    const char* line;
  };
  for (const Case& c : {
           Case{R"({"name": "a", "hp": 0})", "squad.json: soldiers[0].hp: 0 must be in [1, 50]"},
           Case{R"({"name": "a"})", "squad.json: soldiers[0].hp: missing required field"},
           Case{R"({"name": "a", "hp": 2, "sped": 1})", "squad.json: soldiers[0].sped: unknown key, did you mean \"speed\"?"},
           Case{R"({"name": "a", "hp": 20, "speed": 6})", "squad.json: soldiers[0]: a strong one must be slow"},
       }) {
    parts::Squad q;
    content::Errors errors;
    EXPECT_FALSE(content::LoadText("squad.json", std::string(R"({"soldiers": [)") + c.soldier + "]}", q, errors));
    EXPECT_EQ(errors, content::Errors{c.line}) << c.soldier;
  }
}
