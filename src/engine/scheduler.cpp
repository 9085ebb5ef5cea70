#include "engine/scheduler.h"

#include "engine/check.h"
#include "engine/object.h"

#include <algorithm>
#include <limits>

namespace engine {

Scheduler::Scheduler(const FrameTime& clocks) : clocks_(clocks) {
    tasks_.emplace_back();  // slot 0 is the null handle
}

void Scheduler::EndAll() {
    // By index and through a local: a local's destructor may start a task and grow tasks_.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task dying = std::move(tasks_[i].root);
        dying.reset();
    }
}

// --- Starting and stopping ------------------------------------------------------------

TaskHandle Scheduler::Start(Component& owner, Task task) {
    const uint32_t slot = NewSlot();
    TaskRecord& r = tasks_[slot];
    r.root = std::move(task);
    r.root.handle().promise().SetScheduler(this);
    r.owner = &owner;
    r.live = true;
    r.running = r.cancelled = false;
    owner.tasks_.push_back(slot);
    const TaskHandle h{slot, r.gen};
    RunFirstStep(slot);
    return h;
}

uint32_t Scheduler::NewSlot() {
    if (!freeTasks_.empty()) {
        uint32_t slot = freeTasks_.back();
        freeTasks_.pop_back();
        return slot;
    }
    tasks_.emplace_back();
    return static_cast<uint32_t>(tasks_.size() - 1);
}

void Scheduler::Stop(TaskHandle h) {
    if (h.slot == 0 || h.slot >= tasks_.size()) return;
    const TaskRecord& r = tasks_[h.slot];
    if (r.live && r.gen == h.gen) Kill(h.slot);
}

void Scheduler::StopAllOf(Component& owner) {
    // Backwards: Kill swaps the last entry into the gap.
    for (size_t i = owner.tasks_.size(); i-- > 0;) {
        if (i >= owner.tasks_.size()) continue;
        Kill(owner.tasks_[i]);
    }
}

bool Scheduler::Running(TaskHandle h) const {
    if (h.slot == 0 || h.slot >= tasks_.size()) return false;
    const TaskRecord& r = tasks_[h.slot];
    return r.live && r.gen == h.gen && !r.cancelled;
}

void Scheduler::Kill(uint32_t slot) {
    TaskRecord& r = tasks_[slot];
    if (!r.live) return;
    if (r.running || slot == currentTask_) {
        r.cancelled = true;
        if (slot == currentTask_) stepEnds_ = true;
        return;
    }
    r.live = false;
    ++r.gen;
    if (Component* o = r.owner) {
        auto& v = o->tasks_;
        auto it = std::find(v.begin(), v.end(), slot);
        if (it != v.end()) { *it = v.back(); v.pop_back(); }
    }
    r.owner = nullptr;
    Task dying = std::move(r.root);  // frames end after the record is consistent
    freeTasks_.push_back(slot);
    dying.reset();
}

size_t Scheduler::Waiting() const {
    size_t n = 0;
    for (auto* list : {&waiting_, &early_, &incoming_})
        for (const WaitEntry& e : *list) {
            const TaskRecord& r = tasks_[e.slot];
            if (r.live && r.gen == e.gen) ++n;
        }
    return n;
}

// --- The step ---------------------------------------------------------------------------

// One step of a task: its innermost coroutine runs to its next wait. Between steps next_
// is null and stepEnds_ false, so the common step writes only the current task; sub-task
// starts and ends and the end of the task raise one of the two and take FinishChain.
// Returns true when the task has ended: the caller ends it once the task that was current
// before is back.
[[gnu::always_inline]] inline bool Scheduler::Step(uint32_t slot, uint32_t gen, std::coroutine_handle<> leaf) {
    currentTask_ = slot;
    currentGen_ = gen;
    leaf.resume();
    if (next_ || stepEnds_) [[unlikely]] return FinishChain(slot);
    return false;
}

bool Scheduler::FinishChain(uint32_t slot) {
    // Every coroutine of the chain resumes from this loop, never from inside another, so
    // awaits that finish at once cannot deepen the stack. The record is looked up again
    // after each resume: the step may have started tasks and moved it.
    while (next_ && !tasks_[slot].cancelled) {
        std::coroutine_handle<> h = next_;
        next_ = nullptr;
        h.resume();
    }
    next_ = nullptr;
    stepEnds_ = false;
    const TaskRecord& r = tasks_[slot];
    return r.cancelled || r.root.done();
}

Scheduler::Outer Scheduler::EnterStep() {
    Outer o{currentTask_, currentGen_, next_, stepEnds_};
    next_ = nullptr;
    stepEnds_ = false;
    return o;
}

void Scheduler::LeaveStep(const Outer& o) {
    currentTask_ = o.task;
    currentGen_ = o.gen;
    next_ = o.next;
    stepEnds_ = o.ends;
}

void Scheduler::RunFirstStep(uint32_t slot) {
    // A task started from inside another's step runs nested: the outer one is marked as
    // running meanwhile (the current one is known by currentTask_, so the common step of
    // the task phase writes no flag at all).
    const Outer outer = EnterStep();
    if (outer.task) tasks_[outer.task].running = true;
    const bool ended = Step(slot, tasks_[slot].gen, tasks_[slot].root.handle());
    LeaveStep(outer);
    if (outer.task) {
        tasks_[outer.task].running = false;
        if (tasks_[outer.task].cancelled) stepEnds_ = true;  // stopped from inside this one
    }
    if (ended) Kill(slot);
}

// --- Waits ------------------------------------------------------------------------------

void Scheduler::BeginFrame() {
    if (early_.empty()) return;
    waiting_.insert(waiting_.end(), early_.begin(), early_.end());
    early_.clear();
}

void Scheduler::RunDue() {
    waitList_ = &incoming_;
    const Outer outer = EnterStep();
    // Steps cannot touch waiting_ (their waits go to incoming_) nor the clocks, so these
    // stay in registers across the resumes instead of being read again after each.
    WaitEntry* const list = waiting_.data();
    const size_t n = waiting_.size();
    const double gameNow = clocks_.time, realNow = clocks_.unscaledTime;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        // Read in place, never copied whole to the stack: a kept entry copied back from a
        // local was stored in two halves and reloaded across them, a store forwarding
        // stall on every wait that is not due.
        const WaitEntry& e = list[i];
        // Ending a task bumps its generation, so a matching one is a live task; a task
        // stopped while it ran has ended (and bumped it) before any entry is read again.
        if (tasks_[e.slot].gen != e.gen) continue;
        const bool due = (e.clock == WaitClock::Real ? realNow : gameNow) >= e.deadline;
        if (!due) {
            if (kept != i) list[kept] = e;  // a copy onto itself would reload its own stores
            ++kept;
            continue;
        }
        const uint32_t slot = e.slot;
        if (Step(slot, e.gen, e.leaf)) [[unlikely]] {
            currentTask_ = outer.task;
            currentGen_ = outer.gen;
            Kill(slot);
        }
    }
    LeaveStep(outer);
    MergeWaits(kept);
    waitList_ = &early_;
}

void Scheduler::MergeWaits(size_t kept) {
    // Waits keep the order they began in: those still waiting, those begun earlier in this
    // frame, then those begun now. When all were due (a frame of NextFrame waits) the new
    // list is simply the incoming one.
    waiting_.resize(kept);
    if (kept == 0 && early_.empty()) {
        waiting_.swap(incoming_);
    } else {
        waiting_.insert(waiting_.end(), early_.begin(), early_.end());
        waiting_.insert(waiting_.end(), incoming_.begin(), incoming_.end());
    }
    early_.clear();
    incoming_.clear();
}

// Every wait of every task comes through here, so the common case (a wait inside a step,
// room in the list) runs without a call; the rare ones are tail calls out of line.
void Scheduler::Suspend(std::coroutine_handle<> leaf, WaitClock clock, double seconds) {
    if (currentTask_ == 0) [[unlikely]] return WaitOutsideTask();
    // A next-frame wait is due at any time: its deadline is -infinity on the game clock, so
    // the task phase tells due from not due with one comparison whatever the clock.
    double deadline = (clock == WaitClock::Real ? clocks_.unscaledTime : clocks_.time) + seconds;
    deadline = clock == WaitClock::Frame ? -std::numeric_limits<double>::infinity() : deadline;
    std::vector<WaitEntry>& list = *waitList_;
    if (list.size() == list.capacity()) [[unlikely]]
        return AppendWait(list, {leaf, deadline, currentTask_, currentGen_, clock});
    // Built in place: an entry assembled on the stack by narrow stores and copied out by
    // wide loads stalled every wait on store forwarding.
    list.emplace_back(leaf, deadline, currentTask_, currentGen_, clock);
}

void Scheduler::WaitOutsideTask() {
    // The coroutine stays suspended: nothing will resume it, and its owner frees it.
    QV_ASSERT(false, "a wait outside a step of a task (a task resumed by hand?)");
}

void Scheduler::AppendWait(std::vector<WaitEntry>& list, const WaitEntry& e) { list.push_back(e); }

// Here, next to Suspend, so that a wait in a task's outermost coroutine (the common one)
// costs one load of its link and a direct jump into Suspend. Every wait of every task
// comes through here.
void WaitAwaiter::await_suspend(Task::Handle h) {
    const std::uintptr_t link = h.promise().link;
    if (link & 1u) [[likely]]
        return reinterpret_cast<Scheduler*>(link - 1u)->Suspend(h, clock, seconds);
    return SuspendInSubTask(h, clock, seconds);
}

void WaitAwaiter::SuspendInSubTask(Task::Handle h, WaitClock clock, double seconds) {
    Scheduler* s = h.promise().scheduler();
    if (!QV_ASSERT(s, "a wait in a task that no scheduler runs (a task resumed by hand?)")) return;
    s->Suspend(h, clock, seconds);
}

} // namespace engine
