// Whole runs, headless, played by the autopilot through the shipped content: 30 seeds, each
// up to 10 simulated minutes or death, then the restart and its scene reload. The pilot's
// skill goes novice, average, expert in turn; every other run takes the level-up card taken
// least so far instead of its preferred one, so that every card turns up. For a longer soak
// set QUORVELLE_SOAK_RUNS (for example 100) in the environment of this test.
//
// Every third run is "sturdy": its health is topped up for 10 minutes so that it meets the
// late windows (giants, tanks, air support, the densest mix), then the top-up stops and the
// drain ends it like any other. The others play as a new player would and die early.
//
// Checked in every run: the restart saved the run; no crash; no NaN in any position, the maggot's health or a
// soldier's hit points; every pool within its bound (below); after the reload nothing of the
// run is left (the scene holds exactly what a fresh build holds); and the heap in use after
// every run equals the heap after the first (the count of operator new; under
// AddressSanitizer, LeakSanitizer checks at exit instead). The sanitizer build plays shorter
// sturdy runs (2 minutes) so the whole test stays within about a minute.
#include "core/game_manager.h"
#include "core/player.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "enemies/enemy.h"
#include "scene/autopilot.h"
#include "scene/scene.h"
#include "support/game_fixture.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"
#include "world/object_pooler.h"
#include "world/spawner.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// Bytes the program holds through operator new, counted by replacing it for this test
// binary (glibc's own count would also see the chunks its per-thread caches keep back).
// Not under AddressSanitizer, which has its own allocator and LeakSanitizer.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<long long> g_liveBytes{0};
void* Counted(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void Uncounted(void* p) noexcept {
    if (!p) return;
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
} // namespace
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return Counted(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return Counted(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
#endif

using namespace engine;

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
constexpr double kSturdySeconds = 120;
#else
constexpr bool kSanitized = false;
constexpr double kSturdySeconds = 600;
#endif
constexpr int kDefaultRuns = 30;

int SoakRuns() {
    const char* v = std::getenv("QUORVELLE_SOAK_RUNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : kDefaultRuns;
}

const char* SkillFor(int run) {
    static const char* const kSkills[] = {"novice", "average", "expert"};
    return kSkills[(run + run / 3) % 3];  // the sturdy runs (every third) get each skill too
}

// Pool bounds: the stock made at scene start is the shipped pools.json (12 coins, 24 bullets,
// 8 shells, 16 and 10 meat pieces); a pool grows only while all its copies are out. A run
// may at most double its stock plus a little: more would mean copies that never come back.
struct PoolBound {
    const char* name;
    std::vector<GameObject*> ObjectPooler::*list;
    size_t bound;
};
const PoolBound kPoolBounds[] = {
    {"coin", &ObjectPooler::coinPooledObjects, 32},
    {"projectile0", &ObjectPooler::projectile0PooledObjects, 64},
    {"projectile1", &ObjectPooler::projectile1PooledObjects, 24},
    {"smallMeat", &ObjectPooler::smallMeatPooledObjects, 40},
    {"bigMeat", &ObjectPooler::bigMeatPooledObjects, 32},
};

bool IsCast(const GameObject& o) {
    for (const char* t : {"Edible", "ObjectPoolEdible", "Hazard", "Rocket", "Tank", "TankMissile", "AirSupport",
                          "EnemyProjectile", "Box"})
        if (o.CompareTag(t)) return true;
    return false;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Walks every object; false at the first non-finite position or soldier hit points.
bool AllFinite(GameObject& o, std::string& where) {
    if (!Finite(o.transform().localPosition)) {
        where = o.name;
        return false;
    }
    for (Transform* c : o.transform().children())
        if (!AllFinite(c->gameObject(), where)) return false;
    return true;
}

struct RunResult {
    float distance = 0;
    double simulatedSeconds = 0;
    size_t peakObjects = 0;
    uint64_t peakFrame = 0;
    size_t poolPeak[5] = {};
};

void PlayRun(uint64_t seed, bool sturdy, const char* skill, RunResult& r) {
    testing_support::ResetGameStatics();
    GameManager::ResetStatics();
    testing_support::HeadlessWorld hw(seed);
    scene::SceneRefs refs;
    const scene::Content& content = testing_support::ShippedContent();
    hw.world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    hw.world.BuildScene();
    if (seed % 2 == 0) DataManager::instance->tutorial[0] = true;  // boxes in half the runs
    hw.world.Destroy(hw.host);  // the test world's own helper object, not part of the scene
    hw.frames(2);
    const size_t freshScene = hw.world.ObjectCount();

    scene::Autopilot::Settings settings;
    settings.skill = *scene::pilot::SkillByName(skill);
    settings.seed = seed;
    if (seed % 2 == 1) settings.policies.cards = scene::pilot::CardPolicyByName("spread");
    scene::Autopilot pilot(refs, settings);
    hw.loop.script = [&](uint64_t, InputState&) { pilot.Think(hw.world); };
    std::vector<ObjectRef> castSeen;
    float normalMax = 0;
    const uint64_t frameLimit = static_cast<uint64_t>((kSturdySeconds + 30) * 60);
    // Game time bounds the run: the card panel's real-time pauses add frames, not seconds.
    for (uint64_t f = 0; hw.world.time() < kSturdySeconds + 30 && f < 10 * frameLimit && !pilot.finished(); ++f) {
        GameManager& gm = *refs.gameManager;
        if (sturdy && GameManager::gameStart && !gm.gameOver) {
            // A deep health pool, full before every frame, so that no single frame's hits end
            // the run early; afterwards the maggot's own maximum again and the drain.
            if (hw.world.time() < kSturdySeconds) {
                if (normalMax == 0) normalMax = gm.maxHealth;
                gm.maxHealth = gm.currentHealth = 100000;
            } else if (normalMax > 0) {
                gm.maxHealth = normalMax;
                gm.currentHealth = std::min(gm.currentHealth, normalMax);
                normalMax = -1;
            }
        }
        hw.frames(1);
        if (pilot.finished()) break;
        const size_t live = hw.world.ObjectCount();
        if (live > r.peakObjects) {
            r.peakObjects = live;
            r.peakFrame = hw.world.frameCount();
        }
        if (f % 6 == 0) {
            ASSERT_TRUE(std::isfinite(gm.currentHealth) && std::isfinite(gm.maxHealth)) << "seed " << seed;
            ASSERT_TRUE(std::isfinite(gm.distance));
            for (GameObject* root : hw.world.Roots()) {
                std::string where;
                ASSERT_TRUE(AllFinite(*root, where)) << "seed " << seed << ": " << where;
                if (auto* e = root->GetComponent<Enemy>()) {
                    ASSERT_TRUE(std::isfinite(e->damage) && e->hp >= 0 && e->hp < 100) << "seed " << seed;
                }
            }
            for (size_t p = 0; p < 5; ++p) {
                size_t n = (refs.pooler->*kPoolBounds[p].list).size();
                r.poolPeak[p] = std::max(r.poolPeak[p], n);
                ASSERT_LE(n, kPoolBounds[p].bound) << "seed " << seed << " pool " << kPoolBounds[p].name;
            }
        }
        if (f % 600 == 0)
            for (GameObject* root : hw.world.Roots())
                if (IsCast(*root)) castSeen.emplace_back(root);
    }
    EXPECT_TRUE(pilot.finished()) << "seed " << seed << " did not reach its result screen";
    r.distance = pilot.report().distance;
    r.simulatedSeconds = hw.world.time();
    if (sturdy)
        for (int k = 0; k < Spawner::kKinds; ++k) {
            const char* kind = Spawner::Layout()[static_cast<size_t>(k)].name;
            auto it = pilot.report().spawned.find(kind);
            EXPECT_TRUE(it != pilot.report().spawned.end() && it->second > 0) << "seed " << seed << " met no " << kind;
        }
    // Restart was pressed: the reload comes at the end of the next frame; the managers'
    // second copies remove themselves in the frame after.
    hw.loop.script = nullptr;
    hw.frames(3);
    EXPECT_EQ(hw.world.sceneLoads(), 2u);
    // The restart saved the credited run.
    EXPECT_EQ(hw.loop.prefs.GetInt("9"), 1) << "seed " << seed;
    EXPECT_FLOAT_EQ(hw.loop.prefs.GetFloat("2"), DataManager::instance->farthestDistance) << "seed " << seed;
    EXPECT_GE(DataManager::instance->farthestDistance, r.distance) << "seed " << seed;
    for (const ObjectRef& o : castSeen) EXPECT_FALSE(o) << "seed " << seed << ": " << "left over after the reload";
    EXPECT_EQ(hw.world.ObjectCount(), freshScene) << "seed " << seed << ": the reloaded scene holds more than a fresh one";
}

#if !defined(__SANITIZE_ADDRESS__)
size_t HeapInUse() { return static_cast<size_t>(g_liveBytes.load()); }
#else
size_t HeapInUse() { return mallinfo2().uordblks; }
#endif

// The coroutine frame lists only grow, to the most frames a run ever held at once; filled
// past any run's need first, so that the heap counts below see leaks, not that cache.
void FillTaskFrameLists() {
    std::vector<std::pair<void*, size_t>> frames;
    for (size_t size = 64; size < 4096; size += 64)
        for (int i = 0; i < (size <= 1024 ? 1500 : 100); ++i) frames.push_back({AllocateTaskFrame(size), size});
    for (auto& [p, size] : frames) FreeTaskFrame(p, size);
}
} // namespace

TEST(SystemRuns, AutopilotRunsOfEverySkillStayFiniteBoundedAndLeaveNothingBehind) {
    const int kRuns = SoakRuns();
    if (!kSanitized) FillTaskFrameLists();
    (void)testing_support::ShippedContent();
    size_t heapAfterFirst = 0, heapAfterLast = 0;
    size_t peakObjects = 0;
    uint64_t peakSeed = 0, peakFrame = 0;
    size_t poolPeak[5] = {};
    int pastFirstGate = 0;
    for (int i = 0; i < kRuns; ++i) {
        const uint64_t seed = 1000 + static_cast<uint64_t>(i);
        const bool sturdy = i % 3 == 2;
        RunResult r;
        PlayRun(seed, sturdy, SkillFor(i), r);
        if (HasFatalFailure()) return;
        testing_support::ResetGameStatics();
        GameManager::ResetStatics();
        const size_t heap = HeapInUse();
        if (i == 0) heapAfterFirst = heap;
        heapAfterLast = heap;
        // Back at its level after every run's reload, not only at the end.
        if (!kSanitized) {
            EXPECT_EQ(heap, heapAfterFirst) << "heap in use grew in run " << i << " (seed " << seed << ")";
        }
        if (r.peakObjects > peakObjects) {
            peakObjects = r.peakObjects;
            peakSeed = seed;
            peakFrame = r.peakFrame;
        }
        for (size_t p = 0; p < 5; ++p) poolPeak[p] = std::max(poolPeak[p], r.poolPeak[p]);
        if (!sturdy && r.distance >= 450) ++pastFirstGate;
        std::printf("run %2d seed %llu %s %-7s: %5.0f m in %5.0f s, peak %zu objects, heap %zu\n", i,
                    static_cast<unsigned long long>(seed), sturdy ? "sturdy" : "plain ", SkillFor(i), r.distance,
                    r.simulatedSeconds, r.peakObjects, heap);
    }
    std::printf("peak %zu live objects (seed %llu, frame %llu); pools at most coin %zu, bullet %zu, shell %zu, "
                "small meat %zu, big meat %zu; %d of %d plain runs past the first gate\n",
                peakObjects, static_cast<unsigned long long>(peakSeed), static_cast<unsigned long long>(peakFrame),
                poolPeak[0], poolPeak[1], poolPeak[2], poolPeak[3], poolPeak[4], pastFirstGate, kRuns - kRuns / 3);
    if (!kSanitized) {
        EXPECT_EQ(heapAfterLast, heapAfterFirst) << "heap in use grew between the first and the last run";
    }
}
