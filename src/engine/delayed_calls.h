#pragma once
// Delayed calls by name (Component::Invoke): a registered member runs later, in game time.
//
// - A call falls due on the first frame after the one it was made in at which its delay of
//   game time has passed; calls due in the same frame run in the order they fell due
//   (then in the order they were made).
// - A call made while the calls run waits for the next frame's turn.
// - Pending calls survive deactivation and die with their object; CancelInvoke drops them.
#include "engine/frame_time.h"
#include "engine/handle.h"

#include <cstdint>
#include <vector>

namespace engine {

class Component;
class World;

class DelayedCalls {
public:
    DelayedCalls(const World& world, const FrameTime& clocks) : world_(world), clocks_(clocks) {}

    void Add(Component& c, uint32_t callIndex, float delay);
    // callIndex -1 drops every pending call of the component.
    void Cancel(const Component& c, int callIndex);
    bool Pending(const Component& c, uint32_t callIndex) const;
    // The calls phase of a frame.
    void RunDue();

private:
    struct PendingCall { Component* comp; ObjectId obj; uint32_t index; double due; uint64_t frame, seq; bool dead; };

    void CollectDue();

    const World& world_;
    const FrameTime& clocks_;
    std::vector<PendingCall> calls_, incoming_, due_;
    uint64_t nextSeq_ = 0;
    bool running_ = false;
};

} // namespace engine
