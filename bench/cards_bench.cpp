// Frames of whole runs at their densest with every mutation card at its maximum level
// ("all max"), beside the same runs with only the cards the pilot picks at its level-ups
// ("picked", the baseline, played interleaved in the same process): the
// shipped scene and content, headless, played by the autopilot and kept alive for
// 10 simulated minutes (as the system test's sturdy runs). Each frame's World::Frame is
// timed and its heap allocations counted; every run is played several times and each
// frame keeps its fastest time.
//
//   cards_bench [--seeds a,b,c] [--repeat N] [--seconds S]
//
// Prints, for both variants, the peak number of live objects, the median and worst frame
// over the frames within 5 % of that peak, and heap allocations per frame once the run is
// under way (median, mean, the most in one frame and the share of frames that allocate),
// then the engine's block pool after the last run: the block sizes it used, how many of
// each it held at most, and the requests too big for it (those went to the heap).
#include "core/game_manager.h"
#include "data/data_manager.h"
#include "engine/block_pool.h"
#include "mutations/card_manager.h"
#include "platform/headless/headless_loop.h"
#include "scene/autopilot.h"
#include "scene/scene.h"
#include "support/reset_statics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {
uint64_t g_allocations = 0;
engine::pool::Stats g_poolAtEnd;  // taken while the last run's world still stands
} // namespace

// Counting allocator: every path to the heap goes through one of these. (GCC takes the
// free() of a pointer from this operator new for a mismatch; it is the matching pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    ++g_allocations;
    if (void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) &
                                                                    ~(static_cast<std::size_t>(a) - 1)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

struct FrameSample {
    size_t objects;
    double ns;
    uint64_t allocations;
};

// Every card applied as often as it may be taken, right as the run starts.
void TakeEveryCard(CardManager& cm) {
    for (int n = 0; n < static_cast<int>(cm.cardProperty.size()); ++n)
        while (cm.cardProperty[static_cast<size_t>(n)].currentCardLevel < cm.cardProperty[static_cast<size_t>(n)].maxCardLevel)
            cm.ApplyCardAbility(n);
}

std::vector<FrameSample> PlayRun(const scene::Content& content, uint64_t seed, double seconds, bool cards) {
    testing_support::ResetGameStatics();
    std::vector<FrameSample> out;
    engine::World world(seed);
    platform::HeadlessLoop loop(world);
    world.MakeCurrent();
    scene::SceneRefs refs;
    world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    world.BuildScene();
    if (seed % 2 == 0) DataManager::instance->tutorial[0] = true;
    scene::Autopilot pilot(refs);
    out.reserve(static_cast<size_t>(seconds * 60) + 600);
    const uint64_t limit = static_cast<uint64_t>((seconds + 20) * 60) * 4;
    bool dealt = false;
    for (uint64_t f = 0; f < limit && !pilot.finished(); ++f) {
        GameManager& gm = *refs.gameManager;
        if (cards && GameManager::gameStart && !dealt) {
            TakeEveryCard(*refs.cardManager);
            dealt = true;
        }
        if (GameManager::gameStart && !gm.gameOver && world.time() < seconds) gm.maxHealth = gm.currentHealth = 100000;
        if (world.time() >= seconds && !gm.gameOver) gm.currentHealth = 0;
        world.MakeCurrent();
        pilot.Think(world);
        const uint64_t a0 = g_allocations;
        auto t0 = std::chrono::steady_clock::now();
        loop.RunFrame();
        auto t1 = std::chrono::steady_clock::now();
        const uint64_t a1 = g_allocations;
        if (GameManager::gameStart && !gm.gameOver)
            out.push_back({world.ObjectCount(), std::chrono::duration<double, std::nano>(t1 - t0).count(), a1 - a0});
    }
    g_poolAtEnd = engine::pool::GetStats();
    testing_support::ResetGameStatics();
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void Report(const char* label, const scene::Content& content, const std::vector<uint64_t>& seeds, int repeat,
            double seconds, bool cards) {
    for (uint64_t seed : seeds) {
        std::vector<FrameSample> best;
        for (int r = 0; r < repeat; ++r) {
            std::vector<FrameSample> s = PlayRun(content, seed, seconds, cards);
            if (best.empty()) best = s;
            for (size_t i = 0; i < s.size() && i < best.size(); ++i) best[i].ns = std::min(best[i].ns, s[i].ns);
        }
        size_t peak = 0;
        for (const FrameSample& f : best) peak = std::max(peak, f.objects);
        std::vector<double> atPeak, allocs;
        double worstRun = 0;
        size_t allocating = 0;
        // Steady: after the first 10 s of the run, when every template and list has grown.
        for (size_t i = 0; i < best.size(); ++i) {
            const FrameSample& f = best[i];
            worstRun = std::max(worstRun, f.ns);
            if (static_cast<double>(f.objects) >= 0.95 * static_cast<double>(peak)) atPeak.push_back(f.ns);
            if (i >= 600) {
                allocs.push_back(static_cast<double>(f.allocations));
                allocating += f.allocations > 0 ? 1 : 0;
            }
        }
        double mean = 0, most = 0;
        for (double a : allocs) most = std::max(most, a);
        for (double a : allocs) mean += a;
        mean = allocs.empty() ? 0 : mean / static_cast<double>(allocs.size());
        const double worstAtPeak = atPeak.empty() ? 0 : *std::max_element(atPeak.begin(), atPeak.end());
        std::printf("%-9s %-6llu %8zu %6zu %9.1f us %9.1f us %9.1f us %7.0f %8.2f %8.0f %6.1f %%\n", label,
                    static_cast<unsigned long long>(seed), best.size(), peak, Percentile(atPeak, 0.5) / 1000,
                    worstAtPeak / 1000, worstRun / 1000, Percentile(allocs, 0.5), mean, most,
                    allocs.empty() ? 0.0 : 100.0 * static_cast<double>(allocating) / static_cast<double>(allocs.size()));
    }
}

void PrintPool() {
    std::printf("block pool after the last run (block bytes: most held, reused):");
    for (const engine::pool::ClassStats& c : g_poolAtEnd.classes)
        std::printf(" %zu:%llu,%llu", c.blockSize, static_cast<unsigned long long>(c.fromHeap),
                    static_cast<unsigned long long>(c.reused));
    std::printf("\ntoo big for the pool, went to the heap: %llu (largest %zu bytes)\n",
                static_cast<unsigned long long>(g_poolAtEnd.oversize), g_poolAtEnd.largestOversize);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> seeds{1002, 1014, 1029};
    int repeat = 3;
    double seconds = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seeds")) {
            seeds.clear();
            std::stringstream s(argv[i + 1]);
            std::string part;
            while (std::getline(s, part, ',')) seeds.push_back(std::strtoull(part.c_str(), nullptr, 10));
        } else if (!std::strcmp(argv[i], "--repeat")) {
            repeat = std::max(1, std::atoi(argv[i + 1]));
        } else if (!std::strcmp(argv[i], "--seconds")) {
            seconds = std::atof(argv[i + 1]);
        }
    }
    scene::Content content;
    content::Errors errors;
    if (!scene::LoadContent(QUORVELLE_ASSETS "/data", content, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    std::printf("%-9s %-6s %8s %6s %12s %12s %12s %7s %8s %8s %8s\n", "variant", "seed", "frames", "peak", "median@peak",
                "worst@peak", "worst run", "alloc50", "allocavg", "allocmax", "allocfr");
    // Interleaved, so both variants see the same machine.
    for (uint64_t seed : seeds) {
        Report("picked", content, {seed}, repeat, seconds, false);
        Report("all max", content, {seed}, repeat, seconds, true);
    }
    PrintPool();
    return 0;
}
