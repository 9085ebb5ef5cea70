// What a task costs. 10,000 tasks on one component, so a frame is almost only the task
// phase; the yardstick is a virtual call on 10,000 heap objects doing the same work, timed
// in the same run.
//
//   BM_ResumeNextFrame   a frame that resumes 10,000 tasks waiting on NextFrame()
//   BM_ResumeWait        a frame that resumes 10,000 tasks waiting on Wait(0)
//   BM_Sleeping          a frame with 10,000 tasks in a long Wait, none due
//   BM_VirtualCall       10,000 virtual calls through base pointers
//   BM_UpdateCall        a frame that calls Update() on 10,000 components (one per object)
//   BM_BareResume        10,000 bare coroutines resumed from a loop: the language's floor
// Time per item (per resume, per call) is the "per item" column: items_per_second inverted.
//
//   tasks_bench --run resume|wait|sleep|virtual|update FRAMES    for callgrind (difference two FRAMES)
#include "engine/engine.h"
#include "platform/headless/headless_loop.h"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int kTasks = 10000;
uint64_t g_work = 0;

class Host : public Component {};

enum class Kind { NextFrame, WaitZero, Sleeping };

// Each as a game would write it: one wait in a loop.
Task EveryFrame() {
    for (;;) {
        ++g_work;
        co_await NextFrame();
    }
}
Task EveryWaitZero() {
    for (;;) {
        ++g_work;
        co_await Wait(0);
    }
}
Task Asleep() {
    for (;;) {
        ++g_work;
        co_await Wait(1e6f);
    }
}
Task Loop(Kind kind) {
    switch (kind) {
    case Kind::NextFrame: return EveryFrame();
    case Kind::WaitZero: return EveryWaitZero();
    default: return Asleep();
    }
}

struct Tasks {
    explicit Tasks(Kind kind) : world(1), loop(world) {
        world.MakeCurrent();
        host = world.CreateObject("host")->AddComponent<Host>();
        for (int i = 0; i < kTasks; ++i) host->StartTask(Loop(kind));
        loop.RunFrames(3);
    }
    World world;
    platform::HeadlessLoop loop;
    Host* host;
};

// The same work behind a virtual call.
struct Stepper {
    virtual ~Stepper() = default;
    virtual void Step() = 0;
};
struct Counting : Stepper {
    void Step() override { ++g_work; }
};
struct Other : Stepper {
    void Step() override { g_work += 2; }
};

struct Steppers {
    Steppers() {
        // One in 64 of another type so the call cannot be devirtualised or predicted away
        // completely; separate allocations, like components.
        for (int i = 0; i < kTasks; ++i) {
            if (i % 64 == 63) all.push_back(std::make_unique<Other>());
            else all.push_back(std::make_unique<Counting>());
        }
    }
    void Run() {
        for (auto& s : all) s->Step();
    }
    std::vector<std::unique_ptr<Stepper>> all;
};

void Frames(benchmark::State& state, Kind kind) {
    Tasks t(kind);
    for (auto _ : state) t.loop.RunFrame();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
void BM_ResumeNextFrame(benchmark::State& state) { Frames(state, Kind::NextFrame); }
void BM_ResumeWait(benchmark::State& state) { Frames(state, Kind::WaitZero); }
void BM_Sleeping(benchmark::State& state) { Frames(state, Kind::Sleeping); }

// The same work as the engine dispatches it each frame: Update() on 10,000 components, one
// per object, through the update phase of a frame.
class Counter : public Component {
public:
    void Update() override { ++g_work; }
};
struct Updates {
    Updates() : world(1), loop(world) {
        world.MakeCurrent();
        for (int i = 0; i < kTasks; ++i) world.CreateObject("o")->AddComponent<Counter>();
        loop.RunFrames(3);
    }
    World world;
    platform::HeadlessLoop loop;
};
void BM_UpdateCall(benchmark::State& state) {
    Updates u;
    for (auto _ : state) u.loop.RunFrame();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_UpdateCall);

void BM_VirtualCall(benchmark::State& state) {
    Steppers s;
    for (auto _ : state) {
        s.Run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// The floor the language sets: resuming bare coroutines that suspend with suspend_always,
// no scheduler at all.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> h;
};
Bare BareLoop() {
    for (;;) {
        ++g_work;
        co_await std::suspend_always{};
    }
}
void BM_BareResume(benchmark::State& state) {
    std::vector<Bare> all;
    for (int i = 0; i < kTasks; ++i) all.push_back(BareLoop());
    for (auto _ : state) {
        for (Bare& b : all) b.h.resume();
        benchmark::ClobberMemory();
    }
    for (Bare& b : all) b.h.destroy();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

BENCHMARK(BM_ResumeNextFrame);
BENCHMARK(BM_BareResume);
BENCHMARK(BM_ResumeWait);
BENCHMARK(BM_Sleeping);
BENCHMARK(BM_VirtualCall);

int RunOne(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tasks_bench --run resume|wait|sleep|virtual|update FRAMES\n");
        return 2;
    }
    const int frames = std::atoi(argv[3]);
    if (std::strcmp(argv[2], "virtual") == 0) {
        Steppers s;
        for (int i = 0; i < frames; ++i) s.Run();
    } else if (std::strcmp(argv[2], "update") == 0) {
        Updates u;
        u.loop.RunFrames(frames);
    } else {
        Kind k = std::strcmp(argv[2], "wait") == 0 ? Kind::WaitZero
                 : std::strcmp(argv[2], "sleep") == 0 ? Kind::Sleeping : Kind::NextFrame;
        Tasks t(k);
        t.loop.RunFrames(frames);
    }
    std::printf("%s frames=%d work=%llu\n", argv[2], frames, static_cast<unsigned long long>(g_work));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0) return RunOne(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
