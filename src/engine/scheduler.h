#pragma once
// The tasks of one world: their records, their waits and the one step that resumes them.
//
// - A task records its scheduler when it starts; its sub-tasks inherit it when awaited.
//   Waits and the ends of tasks reach their own scheduler through the coroutine's promise,
//   never through the current world, so a task started on a world that is not current runs
//   on its own world's clocks.
// - Waits end in the task phase (RunDue) of the first frame at which their clock has fully
//   passed, in the order they began. A wait begun during the task phase is first looked at
//   in the next frame's, so a step never runs twice in a frame.
// - Stopping a task that is running finishes its step up to the next wait; a stopped
//   task's handle reads as not running at once.
// - The common step (one coroutine resumed to its next wait) writes two fields and
//   allocates nothing; sub-task chains, nested starts and the end of a task take the
//   rare path.
#include "engine/frame_time.h"
#include "engine/task.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class Scheduler {
public:
    explicit Scheduler(const FrameTime& clocks);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes the task for `owner` and runs its first step at once.
    TaskHandle Start(Component& owner, Task task);
    void Stop(TaskHandle h);
    void StopAllOf(Component& owner);
    bool Running(TaskHandle h) const;
    // Live tasks in a wait (of any clock).
    size_t Waiting() const;

    // Start of a frame: waits begun since the last task phase may end in this frame's.
    void BeginFrame();
    // The task phase: every task whose wait is due takes one step.
    void RunDue();
    // Ends every coroutine frame (the destructors of their locals run) before the world's
    // objects go.
    void EndAll();

    // --- Used by the awaiters of the running task -----------------------------------
    void Suspend(std::coroutine_handle<> leaf, WaitClock clock, double seconds);
    void ScheduleNext(std::coroutine_handle<> h) { next_ = h; }
    // The task's outermost coroutine finished: its step ends the task.
    void RootFinished() { stepEnds_ = true; }

private:
    struct TaskRecord {
        Task root;
        Component* owner = nullptr;
        uint32_t gen = 1;
        // running: suspended beneath a nested task started from its step (the task whose
        // step runs right now is currentTask_).
        bool live = false, running = false, cancelled = false;
    };
    // A wait holds the coroutine to resume (the innermost of the task's chain) and the
    // task's generation, so the task phase reads the record only to check it.
    struct WaitEntry {
        std::coroutine_handle<> leaf;
        double deadline;
        uint32_t slot, gen;
        WaitClock clock;
    };
    // The task whose step was running when another step began (a nested start, or a task
    // phase run from inside a step), put back when that step ends.
    struct Outer {
        uint32_t task, gen;
        std::coroutine_handle<> next;
        bool ends;
    };

    uint32_t NewSlot();
    bool Step(uint32_t slot, uint32_t gen, std::coroutine_handle<> leaf);
    bool FinishChain(uint32_t slot);
    void RunFirstStep(uint32_t slot);
    Outer EnterStep();
    void LeaveStep(const Outer& o);
    void MergeWaits(size_t kept);
    void Kill(uint32_t slot);
    void WaitOutsideTask();
    [[gnu::noinline]] static void AppendWait(std::vector<WaitEntry>& list, const WaitEntry& e);

    const FrameTime& clocks_;
    // A vector, not a deque: indexing it is one multiply-add where a deque's took a division
    // and two loads on every resume. Growth moves the records, so no reference to one is
    // held across a resume (a step may start tasks).
    std::vector<TaskRecord> tasks_;
    std::vector<uint32_t> freeTasks_;
    // Waits in the order they began. waiting_ is what the task phase scans: every entry in
    // it began in an earlier frame. Waits begun in the task phase go to incoming_, those
    // begun outside it to early_; both join waiting_ before they can be due, so a step never
    // runs twice in a frame without each entry carrying its frame.
    std::vector<WaitEntry> waiting_, incoming_, early_;
    std::vector<WaitEntry>* waitList_ = &early_;
    uint32_t currentTask_ = 0, currentGen_ = 0;  // the task whose step runs now
    std::coroutine_handle<> next_;
    // Set when the running step finished its task or the task was stopped, so the common
    // step checks one flag instead of reading its record back.
    bool stepEnds_ = false;
};

} // namespace engine
