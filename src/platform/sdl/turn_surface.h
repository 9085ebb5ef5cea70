#pragma once
// A sprite's upright pixels turned for the turned cache.

#include "platform/sdl/blend_rows.h"

struct SDL_Surface;

namespace platform {

// `src` (32-bit with alpha) flipped, then turned clockwise by `degrees` about its centre, into
// a new ARGB8888 surface just large enough; bilinear, on premultiplied colour so the edges do
// not darken. Null when no surface can be made. Each row is found on its own: with `sharer`
// the rows are shared between its threads, the same bits.
SDL_Surface* TurnSurface(SDL_Surface* src, float degrees, bool flipX, bool flipY, RowSharer* sharer = nullptr);

} // namespace platform
