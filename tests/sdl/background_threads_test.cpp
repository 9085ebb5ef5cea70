// The sprite workers rasterise sizes ahead that no frame waits for: they must not take the
// frame's core when it wakes them (the scheduler's batch policy, a lower priority), while
// the frame's own thread keeps its own.
#include "sdl_support.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <filesystem>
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

} // namespace

TEST(BackgroundThreads, TheSpriteWorkersRunAsBatchWorkAtALowerPriorityAndTheFrameThreadAsBefore) {
#if !defined(__linux__)
    GTEST_SKIP() << "the scheduler's policies are Linux's";
#else
    constexpr int kBatch = 3;  // SCHED_BATCH
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.BeginFrame();
    for (int side : {40, 41, 42, 43}) cache.Ahead("red_square", side);
    cache.FinishBackground();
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
