#include "platform/sdl/heap.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void TuneHeap() {
#ifdef __GLIBC__
    // glibc gives every thread that allocates under contention an arena of its own, and the
    // sprite and sound workers leave theirs fragmented: about 17 MiB more resident in a
    // session. A window's frame allocates next to nothing, so one arena costs it no waits.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void GiveBackFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace platform
