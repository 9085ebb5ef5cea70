#include "platform/sdl/heap.h"

#include <SDL.h>

#include <mutex>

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
    // Pictures, texts and sound of 128 KiB and more get pages of their own, given back the
    // moment they are freed. By default glibc raises that bound to the largest block freed
    // so far (a zoom's floor, 3 MiB), after which every picture lands inside the heap, and
    // the holes a zoom or a scene change leaves there stay resident: about 4 MiB of a
    // session's peak. Such blocks are made a few at a time, never in a steady frame.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void GiveBackFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

SDL_malloc_func g_malloc = nullptr;
thread_local size_t t_noteAtLeast = 0;
thread_local SdlBlock t_noted;
thread_local SdlBlock t_offer;
thread_local bool t_offerTaken = false;

void* SDLCALL HandOffMalloc(size_t size) {
    if (t_offer.block && size == t_offer.size) {
        void* p = t_offer.block;
        t_offer = {};
        t_offerTaken = true;
        return p;
    }
    void* p = g_malloc(size);
    if (t_noteAtLeast > 0 && size >= t_noteAtLeast && p) {
        t_noted = {p, size};
        t_noteAtLeast = 0;
    }
    return p;
}

} // namespace

bool InstallSdlHandOff() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        SDL_malloc_func m = nullptr;
        SDL_calloc_func c = nullptr;
        SDL_realloc_func r = nullptr;
        SDL_free_func f = nullptr;
        SDL_GetMemoryFunctions(&m, &c, &r, &f);
        if (!m || !c || !r || !f) return;
        // Every other call goes where it went, and every block still comes from the same
        // allocator, so blocks made before this are freed as before.
        g_malloc = m;
        installed = SDL_SetMemoryFunctions(HandOffMalloc, c, r, f) == 0;
    });
    return installed;
}

void NoteNextSdlBlock(size_t atLeast) {
    t_noted = {};
    t_noteAtLeast = atLeast;
}

SdlBlock TakeNotedSdlBlock() {
    t_noteAtLeast = 0;
    SdlBlock b = t_noted;
    t_noted = {};
    return b;
}

void OfferSdlBlock(SdlBlock b) {
    t_offer = b;
    t_offerTaken = false;
}

bool TakeBackSdlOffer() {
    t_offer = {};
    const bool taken = t_offerTaken;
    t_offerTaken = false;
    return taken;
}

} // namespace platform
