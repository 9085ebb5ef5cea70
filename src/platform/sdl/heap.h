#pragma once
// How the C allocator is set for a drawing process: the window's and the off-screen bench's
// alike, so that what the bench measures of memory stands for the window.
//
// TuneHeap(), before any thread starts: one arena for every thread. glibc's own thresholds
// stay: a fixed threshold for blocks mapped apart (1 MiB, 256, 128 or 64 KiB) gave pictures
// back once freed but made the death zoom's frames pay for fresh pages (up to 18 ms against
// 13), and did not lower the peak. Trimming alone when a scene reloads gave back 5 MiB for
// 2 ms in that frame, taken again by the menu's first frames; it pays only together with
// freeing the run's turns in that frame (SpriteCache::SetScene), whose holes it gives back.
#include <cstddef>

namespace platform {

void TuneHeap();

// Gives the free pages inside the heap back to the system (glibc's malloc_trim): a few
// milliseconds, for a moment when many small blocks have just gone that nothing of their
// size is about to take again.
void GiveBackFreeHeap();

// A block SDL allocated, as its allocation function was asked for it.
struct SdlBlock {
    void* block = nullptr;
    size_t size = 0;
    explicit operator bool() const { return block != nullptr; }
};

// SDL's allocation goes through a function of ours that forwards to the one before it, so
// that a sprite worker can have SDL_image rasterise straight into the pixels of a texture
// made for it, rather than into a surface of its own copied into the texture afterwards (two
// copies of a floor of megabytes at once, and the copy in a frame). Once per process, before
// the workers start; false when SDL would not take the function.
bool InstallSdlHandOff();
// On this thread: the first block of at least `atLeast` bytes SDL allocates from here on
// (the pixels of a surface or texture being made) is noted, and given by TakeNotedSdlBlock.
void NoteNextSdlBlock(size_t atLeast);
SdlBlock TakeNotedSdlBlock();
// On this thread: the next SDL allocation of exactly `b.size` bytes gets `b.block` instead of
// a new block. TakeBackSdlOffer ends the offer and says whether the block was taken.
void OfferSdlBlock(SdlBlock b);
bool TakeBackSdlOffer();

} // namespace platform
