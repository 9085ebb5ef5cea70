// Spawning in a steady game reuses the memory of what was destroyed: object slots, emptied
// objects, component and coroutine-frame blocks. None of it may show: a reused object is
// new in every way a game can see.
#include "support/headless_world.h"

#include "engine/block_pool.h"

#include <gtest/gtest.h>

#include <array>

using namespace engine;
using testing_support::HeadlessWorld;
using testing_support::HookLog;
using Log = std::vector<std::string>;

namespace {

// Adds the blocks each class took from the heap to the oversize requests. Equal readings before
// and after a step mean that the pool served the step from blocks it already had.
uint64_t HeapBlocks() {
    uint64_t n = 0;
    for (const pool::ClassStats& c : pool::GetStats().classes) n += c.fromHeap;
    return n + pool::GetStats().oversize;
}

// State a game component changes while it lives; a new one starts from these values.
class Counter : public Component {
public:
    int steps = 0;
    // Not zero, so a reused component whose memory was merely zeroed would fail the check for 7.
    int hits = 7;
    std::vector<int> seen;
    void OnEnable() override { StartTask(Count()); }

private:
    Task Count() {
        for (;;) {
            // The wait comes before the increment, so steps is still 0 right after the start and
            // then gains one a frame.
            co_await NextFrame();
            ++steps;
        }
    }
};

// Both HookLogs write to the same log, so the order of hooks across root and child can be checked
// as one list.
Prefab Spawnable(Log* log) {
    return {"spawnable", [log](World& w) {
        GameObject* root = w.CreateObject("a spawnable root with a long name");
        root->AddComponent<HookLog>(log, "root");
        root->AddComponent<Counter>();
        GameObject* child = w.CreateObject("look", &root->transform());
        child->AddComponent<HookLog>(log, "child");
        return root;
    }};
}

} // namespace

TEST(Reuse, AHandleToADestroyedObjectStaysNullWhenItsSlotIsTaken) {
    HeadlessWorld w;
    GameObject* old = w.world.CreateObject("old");
    Counter* oldCounter = old->AddComponent<Counter>();
    // Copied while the object lives: after the destroy only the handles and this id may be used.
    const ObjectId oldId = old->id();
    ObjectRef oldRef = old;
    Ref<Counter> counterRef = oldCounter;
    w.world.Destroy(old);
    w.frames(1);

    GameObject* fresh = w.world.CreateObject("fresh");
    Counter* freshCounter = fresh->AddComponent<Counter>();
    // An assert, because with another slot the null checks below would pass without any reuse
    // having happened.
    ASSERT_EQ(fresh->id().slot, oldId.slot) << "the slot was not reused, so this shows nothing";
    // The slot is equal, so the generation alone tells the two objects apart. A lookup by slot
    // only would hand the old handles the fresh object.
    EXPECT_NE(fresh->id().gen, oldId.gen);
    EXPECT_EQ(oldRef.get(), nullptr);
    EXPECT_EQ(counterRef.get(), nullptr);
    EXPECT_EQ(w.world.Get(oldId), nullptr);
    EXPECT_FALSE(w.world.Alive(oldId));
    // The other half of the rule: the reused slot must resolve for its new owner, not just return
    // null to everyone.
    EXPECT_EQ(Ref<Counter>(freshCounter).get(), freshCounter);
    EXPECT_EQ(ObjectRef(fresh).get(), fresh);
}

TEST(Reuse, AReusedTreeWakesAndLooksLikeANewOne) {
    HeadlessWorld w;
    Log log;
    const Prefab prefab = Spawnable(&log);
    GameObject* first = w.world.Instantiate(prefab, {1, 2, 0});
    // Copied before any frame runs, so it holds the wake hooks alone, without Start or Update.
    const Log firstWake = log;
    w.frames(3);
    // Wear it: everything a game might change on an object while it lives.
    Counter* c = first->GetComponent<Counter>();
    c->hits = 1;
    c->seen.assign(50, 3);
    first->tag = "Edible";
    first->layer = 4;
    first->transform().localScale = {2, 2, 1};
    first->transform().localRotation = 30;
    // With "look" this makes two children, so the later check for exactly one shows that no old
    // child stays attached.
    w.world.CreateObject("extra", &first->transform());
    first->transform().GetChild(0)->gameObject().SetActive(false);
    const ObjectRef firstRef = first;
    w.world.Destroy(first);
    w.frames(1);
    ASSERT_FALSE(firstRef);

    // Drops the hooks logged while the first tree lived and died, so the log holds only the second
    // tree's.
    log.clear();
    // Read after the first tree is gone and before the second is built, so the difference is what
    // the second tree alone took.
    const uint64_t blocksBefore = HeapBlocks();
    GameObject* second = w.world.Instantiate(prefab, {5, 6, 0});
    EXPECT_EQ(HeapBlocks(), blocksBefore) << "the new tree took blocks from the heap instead of the freed ones";
    // Awake and OnEnable at once, root first, as the first tree did.
    EXPECT_EQ(log, firstWake);
    // The literal list is needed too: the comparison with the first tree would also pass if both
    // woke in the same wrong order.
    EXPECT_EQ(log, (Log{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    EXPECT_EQ(second->name, "a spawnable root with a long name");
    EXPECT_EQ(second->tag, "Untagged");
    EXPECT_EQ(second->layer, 1u);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(second->destroying());
    EXPECT_EQ(second->transform().position(), (Vec3{5, 6, 0}));
    EXPECT_EQ(second->transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(second->transform().localRotation, 0);
    ASSERT_EQ(second->transform().childCount(), 1);
    GameObject& look = second->transform().GetChild(0)->gameObject();
    EXPECT_EQ(look.name, "look");
    EXPECT_TRUE(look.activeInHierarchy());
    // One HookLog and one Counter; a component left from the old life would make it three.
    EXPECT_EQ(second->components().size(), 2u);
    Counter* c2 = second->GetComponent<Counter>();
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->hits, 7);
    EXPECT_TRUE(c2->seen.empty());
    EXPECT_EQ(c2->steps, 0);

    // Start on the next frame, then Update; one counting task, not the old one as well.
    w.frames(1);
    EXPECT_EQ(log, (Log{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "root.Start", "child.Start",
                        "root.Update", "child.Update"}));
    w.frames(4);
    // One frame above and four here give 5. An old task still counting on the same memory would
    // push it higher.
    EXPECT_EQ(c2->steps, 5);
}

// Coroutines whose frames fall in the fine classes, the coarse ones and past the last.
template <size_t N>
Task HoldBytes(int* done) {
    // Written before the wait and read after it, the array has to live in the coroutine frame, so
    // the frame is larger than N bytes. Volatile keeps the compiler from dropping it.
    std::array<volatile char, N> bytes{};
    bytes[N - 1] = 1;
    co_await NextFrame();
    *done += bytes[N - 1];
}

struct FrameCase { const char* what; Task (*make)(int*); bool pooled; };
class TaskFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TaskFrames, AnEndedFrameIsTakenByTheNextTaskOfItsSize) {
    const FrameCase fc = GetParam();
    HeadlessWorld w;
    int done = 0;
    w.hostComponent->StartTask(fc.make(&done));
    w.frames(2);
    ASSERT_EQ(done, 1);
    // The first task may have taken its frame from the heap. Only the second is judged, once the
    // first has ended and given its frame back.
    const uint64_t blocks = HeapBlocks(), oversize = pool::GetStats().oversize;
    w.hostComponent->StartTask(fc.make(&done));
    w.frames(2);
    ASSERT_EQ(done, 2);
    if (fc.pooled) {
        EXPECT_EQ(HeapBlocks(), blocks);
    } else {
        // Too big for the pool: each start goes to the heap, and the pool says so.
        EXPECT_EQ(pool::GetStats().oversize, oversize + 1);
        // The frame contains a 9000 byte array, so the recorded request cannot be smaller than
        // that.
        EXPECT_GE(pool::GetStats().largestOversize, 9000u);
    }
}
INSTANTIATE_TEST_SUITE_P(Sizes, TaskFrames,
                         ::testing::Values(FrameCase{"small", &HoldBytes<8>, true},
                                           FrameCase{"fine", &HoldBytes<600>, true},
                                           FrameCase{"coarse", &HoldBytes<3000>, true},
                                           FrameCase{"largest", &HoldBytes<7000>, true},
                                           FrameCase{"oversize", &HoldBytes<9000>, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A block of 0 means the request is above the largest class and has no pooled block.
struct ClassCase { size_t request, block; };
class BlockClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(BlockClasses, ARequestGetsTheSmallestBlockThatHoldsItAndTheFreedBlockComesBack) {
    const ClassCase cc = GetParam();
    HeadlessWorld w;  // a world holds the pool, so freed blocks stay for reuse
    EXPECT_EQ(pool::ClassSize(cc.request), cc.block);
    if (cc.block == 0) return;
    // Leaves at least one free block in this class. Both calls get the requested size, not the
    // block size.
    pool::Free(pool::Allocate(cc.request), cc.request);
    const uint64_t blocks = HeapBlocks();
    void* p = pool::Allocate(cc.request);
    EXPECT_EQ(HeapBlocks(), blocks);
    pool::Free(p, cc.request);
}
// Values on both sides of an edge: 16 fits its block exactly and 17 moves up to 32, 1024 fits and
// 1025 moves up to 1152, 8192 is the last pooled size and 8193 gets 0.
INSTANTIATE_TEST_SUITE_P(Edges, BlockClasses,
                         ::testing::Values(ClassCase{1, 16}, ClassCase{16, 16}, ClassCase{17, 32},
                                           ClassCase{72, 80}, ClassCase{1024, 1024}, ClassCase{1025, 1152},
                                           ClassCase{8192, 8192}, ClassCase{8193, 0}));

TEST(Reuse, TheLastWorldToGoGivesTheFreeBlocksBack) {
    {
        HeadlessWorld w;
        Log log;
        for (int i = 0; i < 20; ++i) w.world.Destroy(w.world.Instantiate(Spawnable(&log), {0, 0, 0}));
        w.frames(2);
        uint64_t free = 0;
        for (const pool::ClassStats& c : pool::GetStats().classes) free += c.free;
        // Without free blocks here, the zeros expected after the scope would prove nothing.
        EXPECT_GT(free, 0u);
    }
    // Runs after the closing brace has destroyed the world, since a living world keeps the free
    // blocks in the pool.
    for (const pool::ClassStats& c : pool::GetStats().classes) EXPECT_EQ(c.free, 0u) << c.blockSize;
}
