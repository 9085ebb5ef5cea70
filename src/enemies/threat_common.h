#pragma once
// What soldiers, hazards and vehicles share: the strength they gain with the run's distance
// and the gate level, the run controller they talk to, and whether the maggot is in one of
// its untouchable dashes.
#include "engine/engine.h"

class RunContext;

namespace threat {

// value x (d x r + 1) + d x g x r x 0.3, with d the run's distance, r the controller's
// enemyDamageRate and g the gate level. Applied once, when the object starts. Without a
// run controller the value stays as it is.
float ScaleByDistance(float value, const RunContext* gm);

// The scene's run controller (the object named "GameManager"); null in a scene without one.
RunContext* FindGameManager(engine::World& w);

// Puff, boost or the mother maggot's dash: explosions and sounds are skipped then.
bool InDash(const RunContext* gm);

// Where a threat counts as having passed the left-edge line ("EndLine") even if no contact
// was reported: at boost speeds (up to 100 units a second) a small, fast object moves
// further in one frame than the line and its collider are wide, and would otherwise fly on
// for the rest of the scene. One unit behind the line; -infinity in a scene without one.
float LeftEdgeX(engine::World& w);

} // namespace threat
