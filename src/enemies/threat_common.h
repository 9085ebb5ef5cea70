#pragma once
// What soldiers, hazards and vehicles share: the strength they gain with the run's distance
// and the gate level, the run controller they talk to, and whether the maggot is in one of
// its untouchable dashes.
#include "engine/engine.h"

class GameManager;

namespace threat {

// value x (d x r + 1) + d x g x r x 0.3, with d the run's distance, r the controller's
// enemyDamageRate and g the gate level. Applied once, when the object starts. Without a
// run controller the value stays as it is.
float ScaleByDistance(float value, const GameManager* gm);

// The scene's run controller (the object named "GameManager"); null in a scene without one.
GameManager* FindGameManager(engine::World& w);

// Puff, boost or the mother maggot's dash: explosions and sounds are skipped then.
bool InDash(const GameManager* gm);

} // namespace threat
