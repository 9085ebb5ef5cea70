#pragma once
// A sprite's upright pixels turned for the turned cache.

struct SDL_Surface;

namespace platform {

// `src` (32-bit with alpha) flipped, then turned clockwise by `degrees` about its centre, into
// a new ARGB8888 surface just large enough; bilinear, on premultiplied colour so the edges do
// not darken. Null when no surface can be made.
SDL_Surface* TurnSurface(SDL_Surface* src, float degrees, bool flipX, bool flipY);

} // namespace platform
