/*
 * Holds calls until their game time comes and runs them in one pass per RunDue. CollectDue moves
 * the due ones from calls_ to due_, and calls added during the pass gather in incoming_ until it
 * ends. Cancel and Pending search all three lists, so both also work from inside a running call.
 */
#include "engine/delayed_calls.h"

#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>

namespace engine {

void DelayedCalls::Add(Component& c, uint32_t index, float delay) {
    PendingCall p{&c, c.gameObject().id(), index, clocks_.time + static_cast<double>(delay), clocks_.frameCount,
                  ++nextSeq_, false};
    (running_ ? incoming_ : calls_).push_back(p);
}

void DelayedCalls::Cancel(const Component& c, int index) {
    // Only marks the entries: erasing would shift due_ under the loop in RunDue.
    for (auto* v : {&calls_, &incoming_, &due_})
        for (PendingCall& p : *v)
            if (p.comp == &c && (index < 0 || p.index == static_cast<uint32_t>(index))) p.dead = true;
}

bool DelayedCalls::Pending(const Component& c, uint32_t index) const {
    for (auto* v : {&calls_, &incoming_, &due_})
        for (const PendingCall& p : *v)
            if (!p.dead && p.comp == &c && p.index == index && world_.Alive(p.obj)) return true;
    return false;
}

void DelayedCalls::RunDue() {
    running_ = true;
    CollectDue();
    for (size_t i = 0; i < due_.size(); ++i) {
        PendingCall p = due_[i];
        if (p.dead || !world_.Alive(p.obj)) continue;
        // Marked before the call, so Pending is already false inside it.
        due_[i].dead = true;
        p.comp->calls_[p.index].second();
    }
    due_.clear();
    calls_.insert(calls_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
    running_ = false;
}

void DelayedCalls::CollectDue() {
    size_t keep = 0;
    for (size_t i = 0; i < calls_.size(); ++i) {
        PendingCall p = calls_[i];
        if (p.dead || !world_.Alive(p.obj)) continue;
        // A zero delay made in frame 7 has its time at once, but the frame test holds it until
        // frame 8.
        if (p.frame < clocks_.frameCount && clocks_.time >= p.due) due_.push_back(p);
        else calls_[keep++] = p;
    }
    calls_.resize(keep);
    // std::sort is not stable, so seq settles equal due times.
    std::sort(due_.begin(), due_.end(),
              [](const PendingCall& a, const PendingCall& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
}

} // namespace engine
