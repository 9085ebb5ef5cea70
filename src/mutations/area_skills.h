#pragma once
// The skills that act by being there: orbiters, the teratoma, the horns, the magnet, the
// mother maggot's pass and the rain of flesh.
//
// - Orbit: placed on its circle when shown, then turns about `center` at rotationSpeed
//   degrees/s and mends its distance to `radius` at radiusSpeed units/s.
// - Teratoma: swallows (deactivates) every "EnemyProjectile" that touches it.
// - SkillHit: knocks a soldier back on contact (horns, orbiting spines, the laser beam);
//   a soldier caught by the tongue is left alone.
// - Magnet: follows the maggot; its effector (set by the magnet card) pulls pickups in.
// - MotherMaggot: eats, swallows and clears whatever it touches during its pass; the end
//   of its pass animation calls DisableObject.
// - RainOfFlesh: each start drops meat pieces down random lanes every 0.1 to 0.3 s until
//   the pauses add up to more than 7 s; a piece falls faster with a faster scroll.
#include "content/types.h"
#include "engine/engine.h"

#include <vector>

class SkillRun;

class Orbit : public engine::Component {
public:
    struct Values {
        float radius = 2;
        float radiusSpeed = 0.5f;
        float rotationSpeed = 80;
    } values;
    engine::Transform* center = nullptr;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vec3 desiredPosition_{};
};
void Describe(content::Schema<Orbit::Values>& s);

class Teratoma : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

class SkillHit : public engine::Component {
public:
    struct Values {
        float knockbackAmount = 20;
    } values;
    void OnTriggerEnter(engine::Collider& other) override;
};
void Describe(content::Schema<SkillHit::Values>& s);

class Magnet : public engine::Component {
public:
    engine::Transform* playerTransform = nullptr;
    engine::CircleCollider* circle = nullptr;  // the field the effector acts in
    engine::Transform* field = nullptr;        // its look, drawn at radius 1
    void Update() override;
};

class MotherMaggot : public engine::Component {
public:
    SkillRun* run = nullptr;  // the scene's run when null
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void DisableObject();

private:
    SkillRun& Run();
};

class RainOfFlesh : public engine::Component {
public:
    struct Values {
        float smallMeatExpAmount = 1;
        float smallMeatHealthAmount = 5;
        float bigMeatExpAmount = 1.5f;
        float bigMeatHealthAmount = 7;
        std::vector<content::Vec2> startPos, dropPos;  // lane i falls from startPos[i] to dropPos[i]
    } values;
    SkillRun* run = nullptr;  // the scene's run when null
    void RainOfFleshStart();
    int piecesDropped = 0;  // over the run, for tests and the pilot's report

private:
    engine::Task Rain();
    engine::Task Fall(engine::ObjectRef piece, size_t lane);
    SkillRun& Run();
};
void Describe(content::Schema<RainOfFlesh::Values>& s);
