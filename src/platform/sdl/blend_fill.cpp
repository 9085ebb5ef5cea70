/*
 * Fills part of a surface with a translucent colour in place. BlendFillSurface cuts the rectangle
 * to the clip and the band of rows, then works out once the part of the blend that is the same for
 * each pixel, colour times alpha over 255. BlendRow scales the target's bytes by 255 - a and adds
 * that part. Nothing is kept between calls.
 */
#include "platform/sdl/blend_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// x / 255 truncated, exact for every x up to 255 * 255.
inline unsigned Div255(unsigned x) { return (x * 0x8081u) >> 23; }

// Works on bytes in memory order, so add[k] belongs to memory byte k. For d = 200, c = 100 and a =
// 128 a byte becomes 200 * 127 / 255 = 99 plus 100 * 128 / 255 = 50, so 149. The two truncated
// parts never sum past 255.
void BlendRow(uint32_t* p, int n, const uint16_t add[4], unsigned inva, uint32_t mask) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mul = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i plus = _mm_setr_epi16(static_cast<short>(add[0]), static_cast<short>(add[1]), static_cast<short>(add[2]),
                                        static_cast<short>(add[3]), static_cast<short>(add[0]), static_cast<short>(add[1]),
                                        static_cast<short>(add[2]), static_cast<short>(add[3]));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(mask));
    for (; i + 4 <= n; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The product is at most 255 * 255 = 65025, so the low 16 bits hold all of it, read as
        // unsigned.
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), mul);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), mul);
        // Div255 in vector form: the high half of the product is a shift by 16, and 7 more make
        // its 23.
        lo = _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7), plus);
        hi = _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7), plus);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
    }
#endif
    for (; i < n; ++i) {
        uint8_t b[4];
        std::memcpy(b, p + i, 4);
        for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(Div255(inva * b[k]) + add[k]);
        std::memcpy(p + i, b, 4);
        p[i] &= mask;
    }
}

} // namespace

bool BlendFillSurface(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a, const SDL_Rect* clip,
                      BlendRows rows) {
    if (!surface || !surface->format) return false;
    const Uint32 format = surface->format->format;
    const bool withAlpha = format == SDL_PIXELFORMAT_ARGB8888;
    if (!withAlpha && format != SDL_PIXELFORMAT_RGB888) return false;
    SDL_Rect area{};
    SDL_Rect bound = surface->clip_rect;
    const SDL_Rect all{0, 0, surface->w, surface->h};
    // Nothing left to draw counts as done, since false would send the caller to SDL for the same
    // fill.
    if (clip && !SDL_IntersectRect(clip, &all, &bound)) return true;
    if (!SDL_IntersectRect(&rect, &bound, &area)) return true;
    // Only the band's rows of it.
    const int top = std::max(area.y, rows.from), bottom = std::min(area.y + area.h, rows.to);
    if (top >= bottom) return true;
    area.h = bottom - top;
    area.y = top;
    // Locked only after the early returns, so none of them has to unlock.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // Both formats keep blue, green, red, then alpha (or nothing) in memory order on a
    // little-endian machine; a 32-bit pixel's byte order follows the machine's.
    const unsigned inva = 255u - a;
    uint16_t add[4];
    const uint16_t cr = static_cast<uint16_t>(Div255(r * unsigned{a})), cg = static_cast<uint16_t>(Div255(g * unsigned{a})),
                   cb = static_cast<uint16_t>(Div255(b * unsigned{a}));
    uint8_t order[4];
    const uint32_t probe = 0x03020100u;
    std::memcpy(order, &probe, 4);  // order[k]: which byte of the value sits at memory byte k
    for (int k = 0; k < 4; ++k) {
        switch (order[k]) {
        case 0: add[k] = cb; break;
        case 1: add[k] = cg; break;
        case 2: add[k] = cr; break;
        // An opaque target stays opaque: at a = 128, 255 * 127 / 255 + 128 = 255.
        default: add[k] = withAlpha ? a : 0; break;
        }
    }
    // RGB888 keeps nothing in its top byte: SDL writes 0 there, and so must this.
    const uint32_t mask = withAlpha ? 0xffffffffu : 0x00ffffffu;
    // Read after the lock, because a surface that needs locking has valid pixels only while
    // locked.
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch)) + area.x;
        BlendRow(row, area.w, add, inva, mask);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

} // namespace platform
