#pragma once
// Timed behaviour as coroutines.
//
// - A function returning Task is a coroutine; Component::StartTask runs its first step at
//   once (up to its first wait) and keeps the rest owned by the component.
// - co_await Wait(s): game time (stands still while the time scale is 0).
//   co_await WaitRealtime(s): real time (goes on during pauses).
//   co_await NextFrame(): the next frame.
//   A wait ends on the first frame at which its time has fully passed, in the task phase of
//   that frame; a task never runs two steps in one frame and missed time is not made up.
// - co_await OtherTask() runs a sub-task to its end inside this one; it belongs to the
//   same owner and stops with it. Chains of sub-tasks that finish at once never grow the
//   stack: the scheduler resumes every coroutine from its own loop.
// - Stopping a task destroys its coroutine frames (running destructors of its locals); a
//   task stopped while it runs finishes its current step up to the next wait, then stops.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Scheduler;

struct TaskHandle {
    uint32_t slot = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const TaskHandle&) const = default;
};

// Coroutine frames come from the engine's size-classed block pool, so starting a task in a
// steady frame does not touch the heap once the lists are warm.
void* AllocateTaskFrame(std::size_t size);
void FreeTaskFrame(void* p, std::size_t size);

class Task {
public:
    struct promise_type {
        // A sub-task's link is the coroutine that awaits it; a task's outermost coroutine
        // links to its scheduler instead (low bit set), written when the task starts. One
        // word, so a frame is no bigger than the coroutine itself needs: 10,000 tasks fit
        // the same cache as before. Waits and ends find the scheduler by following the
        // links to the root, never through a world.
        std::uintptr_t link = 0;
        void SetScheduler(Scheduler* s) { link = reinterpret_cast<std::uintptr_t>(s) | 1u; }
        void SetContinuation(std::coroutine_handle<> c) { link = reinterpret_cast<std::uintptr_t>(c.address()); }
        bool isRoot() const { return (link & 1u) != 0; }
        std::coroutine_handle<> continuation() const {
            return isRoot() ? std::coroutine_handle<>() : std::coroutine_handle<>::from_address(reinterpret_cast<void*>(link));
        }
        // Null for a coroutine that no task runs (never started, or resumed by hand).
        Scheduler* scheduler() const {
            const promise_type* p = this;
            while (p->link != 0 && !p->isRoot())
                p = &std::coroutine_handle<promise_type>::from_address(reinterpret_cast<void*>(p->link)).promise();
            return reinterpret_cast<Scheduler*>(p->link & ~std::uintptr_t{1});
        }
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        static void* operator new(std::size_t n) { return AllocateTaskFrame(n); }
        static void operator delete(void* p, std::size_t n) { FreeTaskFrame(p, n); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void reset() { if (h_) { h_.destroy(); h_ = {}; } }

    // Awaiting a task runs it as a sub-task.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

private:
    Handle h_{};
};

enum class WaitClock { Game, Real, Frame };

struct WaitAwaiter {
    WaitClock clock;
    double seconds;
    bool await_ready() const noexcept { return false; }
    // Only a Task can wait: the wait goes to the task's own scheduler.
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}

private:
    [[gnu::noinline]] static void SuspendInSubTask(Task::Handle h, WaitClock clock, double seconds);
};

inline WaitAwaiter Wait(float seconds) { return {WaitClock::Game, seconds}; }
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitClock::Real, seconds}; }
inline WaitAwaiter NextFrame() { return {WaitClock::Frame, 0}; }

} // namespace engine
