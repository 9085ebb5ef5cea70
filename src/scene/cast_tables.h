#pragma once
// The world's cast as the designers' tables: soldier templates (soldiers.json), threats and
// bullets (threats.json) and every spawn kind's windows (spawns.json). cast.cpp binds the
// fields and their rules and builds the templates from them.
#include "content/load.h"
#include "content/types.h"
#include "enemies/air_support.h"
#include "enemies/enemy.h"
#include "enemies/hazard.h"
#include "enemies/projectile.h"
#include "enemies/rocket.h"
#include "enemies/tank.h"
#include "world/spawn_kinds.h"

#include <array>

#include <string>
#include <vector>

namespace scene {

// A soldier's looks, composed from the sprite overlays: the family and `uniform` pick the
// body (idle, runaway and damaged poses), `helmet` the helmet, `armor` the pieces worn
// (stripped first to last, one hit point each), `weapon` the gun. The soldier's objects are
// built from them; its numbers go to its Enemy as they are.
struct SoldierLooks {
    int uniform = 0;
    int helmet = -1;                  // -1: bare head
    std::vector<std::string> armor;   // "bike", "shield", "pads", "vest"
    std::string weapon;               // "", "pistol", "launcher" or "spread"
    std::vector<content::Vec2> muzzles;  // shootPos, relative to the soldier
    bool parachute = false;  // wears a canopy: dropped by air support
};

// One soldier template: its looks and the numbers its Enemy holds (moveSpeed, of
// EdibleNumbers, is the fleeing speed).
struct SoldierTemplate : SoldierLooks, SoldierNumbers, EdibleNumbers {};

// soldiers.json: the templates of every soldier kind (SpawnCast::Soldier), in tier order,
// under the kind's name; indexed like kSpawnKinds (other kinds' entries stay empty).
struct SoldierTable {
    std::array<std::vector<SoldierTemplate>, kSpawnKindCount> kinds;
};

// A vehicle or hazard's look: one sprite, optionally scaled and tinted per tier.
struct ThreatLook {
    float scale = 1;
    content::Vec3 tint{1, 1, 1};
};

// The threats' templates: each holds its component's numbers (the component derives from
// the same struct) and what the scene builds around it: sprite, collider, look.
struct RocketTemplate : RocketNumbers {
    float moveSpeed = 2;
    float colliderRadius = 0.3f;
    ThreatLook look;
};

struct TankTemplate : TankNumbers {
    float moveSpeed = 2;
    content::Vec2 shootPos{-1.48f, 0.36f};
    content::Vec2 colliderSize{2.6f, 1.5f};
    ThreatLook look;
};

struct MissileTemplate : MissileNumbers {
    float colliderRadius = 0.18f;
};

struct AirSupportTemplate : AirSupportNumbers {
    content::Vec2 spawnPos{0, -0.5f};
    float colliderRadius = 0.7f;
    std::vector<SoldierTemplate> spawnEnemy;  // normal-family soldiers
};

struct HazardTemplate : HazardNumbers {
    std::string sprite;
    float colliderRadius = 0.4f;
    ThreatLook look;
};

struct BulletTemplate : ProjectileNumbers {
    std::string sprite;
    float colliderRadius = 0.12f;
};

// One threat kind's templates: only the list of its cast is read.
struct ThreatTemplates {
    std::vector<RocketTemplate> rockets;
    std::vector<TankTemplate> tanks;
    std::vector<AirSupportTemplate> carriers;
    std::vector<HazardTemplate> hazards;
    size_t size(SpawnCast cast) const;
};

// threats.json: every other spawn kind's templates under the kind's name (indexed like
// kSpawnKinds), the tanks' missile and the two bullets.
struct ThreatTable {
    std::array<ThreatTemplates, kSpawnKindCount> kinds;
    MissileTemplate tankMissile;
    BulletTemplate projectile0, projectile1;
};

// One spawn kind's windows: rate i is the mean scrolled distance between two spawns while
// the distance is in [spawnDistance[i], spawnDistance[i + 1]).
struct KindSchedule {
    std::vector<float> spawnRate;
    std::vector<float> spawnDistance;
};

void Describe(content::Schema<SoldierTemplate>& s);
void Describe(content::Schema<SoldierTable>& s);
void Describe(content::Schema<ThreatLook>& s);
void Describe(content::Schema<RocketTemplate>& s);
void Describe(content::Schema<TankTemplate>& s);
void Describe(content::Schema<MissileTemplate>& s);
void Describe(content::Schema<AirSupportTemplate>& s);
void Describe(content::Schema<HazardTemplate>& s);
void Describe(content::Schema<BulletTemplate>& s);
void Describe(content::Schema<ThreatTable>& s);
void Describe(content::Schema<KindSchedule>& s);

// True once soldiers.json and threats.json are in the registry of --check-data.
bool CastTablesRegistered();

} // namespace scene
