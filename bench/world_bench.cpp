// Simulated frames of whole runs at their densest: the shipped scene and content, headless,
// played by the autopilot and kept alive for 10 simulated minutes (as the system test's
// sturdy runs), so the late windows fill the world with soldiers, vehicles, hazards, bullets
// and meat. Each frame's World::Frame is timed on the wall clock (the pilot's own thinking
// is left out). A run is deterministic, so it is played several times and each frame keeps
// its fastest time: what is left is the frame's own cost, not the machine's noise.
//
//   world_bench [--seeds a,b,c] [--repeat N] [--seconds S]
//
// Prints the peak number of live objects, and the median and worst frame time over the
// frames within 5 % of that peak, plus the worst frame of the whole run.
#include "core/game_manager.h"
#include "data/data_manager.h"
#include "platform/headless/headless_loop.h"
#include "scene/autopilot.h"
#include "scene/scene.h"
#include "support/reset_statics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FrameSample {
    size_t objects;
    double ns;
};

// Each run is a fresh process as far as the game's statics go.
void ResetStatics() { testing_support::ResetGameStatics(); }

// One sturdy run; the samples of the frames after the start of the run.
std::vector<FrameSample> PlayRun(const scene::Content& content, uint64_t seed, double seconds) {
    ResetStatics();
    std::vector<FrameSample> out;
    engine::World world(seed);
    platform::HeadlessLoop loop(world);
    world.MakeCurrent();
    scene::SceneRefs refs;
    world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    world.BuildScene();
    if (seed % 2 == 0) DataManager::instance->tutorial[0] = true;  // as the system test: boxes in even seeds
    scene::Autopilot pilot(refs);
    out.reserve(static_cast<size_t>(seconds * 60) + 600);
    const uint64_t limit = static_cast<uint64_t>((seconds + 20) * 60);
    for (uint64_t f = 0; f < limit && !pilot.finished(); ++f) {
        GameManager& gm = *refs.gameManager;
        if (GameManager::gameStart && !gm.gameOver && world.time() < seconds) gm.maxHealth = gm.currentHealth = 100000;
        if (world.time() >= seconds && !gm.gameOver) gm.currentHealth = 0;  // let the drain end it
        world.MakeCurrent();
        pilot.Think(world);
        auto t0 = std::chrono::steady_clock::now();
        loop.RunFrame();
        auto t1 = std::chrono::steady_clock::now();
        if (GameManager::gameStart)
            out.push_back({world.ObjectCount(), std::chrono::duration<double, std::nano>(t1 - t0).count()});
    }
    ResetStatics();
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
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

    std::printf("%-6s %8s %10s %12s %12s %12s %12s\n", "seed", "frames", "peak objs", "median@peak", "worst@peak",
                "worst (raw)", "worst run");
    size_t peakAll = 0;
    std::vector<double> atPeakAll;
    double worstAtPeakAll = 0, worstRunAll = 0;
    for (uint64_t seed : seeds) {
        std::vector<FrameSample> best;
        double worstRaw = 0;
        for (int r = 0; r < repeat; ++r) {
            std::vector<FrameSample> s = PlayRun(content, seed, seconds);
            if (best.empty()) best = s;
            for (size_t i = 0; i < s.size() && i < best.size(); ++i) best[i].ns = std::min(best[i].ns, s[i].ns);
            for (const FrameSample& f : s) worstRaw = std::max(worstRaw, f.ns);
        }
        size_t peak = 0;
        for (const FrameSample& f : best) peak = std::max(peak, f.objects);
        std::vector<double> atPeak;
        double worstRun = 0;
        for (const FrameSample& f : best) {
            worstRun = std::max(worstRun, f.ns);
            if (static_cast<double>(f.objects) >= 0.95 * static_cast<double>(peak)) atPeak.push_back(f.ns);
        }
        const double worstAtPeak = atPeak.empty() ? 0 : *std::max_element(atPeak.begin(), atPeak.end());
        std::printf("%-6llu %8zu %10zu %10.1f us %10.1f us %10.1f us %10.1f us\n", static_cast<unsigned long long>(seed),
                    best.size(), peak, Percentile(atPeak, 0.5) / 1000, worstAtPeak / 1000, worstRaw / 1000,
                    worstRun / 1000);
        if (peak > peakAll) {
            peakAll = peak;
            atPeakAll = atPeak;
            worstAtPeakAll = worstAtPeak;
        }
        worstRunAll = std::max(worstRunAll, worstRun);
    }
    std::printf("peak %zu live objects: median %.1f us, worst %.1f us per frame within 5%% of it; worst frame of any run %.1f us\n",
                peakAll, Percentile(atPeakAll, 0.5) / 1000, worstAtPeakAll / 1000, worstRunAll / 1000);
    return 0;
}
