/*
 * Checks when coroutine tasks step, wait, end and are stopped. A test starts a task on a
 * component, lets it count steps or record frame numbers, then advances the world by frames or
 * seconds and compares. The first step runs inside the start call, so many expected counts are one
 * plus the number of frames run. Tasks end by returning, or are stopped through a handle, their
 * component, or the deactivation or destruction of the object that owns them.
 */
#include "assert_capture.h"
#include "support/headless_world.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HeadlessWorld;

TEST(Tasks, FirstStepRunsAtOnce) {
    HeadlessWorld w;
    int steps = 0;
    w.start([&]() -> Task {
        ++steps;
        co_await Wait(1.0f);
        ++steps;
    });
    EXPECT_EQ(steps, 1);
}

// At 60 frames a second 0.1 s is six frames, and rounding in the summed time can push the resume
// to the seventh.
TEST(Tasks, TenthOfASecondResumesEverySixOrSevenFramesNeverTwiceInAFrame) {
    HeadlessWorld w;
    std::vector<uint64_t> frames;
    w.start([&]() -> Task {
        for (;;) {
            frames.push_back(w.world.frameCount());
            co_await Wait(0.1f);
        }
    });
    w.frames(600);
    // Even at seven frames a step, 600 frames give about 85 steps. The bound also keeps the loop
    // below from passing on an almost empty list.
    ASSERT_GE(frames.size(), 80u);
    for (size_t i = 1; i < frames.size(); ++i) {
        uint64_t gap = frames[i] - frames[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << "gap " << gap << " at step " << i;
    }
}

TEST(Tasks, ZeroWaitAndNextFrameResumeOnTheFollowingFrame) {
    HeadlessWorld w;
    std::vector<uint64_t> frames;
    w.start([&]() -> Task {
        frames.push_back(w.world.frameCount());
        // A wait of zero still suspends: the task goes on in frame 1, not in the same step.
        co_await Wait(0);
        frames.push_back(w.world.frameCount());
        co_await NextFrame();
        frames.push_back(w.world.frameCount());
    });
    w.frames(3);
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 2}));
}

struct WaitCase { bool realtime; bool paused; float advance; bool resumed; };
class WaitUnderPause : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitUnderPause, ResumesOnlyWhenItsClockHasPassed) {
    const auto c = GetParam();
    HeadlessWorld w;
    bool resumed = false;
    // The case is captured by value and the flag by reference, so the test can read the flag after
    // the task has set it.
    w.start([&, c]() -> Task {
        if (c.realtime) co_await WaitRealtime(1.0f); else co_await Wait(1.0f);
        resumed = true;
    });
    // Paused only after the start, so the wait has already begun when the game clock stops.
    if (c.paused) w.pause();
    w.advanceRealSeconds(c.advance);
    EXPECT_EQ(resumed, c.resumed);
}
// The wait is one second, so 1.02 s is just enough and 0.98 s is not. Under pause the game clock
// stands still, so even 5 s do not end a Wait, while WaitRealtime ends as usual.
INSTANTIATE_TEST_SUITE_P(Clocks, WaitUnderPause, ::testing::Values(
    WaitCase{false, false, 1.02f, true}, WaitCase{false, true, 5.0f, false},
    WaitCase{true, true, 1.02f, true}, WaitCase{true, false, 0.9f, false},
    WaitCase{false, false, 0.98f, false}));

TEST(Tasks, MissedTimeIsNotMadeUp) {
    HeadlessWorld w;
    int steps = 0;
    w.start([&]() -> Task {
        for (;;) { ++steps; co_await Wait(0.1f); }
    });
    w.loop.frameTimes = {0.3f};  // each frame spans three steps' worth
    w.frames(5);
    // The step at the start plus one in each of five frames gives 6. Making up the missed time
    // would give about 16.
    EXPECT_EQ(steps, 6);  // one step per frame, not three
}

TEST(Tasks, DeactivatingTheOwnerStopsItsTasksAndRunsLocalDestructors) {
    HeadlessWorld w;
    int steps = 0;
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> watch = guard;
    GameObject* o = w.world.CreateObject("owner");
    auto* c = o->AddComponent<testing_support::TaskHostComponent>();
    // The lambda captures nothing and takes its state as parameters, because parameters are copied
    // or moved into the coroutine frame. Captures would stay in the lambda object, a temporary
    // that is gone after this statement while the task still runs.
    c->StartTask([](int* s, std::shared_ptr<int> g) -> Task {
        for (;;) { ++*s; co_await Wait(0.1f); }
    }(&steps, std::move(guard)));
    w.frames(10);
    int before = steps;
    o->SetActive(false);
    // The guard was moved into the task, so its frame held the last reference. No frame has run
    // since SetActive, so the coroutine was destroyed inside that call.
    EXPECT_TRUE(watch.expired());
    w.frames(60);
    EXPECT_EQ(steps, before);
    o->SetActive(true);  // tasks do not come back
    w.frames(60);
    EXPECT_EQ(steps, before);
}

TEST(Tasks, DeactivatingAParentStopsTheChildsTasks) {
    HeadlessWorld w;
    int steps = 0;
    GameObject* parent = w.world.CreateObject("parent");
    GameObject* child = w.world.CreateObject("child", &parent->transform());
    auto* c = child->AddComponent<testing_support::TaskHostComponent>();
    c->StartTask([](int* s) -> Task { for (;;) { ++*s; co_await NextFrame(); } }(&steps));
    // The child's own active flag is not touched; it stops because its parent is no longer active.
    parent->SetActive(false);
    int before = steps;
    w.frames(5);
    EXPECT_EQ(steps, before);
}

TEST(Tasks, StopOneKeepsTheOthersAndAStaleHandleIsHarmless) {
    HeadlessWorld w;
    int a = 0, b = 0;
    TaskHandle ha = w.start([&]() -> Task { for (;;) { ++a; co_await NextFrame(); } });
    w.start([&]() -> Task { for (;;) { ++b; co_await NextFrame(); } });
    w.hostComponent->StopTask(ha);
    EXPECT_FALSE(w.hostComponent->IsRunning(ha));
    w.frames(3);
    // Only the first step of a ran before the stop, while b has that step plus three frames, which
    // makes 4.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    w.hostComponent->StopTask(ha);  // again: nothing
    w.hostComponent->StopAllTasks();
    w.frames(3);
    EXPECT_EQ(b, 4);
}

TEST(Tasks, ATaskThatStopsItselfFinishesItsStepThenEnds) {
    HeadlessWorld w;
    std::vector<int> seen;
    w.start([&]() -> Task {
        seen.push_back(1);
        co_await NextFrame();
        seen.push_back(2);
        // The stop comes from inside the running step, whose coroutine cannot be destroyed while
        // it executes. So 3 is still recorded, and the task ends at the next co_await.
        w.hostComponent->StopAllTasks();
        seen.push_back(3);
        co_await NextFrame();
        seen.push_back(4);
    });
    w.frames(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

namespace {
// Never suspends for a wait, so the awaiting parent can go on within the same step.
Task Instant(int* n) { ++*n; co_return; }
Task Chain(int* n, int count) {
    for (int i = 0; i < count; ++i) co_await Instant(n);
}
} // namespace

TEST(Tasks, AMillionSubTasksThatFinishAtOnceDoNotGrowTheStack) {
    HeadlessWorld w;
    int n = 0;
    // No frame is run, so the whole chain finishes inside this call. If each finished sub-task
    // resumed its parent through a nested call, a million of them would exhaust the stack.
    w.hostComponent->StartTask(Chain(&n, 1'000'000));
    EXPECT_EQ(n, 1'000'000);
}

TEST(Tasks, SubTaskWaitsAndReturnsToItsParent) {
    HeadlessWorld w;
    std::vector<std::string> seen;
    auto sub = [&]() -> Task {
        seen.push_back("sub-start");
        co_await Wait(0.5f);
        seen.push_back("sub-end");
    };
    w.start([&]() -> Task {
        seen.push_back("parent-start");
        co_await sub();
        seen.push_back("parent-end");
    });
    // Both first steps have run: starting the parent went straight into the sub-task, up to its
    // wait.
    EXPECT_EQ(seen.size(), 2u);
    w.advanceRealSeconds(0.52);
    EXPECT_EQ(seen, (std::vector<std::string>{"parent-start", "sub-start", "sub-end", "parent-end"}));
}

TEST(Tasks, ATaskBelongsToTheComponentItWasStartedOn) {
    HeadlessWorld w;
    GameObject* enemy = w.world.CreateObject("enemy");
    auto* ec = enemy->AddComponent<testing_support::TaskHostComponent>();
    int steps = 0;
    // Started from the host's code path but on the enemy: the enemy's to stop.
    ec->StartTask([](int* s) -> Task { for (;;) { ++*s; co_await NextFrame(); } }(&steps));
    w.hostComponent->StopAllTasks();
    w.frames(2);
    // One step at the start and two frames give 3, so the host's StopAllTasks did not reach the
    // enemy's task.
    EXPECT_EQ(steps, 3);
    ec->StopAllTasks();
    w.frames(2);
    EXPECT_EQ(steps, 3);
}

TEST(Tasks, DestroyingAnObjectWithSuspendedTasksFreesThem) {
    HeadlessWorld w;
    int steps = 0;
    for (int i = 0; i < 50; ++i) {
        GameObject* o = w.world.CreateObject("o");
        auto* c = o->AddComponent<testing_support::TaskHostComponent>();
        c->StartTask([](int* s) -> Task {
            std::vector<int> local(100, 1);  // a frame with something to free
            for (;;) { *s += local[0]; co_await Wait(0.05f); }
        }(&steps));
        // The delays run from 0 to 0.4 s, so objects die with their tasks at different points of a
        // wait. The last goes after about 24 frames, well within the 60 below.
        w.world.Destroy(o, 0.1f * static_cast<float>(i % 5));
    }
    w.frames(60);
    EXPECT_EQ(w.world.WaitingTasks(), 0u);
    int before = steps;
    w.frames(10);
    EXPECT_EQ(steps, before);
}

TEST(Tasks, StartingATaskOnAnInactiveObjectDoesNothing) {
    // Declared before the misuse, so it is in place when the assert fires.
    testing_support::AssertCapture misuse;  // a misuse: it asserts, then starts nothing
    HeadlessWorld w;
    GameObject* o = w.world.CreateObject("o", nullptr, false);
    auto* c = o->AddComponent<testing_support::TaskHostComponent>();
    bool ran = false;
    TaskHandle h = c->StartTask([](bool* r) -> Task { *r = true; co_return; }(&ran));
    EXPECT_FALSE(ran);
    // A refused start gives an empty handle, which tests as false.
    EXPECT_FALSE(h);
}
