#pragma once
// The soldiers' bullet, lent from one of the two bullet pools. The shooter writes `guided`
// and `damage`, places and rotates the copy and activates it; the bullet then flies along
// its local x axis while the world carries it left, and hands itself back to its pool by
// deactivating itself: on hitting the maggot, at the left edge, or 10 s after activation.
//
// - Activation (OnEnable): a guided bullet turns once towards the maggot's position of that
//   moment and never steers afterwards. The 10 s timeout is a delayed call in game time.
// - Deactivation (OnDisable) cancels every pending call of the bullet, so the timeout of one
//   use never cuts a later use of the same copy short.
#include "content/types.h"
#include "engine/engine.h"

class RunContext;

// threats.json: a bullet template's numbers.
struct ProjectileNumbers {
    float moveSpeed = 10;  // along its facing
    float damage = 10;     // overwritten by every shooter
    bool explosionProjectile = false;  // explosion effect 2 at the maggot when it hits
};
void Describe(content::Schema<ProjectileNumbers>& s);

class Projectile : public engine::Component, public ProjectileNumbers {
public:
    Projectile();

    bool guided = true;

    static constexpr float kTimeoutSeconds = 10;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    RunContext* gameManager_ = nullptr;
};
