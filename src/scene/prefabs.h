#pragma once
// Templates built from content: pickups, the gate flag, effects.
#include "engine/engine.h"
#include "scene/tables.h"

namespace scene {

// A sprite object with an optional looping frame animation.
engine::SpriteRenderer* AddSprite(engine::GameObject* o, const std::string& sprite, int order,
                                  const std::vector<std::string>& frames = {}, float frameSeconds = 0.1f);
engine::Prefab CoinPrefab(const PickupTemplate& t);
engine::Prefab MeatPrefab(const PickupTemplate& t, const char* name);
engine::Prefab BoxPrefab(const PickupTemplate& t);
engine::Prefab LevelFlagPrefab();
// Explosion kinds: 0 tank, 1 rocket and missile, 2 exploding projectiles.
engine::Prefab ExplosionPrefab(int kind);
engine::ParticleSystem* AddBleed(engine::GameObject* o);

} // namespace scene
