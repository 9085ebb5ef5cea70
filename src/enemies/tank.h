#pragma once
// A tank rolls in with the world and fires a missile the moment it starts, then one every
// projectileShootDelay seconds until the run is over. Touching the maggot shows the big
// explosion and costs explosionDamage; the tank rolls on and is removed at the left edge.
// Its missile flies left at its own speed plus the scrolling and is gone on the maggot or
// at the left edge.
#include "world/edible.h"

class RunContext;

// threats.json: a tank template's numbers (its speed is EdibleNumbers::moveSpeed).
struct TankNumbers {
    float damage = 10;                // of each missile; scaled at start
    float projectileShootDelay = 3;
    float explosionDamage = 50;       // scaled at start
};
void Describe(content::Schema<TankNumbers>& s);

// threats.json "tankMissile".
struct MissileNumbers {
    float moveSpeed = 20;  // own speed to the left over the ground
};
void Describe(content::Schema<MissileNumbers>& s);

class Tank : public Edible, public TankNumbers {
public:
    engine::Transform* shootPos = nullptr;
    engine::Prefab missile;           // carries a TankMissile

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    engine::Task ShootMissiles();
    RunContext* gameManager_ = nullptr;
};

class TankMissile : public engine::Component, public MissileNumbers {
public:
    float damage = 10;     // set by the tank

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    RunContext* gameManager_ = nullptr;
    float leftEdgeX_ = 0;
};
