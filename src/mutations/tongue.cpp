#include "mutations/tongue.h"

#include "enemies/enemy.h"
#include "mutations/skill_run.h"
#include "sound/sound_manager.h"

#include <cmath>

using namespace engine;

void Tongue::OnEnable() {
    // Measured once, as placed in the scene, before the first retraction.
    if (!measured_ && tongueSprite) spriteLength_ = tongueSprite->bounds().extents.x * 2;
    measured_ = true;
    // Hiding the maggot's skills (a puff, the start boost) stops the loop with the object;
    // shown again, the tongue starts over from its wait.
    backward_ = false;
    transform().SetRotation(0);
    transform().localScale = {0, 1, 1};
    StartTask(GrabLoop());
}

Task Tongue::Spin(Ref<Enemy> prey) {
    for (float t = 0; t < 1; t += world().deltaTime()) {
        if (Enemy* e = prey.get()) e->transform().Rotate(900 * world().deltaTime());
        else co_return;
        co_await NextFrame();
    }
}

Task Tongue::GrabLoop() {
    Transform& me = transform();
    for (;;) {
        co_await Wait(values.coolTime);
        Ref<Enemy> target(FirstActiveSoldier(world()));
        while (Enemy* e = target.get()) {
            // Swallowed this frame (destroyed at its end) or put back in its pool: gone.
            if (e->gameObject().destroying() || !e->gameObject().activeInHierarchy()) break;
            const float step = values.increaseLengthSpeed * world().deltaTime();
            if (!backward_) {
                Vec3 d = e->transform().position() - me.position();
                me.SetRotation(std::atan2(d.y, d.x) * 57.29578f);
                me.localScale.x += step;
                const float reach = std::sqrt(d.x * d.x + d.y * d.y) - spriteLength_ * me.localScale.x;
                if (reach < 0.3f) {
                    if (auto* s = Sound()) s->TongueSound();
                    e->hp = 1;
                    e->eattenInstantly = true;
                    e->moveSpeed = SkillRunScrollSpeed(world());
                    e->StopAllTasks();
                    backward_ = true;
                }
            } else {
                e->StartTask(Spin(Ref<Enemy>(e)));
                if (e->shadow) e->shadow->SetActive(false);
                me.localScale.x -= step;
                if (tonguePoint) e->transform().SetPosition(tonguePoint->position());
            }
            co_await NextFrame();
        }
        // Retract, whether the prey was swallowed or vanished on the way.
        while (me.localScale.x > 0) {
            me.localScale.x -= values.increaseLengthSpeed * world().deltaTime();
            co_await NextFrame();
        }
        backward_ = false;
        me.SetRotation(0);
        me.localScale = {0, 1, 1};
    }
}
