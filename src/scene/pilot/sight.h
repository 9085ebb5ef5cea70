#pragma once
// The pilot's eyes: what is on screen now, and how each thing has moved since the last look
// (a player judges a bullet's course from two glances, not from the game's tables).
#include "engine/engine.h"
#include "scene/pilot/situation.h"
#include "scene/scene.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace scene::pilot {

class Sight {
public:
    // The maggot and everything on screen. The first sighting of a thing moves it with the
    // scroll; later ones with what was seen.
    Situation Look(engine::World& w, SceneRefs& refs);
    // What most likely hit the maggot when its health fell this frame: the harmful thing of
    // the last look whose course passes nearest to it. "" when nothing harmful was near.
    std::string Culprit(float y, float dt) const;
    void Forget() { seen_.clear(); last_ = Situation{}; }

private:
    struct Seen {
        engine::Vec2 pos;
        uint64_t frame;
    };
    std::unordered_map<uint64_t, Seen> seen_;
    Situation last_;
};

} // namespace scene::pilot
