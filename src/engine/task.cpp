#include "engine/task.h"

#include "engine/block_pool.h"
#include "engine/check.h"
#include "engine/scheduler.h"


namespace engine {

// Coroutine frames share the engine's size-classed block pool (block_pool.h): a frame
// that ends goes back on its class's list and the next task of that size takes it.
void* AllocateTaskFrame(std::size_t size) { return pool::Allocate(size); }

void FreeTaskFrame(void* p, std::size_t size) { pool::Free(p, size); }

void Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    Scheduler* s = p.scheduler();
    if (!s) return;  // never started on a world: nothing waits for its end
    if (p.isRoot()) s->RootFinished();
    else s->ScheduleNext(p.continuation());
}

void Task::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().SetContinuation(parent);
    Scheduler* s = child.promise().scheduler();
    if (QV_ASSERT(s, "a sub-task awaited in a task that no scheduler runs")) s->ScheduleNext(child);
}

// WaitAwaiter::await_suspend lives in scheduler.cpp, next to Scheduler::Suspend, which it
// reaches by a direct jump.

} // namespace engine
