#pragma once
// A picture scaled and turned in one pass, for the software renderer: SDL's turned copy
// scales into one fresh surface, turns into another and then blends, on every draw.

#include <climits>
#include <cstdint>

namespace platform {

// The size of the picture `dw` x `dh` turned by `degrees`, with a pixel to spare on each side
// for the soft edge; even, so its centre falls on a pixel corner.
void TurnScaledSize(float dw, float dh, float degrees, int& ow, int& oh);

// Draws `src` (sw x sh ARGB8888, straight alpha, `spitch` bytes a row), flipped first, then
// scaled to dw x dh and turned clockwise on screen by `degrees` (as SDL_RenderCopyEx) about
// its centre, into `out` (ow x oh, `opitch` bytes a row) with that centre at the point
// (ow / 2, oh / 2). Every pixel of `out` is written. Bilinear, each texel weighted by its
// alpha, so an edge against transparency keeps its colour instead of darkening.
// Only the rows [rowFrom, rowTo) of `out` are written, each as when the whole is: threads
// can share a picture's rows.
void TurnScaled(const uint32_t* src, int sw, int sh, int spitch, float dw, float dh, float degrees, bool flipX, bool flipY,
                uint32_t* out, int ow, int oh, int opitch, int rowFrom = 0, int rowTo = INT_MAX);

} // namespace platform
