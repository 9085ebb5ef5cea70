#pragma once
// The two wandering companions. Each wanders inside its box with bell-shaped moves (up-right
// or down-left, 1.5 to 2.5 s, then a rest around restTime), keeps its depth order by height,
// and runs its own shooting task. Every wait is in game time.
//
// - Infestor: every coolTime seconds (read at each wait) it releases a parasite at its
//   position, showing sprite [1] for 0.3 s.
// - Overseer: every coolTime seconds it fires its laser beam for 0.5 s (sprite [1]).
//   ChangeLaser(level) sets the beam's look and hit box for levels 0 to 2; any other
//   level changes nothing.
#include "content/types.h"
#include "engine/engine.h"

#include <array>
#include <string>
#include <vector>

class Companion : public engine::Component {
public:
    struct Values {
        float coolTime = 10;
        float moveSpeed = 2;
        float restTime = 3;
        float minX = -8, maxX = -2, minY = -2, maxY = 3;
    } values;
    engine::SpriteRenderer* bodySprite = nullptr;
    std::array<std::string, 2> sprites;  // [0] at rest, [1] while acting

    void Start() override;
    void InitSortLayerOrder();
    void ChangeSortLayerOrder();

protected:
    virtual engine::Task Shoot() = 0;

private:
    engine::Task Wander();
    std::vector<engine::SpriteRenderer*> spriteRenderers_;
    std::vector<int> originalSortLayer_;
};
void Describe(content::Schema<Companion::Values>& s);

class Infestor : public Companion {
public:
    engine::Prefab parasite;

protected:
    engine::Task Shoot() override;
};

class Overseer : public Companion {
public:
    engine::GameObject* laser = nullptr;
    engine::SpriteRenderer* laserSpriteR = nullptr;
    engine::BoxCollider* laserBoxcollider = nullptr;
    std::array<std::string, 3> laserSprite;
    void ChangeLaser(int level);

protected:
    engine::Task Shoot() override;
};
