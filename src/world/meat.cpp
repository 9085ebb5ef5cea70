/*
 * Picks a random sprite on each enable, and on request runs a burst as a task that moves the piece
 * frame by frame between minY and maxY. When the burst ends, the Edible found in Awake recomputes
 * its depth order for the new height.
 */
#include "world/meat.h"

#include "world/edible.h"

using namespace engine;

void Meat::Awake() { edible = gameObject().GetComponent<Edible>(); }

void Meat::OnEnable() {
    if (spriteR && !meatImage.empty())
        spriteR->sprite = meatImage[static_cast<size_t>(Random::Range(0, static_cast<int>(meatImage.size())))];
}

void Meat::StartCorSpiltMeat() { StartTask(SplitMeat()); }

Task Meat::SplitMeat() {
    float s = Random::Range(0.0f, 1.0f);
    float sign = s > 0.5f ? -1.0f : 1.0f;
    float v = sign * splitSpeed * Random::Range(0.7f, 1.3f);
    float h = sign * splitSpeed * Random::Range(0.7f, 1.3f);
    float T = Random::Range(0.3f, 0.5f);
    float t = 0;
    while (t < T) {
        float dt = world().deltaTime();
        // The speed factor falls from 4 * T * T to 0 as t reaches T: for T = 0.4 it starts at
        // 0.64, so the piece slows to a stop.
        float f = 4 * (T * T - t * t);
        transform().Translate({f * h * dt, f * v * dt, 0}, true);
        t += dt;
        Vec3 p = transform().position();
        if (p.y > maxY) transform().SetPosition({p.x, maxY, p.z});
        else if (p.y < minY) transform().SetPosition({p.x, minY, p.z});
        co_await NextFrame();
    }
    if (edible) edible->ChangeSortLayerOrder();
}
