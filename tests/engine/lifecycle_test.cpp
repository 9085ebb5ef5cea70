/*
 * Pins down when the world calls a component's hooks and how long objects live. Most tests attach
 * a logging component, change an object's state or step frames, and compare the whole log, so a
 * missing, extra or misplaced hook fails. Switching hooks run inside the call that causes them,
 * while Start, Update and the removal of destroyed objects wait for a frame. The later tests cover
 * canvas order, application pause, scene reload and the two clocks.
 */
#include "support/headless_world.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HeadlessWorld;
using testing_support::HookLog;
using Log = std::vector<std::string>;

TEST(Lifecycle, AwakeAndEnableAtCreationStartOnTheNextFrameBeforeUpdate) {
    HeadlessWorld w;
    Log log;
    GameObject* o = w.world.CreateObject("o");
    o->AddComponent<HookLog>(&log);
    // Both hooks have run before any frame, inside AddComponent itself.
    EXPECT_EQ(log, (Log{"Awake", "OnEnable"}));
    w.frames(2);
    EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update", "Update"}));
}

TEST(Lifecycle, AnObjectCreatedInactiveWakesWhenFirstShown) {
    HeadlessWorld w;
    Log log;
    GameObject* o = w.world.CreateObject("o", nullptr, false);
    o->AddComponent<HookLog>(&log);
    w.frames(2);
    // Frames alone wake nothing: even Awake is held back until the object is first active.
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    w.frames(1);
    EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update"}));
    o->SetActive(false);
    // No frame runs between the two switches, yet both hooks are logged, and Awake is not
    // repeated.
    o->SetActive(true);
    EXPECT_EQ(log.back(), "OnEnable");
    EXPECT_EQ(log[log.size() - 2], "OnDisable");
}

TEST(Lifecycle, ActiveButUnderAnInactiveParentIsNotActiveInTheHierarchy) {
    HeadlessWorld w;
    GameObject* parent = w.world.CreateObject("parent");
    GameObject* child = w.world.CreateObject("child", &parent->transform());
    parent->SetActive(false);
    // The object's own flag is untouched by its parent; only the combined state changes, so
    // reactivating the parent brings the child back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    // Moving under an inactive parent deactivates too.
    GameObject* hidden = w.world.CreateObject("hidden", nullptr, false);
    child->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST(Lifecycle, ADestroyedObjectIsReadableThisFrameAndGoneThroughItsHandleAfter) {
    HeadlessWorld w;
    Log log;
    GameObject* o = w.world.CreateObject("victim");
    auto* hook = o->AddComponent<HookLog>(&log);
    Ref<HookLog> ref(hook);
    ObjectRef oref(o);
    // Destroy only marks the object. Its memory and both handles stay valid until the end of the
    // next frame, which is why the name can still be read below.
    w.world.Destroy(o);
    EXPECT_EQ(o->name, "victim");
    EXPECT_TRUE(ref);
    w.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(oref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(log.back(), "OnDestroy");
    // The slot is reused by a stranger; the old handle still reads as gone.
    GameObject* stranger = w.world.CreateObject("stranger");
    // Both objects have the same slot number, so a handle that compared the slot alone would take
    // the stranger for the victim.
    EXPECT_EQ(stranger->id().slot, oref.id().slot);
    EXPECT_FALSE(oref);
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
    HeadlessWorld w;
    ObjectRef o(w.world.CreateObject("o"));
    w.world.Destroy(o.get(), 1.0f);
    w.pause();
    // Three real seconds exceed the delay of 1, but the pause keeps them out of game time. The
    // 1.05 seconds after resume are what use it up.
    w.advanceRealSeconds(3);
    EXPECT_TRUE(o);
    w.resume();
    w.advanceRealSeconds(1.05);
    EXPECT_FALSE(o);
}

TEST(Lifecycle, DestroyTakesTheChildren) {
    HeadlessWorld w;
    GameObject* parent = w.world.CreateObject("p");
    ObjectRef child(w.world.CreateObject("c", &parent->transform()));
    w.world.Destroy(parent);
    w.frames(1);
    EXPECT_FALSE(child);
}

TEST(Lifecycle, FindByNameSeesActiveObjectsInCreationOrder) {
    HeadlessWorld w;
    GameObject* a = w.world.CreateObject("Spawner");
    GameObject* b = w.world.CreateObject("Spawner");
    EXPECT_EQ(w.world.Find("Spawner"), a);
    a->SetActive(false);
    // With the first Spawner inactive the search moves on to the next in creation order, while the
    // other lookup still returns the first.
    EXPECT_EQ(w.world.Find("Spawner"), b);
    EXPECT_EQ(w.world.FindIncludingInactive("Spawner"), a);
    EXPECT_EQ(w.world.Find("Nobody"), nullptr);
}

TEST(Lifecycle, ABuildWakesItsObjectsAfterTheyAreWired) {
    HeadlessWorld w;
    struct Peer : Component {
        Peer* other = nullptr;
        bool sawOther = false;
        // Records whether the link was already set at the moment of waking; a link made later does
        // not change the answer.
        void Awake() override { sawOther = other != nullptr; }
    };
    // Outside a build AddComponent wakes the component at once, so a would wake before b even
    // existed. Between BeginBuild and EndBuild waking is put off until both links are set.
    w.world.BeginBuild();
    auto* a = w.world.CreateObject("a")->AddComponent<Peer>();
    auto* b = w.world.CreateObject("b")->AddComponent<Peer>();
    a->other = b;
    b->other = a;
    w.world.EndBuild();
    EXPECT_TRUE(a->sawOther);
    EXPECT_TRUE(b->sawOther);
}

TEST(Lifecycle, InstantiateBuildsAFreshTreeFromATemplate) {
    HeadlessWorld w;
    Log log;
    // The template is a function that runs anew for each Instantiate and returns the root, so
    // copies share no objects. Position and rotation are applied to that root by Instantiate.
    Prefab p{"coin", [&](World& wd) {
        GameObject* root = wd.CreateObject("coin");
        wd.CreateObject("shine", &root->transform());
        root->AddComponent<HookLog>(&log);
        return root;
    }};
    GameObject* c1 = w.world.Instantiate(p, {3, 4, 0}, 90);
    GameObject* c2 = w.world.Instantiate(p, {-1, 0, 0});
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->transform().position(), (Vec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(c1->transform().rotation(), 90);
    EXPECT_EQ(c2->transform().childCount(), 1);
    // No frame has run: each copy was fully awake when Instantiate returned.
    EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Awake", "OnEnable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateAndEnableHooksRun) {
    HeadlessWorld w;
    Log log;
    auto* h = w.world.CreateObject("o")->AddComponent<HookLog>(&log);
    w.frames(1);
    h->SetEnabled(false);
    w.frames(2);
    // OnDisable appears once and the two later frames add no Update. The object itself stays
    // active; only the component is off.
    EXPECT_EQ(log, (Log{"Awake", "OnEnable", "Start", "Update", "OnDisable"}));
}

// Kinds without an Update of their own are passed over; every other one is updated in
// creation order, an Update inherited from a base of its own included, also after others
// were destroyed and the order closed up.
TEST(Lifecycle, UpdatesRunInCreationOrderForEveryKindWithAnUpdateOwnOrInherited) {
    struct Quiet : Component {};
    // Declares no Update itself, so a check that looked only at the class's own members would
    // wrongly pass it over.
    struct Inherits : HookLog {
        using HookLog::HookLog;
    };
    HeadlessWorld w;
    Log log;
    GameObject* a = w.world.CreateObject("a");
    a->AddComponent<Quiet>();
    a->AddComponent<HookLog>(&log, "a");
    GameObject* b = w.world.CreateObject("b");
    b->AddComponent<Inherits>(&log, "b");
    GameObject* c = w.world.CreateObject("c");
    c->AddComponent<HookLog>(&log, "c");
    w.frames(1);
    log.clear();
    w.frames(1);
    EXPECT_EQ(log, (Log{"a.Update", "b.Update", "c.Update"}));
    // The two objects go in separate frames, so the update order has to close up twice before
    // something new joins it.
    w.world.Destroy(b);
    w.frames(1);
    w.world.Destroy(c);
    w.frames(1);
    // Made where c was (the components' pool gives its memory to the next of its size).
    w.world.CreateObject("d")->AddComponent<Inherits>(&log, "d");
    log.clear();
    w.frames(2);
    // The new component's Start comes before every Update of that frame, even a's, which is older.
    // In the updates themselves d follows a.
    EXPECT_EQ(log, (Log{"d.Start", "a.Update", "d.Update", "a.Update", "d.Update"}));
}

// What drawing reads every frame instead of every root: the same canvases in the same order.
TEST(Lifecycle, CanvasRootsAreEachRootsFirstCanvasInTheRootsCreationOrder) {
    HeadlessWorld w;
    GameObject* early = w.world.CreateObject("early");
    GameObject* late = w.world.CreateObject("late");
    Canvas* lateCanvas = late->AddComponent<Canvas>();
    Canvas* earlyCanvas = early->AddComponent<Canvas>();  // made after, its root made before
    early->AddComponent<Canvas>();                        // a second one: not its canvas
    w.world.CreateObject("child", &late->transform())->AddComponent<Canvas>();  // not a root
    GameObject* moved = w.world.CreateObject("moved");
    moved->AddComponent<Canvas>();
    // It had a canvas while it was a root. Moving it under another object must take that canvas
    // off the list.
    moved->transform().SetParent(&early->transform());
    std::vector<Canvas*> got;
    w.world.CanvasRootsInto(got);
    EXPECT_EQ(got, (std::vector<Canvas*>{earlyCanvas, lateCanvas}));
    std::vector<GameObject*> roots;
    w.world.RootsInto(roots);
    // Builds the same list the slow way, from every root and the first canvas found on it, so the
    // two routes must agree.
    std::vector<Canvas*> expected;
    for (GameObject* r : roots)
        if (auto* c = r->GetComponent<Canvas>()) expected.push_back(c);
    EXPECT_EQ(got, expected);
}

TEST(Lifecycle, ApplicationPauseReachesAwakeComponentsOfActiveObjects) {
    HeadlessWorld w;
    Log log;
    w.world.CreateObject("a")->AddComponent<HookLog>(&log, "a");
    w.world.CreateObject("b", nullptr, false)->AddComponent<HookLog>(&log, "b");
    // The log now holds only what follows. The component on b has never been awake, so it must add
    // nothing.
    log.clear();
    w.world.ReportApplicationPause(true);
    w.world.ReportApplicationPause(false);
    EXPECT_EQ(log, (Log{"a.Pause", "a.Resume"}));
}

TEST(Scene, ReloadRebuildsTheSceneAndKeepsSurvivors) {
    HeadlessWorld w;
    int builds = 0;
    w.world.SetSceneBuilder([&](World& wd) {
        ++builds;
        wd.CreateObject("GameManager");
    });
    w.world.BuildScene();
    ObjectRef gm(w.world.Find("GameManager"));
    GameObject* keeper = w.world.CreateObject("DataManager");
    w.world.DontDestroyOnLoad(keeper);
    ObjectRef keep(keeper);
    int steps = 0;
    auto* c = gm->AddComponent<testing_support::TaskHostComponent>();
    // The counter is passed as an argument because a coroutine keeps its parameters but not the
    // lambda's captures, and this lambda is gone at the end of the statement.
    c->StartTask([](int* s) -> Task { for (;;) { ++*s; co_await NextFrame(); } }(&steps));
    w.world.LoadScene();
    w.frames(1);
    // The first build came from BuildScene and the second from the reload. The handle to the old
    // manager reads as gone even though a new object has the same name.
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(gm);
    EXPECT_TRUE(keep);
    EXPECT_NE(w.world.Find("GameManager"), nullptr);
    int before = steps;
    w.frames(3);
    // The endless task ended with the object that hosted it; otherwise the count would rise in
    // each of the three frames.
    EXPECT_EQ(steps, before);
}

TEST(Time, ScaleStopsGameTimeNotRealTimeAndAStallIsCapped) {
    HeadlessWorld w;
    w.loop.frameTimes = {2.0f};
    w.frames(1);
    // A frame of 2 seconds is cut to a third of a second on both clocks, so one stall cannot make
    // the game leap ahead.
    EXPECT_FLOAT_EQ(w.world.unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.world.deltaTime(), 1.0f / 3.0f);
    w.pause();
    w.frames(1);
    EXPECT_FLOAT_EQ(w.world.deltaTime(), 0);
    // The paused frame adds another third to real time, giving 2/3, while game time stays at 1/3.
    EXPECT_NEAR(w.world.unscaledTime(), 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(w.world.time(), 1.0 / 3.0, 1e-6);
}
