#pragma once
// The reward box: moves with the ground; the maggot collects it into the run's count.
#include "engine/engine.h"

class Box : public engine::Component {
public:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
