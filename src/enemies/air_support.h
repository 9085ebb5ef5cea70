#pragma once
// Air support: a carrier that flies left over the world and drops three soldiers, a fourth
// with probability one half, 0.3 s apart. A drop that falls in a puff, a boost or the
// mother maggot's dash is skipped at once, so a carrier met during a boost drops nothing.
// Each dropped soldier falls with its collider off (no contact is reported for it) for
// 0.15..0.45 s or until it reaches the floor's lowest height, then takes part again.
// Tagged "AirSupport", which the mother-maggot companion destroys; removed at the left
// edge, while the soldiers it dropped stay.
#include "content/types.h"
#include "engine/engine.h"

#include <string>
#include <vector>

class Enemy;
class RunContext;

// threats.json: a carrier template's numbers.
struct AirSupportNumbers {
    float leftMoveSpeed = 2;
};
void Describe(content::Schema<AirSupportNumbers>& s);

class AirSupport : public engine::Component, public AirSupportNumbers {
public:
    std::vector<engine::Prefab> spawnEnemy;  // soldier templates, each with an Enemy
    engine::Transform* spawnPos = nullptr;
    // The statistics kind given to dropped soldiers.
    std::string droppedStatKind = "airSupport";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    int dropped() const { return dropped_; }

private:
    engine::Task DropEnemies();
    static engine::Task MoveDownEnemy(Enemy* enemy);
    RunContext* gameManager_ = nullptr;
    int dropped_ = 0;
};
