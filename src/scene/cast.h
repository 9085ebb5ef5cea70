#pragma once
// The world's cast built from content: soldier templates composed from the sprite overlays,
// rockets, tanks and their missiles, air support with the soldiers it drops, wires, spike
// balls and the two bullet kinds; and the wiring of the spawner's nine kinds and the
// pooler's bullet templates.
#include "engine/engine.h"
#include "scene/cast_tables.h"

#include <string>

namespace scene {

struct Content;
struct SceneRefs;

using ::SoldierFamily;  // declared with the spawn kinds, whose soldiers it draws

// Sprite-name stem of a family ("normal", "fat", "dog", "giant").
const char* FamilyName(SoldierFamily f);

// Templates. Each build makes a fresh object tree; names say family and tier.
engine::Prefab SoldierPrefab(const SoldierTemplate& t, SoldierFamily family, const std::string& name);
engine::Prefab RocketPrefab(const RocketTemplate& t, const std::string& name);
engine::Prefab MissilePrefab(const MissileTemplate& t);
engine::Prefab TankPrefab(const TankTemplate& t, const MissileTemplate& missile, const std::string& name);
engine::Prefab AirSupportPrefab(const AirSupportTemplate& t, const std::string& name);
engine::Prefab HazardPrefab(const HazardTemplate& t, const std::string& name);
// Built inactive: a copy made when a pool grows is activated by its shooter, who has placed
// and aimed it by then.
engine::Prefab BulletPrefab(const BulletTemplate& t, const std::string& name);

// Fills every spawn kind of the list (templates built by its cast, rates, thresholds) and
// the pooler's bullet templates from the content. Called by the scene builder.
void BuildCast(engine::World& w, const Content& content, SceneRefs& refs);

} // namespace scene
