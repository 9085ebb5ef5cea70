#include "engine/task.h"

#include "engine/check.h"
#include "engine/scheduler.h"

#include <new>

namespace engine {

namespace {
// Size classes of 64 bytes up to 4 KiB; bigger frames go to the heap directly. The lists
// only grow, so a steady game reuses frames without allocating. Sanitizer builds skip the
// pool so that use-after-free of a frame is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif
constexpr std::size_t kGrain = 64, kClasses = 64;
struct FreeNode { FreeNode* next; };
FreeNode* g_free[kClasses] = {};
} // namespace

void* AllocateTaskFrame(std::size_t size) {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (!kPool || cls >= kClasses) return ::operator new(size);
    if (FreeNode* n = g_free[cls]) {
        g_free[cls] = n->next;
        return n;
    }
    return ::operator new(cls * kGrain);
}

void FreeTaskFrame(void* p, std::size_t size) {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (!kPool || cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[cls];
    g_free[cls] = n;
}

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
