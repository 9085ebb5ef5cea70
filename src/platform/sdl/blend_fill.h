#pragma once
// A translucent solid fill straight into a software target's pixels.

#include "platform/sdl/blend_rows.h"

#include <SDL.h>

namespace platform {

// Blends colour (r, g, b) at alpha `a` over `rect` of `surface`, cut to its clip rectangle,
// with the very arithmetic of SDL's software blend (each channel d (255 - a) / 255 +
// c a / 255, truncated), four pixels at a time. SDL's own loop does one pixel at a time and
// costs several milliseconds for a whole view. False, touching nothing, for a pixel format
// other than ARGB8888 or RGB888; the caller then fills through SDL.
// Only the rows of `rows`; cut to `clip` (within the surface) instead of its clip rectangle when
// given.
bool BlendFillSurface(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a,
                      const SDL_Rect* clip = nullptr, BlendRows rows = {});

} // namespace platform
