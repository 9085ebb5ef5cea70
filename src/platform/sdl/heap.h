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
namespace platform {

void TuneHeap();

// Gives the free pages inside the heap back to the system (glibc's malloc_trim): a few
// milliseconds, for a moment when many small blocks have just gone that nothing of their
// size is about to take again.
void GiveBackFreeHeap();

} // namespace platform
