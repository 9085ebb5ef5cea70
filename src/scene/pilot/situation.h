#pragma once
// What the pilot knows at one moment: the maggot, its band, and every thing on screen with
// where it is heading. Plain values, so the planner can be tried on situations made by hand.
#include "engine/math.h"

#include <string>
#include <vector>

namespace scene::pilot {

struct Thing {
    enum class Kind {
        Food,      // eaten on touch: coins, meat, boxes, soldiers the maggot can swallow
        Threat,    // costs health on touch: bullets, missiles, rockets, hazards, tanks
        Armoured,  // a soldier too strong to swallow now: it knocks the maggot back and may bite
    };
    Kind kind = Kind::Food;
    engine::Vec2 pos{};
    engine::Vec2 vel{};   // world units per second, as seen on screen
    float radius = 0.3f;
    float value = 1;      // food: how much it is worth; threats: the health it costs
    std::string what;     // "bullet", "rocket", "hazard:wire" ... for the causes of death
};

struct Situation {
    float x = -5;            // the maggot stays at this x
    float y = 0;
    float speed = 6.5f;      // how fast holding or letting go moves it, units per second
    float minY = -2.4f, maxY = 3;
    float radius = 0.4f;
    float health = 1;        // fraction of the maximum
    bool invulnerable = false;  // a puff or boost is on: nothing hurts, everything is food
    std::vector<Thing> things;
};

} // namespace scene::pilot
