/*
 * Moves the shots and settles their hits. The two straight shots step along their own x axis each
 * frame and leave hits to trigger contacts, while the chasers run a task that aims anew each frame
 * and measures the distance instead. That chase ends in a virtual Hit, so its derived types differ
 * only in what they do to the soldier.
 */
#include "mutations/projectiles.h"

#include "enemies/enemy.h"
#include "mutations/skill_run.h"
#include "sound/sound_manager.h"

#include <cmath>

using namespace engine;

namespace {
void Forward(Transform& t, float distance) { t.Translate({distance, 0, 0}, true); }
} // namespace

void HedgehogProjectile::Start() {
    transform().SetRotation(world().random().Range(-values.rotateAmount, values.rotateAmount));
    world().Destroy(&gameObject(), 20.0f);
}

void HedgehogProjectile::Update() { Forward(transform(), values.moveSpeed * world().deltaTime()); }

void HedgehogProjectile::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->ExcuteDamagedAndKnockback(20, &transform(), true);
        world().Destroy(&gameObject());
    } else if (o.CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}

void ThirdEye::Update() { Forward(transform(), values.moveSpeed * world().deltaTime()); }

void ThirdEye::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (Enemy* e = o.GetComponent<Enemy>()) {
        e->ExcuteDamagedAndKnockback(20, &transform(), true);
        world().Destroy(&gameObject());
    } else if (o.CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}

void Chaser::Start() { StartTask(Chase()); }

Task Chaser::Chase() {
    for (;;) {
        Ref<Enemy> target(FirstActiveSoldier(world()));
        while (!target) {
            co_await Wait(0.2f);
            target = Ref<Enemy>(FirstActiveSoldier(world()));
        }
        // Asked again after each NextFrame, as the soldier may vanish while the task is suspended;
        // null ends this loop and leads to a new search.
        while (Enemy* e = target.get()) {
            Transform& me = transform();
            Vec3 d = e->transform().position() - me.position();
            // 57.29578 turns radians into degrees: an offset of (1, 1) gives 45.
            me.SetRotation(std::atan2(d.y, d.x) * 57.29578f);
            Forward(me, values.moveSpeed * world().deltaTime());
            // Measured after the step: 0.2 away at speed 5, a frame of 0.02 s leaves 0.1, which
            // hits.
            Vec3 left = e->transform().position() - me.position();
            if (std::sqrt(left.x * left.x + left.y * left.y) < 0.15f) {
                Hit(*e);
                world().Destroy(&gameObject());
                co_return;
            }
            co_await NextFrame();
        }
        co_await Wait(0.2f);
    }
}

void Scarab::Hit(Enemy& target) { target.ExcuteDamagedAndKnockback(5, &transform(), true); }

void Parasite::Hit(Enemy& target) {
    if (auto* s = Sound()) s->EnemyAttackedSound();
    target.ChangeMeat();
}
