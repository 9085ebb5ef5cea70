#pragma once
// A meat piece: a new look every time it is lent, and the burst in which the pieces of a
// dead soldier fly apart.
#include "engine/engine.h"

#include <string>
#include <vector>

class Edible;

class Meat : public engine::Component {
public:
    engine::SpriteRenderer* spriteR = nullptr;
    std::vector<std::string> meatImage;
    float splitSpeed = 10;
    float maxY = 1;
    float minY = -2.8f;
    Edible* edible = nullptr;

    void Awake() override;
    void OnEnable() override;
    void StartCorSpiltMeat();

private:
    engine::Task SplitMeat();
};
