#include "platform/sdl/turn_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {
constexpr size_t kKeptPaddedPixels = 64 * 1024;
} // namespace

SDL_Surface* TurnSurface(SDL_Surface* src, float degrees, bool flipX, bool flipY, RowSharer* sharer) {
    // Sprites are rasterised in ABGR and turned from those pixels where they lie; anything else
    // is converted first.
    SDL_Surface* converted = nullptr;
    SDL_Surface* in = src;
    if (!src || !src->format) return nullptr;
    const Uint32 srcFormat = src->format->format;
    if ((srcFormat != SDL_PIXELFORMAT_ARGB8888 && srcFormat != SDL_PIXELFORMAT_ABGR8888) || SDL_MUSTLOCK(src)) {
        converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return nullptr;
        in = converted;
    }
    // Where red and blue lie in a source pixel.
    const int redShift = in->format->format == SDL_PIXELFORMAT_ABGR8888 ? 0 : 16;
    const int blueShift = 16 - redShift;
    const double a = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const int w = in->w, h = in->h;
    const int ow = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6));
    const int oh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(ow, 1), std::max(oh, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        SDL_FreeSurface(converted);
        return nullptr;
    }
    // The upright pixels in ARGB, flipped, with a clear pixel all round: the four texels of any
    // point that lands on the picture are then read without a test of the edges. Kept between
    // turns, since a frame of sparks makes dozens.
    static thread_local std::vector<Uint32> padded;
    const int pw = w + 2;
    padded.assign(static_cast<size_t>(pw) * static_cast<size_t>(h + 2), 0u);
    const auto* base = static_cast<const Uint8*>(in->pixels);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(base + (flipY ? h - 1 - y : y) * in->pitch);
        Uint32* to = padded.data() + static_cast<size_t>(y + 1) * static_cast<size_t>(pw) + 1;
        for (int x = 0; x < w; ++x) {
            const Uint32 p = from[flipX ? w - 1 - x : x];
            to[x] = redShift == 16 ? p
                                   : (p & 0xff00ff00u) | ((p >> redShift & 0xffu) << 16) | (p >> blueShift & 0xffu);
        }
    }
    // Where each output pixel's centre came from, in 1/65536 of a pixel: the inverse turn,
    // stepped along the row. The bilinear weights are in 1/4096 of a pixel, within a level of
    // the same turn done in doubles, at a fraction of its cost.
    const double icx = w * 0.5, icy = h * 0.5, ocx = out->w * 0.5, ocy = out->h * 0.5;
    constexpr double kOne = 65536.0;
    const auto stepX = static_cast<int32_t>(std::lround(c * kOne)), stepY = static_cast<int32_t>(std::lround(-s * kOne));
    const Uint32* picture = padded.data();
    auto turnRows = [&](BlendRows rows) {
        for (int y = std::max(rows.from, 0); y < std::min(rows.to, out->h); ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            const double dy = y + 0.5 - ocy, dx = 0.5 - ocx;
            // Shifted by a whole pixel so that the padded picture's corner is 0: every point
            // that can touch the picture is then at least 0 and an arithmetic shift floors it.
            auto sx = static_cast<int32_t>(std::lround((dx * c + dy * s + icx + 0.5) * kOne));
            auto sy = static_cast<int32_t>(std::lround((-dx * s + dy * c + icy + 0.5) * kOne));
            for (int x = 0; x < out->w; ++x, sx += stepX, sy += stepY) {
                const int x0 = sx >> 16, y0 = sy >> 16;
                Uint32 px = 0;
                if (sx >= 0 && sy >= 0 && x0 <= w && y0 <= h) {
                    const Uint32* t = picture + static_cast<size_t>(y0) * static_cast<size_t>(pw) + static_cast<size_t>(x0);
                    const Uint32 p00 = t[0], p01 = t[1], p10 = t[pw], p11 = t[pw + 1];
                    if (((p00 | p01 | p10 | p11) >> 24) != 0) {
                        const uint64_t fx = static_cast<uint64_t>(sx >> 4) & 0xfffu, fy = static_cast<uint64_t>(sy >> 4) & 0xfffu;
                        if ((p00 & p01 & p10 & p11) >> 24 == 0xffu) {
                            // Inside an opaque picture the alphas are all one and the weights
                            // alone mix the colours: at most 255 << 24, which fits 32 bits.
                            const auto x1 = static_cast<Uint32>(fx), y1 = static_cast<Uint32>(fy);
                            const Uint32 v00 = (4096 - x1) * (4096 - y1), v01 = x1 * (4096 - y1), v10 = (4096 - x1) * y1,
                                         v11 = x1 * y1;
                            auto mix = [&](int shift) {
                                return (v00 * (p00 >> shift & 0xffu) + v01 * (p01 >> shift & 0xffu) +
                                        v10 * (p10 >> shift & 0xffu) + v11 * (p11 >> shift & 0xffu) + (1u << 23)) >> 24;
                            };
                            row[x] = 0xff000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
                            continue;
                        }
                        // Each texel weighted by its share and its alpha, so a clear texel's
                        // colour adds nothing and the edges do not darken.
                        const uint64_t w00 = (4096 - fx) * (4096 - fy) * (p00 >> 24), w01 = fx * (4096 - fy) * (p01 >> 24),
                                       w10 = (4096 - fx) * fy * (p10 >> 24), w11 = fx * fy * (p11 >> 24);
                        const uint64_t alpha = w00 + w01 + w10 + w11;
                        if (alpha != 0) {
                            auto sum = [&](int shift) {
                                return w00 * (p00 >> shift & 0xffu) + w01 * (p01 >> shift & 0xffu) +
                                       w10 * (p10 >> shift & 0xffu) + w11 * (p11 >> shift & 0xffu);
                            };
                            const double inv = 1.0 / static_cast<double>(alpha);
                            auto ch = [&](int shift) {
                                return std::min(static_cast<Uint32>(static_cast<double>(sum(shift)) * inv + 0.5), 255u);
                            };
                            px = static_cast<Uint32>((alpha + (uint64_t{1} << 23)) >> 24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
                        }
                    }
                }
                row[x] = px;
            }
        }
    };
    if (sharer) {
        // Four texels in integers a pixel: some four times a blended pixel's cost.
        sharer->Share(0, out->h, 4LL * out->w * out->h,
                      [](void* job, BlendRows rows) { (*static_cast<decltype(turnRows)*>(job))(rows); }, &turnRows);
    } else {
        turnRows(BlendRows{});
    }
    // A large picture's copy is not held on to: sparks and bullets are what turn often.
    if (padded.capacity() > kKeptPaddedPixels) std::vector<Uint32>().swap(padded);
    SDL_FreeSurface(converted);
    return out;
}

} // namespace platform
