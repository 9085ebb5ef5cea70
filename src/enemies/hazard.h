#pragma once
// Wires and spike balls: obstacles that cannot be eaten. A hazard flies towards the maggot
// faster than the ground scrolls (its own speed adds to the scrolling), optionally bouncing
// between the maggot's lowest and highest heights; touching the maggot costs health once
// and removes it. Tagged "Hazard", which the mother-maggot companion destroys.
//
// - Start: depth order, damage scaled by distance, own speed drawn in 0.8..1.2 of the
//   template's, the bouncing task if upDownMovement.
// - The bounce turns at gameManager.maxY / minY in the frame it finds itself past a bound
//   (testing the other bound at once), so it overshoots by at most one frame's step.
#include "content/types.h"
#include "engine/engine.h"

#include <vector>

class RunContext;

// threats.json: a hazard template's numbers.
struct HazardNumbers {
    float leftMoveSpeed = 2;
    float damage = 5;
    bool upDownMovement = false;
    float upDownSpeed = 5;
};
void Describe(content::Schema<HazardNumbers>& s);

class Hazard : public engine::Component, public HazardNumbers {
public:
    std::vector<int> originalSortLayer;
    std::vector<engine::SpriteRenderer*> spriteRenderers;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void InitSortLayerOrder();
    void ChangeSortLayerOrder();

private:
    engine::Task MoveUpDown();
    RunContext* gameManager_ = nullptr;
    float leftEdgeX_ = 0;
};
