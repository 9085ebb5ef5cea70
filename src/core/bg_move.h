#pragma once
// The scrolling floor and walls: pieces slide left at the world's scroll speed and each one
// that has left the view on the left moves back to the right, walls with a new look.
#include "engine/engine.h"

#include <string>
#include <vector>

class BGMove : public engine::Component {
public:
    std::vector<engine::Transform*> floorTransform;
    engine::SpriteRenderer* floorSpriteRenderer = nullptr;
    std::vector<std::string> wallSprite;
    std::vector<engine::Transform*> wallTransform;
    float wallMinX = -11;

    void Start() override;
    void StartScrollingBG();
    float floorBounds() const { return floorBounds_; }

private:
    engine::Task Scroll();
    float floorBounds_ = 0;
    std::vector<engine::SpriteRenderer*> wallSpriteRenderer_;
};

// The gate flag: scrolls with the world and sounds as the maggot passes it.
class LevelFlag : public engine::Component {
public:
    int gate = 0;  // which gate of the table it marks, from 1; named by the banner
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
