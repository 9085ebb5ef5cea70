// The task phase's fast path keeps nested starts, stops from inside other tasks and the
// order of waits right: these are the paths it leaves to the slow one.
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testing_support::HeadlessWorld;

TEST(SchedulerPaths, ATaskStartedFromAStepCanStopTheOuterOneWhichFinishesItsStep) {
    HeadlessWorld w;
    std::vector<std::string> seen;
    TaskHandle outer;
    auto inner = [&]() -> Task {
        seen.push_back("inner-1");
        w.hostComponent->StopTask(outer);
        co_await NextFrame();
        seen.push_back("inner-2");
    };
    outer = w.start([&]() -> Task {
        co_await NextFrame();
        seen.push_back("outer-1");
        w.hostComponent->StartTask(inner());
        seen.push_back("outer-after-start");
        co_await NextFrame();
        seen.push_back("outer-2");
    });
    w.frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer-1", "inner-1", "outer-after-start", "inner-2"}));
    EXPECT_FALSE(w.hostComponent->IsRunning(outer));
    EXPECT_EQ(w.world.WaitingTasks(), 0u);
}

TEST(SchedulerPaths, AStepThatStartsManyTasksKeepsRunningAndTheyAllResume) {
    HeadlessWorld w;
    int resumed = 0, after = 0;
    auto child = [&]() -> Task {
        co_await NextFrame();
        ++resumed;
    };
    w.start([&]() -> Task {
        co_await NextFrame();
        // Enough starts to move the task records while this step is running.
        for (int i = 0; i < 5000; ++i) w.hostComponent->StartTask(child());
        ++after;
        co_await NextFrame();
        ++after;
    });
    w.frames(3);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(resumed, 5000);
    EXPECT_EQ(w.world.WaitingTasks(), 0u);
}

TEST(SchedulerPaths, WaitsEndInTheOrderTheyBeganWhereverTheyBegan) {
    HeadlessWorld w;
    std::vector<char> order;
    struct Starter : Component {
        std::vector<char>* order;
        bool once = false;
        void Update() override {
            if (once) return;
            once = true;
            // Begun in the update phase, before this frame's task phase.
            StartTask([](std::vector<char>* o) -> Task { co_await NextFrame(); o->push_back('u'); }(order));
        }
    };
    // Before the first frame 'a' and 'b' begin waiting. In frame 1 the starter's update
    // begins 'u' (before the task phase), then 'a' ends and 'b' waits again: so 'u' began
    // before 'b' and ends first in frame 2.
    w.start([&]() -> Task { co_await NextFrame(); order.push_back('a'); });
    w.start([&]() -> Task {
        co_await NextFrame();
        co_await NextFrame();
        order.push_back('b');
    });
    auto* s = w.world.CreateObject("starter")->AddComponent<Starter>();
    s->order = &order;
    w.frames(3);
    EXPECT_EQ(order, (std::vector<char>{'a', 'u', 'b'}));
}

TEST(SchedulerPaths, ATaskStartedOnAWorldThatIsNotCurrentRunsOnItsOwnWorld) {
    HeadlessWorld a;
    HeadlessWorld b;  // made last, so current, and ten seconds ahead of a
    b.frames(600);
    ASSERT_EQ(World::current(), &b.world);
    std::vector<uint64_t> frames;  // a's frame at each step
    auto sub = [&]() -> Task {
        frames.push_back(a.world.frameCount());
        co_return;  // a sub-task that ends at once, still in the first step
    };
    TaskHandle h = a.start([&]() -> Task {
        co_await sub();
        co_await Wait(0.5f);
        frames.push_back(a.world.frameCount());
        co_await NextFrame();
        frames.push_back(a.world.frameCount());
    });
    EXPECT_EQ(frames, (std::vector<uint64_t>{0}));
    EXPECT_EQ(a.world.WaitingTasks(), 1u);
    EXPECT_EQ(b.world.WaitingTasks(), 0u);
    a.frames(29);  // 29/60 s of a's game time
    EXPECT_EQ(frames.size(), 1u);
    a.frames(1);
    b.frames(3);   // b is current again while the next-frame wait is pending
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 30}));
    a.frames(1);
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 30, 31}));
    EXPECT_FALSE(a.hostComponent->IsRunning(h));
    EXPECT_EQ(a.world.WaitingTasks(), 0u);
}
