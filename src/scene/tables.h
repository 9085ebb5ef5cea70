#pragma once
// The designers' tables the scene is built from (assets/data/*.json). Each struct carries
// its defaults; tables.cpp binds the fields and their rules.
#include "content/load.h"
#include "engine/math.h"
#include "mutations/card_table.h"
#include "mutations/skill_table.h"
#include "rewards/reward_content.h"
#include "scene/cast_tables.h"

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
    struct Controller {
        std::vector<float> nextGateDistance;
        int gateMaxLevel = 5;
        float moveSpeed = 8;
        float puffTime = 5;
        float initExp = 10;
        float basicHealthDecreaseAmount = 1;
        float puffChargeTime = 20;
        float basicMaxHealth = 300;
        float basicDefensePoint = 10;
        float boosterSpeed = 50;
        float healthDecreaseAmountIncreaseSpeed = 0.005f;
        float enemyDamageRate = 0.005f;
        float maxY = 1;
        float minY = -2.8f;
        float multipleDefencePoint = 1;
        float multipleDecreaseHpDownSpeed = 1;
        float shakeDuration = 0.2f;
        float shakeAmount = 0.7f;
        float decreaseFactor = 1;
    } gameManager;
    struct Maggot {
        float knockbackPower = 30;
        float upDownSpeed = 6.5f;
        float maxY = 3;
        float minY = -2.4f;
        float hedgehogCoolTime = 3.5f;
        float scarabCoolTime = 6.5f;
        engine::Vec2 startPosition{-7, -0.5f};
        float colliderRadius = 0.55f;
        float wriggleSeconds = 0.5f;
    } player;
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

// pools.json
struct PoolTable {
    int coinPooledAmount = 1;
    int projectile0PooledAmount = 5;
    int projectile1PooledAmount = 5;
    int smallMeatPooledAmount = 1;
    int bigMeatPooledAmount = 1;
    bool willGrow = true;
};

// spawns.json: the shared fields and every kind's windows, in the spawner's kind order.
struct SpawnTable {
    std::vector<engine::Vec2> spawnRight;
    float boxSpawnProbability = 0.1f;
    float boxSpawnWaitTime = 10;
    float coinDropTime = 2;
    KindSchedule normalEnemy, fatEnemy, dogEnemy, giantEnemy, rocket, tank, airSupport, wire, spikeball;
    // The kind of the spawner's index k (0 normalEnemy ... 8 spikeball).
    const KindSchedule& kind(int k) const;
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
    CardTable cards;
    SkillTable skills;
    rewards::BoxcardTable boxcards;
    rewards::SupplyTable supply;
    rewards::TutorialTable tutorial;
};
bool LoadContent(const std::string& dataDir, Content& out, content::Errors& errors);

} // namespace scene
