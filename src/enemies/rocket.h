#pragma once
// A rocket: drifts in with the world, stops in front of the maggot at waitXPos and shakes
// there for waitTime, then dashes left at playerMoveSpeed + dashSpeed. Touching the maggot
// costs explosionDamage (scaled at start) and, outside a puff, boost or the mother
// maggot's dash, shows an explosion; the rocket flies on either way.
//
// - The hover counts only frames in which the game runs: while the time scale is 0 its
//   timer stands still.
// - Reaching waitXPos during a boost, it dashes at once, without the hover and the sound.
// - It is removed at the left edge ("EndLine"), like tanks and missiles: a rocket that
//   missed would otherwise fly on out of view until the scene is reloaded.
#include "world/edible.h"

class RunContext;

// threats.json: a rocket template's numbers (its speed is EdibleNumbers::moveSpeed).
struct RocketNumbers {
    float explosionDamage = 30;
    float waitXPos = 5;
    float waitTime = 2;
    float shakeSpeed = 30;    // rad/s
    float shakeAmount = 0.1f;
    float dashSpeed = 10;
};
void Describe(content::Schema<RocketNumbers>& s);

class Rocket : public Edible, public RocketNumbers {
public:

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool dashing() const { return dashing_; }

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    engine::Task WaitAndDash();
    RunContext* gameManager_ = nullptr;
    float leftEdgeX_ = 0;
    bool dashing_ = false;
};
