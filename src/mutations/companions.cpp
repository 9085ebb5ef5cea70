/*
 * Moves companions about in eased strolls inside a rectangle while they attack on a timer. Start
 * launches wandering and shooting as two separate endless tasks, so neither waits for the other.
 * Infestor and Overseer each supply their own Shoot.
 */
#include "mutations/companions.h"

#include "sound/sound_manager.h"
#include "world/edible.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void Companion::Start() {
    InitSortLayerOrder();
    StartTask(Wander());
    StartTask(Shoot());
}

// Stores the untouched orders before the first shift. Running it again later would take already
// shifted orders as the base.
void Companion::InitSortLayerOrder() {
    spriteRenderers_.clear();
    gameObject().GetComponentsInChildren<SpriteRenderer>(spriteRenderers_, true);
    originalSortLayer_.clear();
    for (SpriteRenderer* r : spriteRenderers_) originalSortLayer_.push_back(r->sortingOrder);
    ChangeSortLayerOrder();
}

void Companion::ChangeSortLayerOrder() {
    // Added to the stored order, not the current one, so repeated calls do not pile up. The cast
    // drops the fraction towards zero.
    const int shift = static_cast<int>(transform().position().y * Edible::sortLayerRatio);
    for (size_t i = 0; i < spriteRenderers_.size(); ++i) spriteRenderers_[i]->sortingOrder = originalSortLayer_[i] + shift;
}

Task Companion::Wander() {
    RandomSource& rnd = world().random();
    for (;;) {
        const float s = rnd.Value() > 0.5f ? -1.0f : 1.0f;
        const float h = s * values.moveSpeed * rnd.Range(0.7f, 1.3f);
        const float v = s * values.moveSpeed * rnd.Range(0.7f, 1.3f);
        const float rest = rnd.Range(0.5f * values.restTime, 1.5f * values.restTime);
        const float T = rnd.Range(1.5f, 2.5f);
        for (float t = 0; t < T;) {
            const float dt = world().deltaTime();
            // Speed is zero at both ends of the stroll and highest midway. For T = 2 the peak is 1
            // and the path adds up to about T*T*T/6 = 1.33 times h and v, unless an edge stops it.
            const float bell = t * (T - t);
            Vec3 p = transform().position();
            p.x += bell * h * dt;
            p.y += bell * v * dt;
            t += dt;
            // Against an edge the move slides along it.
            p.x = std::clamp(p.x, values.minX, values.maxX);
            p.y = std::clamp(p.y, values.minY, values.maxY);
            transform().SetPosition(p);
            co_await NextFrame();
        }
        // The drawing order follows the height only once a stroll is over, not on each frame.
        ChangeSortLayerOrder();
        co_await Wait(rest);
    }
}

// Waits before the first shot, so a full cycle lasts coolTime plus the 0.3 s in which the second
// sprite shows.
Task Infestor::Shoot() {
    for (;;) {
        co_await Wait(values.coolTime);
        if (bodySprite) bodySprite->sprite = sprites[1];
        if (parasite) world().Instantiate(parasite, transform().position());
        if (auto* s = Sound()) s->PlayerShootSound();
        co_await Wait(0.3f);
        if (bodySprite) bodySprite->sprite = sprites[0];
    }
}

Task Overseer::Shoot() {
    for (;;) {
        // Starting each round with the laser off covers both the initial state and the end of the
        // previous 0.5 s burst.
        if (bodySprite) bodySprite->sprite = sprites[0];
        if (laser) laser->SetActive(false);
        co_await Wait(values.coolTime);
        if (auto* s = Sound()) s->LaserSound();
        if (bodySprite) bodySprite->sprite = sprites[1];
        if (laser) laser->SetActive(true);
        co_await Wait(0.5f);
    }
}

void Overseer::ChangeLaser(int level) {
    static constexpr float kHeights[3] = {0.27f, 0.6f, 1.1f};
    // A level outside 0 to 2 leaves the present laser as it is. Sprite and collider change
    // together; level 1 gives a height of 0.6 at the same length.
    if (level < 0 || level > 2) return;
    if (laserSpriteR) laserSpriteR->sprite = laserSprite[static_cast<size_t>(level)];
    if (laserBoxcollider) laserBoxcollider->size = {12.34f, kHeights[level]};
}
