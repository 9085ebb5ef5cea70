#pragma once
// The built-in pilot: plays a run as a player would. It closes the title and other panels,
// presses start, rises toward the nearest food ahead (otherwise hovers in the middle),
// puffs when health runs low, opens the found boxes, and presses restart on the result
// screen. It acts only through the input and the buttons, like a finger.
#include "engine/engine.h"
#include "scene/scene.h"

#include <string>

namespace scene {

struct RunReport {
    uint64_t seed = 0;
    float distance = 0;
    double gold = 0;
    int level = 0;
    std::vector<int> cards;
    int revivesUsed = 0;
    std::string cause;  // "death", "give_up" or "time_limit"
    uint64_t frames = 0;
    double wallSeconds = 0;
    std::map<std::string, int> spawned, eaten;
    std::string ToJson() const;
};

class Autopilot {
public:
    explicit Autopilot(SceneRefs& refs) : refs_(refs) {}
    // Called before every frame: sets the input and presses at most one button.
    void Think(engine::World& w);
    // The run has been credited and restart pressed (the report was taken just before).
    bool finished() const { return finished_; }
    const RunReport& report() const { return report_; }
    // Fills the report from the running scene (time limit, or before restart).
    void Snapshot(engine::World& w, const char* cause);

private:
    bool Press(engine::Button* b);
    SceneRefs& refs_;
    bool started_ = false;
    bool clicked_ = false;  // the last Press really clicked (it waits between taps)
    bool finished_ = false;
    bool snapshotTaken_ = false;
    uint64_t lastPress_ = 0;
    RunReport report_;
};

} // namespace scene
