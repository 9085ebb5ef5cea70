#pragma once
// What the skills need of the run, and nothing more: the maggot and its food, the scroll
// speed, and the two events only the mother maggot causes. The run controller and the
// maggot stand behind it in the game; tests give a fake.
#include "engine/engine.h"

class Edible;

class SkillRun {
public:
    virtual ~SkillRun() = default;
    // The maggot eats `food` as if it had bitten it: health, evolution points and gold.
    virtual void Eat(Edible& food) = 0;
    // The world's scroll speed now, units per second.
    virtual float ScrollSpeed() const = 0;
    // A reward box was taken for the result screen.
    virtual void AddFoundBox() = 0;
    // The mother maggot's pass is over: normal speed and vulnerability come back.
    virtual void MotherMaggotPassEnded() = 0;
};

// The run of the scene: the objects named "GameManager" and "Player". Null members are
// tolerated (a call then does nothing), so single skills can be tried on their own.
class GameSkillRun final : public SkillRun {
public:
    static GameSkillRun& Of(engine::World& w);  // finds the two objects on every call
    void Eat(Edible& food) override;
    float ScrollSpeed() const override;
    void AddFoundBox() override;
    void MotherMaggotPassEnded() override;

private:
    engine::World* world_ = nullptr;
};

// The first active soldier of the world (the engine's first-object-of-a-type query, in
// creation order), or null.
class Enemy;
Enemy* FirstActiveSoldier(engine::World& w);

// The scroll speed as the skills read it.
float SkillRunScrollSpeed(engine::World& w);
