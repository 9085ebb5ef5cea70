#pragma once
// Threads whose work no frame waits for (the sprite workers rasterising sizes ahead, the sound
// loader) are marked as background work. On a machine whose cores the scheduler treats as
// apart (a virtual machine), a worker woken by the frame's thread lands on its core and took
// it for up to 6 ms while the frame stood ready to run; marked, it waits for the frame's
// thread to sleep or moves to an idle core. Threads a frame waits for (the drawing bands,
// the text layout of a panel) keep the frame's priority.
#include <thread>
#include <vector>

namespace platform {

void MarkBackgroundThread();

// Keeps `threads` off the core the calling thread is on, the frame's thread waking them: where
// the scheduler treats every core apart, a woken thread is put on its waker's core, and there
// the two take turns on one core while the others stand idle (the drawing thread waiting for
// a band queued behind it; a worker holding the core, batch or not, while the drawing thread
// it woke stands ready). Kept off, each wakes where it last ran. `core` is the core they were
// last kept off (-1 at first): the masks change only when the calling thread has moved. Does
// nothing where the process may use one core only, nor with QUORVELLE_THREADS_ANY_CORE set
// (to measure one way against the other in the same build).
void KeepThreadsOffThisCore(std::vector<std::thread>& threads, int& core);

} // namespace platform
