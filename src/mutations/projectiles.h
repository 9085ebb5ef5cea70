#pragma once
// The short-lived shots of the projectile cards and the infestor's parasites. All are new
// objects (not pooled), launched with no rotation, that destroy themselves. Only soldiers
// (objects with an Enemy component) are hit; rockets, tanks and hazards are flown through.
//
// - HedgehogProjectile: starts at a random angle within +-rotateAmount degrees, flies along
//   its own x axis, hits with knock-back 20, gone at an "EndLine" or after 20 s.
// - ThirdEye: straight to the right, knock-back 20, gone at an "EndLine".
// - Scarab: chases the first active soldier (asking again every 0.2 s while there is none
//   or after it vanished) and hits with knock-back 5 when nearer than 0.15.
// - Parasite: chases like the scarab; at the target it turns it into meat whatever its
//   hit points. Every wait is in game time.
#include "content/types.h"
#include "engine/engine.h"

class Enemy;

class HedgehogProjectile : public engine::Component {
public:
    struct Values {
        float moveSpeed = 20;
        float rotateAmount = 65;
    } values;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
void Describe(content::Schema<HedgehogProjectile::Values>& s);

class ThirdEye : public engine::Component {
public:
    struct Values {
        float moveSpeed = 15;
    } values;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
void Describe(content::Schema<ThirdEye::Values>& s);

// The chase both the scarab and the parasite run.
class Chaser : public engine::Component {
public:
    struct Values {
        float moveSpeed = 5;
    } values;
    void Start() override;

protected:
    // The chaser is within 0.15 of its target.
    virtual void Hit(Enemy& target) = 0;

private:
    engine::Task Chase();
};
void Describe(content::Schema<Chaser::Values>& s);

class Scarab : public Chaser {
protected:
    void Hit(Enemy& target) override;
};

class Parasite : public Chaser {
protected:
    void Hit(Enemy& target) override;
};
