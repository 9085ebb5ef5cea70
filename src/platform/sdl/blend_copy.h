#pragma once
// A tinted or faded 1:1 copy blended straight into a software target's pixels.

#include "platform/sdl/blend_rows.h"

#include <SDL.h>

namespace platform {

// Blends `src` (ARGB8888 or ABGR8888, straight alpha) 1:1 onto `surface` (ARGB8888 or RGB888, a window's
// framebuffer) with its top left at
// (x, y), tinted by (r, g, b) and faded by `a`, cut to the surface's clip rectangle, with the
// very arithmetic of SDL's blitter for a tinted blended copy (each channel tinted c m / 255,
// then c a / 255, then d (255 - a) / 255 added, all truncated), four pixels at a time. SDL's
// own loop takes a pixel at a time. False, touching nothing, for other pixel formats.
// Each call here draws only the target rows of `rows` (see BlendRows); those that take a
// `clip` pointer are cut to it (within the surface) instead of the surface's clip rectangle,
// which several threads drawing bands of one target could not each set.
bool BlendCopySurface(SDL_Surface* surface, int x, int y, const SDL_Surface* src, const SDL_Rect& from, Uint8 r, Uint8 g,
                      Uint8 b, Uint8 a, const SDL_Rect* clip = nullptr, BlendRows rows = {});

// The same, the whole of `src` stretched to `to` with SDL's nearest sampling (as its scaled
// blit steps through the source). Only when `to` lies inside the surface's clip rectangle
// (SDL cuts a stretched copy with its own rounding); false, touching nothing, otherwise.
// `from` takes a part of `src` instead of the whole (SDL steps from the part's corner); not
// `blended` copies an untinted ABGR source opaque, as SDL's scaled copy with blend mode none.
bool BlendStretchSurface(SDL_Surface* surface, const SDL_Rect& to, const SDL_Surface* src, Uint8 r, Uint8 g, Uint8 b,
                         Uint8 a, const SDL_Rect* from = nullptr, bool blended = true, const SDL_Rect* clip = nullptr,
                         BlendRows rows = {});

// An untinted, unfaded blended 1:1 copy of ABGR8888 pixels (the sprites' textures: `pixels`
// with `pitch` bytes a row, `w` x `h`), the part `from`, onto `surface` (ARGB8888 or RGB888)
// with its top left at (x, y), cut to `clip` (in the surface's pixels) and the surface. SDL's
// blitter for such a copy takes a pixel at a time through its generic format code; this is
// its arithmetic four pixels at a time: a pixel of alpha 0 leaves the target alone, one of
// alpha 255 is copied, any other gives each colour d + (s - d) a / 256 floored and the top
// byte a + d (255 - a) / 256 floored (a window's unused byte included, as SDL writes it).
// Not `blended` (an opaque sprite copied with blend mode none): red and blue swapped into
// place, the top byte the source's alpha on ARGB8888 and left as it was on RGB888, as SDL's
// copy does. ARGB8888 pixels (a turn) blend with SDL's arithmetic for those: each channel
// s a / 256 + d (255 - a) / 256 floored, the top byte s 255 / 256 + d (255 - a) / 256, alpha 255
// copied whole; they are not copied opaque. False, touching nothing, for other formats.
bool BlendPlainSurface(SDL_Surface* surface, int x, int y, const void* pixels, int pitch, int w, int h,
                       const SDL_Rect& from, const SDL_Rect& clip, bool blended = true,
                       Uint32 srcFormat = SDL_PIXELFORMAT_ABGR8888, BlendRows rows = {});

// A sliced image drawn as if its nine pieces were first put together into a picture of its
// drawn size and that picture then blended 1:1 with a tint and alpha, without the picture.
// The pieces come from ABGR8888 `pixels` (`pitch` bytes a row, `w` x `h`), cut at `sx` and
// `sy`; column piece i lands on [dx[i], dx[i + 1]) and row piece j on [dy[j], dy[j + 1]) of the
// picture, whose top left lies at (x, y) on `surface` (ARGB8888 or RGB888). Each piece is
// stretched nearest with SDL's steps (from the middle of the first, 16 bits of fraction)
// and copied as it is, alpha and all; a piece with no pixels leaves its place clear. The
// picture is then cut to `clip` and the surface's clip rectangle and blended with SDL's
// arithmetic for an ARGB8888 source: the plain blend of BlendPlainSurface's ARGB pixels when
// untinted and unfaded, else the tinted blend of BlendCopySurface. False, touching nothing,
// for other formats, cuts that leave the source or edges that do not run in order.
bool BlendSlicedSurface(SDL_Surface* surface, int x, int y, const void* pixels, int pitch, int w, int h,
                        const int sx[4], const int sy[4], const int dx[4], const int dy[4], const SDL_Rect& clip,
                        Uint8 r, Uint8 g, Uint8 b, Uint8 a, BlendRows rows = {});

} // namespace platform
