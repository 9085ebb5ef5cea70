#include "platform/sdl/threads.h"

#include <cstdlib>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

void MarkBackgroundThread() {
#if defined(__linux__)
    // Batch: never preempts a thread on waking. Nice 5: a third of the frame's share of a
    // core they have to split. Both are allowed without privileges; failing, nothing changes.
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
}

void KeepThreadsOffThisCore(std::vector<std::thread>& threads, int& core) {
#if defined(__linux__) && defined(__GLIBC__)  // pthread_setaffinity_np is glibc's
    static const bool anyCore = std::getenv("QUORVELLE_THREADS_ANY_CORE") != nullptr;
    if (anyCore || threads.empty()) return;
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu == core) return;
    core = cpu;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 2 || !CPU_ISSET(cpu, &set)) return;
    CPU_CLR(cpu, &set);
    for (std::thread& t : threads) pthread_setaffinity_np(t.native_handle(), sizeof set, &set);
#else
    (void)threads;
    (void)core;
#endif
}

} // namespace platform
