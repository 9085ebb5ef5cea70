#include "platform/sdl/turn_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// lround for a value of at least 0 (well below 2^52): the fraction is exact in a double, so
// a half rounds up as lround's does, without the library call.
inline long RoundUp(double v) {
    long r = static_cast<long>(v);
    if (v - static_cast<double>(r) >= 0.5) ++r;
    return r;
}

// std::floor for a value well inside an int, without the library call.
inline int FloorToInt(double v) {
    const int i = static_cast<int>(v);
    return v < static_cast<double>(i) ? i - 1 : i;
}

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
    // Each term is the very product of the straightforward turn, added in the same order, so
    // the pixels are the same to the bit; what is saved is the calls, the conversion and the
    // branches around them.
    static const auto alphaOf = [] {
        struct Table {
            double v[256];
        } t{};
        for (int i = 0; i < 256; ++i) t.v[i] = static_cast<double>(i) / 255.0;
        return t;
    }();
    const auto* base = static_cast<const Uint8*>(in->pixels);
    const int pitch = in->pitch;
    auto texel = [&](int x, int y, double k, double acc[4]) {
        if (x < 0 || y < 0 || x >= w || y >= h || k <= 0) return;
        if (flipX) x = w - 1 - x;
        if (flipY) y = h - 1 - y;
        const Uint32 p = reinterpret_cast<const Uint32*>(base + y * pitch)[x];
        // A clear texel adds nothing but zeros (most of a round sprite's corners).
        if ((p >> 24) == 0) return;
        const double ka = k * alphaOf.v[p >> 24];
        acc[0] += ka * static_cast<double>((p >> redShift) & 0xff);
        acc[1] += ka * static_cast<double>((p >> 8) & 0xff);
        acc[2] += ka * static_cast<double>((p >> blueShift) & 0xff);
        acc[3] += ka;
    };
    const double icx = w * 0.5, icy = h * 0.5, ocx = out->w * 0.5, ocy = out->h * 0.5;
    auto turnRows = [&](BlendRows rows) {
        for (int y = std::max(rows.from, 0); y < std::min(rows.to, out->h); ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            const double dy = y + 0.5 - ocy;
            const double dys = dy * s, dyc = dy * c;
            for (int x = 0; x < out->w; ++x) {
                // The inverse turn finds where this pixel's centre came from.
                const double dx = x + 0.5 - ocx;
                const double sx = dx * c + dys + icx - 0.5, sy = -dx * s + dyc + icy - 0.5;
                const int x0 = FloorToInt(sx), y0 = FloorToInt(sy);
                Uint32 px = 0;
                if (x0 >= -1 && y0 >= -1 && x0 < w && y0 < h) {
                    const double fx = sx - x0, fy = sy - y0;
                    double acc[4] = {0, 0, 0, 0};
                    texel(x0, y0, (1 - fx) * (1 - fy), acc);
                    texel(x0 + 1, y0, fx * (1 - fy), acc);
                    texel(x0, y0 + 1, (1 - fx) * fy, acc);
                    texel(x0 + 1, y0 + 1, fx * fy, acc);
                    if (acc[3] > 1e-6) {
                        auto ch = [&](double v) { return static_cast<Uint32>(std::clamp(RoundUp(v / acc[3]), 0L, 255L)); };
                        px = (static_cast<Uint32>(std::clamp(RoundUp(acc[3] * 255), 0L, 255L)) << 24) | (ch(acc[0]) << 16) |
                             (ch(acc[1]) << 8) | ch(acc[2]);
                    }
                }
                row[x] = px;
            }
        }
    };
    if (sharer) {
        // Four texels in doubles a pixel: some sixteen times a blended pixel's cost.
        sharer->Share(0, out->h, 16LL * out->w * out->h,
                      [](void* job, BlendRows rows) { (*static_cast<decltype(turnRows)*>(job))(rows); }, &turnRows);
    } else {
        turnRows(BlendRows{});
    }
    SDL_FreeSurface(converted);
    return out;
}

} // namespace platform
