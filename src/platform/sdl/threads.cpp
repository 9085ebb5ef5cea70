#include "platform/sdl/threads.h"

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

} // namespace platform
