// The cast's shipped content: it loads, every template builds into an object whose looks
// exist as sprites, and every rule of the loader refuses a table that breaks it.
#include "cast_fixture.h"

#include "content/registry.h"
#include "enemies/air_support.h"
#include "enemies/enemy.h"
#include "scene/tables.h"
#include "support/game_fixture.h"
#include "world/spawner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace engine;
using nlohmann::json;

namespace {
// A file that can't be opened gives an empty string, not an error; json::parse in the rule test
// then throws on it, so a wrong file name can't pass as a refused table.
std::string Read(const std::string& file) {
    std::ifstream in(std::string(QUORVELLE_ASSETS "/data/") + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SpriteExists(const std::string& name) {
    struct stat st {};
    // Asks for existence alone, without opening the drawing: "armor_normal_shield" is looked up as
    // sprites/armor_normal_shield.svg under the assets folder.
    return stat((std::string(QUORVELLE_ASSETS "/sprites/") + name + ".svg").c_str(), &st) == 0;
}

// Every sprite an object tree names, the soldier's other poses included.
void CollectSprites(GameObject* o, std::vector<std::string>& out) {
    std::vector<SpriteRenderer*> rs;
    o->GetComponentsInChildren<SpriteRenderer>(rs, true);
    for (SpriteRenderer* r : rs) out.push_back(r->sprite);
    // A renderer holds just the pose shown at the moment. The fleeing and the hit pose are names
    // kept on the Enemy until it puts them into its body renderer, so the walk above could miss
    // them.
    if (auto* e = o->GetComponent<Enemy>()) {
        out.push_back(e->body_runaway);
        out.push_back(e->body_damaged);
    }
}
} // namespace

TEST(CastContent, TheShippedTablesPassTheCheckOfEveryFile) {
    std::ostringstream out;
    EXPECT_EQ(content::CheckAll(QUORVELLE_ASSETS "/data", out), 0) << out.str();
}

TEST(CastContent, EveryTemplateBuildsWithSpritesThatExist) {
    testing_support::GameFixture g;
    const Spawner& sp = *g.refs.spawner;
    int built = 0;
    std::vector<std::string> sprites;
    for (int k = 0; k < Spawner::kKinds; ++k) {
        const Spawner::Kind& kd = sp.kinds[static_cast<size_t>(k)];
        // A lower bound for the kind. A kind that is short ends the test here, as the exact count
        // further down could not be relied on either.
        ASSERT_GE(static_cast<int>(kd.templates.size()), Spawner::TemplatesNeeded(k)) << kd.name;
        for (const Prefab& p : kd.templates) {
            // No frame runs after this, so the tree is read as the prefab built it, before play
            // can swap a sprite.
            GameObject* o = g.hw.world.Instantiate(p, {30, 0, 0});
            ASSERT_NE(o, nullptr);
            CollectSprites(o, sprites);
            // A carrier brings soldier prefabs of its own, listed on the component and not in the
            // spawner's kinds, so they have to be built separately.
            if (auto* a = o->GetComponent<AirSupport>())
                for (const Prefab& s : a->spawnEnemy) {
                    GameObject* d = g.hw.world.Instantiate(s, {30, 0, 0});
                    ASSERT_NE(d->GetComponent<Enemy>(), nullptr);
                    CollectSprites(d, sprites);
                }
            ++built;
        }
    }
    for (const Prefab* p : {&g.refs.pooler->projectile0, &g.refs.pooler->projectile1}) {
        GameObject* o = g.hw.world.Instantiate(*p);
        EXPECT_FALSE(o->activeSelf()) << "a grown bullet waits for its shooter";
        CollectSprites(o, sprites);
    }
    // An exact total, 65, where the check in the loop is a lower bound: adding or removing a
    // shipped template means changing a term here. A carrier's soldiers and the two bullets are
    // not counted.
    EXPECT_EQ(built, 23 + 23 + 4 + 8 + 3 + 1 + 1 + 1 + 1);
    // Checked at the end with EXPECT, so one run names every missing drawing. A sprite shared by
    // several templates is reported as often as it was collected.
    for (const std::string& s : sprites) EXPECT_TRUE(SpriteExists(s)) << s;
}

TEST(CastContent, ArmourIsAChildThatTheFirstHitSwitchesOff) {
    testing_support::GameFixture g;
    // Normal tier 15: shield and vest; the shield goes first.
    GameObject* o = g.hw.world.Instantiate(g.refs.spawner->kinds[0].templates[15], {5, -1, 0});
    auto* e = o->GetComponent<Enemy>();
    ASSERT_EQ(e->armor.size(), 2u);
    EXPECT_EQ(e->armor[0]->GetComponent<SpriteRenderer>()->sprite, "armor_normal_shield");
    EXPECT_EQ(&e->armor[0]->transform().parent()->gameObject(), e->body) << "worn on the body";
    g.frames(1);
    // The 30 is the speed of the push, not an amount of damage: a hit takes one piece, so the vest
    // stays on. This hit has no attacker to be pushed away from.
    e->ExcuteDamagedAndKnockback(30, nullptr, false);
    EXPECT_FALSE(e->armor[0]->activeSelf());
    EXPECT_TRUE(e->armor[1]->activeSelf());
}

// --- The loader refuses what breaks a rule --------------------------------------------

struct BadTable {
    // Becomes the end of the gtest name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    // Also picks the table type in the test: a name other than spawns.json and soldiers.json is
    // loaded as a ThreatTable.
    const char* file;
    std::function<void(json&)> edit;
    const char* expected;  // a part of the problem line
};

// Empty, as the cases share no state; TEST_P needs a fixture class that carries the parameter
// type.
class CastRule : public ::testing::TestWithParam<BadTable> {};

TEST_P(CastRule, IsRefusedWithALineNamingTheEntry) {
    const BadTable& c = GetParam();
    json doc = json::parse(Read(c.file));
    c.edit(doc);
    content::Errors errors;
    bool ok = false;
    // LoadText takes text, so the loader's own parsing is part of what is tested.
    const std::string text = doc.dump();
    // Wrapped in std::string because == between two char pointers would compare addresses.
    if (std::string(c.file) == "spawns.json") {
        scene::SpawnTable t;
        ok = content::LoadText(c.file, text, t, errors);
    } else if (std::string(c.file) == "soldiers.json") {
        scene::SoldierTable t;
        ok = content::LoadText(c.file, text, t, errors);
    } else {
        scene::ThreatTable t;
        ok = content::LoadText(c.file, text, t, errors);
    }
    EXPECT_FALSE(ok);
    // One edit may raise more than one problem, so the lines are joined and the expected part may
    // stand in any of them.
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
}

// The control for the cases above: the tables load before an edit, so a refusal there can be put
// down to the one change made.
TEST(CastRule, TheShippedFilesLoadUnchanged) {
    scene::Content c;
    content::Errors errors;
    EXPECT_TRUE(scene::LoadContent(QUORVELLE_ASSETS "/data", c, errors));
    for (const std::string& e : errors) ADD_FAILURE() << e;
}

// The edits lean on the shipped sizes: erase(22) on normalEnemy removes the last of 23 templates
// and leaves 22, one below the minimum, and erase(12) on spawnRight needs a thirteenth point. An
// index past the end makes erase throw, while [] with an unknown key quietly adds it, so a renamed
// field must be renamed here too. Several limits are tried right at their edge: a rate or delay of
// 0, and a threshold equal to the one before it, which already counts as not ascending.
INSTANTIATE_TEST_SUITE_P(
    Rules, CastRule,
    ::testing::Values(
        BadTable{"RateNotPositive", "spawns.json", [](json& d) { d["normalEnemy"]["spawnRate"][3] = -2; },
                 "spawns.json: normalEnemy.spawnRate[3]: -2 must be > 0"},
        BadTable{"RateZero", "spawns.json", [](json& d) { d["wire"]["spawnRate"][0] = 0; }, "wire.spawnRate[0]: 0"},
        BadTable{"ThresholdsNotAscending", "spawns.json",
                 [](json& d) { d["tank"]["spawnDistance"][2] = d["tank"]["spawnDistance"][1]; }, "tank.spawnDistance"},
        BadTable{"OneRateShort", "spawns.json", [](json& d) { d["dogEnemy"]["spawnRate"].erase(0); },
                 "dogEnemy.spawnRate: must have 7 entries"},
        BadTable{"ThresholdsOnlyN", "spawns.json", [](json& d) { d["spikeball"]["spawnDistance"].erase(5); },
                 "spikeball.spawnDistance: must have 6 entries"},
        BadTable{"KindMissing", "spawns.json", [](json& d) { d.erase("giantEnemy"); }, "giantEnemy"},
        BadTable{"TwelveSpawnPoints", "spawns.json", [](json& d) { d["spawnRight"].erase(12); }, "spawnRight"},
        BadTable{"NormalTemplatesShort", "soldiers.json", [](json& d) { d["normalEnemy"].erase(22); },
                 "normalEnemy: needs at least 23 templates"},
        BadTable{"GiantTemplatesShort", "soldiers.json", [](json& d) { d["giantEnemy"].erase(7); },
                 "giantEnemy: needs at least 8 templates"},
        BadTable{"DogTemplatesShort", "soldiers.json", [](json& d) { d["dogEnemy"].erase(3); },
                 "dogEnemy: needs at least 4 templates"},
        BadTable{"ArmedWithoutMuzzle", "soldiers.json", [](json& d) { d["normalEnemy"][1].erase("muzzles"); },
                 "normalEnemy[1].muzzles: an armed soldier needs at least one muzzle"},
        BadTable{"ArmedWithNoDelay", "soldiers.json", [](json& d) { d["fatEnemy"][3]["projectileShootDelay"] = 0; },
                 "fatEnemy[3].projectileShootDelay: 0 must be > 0 for an armed soldier"},
        BadTable{"RiderWithoutSpeed", "soldiers.json", [](json& d) { d["normalEnemy"][7]["leftSpeed"] = 0; },
                 "normalEnemy[7].leftSpeed"},
        BadTable{"UndrawnUniform", "soldiers.json", [](json& d) { d["giantEnemy"][0]["uniform"] = 3; },
                 "giantEnemy[0].uniform: 3 has no body drawn"},
        BadTable{"UndrawnDogWeapon", "soldiers.json", [](json& d) { d["dogEnemy"][3]["weapon"] = "launcher"; },
                 "dogEnemy[3].weapon"},
        BadTable{"UnknownArmour", "soldiers.json", [](json& d) { d["normalEnemy"][2]["armor"][0] = "cape"; },
                 "normalEnemy[2].armor[0]"},
        BadTable{"MisspeltField", "soldiers.json", [](json& d) { d["normalEnemy"][0]["hitpoints"] = 2; },
                 "hitpoints"},
        BadTable{"RocketsShort", "threats.json", [](json& d) { d["rocket"].erase(2); },
                 "rocket: needs at least 3 templates"},
        BadTable{"NoTank", "threats.json", [](json& d) { d["tank"] = json::array(); }, "tank: needs at least 1"},
        BadTable{"TankWithoutDelay", "threats.json", [](json& d) { d["tank"][0]["projectileShootDelay"] = 0; },
                 "tank[0].projectileShootDelay: 0 must be > 0"},
        BadTable{"CarrierWithoutSoldiers", "threats.json",
                 [](json& d) { d["airSupport"][0]["spawnEnemy"] = json::array(); },
                 "airSupport[0].spawnEnemy: a carrier needs at least one soldier template"},
        BadTable{"CarrierSoldierArmedWithoutMuzzle", "threats.json",
                 [](json& d) { d["airSupport"][0]["spawnEnemy"][1].erase("muzzles"); },
                 "airSupport[0].spawnEnemy[1].muzzles"},
        BadTable{"BulletWithoutSpeed", "threats.json", [](json& d) { d["projectile1"]["moveSpeed"] = 0; },
                 "projectile1.moveSpeed"},
        BadTable{"NoWire", "threats.json", [](json& d) { d["wire"] = json::array(); }, "wire: needs at least 1"}),
    [](const auto& info) { return std::string(info.param.name); });
