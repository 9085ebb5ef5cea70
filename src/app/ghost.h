#pragma once
// The best run's ghost: the save folder keeps the maggot's height through the farthest run
// it has seen (ghost.qvg), and, when the player asks for it (--ghost), later runs show that
// run as a translucent maggot beside their own.
//
// Everything here happens between frames, outside the world's objects, except the ghost's
// own sprite object, which has no collider and nothing that updates: the run plays the same
// with the ghost on or off.
#include "engine/engine.h"
#include "scene/scene.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Heights sampled every 0.1 s of the run's game time, in hundredths of a unit.
struct GhostTrack {
    static constexpr double kStep = 0.1;
    float distance = 0;
    std::vector<int32_t> heights;

    std::string Encode() const;
    static std::optional<GhostTrack> Decode(const std::string& bytes);
    // The height at `seconds` into the run (held at the last sample); nullopt past its end.
    std::optional<float> At(double seconds) const;
};

class GhostKeeper {
public:
    // `file`: where the best run is kept (empty: not kept, as for a session that does not save).
    GhostKeeper(std::filesystem::path file, bool show);
    // The scene builder's part: the ghost's sprite, hidden until a run starts.
    void Build(engine::World& w);
    // After every frame: samples the run, keeps it when it is the best, moves the ghost.
    void AfterFrame(engine::World& w, const scene::SceneRefs& refs);
    const std::optional<GhostTrack>& best() const { return best_; }

private:
    void Keep();
    std::filesystem::path file_;
    bool show_;
    std::optional<GhostTrack> best_;
    GhostTrack current_;
    bool running_ = false, credited_ = false;
    double start_ = 0, nextSample_ = 0;
    engine::ObjectRef ghost_;
};

} // namespace app
