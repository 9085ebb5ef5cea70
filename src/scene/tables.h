#pragma once
// The designers' tables the scene is built from (assets/data/*.json). Each struct carries
// its defaults; tables.cpp binds the fields and their rules.
#include "content/load.h"
#include "core/run_numbers.h"
#include "engine/math.h"
#include "mutations/card_table.h"
#include "mutations/skill_table.h"
#include "rewards/reward_content.h"
#include "scene/cast_tables.h"
#include "shop/shop_tables.h"
#include "world/object_pooler.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace content {
template <> struct Adapter<engine::Vec2> {
    using Source = content::Vec2;
    static engine::Vec2 Convert(const content::Vec2& v) { return {v.x, v.y}; }
};
template <> struct Adapter<engine::Vec3> {
    using Source = content::Vec3;
    static engine::Vec3 Convert(const content::Vec3& v) { return {v.x, v.y, v.z}; }
};
} // namespace content

namespace scene {

// run.json: the run controller's and the maggot's numbers, and the start sequence.
struct RunTable {
    RunNumbers gameManager;  // the run controller's own numbers
    MaggotNumbers player;    // the maggot's own numbers
    // Moments of the start sequence, counted from the start button.
    struct StartSequence {
        float gameStartAnimationAfter = 0.2f;
        float activateGameStartAfter = 0.4f;
    } startSequence;
    float cameraSize = 5;
    float endLineX = -11;
    std::string storePageUrl;
};

// A sprite-drawn pickup: coin, meat piece or box.
struct PickupTemplate {
    std::vector<std::string> sprites;  // animation frames (one for a still look)
    float frameSeconds = 0.1f;
    float colliderRadius = 0.3f;
    float moveSpeed = 2;
    float recoverHealthAmount = 5;
    float increaseExpAmount = 1;
    double dropGold = 1;
    int sortingOrder = 100;
    // Meat pieces only.
    std::vector<std::string> meatImage;
    float splitSpeed = 10;
};

// pickups.json
struct PickupTable {
    PickupTemplate coin, smallMeat, bigMeat, box;
};

// pools.json: the pooler's own settings (PoolSettings, world/object_pooler.h).
using PoolTable = PoolSettings;

// spawns.json: the shared fields and every kind's windows under the kind's name.
struct SpawnTable {
    std::vector<engine::Vec2> spawnRight;
    float boxSpawnProbability = 0.1f;
    float boxSpawnWaitTime = 10;
    float coinDropTime = 2;
    std::array<KindSchedule, kSpawnKindCount> kinds;  // indexed like kSpawnKinds
    const KindSchedule& kind(int k) const { return kinds[static_cast<size_t>(k)]; }
};
void Describe(content::Schema<SpawnTable>& s);

// Everything the scene reads, loaded at once. Problems are appended to `errors`.
struct Content {
    RunTable run;
    PickupTable pickups;
    PoolTable pools;
    SpawnTable spawns;
    SoldierTable soldiers;
    ThreatTable threats;
    shop::UpgradeTable upgrades;
    shop::HatTable hats;
    CardTable cards;
    SkillTable skills;
    rewards::BoxcardTable boxcards;
    rewards::SupplyTable supply;
    rewards::TutorialTable tutorial;
};
bool LoadContent(const std::string& dataDir, Content& out, content::Errors& errors);

} // namespace scene
