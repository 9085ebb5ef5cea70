#pragma once
// How the C allocator is set for a drawing process: the window's and the off-screen bench's
// alike, so that what the bench measures of memory stands for the window.
//
// - TuneHeap(): before any thread starts. One arena for every thread, large blocks in
//   mappings of their own from a fixed size on, so a freed picture goes back to the system
//   rather than staying as a hole in the heap.
// - GiveBackHeap(): returns the heap's free pages to the system; for a moment when a frame
//   has time to spare (a scene just reloaded), never every frame.
namespace platform {

void TuneHeap();
void GiveBackHeap();

} // namespace platform
