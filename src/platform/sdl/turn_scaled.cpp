#include "platform/sdl/turn_scaled.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

// Four texels (top left, top right, bottom left, bottom right) mixed by the fractions fx and
// fy (0..255 of 256), every channel alike, on eight bits of weight.
inline uint32_t Bilinear(const uint32_t p[4], uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
    // Built from the four values in registers: storing them and loading two at once would
    // stall the load behind the stores.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p[0])), _mm_cvtsi32_si128(static_cast<int>(p[1]))), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p[2])), _mm_cvtsi32_si128(static_cast<int>(p[3]))), zero);
    const auto wx0 = static_cast<short>(256 - fx), wx1 = static_cast<short>(fx);
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(wx0), _mm_set1_epi16(wx1));
    // Left and right texel of each row in the two halves; at most 255 * 256, which fits 16 bits.
    __m128i t = _mm_mullo_epi16(top, wx), b = _mm_mullo_epi16(bottom, wx);
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_si128(t, 8)), 8);
    b = _mm_srli_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), 8);
    const __m128i wy0 = _mm_set1_epi16(static_cast<short>(256 - fy)), wy1 = _mm_set1_epi16(static_cast<short>(fy));
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, wy0), _mm_mullo_epi16(b, wy1));
    v = _mm_srli_epi16(_mm_add_epi16(v, _mm_set1_epi16(128)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t t = (Channel(p[0], sh) * (256 - fx) + Channel(p[1], sh) * fx) >> 8;
        const uint32_t b = (Channel(p[2], sh) * (256 - fx) + Channel(p[3], sh) * fx) >> 8;
        out |= std::min(255u, (t * (256 - fy) + b * fy + 128) >> 8) << sh;
    }
    return out;
#endif
}

} // namespace

void TurnScaledSize(float dw, float dh, float degrees, int& ow, int& oh) {
    const double a = static_cast<double>(degrees) * kPi / 180.0;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double w = std::fabs(dw) * c + std::fabs(dh) * s, h = std::fabs(dw) * s + std::fabs(dh) * c;
    ow = 2 * (static_cast<int>(std::ceil(w * 0.5 - 1e-6)) + 1);
    oh = 2 * (static_cast<int>(std::ceil(h * 0.5 - 1e-6)) + 1);
}

void TurnScaled(const uint32_t* src, int sw, int sh, int spitch, float dw, float dh, float degrees, bool flipX, bool flipY,
                uint32_t* out, int ow, int oh, int opitch, int rowFrom, int rowTo) {
    auto* outBytes = reinterpret_cast<uint8_t*>(out);
    // Each row is found from the picture's centre alone: a range of them comes out as when
    // the whole is drawn.
    const int top = std::clamp(rowFrom, 0, std::max(oh, 0)), bottom = std::clamp(rowTo, top, std::max(oh, 0));
    if (!src || sw <= 0 || sh <= 0 || !(dw > 0) || !(dh > 0)) {
        for (int y = top; y < bottom; ++y) std::memset(outBytes + static_cast<size_t>(y) * static_cast<size_t>(opitch), 0, static_cast<size_t>(ow) * 4);
        return;
    }
    const auto* srcBytes = reinterpret_cast<const uint8_t*>(src);
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(srcBytes + static_cast<size_t>(y) * static_cast<size_t>(spitch)); };
    const double a = static_cast<double>(degrees) * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Where an output pixel's centre comes from in the source, in texels: the inverse turn,
    // then the inverse scale; a flip mirrors the source's own axes.
    const double kx = static_cast<double>(sw) / dw * (flipX ? -1 : 1), ky = static_cast<double>(sh) / dh * (flipY ? -1 : 1);
    const double stepU = c * kx, stepV = -s * ky;  // per output pixel to the right
    constexpr double kOne = 65536.0;
    const auto fixStepU = static_cast<int32_t>(std::lround(stepU * kOne)), fixStepV = static_cast<int32_t>(std::lround(stepV * kOne));
    // Each row's run of pixels whose source lies on the picture (a pixel to spare at each end
    // against rounding) and where it starts, in fixed point with 16 bits of fraction; the
    // offset keeps the values positive so that a shift floors.
    constexpr int32_t kBias = 4 << 16;
    struct Run { int first, last; int32_t fu, fv; };
    static thread_local std::vector<Run> runs;
    runs.resize(static_cast<size_t>(std::max(oh, 0)));
    for (int y = top; y < bottom; ++y) {
        auto* o = reinterpret_cast<uint32_t*>(outBytes + static_cast<size_t>(y) * static_cast<size_t>(opitch));
        const double dy = y + 0.5 - oh * 0.5, dx = 0.5 - ow * 0.5;
        const double u0 = (dx * c + dy * s) * kx + sw * 0.5 - 0.5, v0 = (-dx * s + dy * c) * ky + sh * 0.5 - 0.5;
        double lo = 0, hi = ow;
        auto within = [&](double start, double step, double limit) {
            if (std::fabs(step) < 1e-12) {
                if (start < -1 || start >= limit) hi = lo;
                return;
            }
            double t0 = (-1 - start) / step, t1 = (limit - start) / step;
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, std::floor(t0) - 1);
            hi = std::min(hi, std::ceil(t1) + 1);
        };
        within(u0, stepU, sw);
        within(v0, stepV, sh);
        const int first = hi > lo ? static_cast<int>(lo) : 0, last = hi > lo ? static_cast<int>(hi) : 0;
        std::memset(o, 0, static_cast<size_t>(first) * 4);
        std::memset(o + last, 0, static_cast<size_t>(ow - last) * 4);
        runs[static_cast<size_t>(y)] = {first, last, static_cast<int32_t>(std::lround(u0 * kOne)) + kBias,
                                        static_cast<int32_t>(std::lround(v0 * kOne)) + kBias};
    }
    // In tiles, so that the source rows a turned tile reads stay in the nearest cache.
    constexpr int kTileW = 64, kTileH = 32;
    for (int ty = top; ty < bottom; ty += kTileH)
        for (int tx = 0; tx < ow; tx += kTileW)
            for (int y = ty; y < std::min(bottom, ty + kTileH); ++y) {
                const Run& run = runs[static_cast<size_t>(y)];
                const int from = std::max(run.first, tx), to = std::min(run.last, tx + kTileW);
                if (from >= to) continue;
                auto* o = reinterpret_cast<uint32_t*>(outBytes + static_cast<size_t>(y) * static_cast<size_t>(opitch));
                int32_t fu = run.fu + fixStepU * from, fv = run.fv + fixStepV * from;
                for (int x = from; x < to; ++x, fu += fixStepU, fv += fixStepV) {
                    const int x0 = (fu >> 16) - 4, y0 = (fv >> 16) - 4;
                    if (x0 < -1 || y0 < -1 || x0 >= sw || y0 >= sh) {
                        o[x] = 0;
                        continue;
                    }
                    const uint32_t fx = static_cast<uint32_t>(fu >> 8) & 0xffu, fy = static_cast<uint32_t>(fv >> 8) & 0xffu;
                    uint32_t p[4];
                    if (x0 >= 0 && y0 >= 0 && x0 + 1 < sw && y0 + 1 < sh) {
                        const uint32_t* r0 = row(y0) + x0;
                        const uint32_t* r1 = row(y0 + 1) + x0;
                        p[0] = r0[0];
                        p[1] = r0[1];
                        p[2] = r1[0];
                        p[3] = r1[1];
                    } else {
                        auto at = [&](int px, int py) { return px >= 0 && py >= 0 && px < sw && py < sh ? row(py)[px] : 0u; };
                        p[0] = at(x0, y0);
                        p[1] = at(x0 + 1, y0);
                        p[2] = at(x0, y0 + 1);
                        p[3] = at(x0 + 1, y0 + 1);
                    }
                    const uint32_t a0 = p[0] >> 24;
                    if (a0 == p[1] >> 24 && a0 == p[2] >> 24 && a0 == p[3] >> 24) {
                        // One alpha under all four (clear, or inside a fill, opaque or not): weighting
                        // by it changes nothing, so plain bilinear.
                        o[x] = a0 ? Bilinear(p, fx, fy) : 0;
                        continue;
                    }
                    // An edge: colours weighted by alpha (at most 255 * 255 * 65536, which fits).
                    const uint32_t wx1 = fx, wx0 = 256 - fx, wy1 = fy, wy0 = 256 - fy;
                    const uint32_t w[4] = {wx0 * wy0, wx1 * wy0, wx0 * wy1, wx1 * wy1};  // sum 65536
                    uint32_t accA = 0, acc[3] = {};
                    for (int k = 0; k < 4; ++k) {
                        const uint32_t al = p[k] >> 24;
                        if (!al) continue;
                        const uint32_t wa = al * w[k];
                        accA += wa;
                        for (int ch = 0; ch < 3; ++ch) acc[ch] += Channel(p[k], 16 - 8 * ch) * wa;
                    }
                    const uint32_t outA = (accA + 32768) >> 16;
                    if (!outA) {
                        o[x] = 0;
                        continue;
                    }
                    const float inv = 1.0f / static_cast<float>(accA);
                    uint32_t px = outA << 24;
                    for (int ch = 0; ch < 3; ++ch)
                        px |= std::min(255u, static_cast<uint32_t>(static_cast<float>(acc[ch]) * inv + 0.5f)) << (16 - 8 * ch);
                    o[x] = px;
                }
            }
}

} // namespace platform
