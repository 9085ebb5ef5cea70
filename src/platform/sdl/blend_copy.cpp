#include "platform/sdl/blend_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// x / 255 truncated, exact for every x up to 255 * 255.
inline unsigned Div255(unsigned x) { return (x * 0x8081u) >> 23; }

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }

// Two pixels widened to 16 bits a channel, in memory order (blue, green, red, alpha).
inline __m128i BlendTwo(__m128i s, __m128i d, __m128i mod, __m128i alphaLanes) {
    const __m128i full = _mm_set1_epi16(255);
    s = Div255x8(_mm_mullo_epi16(s, mod));
    // Each pixel's alpha in all four of its lanes, 255 in the alpha lane itself: the colour is
    // weighted by alpha and the alpha stays.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    const __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, full));
    s = Div255x8(_mm_mullo_epi16(s, weight));
    return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha))));
}
#endif

// `swapRB`: the source keeps red and blue the other way round (ABGR8888).
void BlendRow(const uint32_t* s, uint32_t* d, int n, const uint16_t mod[4], uint32_t mask, bool swapRB) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_setr_epi16(static_cast<short>(mod[0]), static_cast<short>(mod[1]), static_cast<short>(mod[2]),
                                     static_cast<short>(mod[3]), static_cast<short>(mod[0]), static_cast<short>(mod[1]),
                                     static_cast<short>(mod[2]), static_cast<short>(mod[3]));
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(mask));
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // Untinted: four opaque pixels are copied as they are.
    const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i ta = _mm_and_si128(sv, alphaBytes);
        // Four clear pixels leave the target as it was, but for what the mask drops: most of a
        // turned burst or glow is clear.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(ta, zero)) == 0xffff) {
            if (mask == 0xffffffffu) continue;
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_andnot_si128(keep, dv), zero)) != 0xffff)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(dv, keep));
            continue;
        }
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        if (swapRB) {
            slo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            shi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        }
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(ta, alphaBytes)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(slo, shi), keep));
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = BlendTwo(slo, _mm_unpacklo_epi8(dv, zero), m, alphaLanes);
        const __m128i hi = BlendTwo(shi, _mm_unpackhi_epi8(dv, zero), m, alphaLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
    }
#endif
    for (; i < n; ++i) {
        uint8_t sp[4], dp[4];
        std::memcpy(sp, s + i, 4);
        if (swapRB) std::swap(sp[0], sp[2]);
        std::memcpy(dp, d + i, 4);
        unsigned c[4];
        for (int k = 0; k < 4; ++k) c[k] = Div255(sp[k] * unsigned{mod[k]});
        const unsigned alpha = c[3];
        for (int k = 0; k < 3; ++k) dp[k] = static_cast<uint8_t>(Div255(c[k] * alpha) + Div255((255 - alpha) * dp[k]));
        dp[3] = static_cast<uint8_t>(alpha + Div255((255 - alpha) * dp[3]));
        std::memcpy(d + i, dp, 4);
        d[i] &= mask;
    }
}

// The plain blend of BlendPlainSurface over one row; `s` in ABGR, `d` in ARGB order.
void PlainRow(const uint32_t* s, uint32_t* d, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i full = _mm_set1_epi16(255), whole = _mm_set1_epi16(256);
    // Two pixels of 16-bit lanes; the source already in the target's channel order.
    auto two = [&](__m128i sp, __m128i dp) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        // Colours: s w + d (256 - w) with w = a, but 256 at 255 (a copy). The top byte:
        // 256 a + d (255 - a), with d weighed 256 at alpha 0 (left as it was).
        const __m128i w = _mm_sub_epi16(a, _mm_cmpeq_epi16(a, full));
        const __m128i ws = _mm_or_si128(_mm_andnot_si128(alphaLanes, w), _mm_and_si128(alphaLanes, a));
        const __m128i wdColour = _mm_sub_epi16(whole, w);
        const __m128i wdTop = _mm_sub_epi16(_mm_sub_epi16(full, a), _mm_cmpeq_epi16(a, zero));
        const __m128i wd = _mm_or_si128(_mm_andnot_si128(alphaLanes, wdColour), _mm_and_si128(alphaLanes, wdTop));
        const __m128i sv = _mm_or_si128(_mm_andnot_si128(alphaLanes, sp), _mm_and_si128(alphaLanes, whole));
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sv, ws), _mm_mullo_epi16(dp, wd)), 8);
    };
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i ta = _mm_and_si128(sv, alphaBytes);
        // Four clear pixels leave the target alone; four opaque ones are copied.
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(ta, zero));
        if (clear == 0xffff) continue;
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        slo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        shi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(ta, alphaBytes)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(slo, shi));
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = two(slo, _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = two(shi, _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = s[i];
        const unsigned a = p >> 24;
        if (a == 0) continue;
        const unsigned sc[3] = {(p >> 16) & 0xffu, (p >> 8) & 0xffu, p & 0xffu};  // blue, green, red
        if (a == 255) {
            d[i] = 0xff000000u | (sc[2] << 16) | (sc[1] << 8) | sc[0];
            continue;
        }
        uint8_t dp[4];
        std::memcpy(dp, d + i, 4);
        for (int k = 0; k < 3; ++k) dp[k] = static_cast<uint8_t>((sc[k] * a + dp[k] * (256 - a)) >> 8);
        dp[3] = static_cast<uint8_t>(a + ((dp[3] * (255 - a)) >> 8));
        std::memcpy(d + i, dp, 4);
    }
}

// The plain blend of BlendPlainSurface for ARGB pixels (a turn), with SDL's arithmetic for
// that pair: each lane s w / 256 + d (255 - a) / 256, each floored, w the alpha for a colour
// and 255 for the top byte, saturated; alpha 0 leaves the target, 255 copies the pixel whole.
// `swapRB`: the pixels come in ABGR order and blend as if converted first (a panel's pieces).
void PlainArgbRow(const uint32_t* s, uint32_t* d, int n, bool swapRB = false) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i ga = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), low = _mm_set1_epi32(0xff);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    auto two = [&](__m128i sp, __m128i dp) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        const __m128i ws = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sp, ws), 8), _mm_srli_epi16(_mm_mullo_epi16(dp, _mm_sub_epi16(full, a)), 8));
    };
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (swapRB)
            sv = _mm_or_si128(_mm_and_si128(sv, ga),
                              _mm_or_si128(_mm_and_si128(_mm_srli_epi32(sv, 16), low), _mm_slli_epi32(_mm_and_si128(sv, low), 16)));
        const __m128i ta = _mm_and_si128(sv, alphaBytes);
        const __m128i clear = _mm_cmpeq_epi32(ta, zero), opaque = _mm_cmpeq_epi32(ta, alphaBytes);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i out = _mm_packus_epi16(two(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                       two(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, opaque), out),
                           _mm_or_si128(_mm_and_si128(clear, dv), _mm_and_si128(opaque, sv)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = swapRB ? (s[i] & 0xff00ff00u) | ((s[i] >> 16) & 0xffu) | ((s[i] & 0xffu) << 16) : s[i];
        const unsigned a = p >> 24;
        if (a == 0) continue;
        if (a == 255) {
            d[i] = p;
            continue;
        }
        uint32_t out = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned sc = (p >> (8 * k)) & 0xffu, dc = (d[i] >> (8 * k)) & 0xffu;
            const unsigned v = ((sc * (k == 3 ? 255u : a)) >> 8) + ((dc * (255 - a)) >> 8);
            out |= (v > 255 ? 255u : v) << (8 * k);
        }
        d[i] = out;
    }
}

// An opaque copy of ABGR pixels (blend mode none): red and blue swapped, and the top byte the
// source's alpha on ARGB8888, kept as it was on a window's RGB888 (as SDL's copy leaves them).
void OpaqueRow(const uint32_t* s, uint32_t* d, int n, bool keepTop) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i ga = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), low = _mm_set1_epi32(0xff);
    const __m128i top = _mm_set1_epi32(keepTop ? static_cast<int>(0xff000000u) : 0);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i out = _mm_or_si128(_mm_and_si128(sv, ga),
                                   _mm_or_si128(_mm_and_si128(_mm_srli_epi32(sv, 16), low), _mm_slli_epi32(_mm_and_si128(sv, low), 16)));
        if (keepTop) {
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            out = _mm_or_si128(_mm_andnot_si128(top, out), _mm_and_si128(top, dv));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t out = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        d[i] = keepTop ? (out & 0x00ffffffu) | (d[i] & 0xff000000u) : out;
    }
}

// Whether these two formats are ones the rows above blend, and how: a source in ABGR has red
// and blue swapped; RGB888 keeps nothing in its top byte (SDL writes 0 there, and so must this).
bool Blendable(const SDL_Surface* surface, const SDL_Surface* src, bool& swapRB, uint32_t& mask) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || !surface || !surface->format || !src || !src->format) return false;
    const Uint32 format = surface->format->format;
    const Uint32 srcFormat = src->format->format;
    if ((format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) ||
        (srcFormat != SDL_PIXELFORMAT_ARGB8888 && srcFormat != SDL_PIXELFORMAT_ABGR8888))
        return false;
    swapRB = srcFormat == SDL_PIXELFORMAT_ABGR8888;
    mask = format == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0x00ffffffu;
    return true;
}

// The rectangle a call is cut to: `clip` within the surface (as SDL_SetClipRect would make it,
// without setting it on a surface other threads draw into too), else the surface's clip.
SDL_Rect Bound(const SDL_Surface* surface, const SDL_Rect* clip) {
    if (!clip) return surface->clip_rect;
    const SDL_Rect all{0, 0, surface->w, surface->h};
    SDL_Rect out{};
    if (!SDL_IntersectRect(clip, &all, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

// The rows [first, last) of a rectangle of `count` rows from `origin` that lie in `rows`.
void RowsIn(BlendRows rows, int origin, int count, int& first, int& last) {
    first = static_cast<int>(std::clamp(static_cast<long long>(rows.from) - origin, 0LL, static_cast<long long>(count)));
    last = static_cast<int>(std::clamp(static_cast<long long>(rows.to) - origin, 0LL, static_cast<long long>(count)));
}

} // namespace

bool BlendCopySurface(SDL_Surface* surface, int x, int y, const SDL_Surface* src, const SDL_Rect& from, Uint8 r, Uint8 g,
                      Uint8 b, Uint8 a, const SDL_Rect* clip, BlendRows rows) {
    bool swapRB = false;
    uint32_t mask = 0;
    if (!Blendable(surface, src, swapRB, mask)) return false;
    SDL_Rect part{};
    const SDL_Rect whole{0, 0, src->w, src->h};
    if (!SDL_IntersectRect(&from, &whole, &part)) return true;
    const SDL_Rect target{x + part.x - from.x, y + part.y - from.y, part.w, part.h};
    SDL_Rect area{};
    const SDL_Rect bound = Bound(surface, clip);
    if (!SDL_IntersectRect(&target, &bound, &area)) return true;
    const int top = std::max(area.y, rows.from), bottom = std::min(area.y + area.h, rows.to);
    if (top >= bottom) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // ARGB8888 keeps blue, green, red, alpha in memory order on a little-endian machine.
    const uint16_t mod[4] = {b, g, r, a};
    const auto* sbase = static_cast<const uint8_t*>(src->pixels);
    auto* dbase = static_cast<uint8_t*>(surface->pixels);
    for (int row = top - area.y; row < bottom - area.y; ++row) {
        const int sy = part.y + (area.y - target.y) + row, sx = part.x + (area.x - target.x);
        const auto* s = reinterpret_cast<const uint32_t*>(sbase + static_cast<size_t>(sy) * static_cast<size_t>(src->pitch)) + sx;
        auto* d = reinterpret_cast<uint32_t*>(dbase + static_cast<size_t>(area.y + row) * static_cast<size_t>(surface->pitch)) + area.x;
        BlendRow(s, d, area.w, mod, mask, swapRB);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

bool BlendPlainSurface(SDL_Surface* surface, int x, int y, const void* pixels, int pitch, int w, int h,
                       const SDL_Rect& from, const SDL_Rect& clip, bool blended, Uint32 srcFormat, BlendRows rows) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || !surface || !surface->format || !pixels) return false;
    const bool argb = srcFormat == SDL_PIXELFORMAT_ARGB8888;
    if ((!argb && srcFormat != SDL_PIXELFORMAT_ABGR8888) || (argb && !blended)) return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    SDL_Rect part{};
    const SDL_Rect whole{0, 0, w, h};
    if (!SDL_IntersectRect(&from, &whole, &part)) return true;
    const SDL_Rect target{x + part.x - from.x, y + part.y - from.y, part.w, part.h};
    SDL_Rect bounds{}, area{};
    if (!SDL_IntersectRect(&clip, &surface->clip_rect, &bounds) || !SDL_IntersectRect(&target, &bounds, &area)) return true;
    const int top = std::max(area.y, rows.from), bottom = std::min(area.y + area.h, rows.to);
    if (top >= bottom) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const auto* sbase = static_cast<const uint8_t*>(pixels);
    auto* dbase = static_cast<uint8_t*>(surface->pixels);
    for (int row = top - area.y; row < bottom - area.y; ++row) {
        const int sy = part.y + (area.y - target.y) + row, sx = part.x + (area.x - target.x);
        const auto* s = reinterpret_cast<const uint32_t*>(sbase + static_cast<size_t>(sy) * static_cast<size_t>(pitch)) + sx;
        auto* d = reinterpret_cast<uint32_t*>(dbase + static_cast<size_t>(area.y + row) * static_cast<size_t>(surface->pitch)) + area.x;
        if (argb) PlainArgbRow(s, d, area.w);
        else if (blended) PlainRow(s, d, area.w);
        else OpaqueRow(s, d, area.w, format == SDL_PIXELFORMAT_RGB888);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

bool BlendStretchSurface(SDL_Surface* surface, const SDL_Rect& to, const SDL_Surface* src, Uint8 r, Uint8 g, Uint8 b,
                         Uint8 a, const SDL_Rect* from, bool blended, const SDL_Rect* clip, BlendRows rows) {
    bool swapRB = false;
    uint32_t mask = 0;
    if (!Blendable(surface, src, swapRB, mask)) return false;
    const SDL_Rect part = from ? *from : SDL_Rect{0, 0, src->w, src->h};
    if (to.w <= 0 || to.h <= 0 || part.w <= 0 || part.h <= 0 || part.x < 0 || part.y < 0 || part.x + part.w > src->w ||
        part.y + part.h > src->h)
        return false;
    // An opaque stretch is SDL's plain converting copy: only ABGR is known here.
    if (!blended && (!swapRB || r != 255 || g != 255 || b != 255 || a != 255)) return false;
    SDL_Rect inside{};
    const SDL_Rect bound = Bound(surface, clip);
    if (!SDL_IntersectRect(&to, &bound, &inside) || !SDL_RectEquals(&inside, &to)) return false;
    if (to.w > 4096) return false;
    int first = 0, last = 0;
    RowsIn(rows, to.y, to.h, first, last);
    if (first >= last) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const uint16_t mod[4] = {b, g, r, a};
    // Sixteen bits of fraction, each step from the middle of the first, as SDL's blitter.
    const uint32_t incx = (static_cast<uint32_t>(part.w) << 16) / static_cast<uint32_t>(to.w);
    const uint32_t incy = (static_cast<uint32_t>(part.h) << 16) / static_cast<uint32_t>(to.h);
    static thread_local uint32_t row[4096];
    const auto* sbase = static_cast<const uint8_t*>(src->pixels);
    auto* dbase = static_cast<uint8_t*>(surface->pixels);
    // A band's first row steps as far as drawing from the top would have (the same sum, as it
    // wraps in 32 bits too).
    uint32_t posy = incy / 2 + static_cast<uint32_t>(first) * incy;
    for (int y = first; y < last; ++y, posy += incy) {
        const auto* s = reinterpret_cast<const uint32_t*>(sbase + static_cast<size_t>(part.y + static_cast<int>(posy >> 16)) *
                                                                     static_cast<size_t>(src->pitch)) + part.x;
        uint32_t posx = incx / 2;
        for (int x = 0; x < to.w; ++x, posx += incx) row[x] = s[posx >> 16];
        auto* d = reinterpret_cast<uint32_t*>(dbase + static_cast<size_t>(to.y + y) * static_cast<size_t>(surface->pitch)) + to.x;
        if (blended) {
            BlendRow(row, d, to.w, mod, mask, swapRB);
        } else {
            // Red and blue swapped into place; the top byte the source's alpha, or nothing on a
            // window's RGB888 (SDL's scaled copy writes no alpha there).
            OpaqueRow(row, d, to.w, false);
            if (mask != 0xffffffffu)
                for (int x = 0; x < to.w; ++x) d[x] &= mask;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

bool BlendSlicedSurface(SDL_Surface* surface, int x, int y, const void* pixels, int pitch, int w, int h,
                        const int sx[4], const int sy[4], const int dx[4], const int dy[4], const SDL_Rect& clip,
                        Uint8 r, Uint8 g, Uint8 b, Uint8 a, BlendRows rows) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || !surface || !surface->format || !pixels) return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    for (int i = 0; i < 3; ++i)
        if (sx[i] < 0 || sx[i] > sx[i + 1] || sy[i] < 0 || sy[i] > sy[i + 1] || dx[i] > dx[i + 1] || dy[i] > dy[i + 1])
            return false;
    if (sx[3] > w || sy[3] > h || dx[0] != 0 || dy[0] != 0) return false;
    const SDL_Rect whole{x, y, dx[3], dy[3]};
    SDL_Rect bounds{}, area{};
    if (!SDL_IntersectRect(&clip, &surface->clip_rect, &bounds) || !SDL_IntersectRect(&whole, &bounds, &area))
        return true;
    if (area.w > 4096) return false;
    int firstRow = 0, lastRow = 0;
    RowsIn(rows, area.y, area.h, firstRow, lastRow);
    if (firstRow >= lastRow) return true;
    // The picture's columns and rows are made apart: a pixel's source column depends only on
    // the column piece it falls in, its source row only on the row piece. SDL steps each
    // stretched piece from the middle of its first source pixel, 16 bits of fraction.
    auto step = [](const int s[4], const int d[4], int i) -> uint64_t {
        return d[i + 1] > d[i] ? (static_cast<uint64_t>(s[i + 1] - s[i]) << 16) / static_cast<uint64_t>(d[i + 1] - d[i])
                               : 0;
    };
    auto sample = [](uint64_t inc, int k) {
        return static_cast<int>((inc / 2 + static_cast<uint64_t>(k) * inc) >> 16);
    };
    const uint64_t incX[3] = {step(sx, dx, 0), step(sx, dx, 1), step(sx, dx, 2)};
    const uint64_t incY[3] = {step(sy, dy, 0), step(sy, dy, 1), step(sy, dy, 2)};
    // The area's columns as runs, each within one piece: 1:1 runs read their source in a row.
    struct Run {
        int from, to;  // in the area
        int first;     // the source column of `from`; -1 clear
        bool oneToOne;
    };
    Run runs[3];
    int nRuns = 0;
    static thread_local int columns[4096];
    for (int i = 0; i < 3; ++i) {
        const int from = std::max(dx[i], area.x - x), to = std::min(dx[i + 1], area.x - x + area.w);
        if (from >= to) continue;
        Run& run = runs[nRuns++];
        run = {from - (area.x - x), to - (area.x - x), -1, false};
        if (sx[i + 1] <= sx[i]) continue;  // a piece with no pixels: left clear
        run.oneToOne = sx[i + 1] - sx[i] == dx[i + 1] - dx[i];
        run.first = sx[i] + (from - dx[i]);
        if (!run.oneToOne)
            for (int k = from; k < to; ++k) columns[k - (area.x - x)] = sx[i] + sample(incX[i], k - dx[i]);
    }
    auto sourceRow = [&](int local) {
        for (int j = 0; j < 3; ++j)
            if (local >= dy[j] && local < dy[j + 1])
                return sy[j + 1] > sy[j] ? sy[j] + sample(incY[j], local - dy[j]) : -1;
        return -1;
    };
    static thread_local uint32_t row[4096];
    const bool plain = r == 255 && g == 255 && b == 255 && a == 255;
    const uint16_t mod[4] = {b, g, r, a};
    const uint32_t mask = format == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0x00ffffffu;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const auto* sbase = static_cast<const uint8_t*>(pixels);
    auto* dbase = static_cast<uint8_t*>(surface->pixels);
    static thread_local uint32_t clear[4096];  // stays all 0
    int made = -2;  // the source row whose stretched columns `row` holds
    for (int k = firstRow; k < lastRow; ++k) {
        const int from = sourceRow(area.y - y + k);
        // A clear row leaves an untinted blend's target as it was.
        if (from < 0 && plain) continue;
        const auto* src = reinterpret_cast<const uint32_t*>(sbase + static_cast<size_t>(std::max(from, 0)) *
                                                                        static_cast<size_t>(pitch));
        auto* d = reinterpret_cast<uint32_t*>(dbase + static_cast<size_t>(area.y + k) * static_cast<size_t>(surface->pitch)) +
                  area.x;
        // The picture's pixels are the sprite's with red and blue swapped, alpha kept (the copy
        // into it converts them): blended as such, a 1:1 run straight from the sprite's row.
        for (int n = 0; n < nRuns; ++n) {
            const Run& run = runs[n];
            const uint32_t* p = nullptr;
            if (from < 0 || run.first < 0) {
                if (plain) continue;
                p = clear + run.from;
            } else if (run.oneToOne) {
                p = src + run.first;
            } else {
                if (from != made)
                    for (int i = run.from; i < run.to; ++i) row[i] = src[columns[i]];
                p = row + run.from;
            }
            if (plain) PlainArgbRow(p, d + run.from, run.to - run.from, true);
            else BlendRow(p, d + run.from, run.to - run.from, mod, mask, true);
        }
        if (from >= 0) made = from;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

} // namespace platform
