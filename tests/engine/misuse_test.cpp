// Programming mistakes speak: a failed assert names the file, the line, the expression and
// both values; the engine's misuse of its own rules goes through it, with a defined way out
// in release builds; the game's diagnostic switch never silences it.
#include "assert_capture.h"
#include "support/headless_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testing::HasSubstr;
using testing_support::AssertCapture;
using testing_support::HeadlessWorld;

TEST(Assert, AFailedComparisonReportsFileLineExpressionAndBothValues) {
    AssertCapture capture;
    int slot = 7, size = 5;
    // Must stay directly above the assert, since the expected line is worked out from this one.
    // The same holds for the scene reference test below.
    const int line = __LINE__ + 1;
    // The macro also returns whether the rule held, so a caller can take its way out in builds
    // that go on after a failure.
    const bool ok = QV_ASSERT_LT(slot, size, "slot out of range");
    EXPECT_FALSE(ok);
    ASSERT_EQ(capture.failures.size(), 1u);
    const AssertFailure& f = capture.failures[0];
    EXPECT_THAT(f.file, testing::EndsWith("tests/engine/misuse_test.cpp"));
    EXPECT_EQ(f.line, line);
    EXPECT_THAT(f.Text(), testing::EndsWith("misuse_test.cpp:" + std::to_string(line) +
                                            ": slot < size (7 vs 5): slot out of range"));
}

TEST(Assert, AHoldingRuleReportsNothingAndBuildsNoMessage) {
    AssertCapture capture;
    int built = 0;
    // Counts how often a message is built. The macros must evaluate their message argument only on
    // failure, so passing rules cost no string work.
    auto message = [&] { ++built; return std::string("never"); };
    EXPECT_TRUE(QV_ASSERT(1 + 1 == 2, message()));
    EXPECT_TRUE(QV_ASSERT_EQ(2.5, 2.5, message()));
    EXPECT_TRUE(QV_ASSERT_GE(3u, 3u, message()));
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(capture.failures.empty());
}

#ifndef NDEBUG
TEST(AssertDeathTest, DebugAndSanitizerBuildsAbortWithTheLineEvenWithTheLogSwitchOff) {
    // In this style the test program is started again for the child process, and the statement
    // runs there. The log switch it turns off therefore stays as it was in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Debug::SetLogEnabled(false);
            int a = 2;
            int b = 3;
            QV_ASSERT_EQ(a, b, "twins");
        },
        "misuse_test\\.cpp:[0-9]+: a == b \\(2 vs 3\\): twins");
}
#else
TEST(Assert, ReleaseBuildsLogTheLineAndGoOnEvenWithTheLogSwitchOff) {
    std::vector<std::string> lines;
    Debug::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    Debug::SetLogEnabled(false);
    int a = 2, b = 3;
    const bool ok = QV_ASSERT_EQ(a, b, "twins");
    // The switch and the sink are put back before the checks, because a failing ASSERT_EQ leaves
    // the test at once and the sink refers to a local vector.
    Debug::SetLogEnabled(true);
    Debug::SetSink(nullptr);
    EXPECT_FALSE(ok);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(": a == b (2 vs 3): twins"));
}
#endif

class Label : public Component {};
class Holder : public Component {
public:
    Label* label = nullptr;
    Label* title = nullptr;
};

// Two fields of one holder, one set and one null, show that the check passes the first silently
// and reports the second. The path is built from the object names from the root down.
TEST(Assert, AnUnsetSceneReferenceNamesTheHoldersPathAndTheField) {
    AssertCapture capture;
    HeadlessWorld w;
    GameObject* canvas = w.world.CreateObject("Canvas");
    GameObject* menu = w.world.CreateObject("Menu", &canvas->transform());
    auto* holder = w.world.CreateObject("Start", &menu->transform())->AddComponent<Holder>();
    holder->title = canvas->AddComponent<Label>();
    EXPECT_TRUE(QV_REQUIRE_REF(*holder, title));
    const int line = __LINE__ + 1;
    EXPECT_FALSE(QV_REQUIRE_REF(*holder, label));
    ASSERT_EQ(capture.failures.size(), 1u);
    EXPECT_EQ(capture.failures[0].line, line);  // the builder's line, not the checker's
    EXPECT_THAT(capture.failures[0].Text(), testing::EndsWith("misuse_test.cpp:" + std::to_string(line) +
                                                              ": label != nullptr: Canvas/Menu/Start: Holder.label is not set"));
}

// Each misuse asserts once with a message that names what went wrong, and the engine takes
// its defined way out.
struct MisuseCase {
    const char* name;
    const char* says;
    // Runs with asserts being recorded, so the code after the failed assert is carried out and its
    // result can be checked even in a debug build.
    std::function<void(HeadlessWorld&)> commit;  // commits the misuse, checks the way out
};

class EngineMisuse : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(EngineMisuse, AssertsOnceNamingItAndTakesItsWayOut) {
    // Made before the world and so destroyed after it: an assert that fails while the world is
    // torn down is still recorded instead of aborting.
    AssertCapture capture;
    HeadlessWorld w;
    GetParam().commit(w);
    ASSERT_EQ(capture.failures.size(), 1u);
    EXPECT_THAT(capture.failures[0].Text(), HasSubstr(GetParam().says));
    // The assert must come from the engine's own sources, not from a check in the test.
    EXPECT_THAT(capture.failures[0].file, HasSubstr("src/engine/"));
}

class Counter : public Component {
public:
    int calls = 0;
    // Registers in Awake, so on an object created inactive the name is not registered yet.
    void Awake() override { RegisterCall("Count", [this] { ++calls; }); }
};

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineMisuse,
    ::testing::Values(
        MisuseCase{"InvokeOfAnUnregisteredMethod", "unregistered method \"Jump\" on \"c\"",
                   [](HeadlessWorld& w) {
                       auto* c = w.world.CreateObject("c")->AddComponent<Counter>();
                       c->Invoke("Jump", 0);
                       // A valid call follows the bad one to show that the bad one was dropped
                       // alone: Count still runs once and Jump is not left pending.
                       c->Invoke("Count", 0);
                       w.frames(2);
                       EXPECT_FALSE(c->IsInvoking("Jump"));
                       EXPECT_EQ(c->calls, 1);  // the rest of the component's calls go on
                   }},
        MisuseCase{"ParentingUnderOwnChild", "SetParent of \"a\" under \"b\" would make a cycle",
                   [](HeadlessWorld& w) {
                       GameObject* a = w.world.CreateObject("a");
                       GameObject* b = w.world.CreateObject("b", &a->transform());
                       a->transform().SetParent(&b->transform());
                       // The refused call leaves the tree as it was, with a still a root and b
                       // still its child.
                       EXPECT_EQ(a->transform().parent(), nullptr);
                       EXPECT_EQ(b->transform().parent(), &a->transform());
                   }},
        MisuseCase{"InstantiateOfAnEmptyTemplate", "empty template \"Ghost\"",
                   [](HeadlessWorld& w) {
                       const size_t before = w.world.ObjectCount();
                       // The template has a name but no build function. The caller gets null, and
                       // the object count shows that nothing was left half made.
                       EXPECT_EQ(w.world.Instantiate(Prefab{"Ghost", {}}, Vec3{1, 2, 0}), nullptr);
                       EXPECT_EQ(w.world.ObjectCount(), before);
                   }},
        MisuseCase{"TaskOnAnInactiveObject", "a task cannot start on an inactive object: sleeper",
                   [](HeadlessWorld& w) {
                       auto* c = w.world.CreateObject("sleeper", nullptr, false)->AddComponent<Counter>();
                       // The refused start returns something that tests as false, so the caller
                       // can tell that no task is running.
                       EXPECT_FALSE(c->StartTask([]() -> Task { co_return; }()));
                   }},
        MisuseCase{"WaitInATaskResumedByHand", "a wait in a task that no scheduler runs",
                   [](HeadlessWorld& w) {
                       bool after = false;
                       Task orphan = [](bool* a) -> Task {
                           co_await NextFrame();
                           *a = true;
                       }(&after);
                       // Resuming by hand runs the body up to its wait with no scheduler behind
                       // it, and that is where the assert fires. The wait is not queued, so the
                       // two frames below do not continue it.
                       orphan.handle().resume();
                       w.frames(2);
                       EXPECT_FALSE(after);  // nothing resumes it; its owner frees it
                       EXPECT_EQ(w.world.WaitingTasks(), 0u);
                   }}),
    [](const testing::TestParamInfo<MisuseCase>& p) { return std::string(p.param.name); });

// Destroy is deferred to the end of the frame, so an object's own last steps (a knock-back
// that ends in a wander) may still ask for a task after it was destroyed: that is no misuse.
TEST(Assert, ATaskAskedForByAnObjectDestroyedThisFrameStartsNothingQuietly) {
    AssertCapture capture;
    HeadlessWorld w;
    auto* c = w.world.CreateObject("eaten")->AddComponent<Counter>();
    // Lets the object live through a normal frame first, so that its pending destruction is the
    // one unusual thing about it.
    w.frames(1);
    w.world.Destroy(&c->gameObject());
    // The result is false as for an inactive object, but here no assert may fail: the object is
    // merely on its way out.
    EXPECT_FALSE(c->StartTask([]() -> Task { co_return; }()));
    EXPECT_TRUE(capture.failures.empty());
}
