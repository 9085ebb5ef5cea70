#include "scene/pilot/planner.h"

#include <algorithm>
#include <cmath>

namespace scene::pilot {

namespace {
constexpr float kStep = 1.0f / 30.0f;
constexpr int kHeights = 25;
} // namespace

Plan Evaluate(const Situation& s, const PlanWeights& w, float targetY) {
    Plan p;
    p.targetY = std::clamp(targetY, s.minY, s.maxY);
    std::vector<bool> met(s.things.size(), false);
    float y = s.y;
    for (float t = 0; t <= w.lookAheadSeconds; t += kStep) {
        // Sooner counts more: a coin far ahead may never come, a bullet close by will.
        const float urgency = 1.0f + (w.lookAheadSeconds - t) / w.lookAheadSeconds;
        for (size_t i = 0; i < s.things.size(); ++i) {
            if (met[i]) continue;
            const Thing& th = s.things[i];
            engine::Vec2 at{th.pos.x + th.vel.x * t, th.pos.y + th.vel.y * t};
            const bool harmful = !s.invulnerable && th.kind != Thing::Kind::Food;
            const float reach = s.radius + th.radius + (harmful ? w.safetyMargin : -0.05f);
            const float dx = at.x - s.x, dy = at.y - y;
            if (dx * dx + dy * dy > reach * reach) continue;
            met[i] = true;
            if (harmful) {
                if (p.firstHarm.empty()) p.firstHarm = th.what;
                p.harm += th.value * urgency;
            } else {
                p.food += th.value * urgency;
            }
        }
        const float move = s.speed * kStep;
        y += std::clamp(p.targetY - y, -move, move);
    }
    return p;
}

Plan ChoosePlan(const Situation& s, const PlanWeights& w) {
    Plan best;
    float bestScore = -1e30f;
    for (int i = 0; i < kHeights; ++i) {
        const float target = s.minY + (s.maxY - s.minY) * static_cast<float>(i) / (kHeights - 1);
        Plan p = Evaluate(s, w, target);
        const float score = p.food - w.harmWeight * p.harm - w.moveCost * std::fabs(target - s.y);
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    return best;
}

bool HoldToward(float y, float targetY, bool holding) {
    // Hysteresis: the finger goes down once the maggot is a band below the target and up once
    // it is a band above, so hovering is a slow, even rocking, as a player's thumb does it.
    const float band = 0.3f;
    return holding ? y < targetY + band : y <= targetY - band;
}

} // namespace scene::pilot
