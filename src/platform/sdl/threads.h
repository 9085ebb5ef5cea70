#pragma once
// Threads whose work no frame waits for (the sprite workers rasterising sizes ahead, the sound
// loader) are marked as background work. On a machine whose cores the scheduler treats as
// apart (a virtual machine), a worker woken by the frame's thread lands on its core and took
// it for up to 6 ms while the frame stood ready to run; marked, it waits for the frame's
// thread to sleep or moves to an idle core. Threads a frame waits for (the drawing bands,
// the text layout of a panel) keep the frame's priority.
namespace platform {

void MarkBackgroundThread();

} // namespace platform
