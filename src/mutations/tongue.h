#pragma once
// The tongue: an organ of the maggot that waits coolTime, reaches for the first active
// soldier, reels it in to be eaten at once, and retracts; for the rest of the run.
//
// - The object's pivot is the tongue's root; its horizontal scale is the tongue's length
//   as a share of spriteLength (measured when it starts; then it is retracted to 0).
// - Catch test while extending: distance(root, target) - spriteLength x scale < 0.3.
// - A caught soldier gets 1 hit point, eattenInstantly, the scroll speed, loses its tasks
//   and spins (one 1 s spin at 900 degrees/s started in every frame of the reeling).
// - Waits are in game time; coolTime is read at each wait. Hidden and shown again (the
//   maggot's skills hide during a puff), it starts over from the wait.
#include "content/types.h"
#include "engine/engine.h"

class Enemy;

class Tongue : public engine::Component {
public:
    struct Values {
        float increaseLengthSpeed = 5;
        float coolTime = 6;
    } values;
    engine::Transform* tonguePoint = nullptr;  // the tip, where caught prey is held
    engine::SpriteRenderer* tongueSprite = nullptr;

    void OnEnable() override;
    bool reeling() const { return backward_; }
    float spriteLength() const { return spriteLength_; }

private:
    engine::Task GrabLoop();
    engine::Task Spin(engine::Ref<Enemy> prey);
    float spriteLength_ = 0;
    bool measured_ = false;
    bool backward_ = false;
};
void Describe(content::Schema<Tongue::Values>& s);
