// Whole drawn frames of the game as a player meets them: the shipped scene and content,
// played by the autopilot from the title through runs, deaths (the zoom), results and
// restarts, each frame simulated and then drawn off-screen at 1280 x 720 on the software
// renderer (what a machine without a GPU draws with). Deterministic: fixed seed, the
// headless loop's fixed 1/60 s.
//
// Per frame it counts heap allocations over the whole frame, the world's frame and the
// drawing both, with every allocator of the process counted: operator new and the C
// allocator (SDL allocates with malloc). The autopilot's own thinking is counted apart: it
// plays the player's part, and a player's frame has no pilot. It times the frame's work on
// the wall clock.
//
//   drawn_frame_bench [--seed N] [--seconds S] [--warmup S]
//
// QUORVELLE_BENCH_SHOTS=FIRST-LAST[:DIR] writes those frames as PNGs into DIR (or
// QUORVELLE_BENCH_SHOTS_DIR, default ./frames), to compare what two builds draw; the frames
// written are slower.
//
// QUORVELLE_BENCH_PERF=FIRST-LAST:FIFO tells `perf record --control=fifo:FIFO -D -1` to profile
// only those frames.
//
// QUORVELLE_BENCH_PACE=1 waits after each frame until its 1/60 s is up, as a window does: the
// sprite workers then get the wall time a window gives them between frames, so what they make
// and hold (the zoom's sizes above all) is what a player's session holds, and the caches are as
// cold as a window's. The simulation stays the headless loop's fixed step.
//
// Prints the allocations per frame after the warm-up (median, p99, max, frames with none),
// the frame-time p50 / p99 / max, and the frames above 8 ms with what the game was doing.
#include "core/game_manager.h"
#include "engine/engine.h"
#include "platform/headless/headless_loop.h"
#include "platform/sdl/heap.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprites.h"
#include "scene/autopilot.h"
#include "scene/scene.h"

#include <malloc.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <execinfo.h>

namespace {
std::atomic<unsigned long long> g_allocations{0};
// The autopilot stands in for the player's hands; a player's frame has no pilot, so what it
// allocates is counted apart.
std::atomic<unsigned long long> g_pilotAllocations{0};
bool g_inPilot = false;
// QUORVELLE_BENCH_WHERE=FRAME (or FIRST-LAST) keeps the call stacks of those frames'
// allocations, printed grouped by stack with a count each.
constexpr int kDepth = 12;
struct Site {
    void* pcs[kDepth];
    int n;
    size_t bytes;
};
Site g_sites[4096];
std::atomic<int> g_siteCount{0};
bool g_recording = false;
thread_local bool t_inside = false;
// QUORVELLE_BENCH_WHERE_BYTES=N keeps only allocations of at least N bytes: what memory's
// peak is made of rather than how often the allocator is called.
size_t g_whereBytes = 0;
// QUORVELLE_BENCH_WHERE_LIVE=1 lists only what is still allocated when the run ends: what a
// moment left behind rather than what it asked for. The blocks are found again on free in a
// table of their addresses that allocates nothing itself.
bool g_liveOnly = false;
constexpr size_t kLiveSlots = 1 << 16;
std::atomic<void*> g_live[kLiveSlots];
std::atomic<int> g_liveSite[kLiveSlots];
std::atomic<size_t> g_liveCount{0};
size_t LiveSlot(void* p) { return (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 48; }
void Note(size_t bytes, void* p) {
    if (!g_recording || t_inside || g_inPilot || bytes < g_whereBytes || !p) return;
    t_inside = true;
    int i = g_siteCount.fetch_add(1);
    if (i < 4096) {
        g_sites[i].n = backtrace(g_sites[i].pcs, kDepth);
        g_sites[i].bytes = bytes;
        if (g_liveOnly) {
            for (size_t k = LiveSlot(p), tries = 0; tries < kLiveSlots; k = (k + 1) % kLiveSlots, ++tries) {
                void* empty = nullptr;
                if (g_live[k].compare_exchange_strong(empty, p)) {
                    g_liveSite[k] = i;
                    g_liveCount.fetch_add(1);
                    break;
                }
            }
        }
    }
    t_inside = false;
}
void Forget(void* p) {
    if (!p || g_liveCount.load(std::memory_order_relaxed) == 0) return;
    for (size_t k = LiveSlot(p), tries = 0; tries < kLiveSlots; k = (k + 1) % kLiveSlots, ++tries) {
        void* v = g_live[k].load();
        if (v == p) {
            // A freed slot stays marked so that the probe chains behind it hold.
            g_live[k].store(reinterpret_cast<void*>(1));
            g_sites[g_liveSite[k]].bytes = 0;
            return;
        }
        if (!v) return;
    }
}
} // namespace

// Every allocation of the process goes through these (glibc lets a program replace its
// allocator; the real one stays reachable under its __libc_ names).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    (g_inPilot ? g_pilotAllocations : g_allocations).fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_malloc(n);
    Note(n, p);
    return p;
}
void* calloc(size_t n, size_t k) {
    (g_inPilot ? g_pilotAllocations : g_allocations).fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_calloc(n, k);
    Note(n * k, p);
    return p;
}
void* realloc(void* p, size_t n) {
    (g_inPilot ? g_pilotAllocations : g_allocations).fetch_add(1, std::memory_order_relaxed);
    Forget(p);
    void* q = __libc_realloc(p, n);
    Note(n, q);
    return q;
}
void* memalign(size_t a, size_t n) {
    (g_inPilot ? g_pilotAllocations : g_allocations).fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(a, n);
    Note(n, p);
    return p;
}
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    Forget(p);
    __libc_free(p);
}
}

// operator new of libstdc++ calls malloc, so it is counted there.

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

const char* Phase(const scene::SceneRefs& refs) {
    if (!GameManager::gameStart) return "menu";
    if (refs.gameManager && refs.gameManager->gameOver) return "death/result";
    return "run";
}

} // namespace

int main(int argc, char** argv) {
    // The window's allocator settings, or its memory lines would not stand for the window's.
    platform::TuneHeap();
    if (const char* b = std::getenv("QUORVELLE_BENCH_WHERE_BYTES")) g_whereBytes = std::strtoull(b, nullptr, 10);
    g_liveOnly = std::getenv("QUORVELLE_BENCH_WHERE_LIVE") != nullptr;
    uint64_t seed = 1;
    double seconds = 60, warmup = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--warmup")) warmup = std::atof(argv[i + 1]);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(0);
    scene::Content content;
    content::Errors errors;
    if (!scene::LoadContent(QUORVELLE_ASSETS "/data", content, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    scene::RegisterSpriteSizes(QUORVELLE_ASSETS "/sprites");
    engine::World world(seed);
    platform::HeadlessLoop loop(world);
    world.MakeCurrent();
    scene::SceneRefs refs;
    world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    platform::OffscreenView view(1280, 720, platform::SpriteLibrary::Load(QUORVELLE_ASSETS "/sprites"));
    if (!view.ok()) {
        std::fprintf(stderr, "drawn_frame_bench: %s\n", view.error().c_str());
        return 1;
    }
    view.renderer().Warm(720);
    {
        void* warm[2];
        backtrace(warm, 2);  // loads what backtrace needs before any frame counts
    }
    // As the window draws.
    view.renderer().sprites().SetBackgroundRasterising(!std::getenv("QUORVELLE_BENCH_SYNC_SPRITES"));
    world.BuildScene();
    auto pilot = std::make_unique<scene::Autopilot>(refs);
    // As the window starts: the world's first frames undrawn while components wait for their
    // Start (at most four), then what they show made ahead; frame 0 below is the first drawn one.
    const auto s0 = std::chrono::steady_clock::now();
    int startFrames = 0;
    do {
        pilot->Think(world);
        loop.RunFrame();
    } while (world.startsPending() && ++startFrames < 4);
    const auto s1 = std::chrono::steady_clock::now();
    view.renderer().PrepareAhead(world);
    const auto s2 = std::chrono::steady_clock::now();
    std::printf("before the first drawn frame: the world's first %d frames %.2f ms, made ahead %.2f ms\n",
                startFrames + 1, std::chrono::duration<double, std::milli>(s1 - s0).count(),
                std::chrono::duration<double, std::milli>(s2 - s1).count());

    // The main thread's CPU time too: on a loaded machine the wall clock also counts the
    // time spent waiting to be scheduled.
    auto threadCpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    };
    struct Frame {
        double ms;
        double cpuMs;
        unsigned long long allocations;
        unsigned long long pilotAllocations;
        const char* phase;
        unsigned long long textsLaidOut;  // while drawing: what was not made ahead
        // Runs of straight-to-pixels calls drawn together, of them shared between threads, calls.
        unsigned long long runs, shared, calls;
    };
    std::vector<Frame> frames;
    const auto total = static_cast<size_t>(seconds * 60);
    frames.reserve(total);
    int runs = 0;
    for (size_t f = 0; f < total; ++f) {
        world.MakeCurrent();
        if (pilot->finished()) {
            pilot = std::make_unique<scene::Autopilot>(refs);
            ++runs;
        }
        static const char* whereText = std::getenv("QUORVELLE_BENCH_WHERE");
        static const long whereFrom = whereText ? std::atol(whereText) : -1;
        static const long whereTo = whereText && std::strchr(whereText, '-') ? std::atol(std::strchr(whereText, '-') + 1) : whereFrom;
        g_recording = static_cast<long>(f) >= whereFrom && static_cast<long>(f) <= whereTo;
        // QUORVELLE_BENCH_PERF=FIRST-LAST:FIFO writes "enable" to FIFO before frame FIRST and
        // "disable" after LAST: `perf record --control=fifo:FIFO -D -1 ...` then profiles only
        // those frames (a busy stretch, not the whole session).
        static const char* perfText = std::getenv("QUORVELLE_BENCH_PERF");
        static const long perfFrom = perfText ? std::atol(perfText) : -1;
        static const long perfTo = perfText && std::strchr(perfText, '-') ? std::atol(std::strchr(perfText, '-') + 1) : perfFrom;
        auto perfControl = [](const char* what) {
            const char* colon = std::strchr(perfText, ':');
            if (!colon) return;
            if (std::FILE* ctl = std::fopen(colon + 1, "w")) {
                std::fputs(what, ctl);
                std::fclose(ctl);
            }
        };
        if (perfText && static_cast<long>(f) == perfFrom) perfControl("enable\n");
        const unsigned long long before = g_allocations.load(), pilotBefore = g_pilotAllocations.load();
        const uint64_t textsBefore = view.renderer().textsMadeWhileDrawing();
        const platform::SdlRenderer::BandCounts bandsBefore = view.renderer().bandCounts();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        g_inPilot = true;
        pilot->Think(world);
        g_inPilot = false;
        loop.RunFrame();
        view.Draw(world);
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = threadCpuMs();
        g_recording = false;
        static const bool paced = std::getenv("QUORVELLE_BENCH_PACE") != nullptr;
        if (paced) std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        if (perfText && static_cast<long>(f) == perfTo) perfControl("disable\n");
        // QUORVELLE_BENCH_SHOTS=FIRST-LAST[:DIR] keeps those drawn frames as DIR/frame-N.png
        // (DIR also from QUORVELLE_BENCH_SHOTS_DIR, else ./frames), to compare what two builds
        // show; written after the frame's clock.
        static const char* shotsText = std::getenv("QUORVELLE_BENCH_SHOTS");
        static const long shotsFrom = shotsText ? std::atol(shotsText) : -1;
        static const long shotsTo = shotsText && std::strchr(shotsText, '-') ? std::atol(std::strchr(shotsText, '-') + 1) : shotsFrom;
        if (static_cast<long>(f) >= shotsFrom && static_cast<long>(f) <= shotsTo) {
            const char* dirEnv = std::getenv("QUORVELLE_BENCH_SHOTS_DIR");
            const char* colon = std::strchr(shotsText, ':');
            const std::string dir = colon ? std::string(colon + 1) : dirEnv ? dirEnv : "frames";
            std::string err;
            if (!view.SavePng(dir + "/frame-" + std::to_string(f) + ".png", &err))
                std::fprintf(stderr, "drawn_frame_bench: %s\n", err.c_str());
        }
        frames.push_back({std::chrono::duration<double, std::milli>(t1 - t0).count(), c1 - c0, g_allocations.load() - before,
                          g_pilotAllocations.load() - pilotBefore, Phase(refs),
                          view.renderer().textsMadeWhileDrawing() - textsBefore,
                          view.renderer().bandCounts().draws - bandsBefore.draws,
                          view.renderer().bandCounts().shared - bandsBefore.shared,
                          view.renderer().bandCounts().calls - bandsBefore.calls});
        // QUORVELLE_BENCH_MEMORY=1 prints every 300 frames; a larger number, every that many.
        static const char* memoryText = std::getenv("QUORVELLE_BENCH_MEMORY");
        static const size_t memoryEvery = memoryText ? (std::atol(memoryText) > 1 ? std::atol(memoryText) : 300) : 0;
        if (memoryEvery && f % memoryEvery == 0) {
            long pages = 0, resident = 0;
            if (std::FILE* m = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(m, "%ld %ld", &pages, &resident) != 2) resident = 0;
                std::fclose(m);
            }
            const platform::SpriteCache::Footprint fp = view.renderer().sprites().footprint();
            auto mib = [](size_t b) { return static_cast<double>(b) / (1 << 20); };
            // What the C allocator holds: in use, free but kept in its heap (what fragmentation
            // costs), and in blocks of their own (mapped apart, given back on free).
            const struct mallinfo2 mi = mallinfo2();
            const platform::SdlRenderer::Footprint held = view.renderer().footprint();
            std::printf("  held besides sprites at frame %zu: texts %.1f MiB, put together %.1f MiB, turn slots %.1f MiB, "
                        "read back %.1f MiB\n", f, mib(held.texts), mib(held.composed), mib(held.turnSlots),
                        mib(held.readBack));
            std::printf("  memory frame %zu: %.1f MiB resident, %zu sprite textures (%s); sprite pixels %.1f MiB upright, "
                        "%.1f MiB turned, %.1f MiB turn sources, %.1f MiB being made; heap %.1f MiB in use, %.1f MiB free in it, "
                        "%.1f MiB mapped apart; %llu sizes rasterised into their textures\n",
                        f, static_cast<double>(resident) * 4096 / (1 << 20), view.renderer().sprites().textureCount(),
                        Phase(refs), mib(fp.upright), mib(fp.turned), mib(fp.turnSources), mib(fp.making),
                        mib(mi.uordblks), mib(mi.fordblks), mib(mi.hblkhd),
                        static_cast<unsigned long long>(view.renderer().sprites().madeInPlace()));
        }
    }

    std::vector<double> allocs, pilotAllocs, ms, cpu;
    size_t zero = 0, counted = 0, over = 0, cpuOver = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        ms.push_back(frames[f].ms);
        cpu.push_back(frames[f].cpuMs);
        if (frames[f].ms > 8) ++over;
        if (frames[f].cpuMs > 8) ++cpuOver;
        if (static_cast<double>(f) < warmup * 60) continue;
        ++counted;
        allocs.push_back(static_cast<double>(frames[f].allocations));
        pilotAllocs.push_back(static_cast<double>(frames[f].pilotAllocations));
        if (frames[f].allocations == 0) ++zero;
    }
    // The most the process was ever resident, as a window's session reports it.
    if (std::FILE* st = std::fopen("/proc/self/status", "r")) {
        char row[256];
        while (std::fgets(row, sizeof row, st))
            if (!std::strncmp(row, "VmHWM:", 6)) std::printf("peak resident: %.1f MiB\n", std::atof(row + 6) / 1024);
        std::fclose(st);
    }
    std::printf("frames %zu (%.0f s at 60 fps), runs finished %d, seed %llu\n", frames.size(), seconds, runs,
                static_cast<unsigned long long>(seed));
    std::printf("allocations per drawn frame after %.0f s: median %.0f, p99 %.0f, max %.0f; %zu of %zu frames with none\n",
                warmup, Percentile(allocs, 0.5), Percentile(allocs, 0.99), Percentile(allocs, 1.0), zero, counted);
    std::printf("the autopilot's own allocations per frame (not the game's; counted apart): median %.0f, p99 %.0f, max %.0f\n",
                Percentile(pilotAllocs, 0.5), Percentile(pilotAllocs, 0.99), Percentile(pilotAllocs, 1.0));
    std::printf("frame work (ms): p50 %.2f, p99 %.2f, max %.2f; %zu frames above 8 ms\n", Percentile(ms, 0.5),
                Percentile(ms, 0.99), Percentile(ms, 1.0), over);
    std::printf("frame CPU of the main thread (ms): p50 %.2f, p99 %.2f, max %.2f; %zu frames above 8 ms\n",
                Percentile(cpu, 0.5), Percentile(cpu, 0.99), Percentile(cpu, 1.0), cpuOver);
    {
        // Every thread's CPU over the whole bench (drawing and sprite threads too), per frame.
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        const double processMs = static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
        unsigned long long runsKept = 0, shared = 0, calls = 0;
        for (const Frame& fr : frames) runsKept += fr.runs, shared += fr.shared, calls += fr.calls;
        const double n = static_cast<double>(std::max<size_t>(frames.size(), 1));
        std::printf("process CPU, all threads, from the start: %.0f ms, %.2f ms per frame\n", processMs, processMs / n);
        std::printf("straight-to-pixels calls: %.1f a frame in %.1f runs, %.1f of them shared between threads\n",
                    static_cast<double>(calls) / n, static_cast<double>(runsKept) / n, static_cast<double>(shared) / n);
        const platform::SdlRenderer::BandCounts bc = view.renderer().bandCounts();
        std::printf("the main thread waited for bands drawn on other threads %llu times, %.3f ms a frame\n",
                    static_cast<unsigned long long>(bc.waits), static_cast<double>(bc.waitedNs) / 1e6 / n);
    }
    // QUORVELLE_BENCH_FRAMES=FIRST-LAST lists every frame of the range, under 8 ms too, so a
    // moment's median can be read against a build that had those frames above it.
    const char* listText = std::getenv("QUORVELLE_BENCH_FRAMES");
    const long listFrom = listText ? std::atol(listText) : -1;
    const long listTo = listText && std::strchr(listText, '-') ? std::atol(std::strchr(listText, '-') + 1) : listFrom;
    int shown = 0;
    // The frames of the range all; of the others above 8 ms, the first 200.
    for (size_t f = 0; f < frames.size(); ++f) {
        const bool listed = static_cast<long>(f) >= listFrom && static_cast<long>(f) <= listTo;
        if (listed || ((frames[f].ms > 8 || frames[f].cpuMs > 8) && shown < 200)) {
            std::printf("  frame %zu: %.1f ms, %.1f ms CPU, %llu texts laid out, %llu calls kept in %llu runs (%llu shared) (%s)\n",
                        f, frames[f].ms, frames[f].cpuMs, frames[f].textsLaidOut, frames[f].calls, frames[f].runs,
                        frames[f].shared, frames[f].phase);
            if (!listed) ++shown;
        }
    }
    {
        // Identical stacks together, the most frequent first, with the bytes they asked for.
        struct Stack {
            int n;
            size_t bytes;
            std::string line;
        };
        std::vector<Stack> stacks;
        for (int i = 0; i < std::min(g_siteCount.load(), 4096); ++i) {
            if (g_liveOnly && g_sites[i].bytes == 0) continue;
            char** names = backtrace_symbols(g_sites[i].pcs, g_sites[i].n);
            std::string line;
            for (int k = 1; k < g_sites[i].n; ++k) (line += ' ') += names[k];
            free(names);
            auto it = std::find_if(stacks.begin(), stacks.end(), [&](const Stack& s) { return s.line == line; });
            if (it == stacks.end()) stacks.push_back({1, g_sites[i].bytes, line});
            else ++it->n, it->bytes += g_sites[i].bytes;
        }
        std::sort(stacks.begin(), stacks.end(), [](const Stack& a, const Stack& b) { return a.n > b.n; });
        for (const Stack& s : stacks) std::printf("allocations %d (%zu bytes):%s\n", s.n, s.bytes, s.line.c_str());
    }
    if (std::getenv("QUORVELLE_BENCH_ALLOCS"))
        for (size_t f = 0; f < frames.size(); ++f)
            if (frames[f].allocations) std::printf("  allocs frame %zu: %llu (%s)\n", f, frames[f].allocations, frames[f].phase);
    return 0;
}
