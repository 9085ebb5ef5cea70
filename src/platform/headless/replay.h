#pragma once
// A recorded session: enough to play it again frame for frame, and to notice at once when
// the playback is no longer the same game.
//
// What it keeps: the seed, the content's hash and the simulation's version (another content
// or build is refused before the first frame), the player record the session started from,
// the frames at which the finger went down or up, the buttons pressed (by their place among
// the buttons shown at that moment) and a 32-bit hash of the world's state every few
// seconds. A minute of play takes a few hundred bytes: frame numbers are stored as gaps,
// the finger's in four bits each, the rest in LEB128 varints.
//
// File: "QVRP" then version byte 1, then varint fields (see replay.cpp); a damaged or
// truncated file is refused with the reason.
#include "engine/ui.h"
#include "engine/world.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Frames between two state hashes (5 s at 60 frames per second).
inline constexpr uint64_t kReplayHashEvery = 300;

struct Replay {
    uint32_t simulationVersion = 0;
    uint64_t contentHash = 0;
    uint64_t seed = 0;
    std::string startRecord;  // the save string of the record the session started from
    std::string session;      // the recording's own flags the playback needs ("runs=3")
    uint64_t frames = 0;      // frames the session ran
    std::vector<uint64_t> fingerChanges;  // frames at which pointerHeld flipped (starts up)
    std::vector<std::pair<uint64_t, uint32_t>> presses;  // frame, ButtonIndex
    std::vector<std::pair<uint64_t, uint32_t>> hashes;   // frame, ShortStateHash after it

    std::string Encode() const;
    // nullopt with the reason in `error` for a file that is not a whole replay.
    static std::optional<Replay> Decode(const std::string& bytes, std::string& error);
};

// The buttons shown now (active in the hierarchy), in scene order: roots in order, each
// object before its children. A button is named in a replay by its place in this list,
// which the same state always gives alike.
std::vector<engine::Button*> ShownButtons(engine::World& w);
// The button's place in ShownButtons, or -1 when it is not shown.
int ButtonIndex(engine::World& w, const engine::Button& b);
// The shown button at that place, or null.
engine::Button* ButtonAt(engine::World& w, uint32_t index);

// A hash of what the world shows: every active object's name and place, every text, and
// the world's clocks. Two runs that hash alike at a frame look alike at that frame. Objects
// tagged "Cosmetic" (a look that never acts, such as the best run's ghost) are left out.
uint64_t StateHash(const engine::World& w);
// The 32 bits of it a replay keeps.
inline uint32_t ShortStateHash(const engine::World& w) { return static_cast<uint32_t>(StateHash(w)); }

// FNV-1a, for content files and states.
uint64_t Fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull);

// Builds a replay while a session runs: call Frame after each frame's input is set and the
// frame has run.
class ReplayRecorder {
public:
    explicit ReplayRecorder(Replay header) : replay_(std::move(header)) {}
    void Press(uint64_t frame, engine::Button& b);
    void AfterFrame(uint64_t frame, bool pointerHeld, const engine::World& w);
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    bool held_ = false;
};

// Plays a replay back: before each frame, Input sets the finger and presses the buttons of
// that frame; after it, Check compares the state hash when one was recorded.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay r) : replay_(std::move(r)) {}
    // The buttons recorded for this frame, in order (ButtonIndex values).
    std::vector<uint32_t> PressesAt(uint64_t frame);
    bool HeldAt(uint64_t frame);
    // False at the first recorded hash that differs; that frame is in divergedAt().
    bool Check(uint64_t frame, const engine::World& w);
    uint64_t divergedAt() const { return divergedAt_; }
    const Replay& replay() const { return replay_; }
    bool done(uint64_t frame) const { return frame >= replay_.frames; }

private:
    Replay replay_;
    size_t nextChange_ = 0, nextPress_ = 0, nextHash_ = 0;
    bool held_ = false;
    uint64_t divergedAt_ = 0;
};

} // namespace platform
