#pragma once
// A small world for the cast: the player record, a run controller with no panels, an
// optional maggot, the left-edge line and the pools, with fixed 1/60 s frames. Enough for
// soldiers, hazards, vehicles, bullets and the spawner to live by their own rules.
#include "core/game_manager.h"
#include "data/data_manager.h"
#include "engine/log.h"
#include "scene/cast.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"
#include "world/edible.h"
#include "world/meat.h"
#include "world/object_pooler.h"

#include "sound/sound_manager.h"

#include <string>
#include <vector>

namespace cast_test {

// Counts explosions, where they happened and which of the effects (0, 1, 2) each was.
struct ExplosionLog {
    std::vector<engine::Vec3> at;
    std::vector<int> kinds;
};

class ExplosionMark : public engine::Component {
public:
    ExplosionMark(ExplosionLog* log, int kind) : log_(log), kind_(kind) {}
    void Awake() override {
        log_->at.push_back(transform().position());
        log_->kinds.push_back(kind_);
    }

private:
    ExplosionLog* log_;
    int kind_;
};

inline engine::Prefab MeatPiece(const char* name) {
    return {name, [name](engine::World& w) {
        engine::GameObject* o = w.CreateObject(name);
        o->tag = "ObjectPoolEdible";
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        auto* e = o->AddComponent<Edible>();
        e->isObjectPool = true;
        e->meat = true;
        auto* m = o->AddComponent<Meat>();
        m->spriteR = r;
        m->meatImage = {"meat_small_0"};
        return o;
    }};
}

struct CastWorld : testing_support::HeadlessWorld {
    explicit CastWorld(uint64_t seed = 1, bool withPlayer = true) : HeadlessWorld(seed) {
        testing_support::ResetGameStatics();
        GameManager::ResetStatics();
        data = world.CreateObject("DataManager")->AddComponent<DataManager>();
        engine::Debug::SetLogEnabled(true);
        gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
        for (int k = 0; k < 3; ++k)
            gm->explosionEffect.push_back({"explosion", [this, k](engine::World& w) {
                engine::GameObject* o = w.CreateObject("Explosion");
                o->AddComponent<ExplosionMark>(&explosions, k);
                return o;
            }});
        // Both sources, as the shipped scene has them: the sound manager relies on them
        // without checking, and the sounds of the cast can be heard by name.
        engine::GameObject* sound = world.CreateObject("SoundManager");
        auto* sm = sound->AddComponent<SoundManager>();
        sm->BGMSource = sound->AddComponent<engine::AudioSource>();
        sm->SFXSource = sound->AddComponent<engine::AudioSource>();
        GameManager::playerMoveSpeed = 8;
        end = world.CreateObject("EndLine");
        end->tag = "EndLine";
        end->transform().localPosition = {-11, 0, 0};
        end->AddComponent<engine::BoxCollider>()->size = {0.5f, 30};
        if (withPlayer) {
            player = world.CreateObject("Player");
            player->tag = "Player";
            player->transform().localPosition = {-5, 0, 0};
            player->AddComponent<engine::CircleCollider>()->radius = 0.55f;
        }
        frames(1);  // everything above has started
        gm->currentHealth = gm->maxHealth = 1000;
    }
    ~CastWorld() {
        testing_support::ResetGameStatics();
        GameManager::ResetStatics();
        ObjectPooler::current = nullptr;
    }

    // The pools with the shipped bullet templates and plain meat pieces.
    ObjectPooler* AddPools(int bullets = 4, int meat = 2, bool grow = true) {
        world.BeginBuild();
        pooler = world.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
        scene::BulletTemplate b0{{9, 10, false}, "bullet_0", 0.1f};
        scene::BulletTemplate b1{{7, 10, true}, "bullet_1", 0.15f};
        pooler->projectile0 = scene::BulletPrefab(b0, "Projectile0");
        pooler->projectile1 = scene::BulletPrefab(b1, "Projectile1");
        pooler->smallMeat = MeatPiece("SmallMeat");
        pooler->bigMeat = MeatPiece("BigMeat");
        pooler->coinPooledAmount = 0;
        pooler->projectile0PooledAmount = bullets;
        pooler->projectile1PooledAmount = bullets;
        pooler->smallMeatPooledAmount = meat;
        pooler->bigMeatPooledAmount = meat;
        pooler->willGrow = grow;
        world.EndBuild();
        frames(1);
        return pooler;
    }

    // Health the maggot lost since `before`.
    float lost(float before) const { return before - gm->currentHealth; }

    DataManager* data = nullptr;
    GameManager* gm = nullptr;
    engine::GameObject* end = nullptr;
    engine::GameObject* player = nullptr;
    ObjectPooler* pooler = nullptr;
    ExplosionLog explosions;
};

// How often clips whose names start with `prefix` were played, e.g. "enemyAttacked_".
inline int Heard(const testing_support::HeadlessWorld& w, const std::string& prefix) {
    int n = 0;
    for (const auto& e : w.loop.audio.events())
        n += e.kind == platform::RecordingAudio::Kind::OneShot && e.clip.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

inline int ActiveCount(const std::vector<engine::GameObject*>& pool) {
    int n = 0;
    for (engine::GameObject* o : pool) n += o->activeSelf() ? 1 : 0;
    return n;
}

} // namespace cast_test
