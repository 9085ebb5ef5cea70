#pragma once
// The built-in pilot: plays a run as a player would. It closes the title and other panels,
// presses start, steers by what the screen shows (pilot/planner.h: food sought, bullets,
// rockets, missiles, hazards and armoured soldiers avoided), puffs when that pays, leaves
// the shop, boxes and level-ups to its policies (pilot/policies.h), and presses restart on
// the result screen. It acts only through the input and the buttons, like a finger; how
// well it plays is its skill (pilot/skill.h).
//
// Runs in a row: after the restart's scene reload the pilot plays the next run on the same
// record, as a player would; runs() keeps one report per finished run, in order.
#include "engine/engine.h"
#include "scene/pilot/planner.h"
#include "scene/pilot/policies.h"
#include "scene/pilot/rng.h"
#include "scene/pilot/sight.h"
#include "scene/pilot/skill.h"
#include "scene/scene.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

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
    // What the stored record's gold grew by from the run's scene start to its restart: the
    // result screen's gold plus anything the boxes paid.
    double goldGained = 0;
    // What hit the maggot, by kind ("bullet", "rocket", "hazard:Wire" ...), and what hit it
    // last before it died ("drain" when nothing hit it in its last 3 seconds).
    std::map<std::string, int> hits;
    std::string killedBy;
    // The slowest game speed the run was played at; written as "game_speed" only when it is
    // not the game's own, so a report at the defaults reads as it always did.
    float gameSpeed = 1;
    std::string ToJson() const;
};

// Several runs of one session: the list, then the totals (distance, gold and gold_gained,
// revives, frames, wall time, spawned and eaten are summed; best_distance and level are the
// best of the runs; cause is the last run's).
std::string RunsToJson(uint64_t seed, const std::vector<RunReport>& runs);

class Autopilot {
public:
    struct Settings {
        pilot::Skill skill = *pilot::SkillByName("average");
        uint64_t seed = 1;  // the pilot's own dice, apart from the world's
        pilot::Policies policies;
    };
    explicit Autopilot(SceneRefs& refs) : Autopilot(refs, Settings{}) {}
    Autopilot(SceneRefs& refs, Settings settings);
    // Every button press it makes, with the frame: what a replay needs besides the finger.
    std::function<void(uint64_t frame, engine::Button&)> onPress;
    const Settings& settings() const { return settings_; }
    // Called before every frame: sets the input and presses at most one button.
    void Think(engine::World& w);
    // For a replay: follows the run as Think would, keeping the report, but presses nothing;
    // a press it would make counts as made when the replay presses that button this frame.
    void Watch(engine::World& w, const std::vector<engine::Button*>& pressedThisFrame);
    // The current run has been credited and restart pressed (the report was taken just
    // before). Cleared when the next run begins after the reload.
    bool finished() const { return finished_; }
    // The report of the current run once taken, else that of the last finished run.
    const RunReport& report() const { return !snapshotTaken_ && !runs_.empty() ? runs_.back() : report_; }
    const std::vector<RunReport>& runs() const { return runs_; }
    // Fills the current run's report from the running scene (time limit, or before restart).
    void Snapshot(engine::World& w, const char* cause);

private:
    bool Press(engine::Button* b);
    void BeginRun(engine::World& w);
    void Steer(engine::World& w);
    SceneRefs& refs_;
    Settings settings_;
    pilot::Dice dice_;
    pilot::Sight sight_;
    pilot::Plan plan_;
    bool holding_ = false;
    uint64_t nextThink_ = 0;
    float lastHealth_ = -1;
    std::string lastHit_;
    uint64_t lastHitFrame_ = 0;
    const std::vector<engine::Button*>* replayPresses_ = nullptr;
    bool started_ = false;
    bool clicked_ = false;  // the last Press really clicked (it waits between taps)
    bool finished_ = false;
    bool snapshotTaken_ = false;
    bool begun_ = false;
    bool shopped_ = false;  // this run's shopping is done
    uint64_t lastPress_ = 0;
    uint64_t sceneLoads_ = 0;
    uint64_t runStartFrame_ = 0;
    double runStartGold_ = 0;
    std::chrono::steady_clock::time_point runStartWall_{};
    RunReport report_;
    std::vector<RunReport> runs_;
};

} // namespace scene
