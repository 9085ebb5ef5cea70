// The sprite workers rasterise sizes ahead that no frame waits for: they must not take the
// frame's core when it wakes them (the scheduler's batch policy, a lower priority), while
// the frame's own thread keeps its own.
#include "sdl_support.h"

#include "platform/sdl/band_draw.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <algorithm>
#include <filesystem>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace sdl_test;

namespace {

#if defined(__linux__)
struct ThreadState {
    long tid = 0;
    int nice = 0;
    int policy = 0;
};

// From /proc/self/task/*/stat: the fields after the name's closing bracket, counted from 3.
std::vector<ThreadState> Threads() {
    std::vector<ThreadState> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        std::getline(in, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::vector<std::string> f(3);  // fields 1 and 2 stand before
        for (std::string v; rest >> v;) f.push_back(v);
        if (f.size() <= 41) continue;
        out.push_back({std::stol(entry.path().filename().string()), std::stoi(f[19]), std::stoi(f[41])});
    }
    return out;
}
#endif

// Four sizes rasterised ahead on the sprite workers, and waited for.
void RasteriseAhead(platform::OffscreenView& view) {
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.BeginFrame();
    for (int side : {40, 41, 42, 43}) cache.Ahead("red_square", side);
    cache.FinishBackground();
}

} // namespace

TEST(BackgroundThreads, TheSpriteWorkersRunAsBatchWorkAtALowerPriorityAndTheFrameThreadAsBefore) {
#if !defined(__linux__)
    GTEST_SKIP() << "the scheduler's policies are Linux's";
#else
    constexpr int kBatch = 3;  // SCHED_BATCH
    platform::OffscreenView view(64, 64, Fixtures());
    RasteriseAhead(view);
    const long self = static_cast<long>(syscall(SYS_gettid));
    int workers = 0;
    for (const ThreadState& t : Threads()) {
        if (t.tid == self) {
            EXPECT_EQ(t.policy, 0) << "the frame's thread";
            EXPECT_EQ(t.nice, 0) << "the frame's thread";
        } else if (t.policy == kBatch) {
            EXPECT_EQ(t.nice, 5) << t.tid;
            ++workers;
        }
    }
    EXPECT_GE(workers, 1) << "the sprite workers";
#endif
}

#if defined(__linux__)
namespace {

// The cores a thread may run on.
std::vector<int> CoresOf(long tid) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (sched_getaffinity(static_cast<pid_t>(tid), sizeof set, &set) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

// Holds the calling thread to two cores for a test, and gives it back its own after.
struct TwoCores {
    cpu_set_t before{};
    std::vector<int> cores;
    TwoCores() {
        CPU_ZERO(&before);
        sched_getaffinity(0, sizeof before, &before);
        for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c)
            if (CPU_ISSET(c, &before)) cores.push_back(c);
        if (cores.size() < 2) return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int c : cores) CPU_SET(c, &two);
        sched_setaffinity(0, sizeof two, &two);
    }
    ~TwoCores() { sched_setaffinity(0, sizeof before, &before); }
};

} // namespace
#endif

// Where a woken thread lands on its waker's core, the drawing bands and the sprite workers
// would take turns with the frame's thread on its core: each is kept to the others.
TEST(BackgroundThreads, TheBandsAndTheSpriteWorkersAreKeptOffTheFrameThreadsCore) {
#if !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "cores are given to threads the Linux way";
#else
    const TwoCores two;
    if (two.cores.size() < 2) GTEST_SKIP() << "one core only";
    const long self = static_cast<long>(syscall(SYS_gettid));
    std::vector<long> before;
    for (const ThreadState& t : Threads()) before.push_back(t.tid);
    auto newThreads = [&] {
        std::vector<long> out;
        for (const ThreadState& t : Threads())
            if (std::find(before.begin(), before.end(), t.tid) == before.end()) out.push_back(t.tid);
        return out;
    };
    // Each new thread may use one of the two, the one the frame's thread was not on.
    auto expectKeptOff = [&](const char* what) {
        const std::vector<long> made = newThreads();
        EXPECT_FALSE(made.empty()) << what;
        for (long tid : made) {
            const std::vector<int> cores = CoresOf(tid);
            ASSERT_EQ(cores.size(), 1u) << what << " " << tid;
            EXPECT_TRUE(cores[0] == two.cores[0] || cores[0] == two.cores[1]) << what << " " << tid;
        }
        EXPECT_EQ(CoresOf(self), two.cores) << "the frame's thread keeps both";
    };
    {
        platform::BandDrawer bands(3, 0);
        bands.Share(0, 64, 64 * 64, [](void*, platform::BlendRows) {}, nullptr);
        expectKeptOff("the drawing bands");
    }
    before.clear();
    for (const ThreadState& t : Threads()) before.push_back(t.tid);
    platform::OffscreenView view(64, 64, Fixtures());
    RasteriseAhead(view);
    // The view's own threads other than the sprite workers (a sound device's) are left as
    // they are: only the batch ones are looked at.
    std::vector<long> workers;
    for (const ThreadState& t : Threads())
        if (t.policy == 3 && std::find(before.begin(), before.end(), t.tid) == before.end()) workers.push_back(t.tid);
    ASSERT_FALSE(workers.empty());
    for (long tid : workers) EXPECT_EQ(CoresOf(tid).size(), 1u) << tid;
#endif
}
