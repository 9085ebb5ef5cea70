/*
 * Checks calls that a component asks for by name and that the world makes after a delay in game
 * time. Caller registers two names, each of which appends itself to a list, and the tests move the
 * clock and read that list. Pausing, cancelling, deactivating and destroying are each tried while
 * a call is still pending.
 */
#include "support/headless_world.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HeadlessWorld;

namespace {
struct Caller : Component {
    std::vector<std::string> calls;
    Caller() {
        RegisterCall("ShowResult", [this] { calls.push_back("ShowResult"); });
        RegisterCall("Other", [this] { calls.push_back("Other"); });
    }
};
} // namespace

TEST(Invoke, CallsAfterItsGameTimeDelay) {
    HeadlessWorld w;
    auto* c = w.world.CreateObject("c")->AddComponent<Caller>();
    c->Invoke("ShowResult", 1.8f);
    EXPECT_TRUE(c->IsInvoking("ShowResult"));
    w.advanceRealSeconds(1.75);
    EXPECT_TRUE(c->calls.empty());
    w.pause();
    w.advanceRealSeconds(5);
    EXPECT_TRUE(c->calls.empty());
    w.resume();
    // Game time stood at 1.75 through the pause, so this brings it to about 1.85, past the delay
    // of 1.8.
    w.advanceRealSeconds(0.1);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"ShowResult"}));
    EXPECT_FALSE(c->IsInvoking("ShowResult"));
}

TEST(Invoke, CancelDropsPendingCallsButDeactivationDoesNot) {
    HeadlessWorld w;
    GameObject* o = w.world.CreateObject("c");
    auto* c = o->AddComponent<Caller>();
    c->Invoke("ShowResult", 0.5f);
    c->Invoke("Other", 0.5f);
    c->CancelInvoke("Other");
    o->SetActive(false);
    w.advanceRealSeconds(0.6);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"ShowResult"}));
    c->Invoke("Other", 0.5f);
    // Without a name, every pending call of the component is dropped, so the count stays at one.
    c->CancelInvoke();
    w.advanceRealSeconds(1);
    EXPECT_EQ(c->calls.size(), 1u);
}

TEST(Invoke, DestructionDropsPendingCalls) {
    HeadlessWorld w;
    GameObject* o = w.world.CreateObject("c");
    o->AddComponent<Caller>()->Invoke("ShowResult", 0.2f);
    w.world.Destroy(o);
    w.advanceRealSeconds(1);  // would crash under ASan if it called into the dead object
    SUCCEED();
}

TEST(Invoke, CallsDueInTheSameFrameRunInDueOrder) {
    HeadlessWorld w;
    auto* c = w.world.CreateObject("c")->AddComponent<Caller>();
    c->Invoke("ShowResult", 0.30f);
    c->Invoke("Other", 0.25f);
    // One long frame passes both due times, 0.25 and 0.30. The calls were asked for in the
    // opposite order, so the result shows sorting by due time.
    w.loop.frameTimes = {1.0f / 3.0f};
    w.frames(1);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"Other", "ShowResult"}));
}
