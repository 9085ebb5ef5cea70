#pragma once
// Chooses the height to make for. Every candidate height in the band is tried: the maggot is
// moved toward it at its own speed over the look-ahead, every thing on screen along its
// course, and the candidate is scored by the food it would meet minus the harm, sooner
// counting more than later. A player does the same by eye.
#include "scene/pilot/situation.h"

namespace scene::pilot {

struct PlanWeights {
    float lookAheadSeconds = 1.4f;
    float safetyMargin = 0.15f;
    float harmWeight = 1.5f;  // a point of health lost weighs more than one won
    float moveCost = 0.02f;   // a small preference for staying put between equals
};

struct Plan {
    float targetY = 0;
    float food = 0;     // worth of what the course meets
    float harm = 0;     // health the course costs
    std::string firstHarm;  // what would hit first on that course ("" when none)
};

// The best course; a course of no harm wins over any harmful one unless none exists.
Plan ChoosePlan(const Situation& s, const PlanWeights& w);
// The same scoring for one given height (tests, and the pilot's slips).
Plan Evaluate(const Situation& s, const PlanWeights& w, float targetY);

// Whether to hold this frame to make for the target: the finger changes only when the
// maggot is a band past the target, so hovering rocks gently (and a replay stays short).
bool HoldToward(float y, float targetY, bool holding);

} // namespace scene::pilot
