#pragma once
// A soldier: an edible that stands, flees or charges, shoots, is knocked back and turns into
// meat. So far only what the maggot reads and calls exists; the soldiers' behaviour comes
// with the world's cast.
#include "world/edible.h"

class Enemy : public Edible {
public:
    int hp = 1;
    bool eattenInstantly = false;
    bool isEatten = false;
    engine::GameObject* shadow = nullptr;
    bool reflectionDamagable = false;
    float reflectionDamage = 0;

    // Not built yet: a hit only costs one hit point.
    void ExcuteDamagedAndKnockback(float knockbackAmount, engine::Transform* attackingTransform,
                                   bool canContinousAttack) {
        hp -= 1;
    }
};
