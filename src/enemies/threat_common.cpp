/*
 * Scene lookups and run-state rules shared by the threats, each with a defined result when the
 * object it needs is absent.
 */
#include "enemies/threat_common.h"

#include "run/run_context.h"
#include "data/data_manager.h"

#include <limits>

using namespace engine;

namespace threat {

float ScaleByDistance(float value, const RunContext* gm) {
    if (!gm) return value;
    float d = gm->distance;
    float r = gm->enemyDamageRate;
    float g = DataManager::instance ? static_cast<float>(DataManager::instance->gateLevel) : 0.0f;
    // The gate term does not depend on value: 10 at d 100, r 0.01, g 2 gives 20 + 0.6 = 20.6.
    return value * (d * r + 1) + d * g * r * 0.3f;
}

RunContext* FindGameManager(World& w) {
    GameObject* g = w.Find("GameManager");
    return g ? g->GetComponent<RunContext>() : nullptr;
}

float LeftEdgeX(World& w) {
    GameObject* e = w.Find("EndLine");
    // No position is below -infinity, so callers need no special case.
    return e ? e->transform().position().x - 1 : -std::numeric_limits<float>::infinity();
}

bool InDash(const RunContext* gm) {
    return gm && (gm->puffState || gm->boostState || gm->motherMaggotSummonState);
}

} // namespace threat
