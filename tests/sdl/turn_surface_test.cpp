// The turned cache's turn gives, within a level, what the plain per-pixel turn gives in doubles
// (kept here as written first: the inverse turn of each pixel's centre, four texels weighted
// by alpha, from the pixels converted to ARGB), for every channel order it reads, flips and
// angles, inside opaque pictures and on their soft edges.
#include "platform/sdl/turn_surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The deleter lets a unique_ptr own a surface, so an ASSERT that leaves the test early still frees
// it. unique_ptr calls it only for a non-null pointer.
struct FreeTurnSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TurnPixels = std::unique_ptr<SDL_Surface, FreeTurnSurface>;

// Gives a new ARGB8888 surface that the caller must free, or null if the conversion fails; src
// itself is not changed.
SDL_Surface* PlainTurn(SDL_Surface* src, float degrees, bool flipX, bool flipY) {
    // One known channel order lets the shifts 24, 16, 8 and 0 below hold for any source format.
    SDL_Surface* in = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!in) return nullptr;
    const double a = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const int w = in->w, h = in->h;
    // The output is the box around the turned picture. The 1e-6 comes off before the ceil because
    // a cosine of 90 degrees is not quite zero in doubles: 61 x 43 could otherwise come out 44
    // wide instead of 43.
    const int ow = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6));
    const int oh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(ow, 1), std::max(oh, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    // Adds one texel with weight k. Texels outside the picture add nothing and the weights are not
    // rescaled, which is what makes the edge soft. The flip comes after the bounds check and maps
    // the picture onto itself: with w = 61, column 0 reads column 60.
    auto texel = [&](int x, int y, double k, double acc[4]) {
        if (x < 0 || y < 0 || x >= w || y >= h || k <= 0) return;
        if (flipX) x = w - 1 - x;
        if (flipY) y = h - 1 - y;
        const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(in->pixels) + y * in->pitch)[x];
        const double al = static_cast<double>(p >> 24) / 255.0;
        // Colour is weighted by alpha so clear texels cannot tint the result: half opaque red and
        // half clear sums to 127.5 red and 0.5 alpha, which divides back to 255 red.
        acc[0] += k * al * static_cast<double>((p >> 16) & 0xff);
        acc[1] += k * al * static_cast<double>((p >> 8) & 0xff);
        acc[2] += k * al * static_cast<double>(p & 0xff);
        acc[3] += k * al;
    };
    const double icx = w * 0.5, icy = h * 0.5, ocx = out->w * 0.5, ocy = out->h * 0.5;
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            const double dx = x + 0.5 - ocx, dy = y + 0.5 - ocy;
            // Turns the pixel's centre back into the source; the final -0.5 goes from centres to
            // texel indices. At 90 degrees 61 x 43 becomes 43 x 61, and output (42, 0) has dx =
            // 21, dy = -30, which gives texel (0, 0): the top left corner moves to the top right.
            const double sx = dx * c + dy * s + icx - 0.5, sy = -dx * s + dy * c + icy - 0.5;
            // floor, not a plain cast, because positions go below zero: -0.25 must give texel -1
            // with fx = 0.75, where a cast would give 0 and a negative weight.
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            double acc[4] = {0, 0, 0, 0};
            texel(x0, y0, (1 - fx) * (1 - fy), acc);
            texel(x0 + 1, y0, fx * (1 - fy), acc);
            texel(x0, y0 + 1, (1 - fx) * fy, acc);
            texel(x0 + 1, y0 + 1, fx * fy, acc);
            Uint32 px = 0;
            // With almost no alpha there is no colour to recover, and the division in ch would
            // blow up, so the pixel stays 0.
            if (acc[3] > 1e-6) {
                auto ch = [&](double v) { return static_cast<Uint32>(std::clamp(std::lround(v / acc[3]), 0L, 255L)); };
                px = (static_cast<Uint32>(std::clamp(std::lround(acc[3] * 255), 0L, 255L)) << 24) | (ch(acc[0]) << 16) |
                     (ch(acc[1]) << 8) | ch(acc[2]);
            }
            row[x] = px;
        }
    }
    SDL_FreeSurface(in);
    return out;
}

// A sprite-like picture: a soft-edged blob of every colour over clear margins, odd sizes.
TurnPixels Blob(int w, int h, Uint32 format) {
    TurnPixels s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    // A fixed seed gives the same picture on each run; the unsigned arithmetic below wraps by
    // definition.
    uint32_t r = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            r = r * 1664525u + 1013904223u;
            // Distance from the centre, scaled so that 1 falls at the middle of each side whatever
            // the proportions.
            const double d = std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5) * 2;
            // Clear beyond 1, a ramp from 0.8 to 1 (0.9 gives 127), opaque inside, except that
            // each ninth column from column 4 takes a random alpha, so uneven alpha is tested away
            // from the edge too.
            const int alpha = d > 1 ? 0 : d > 0.8 ? static_cast<int>((1 - d) * 5 * 255) : (x % 9 == 4 ? r >> 24 : 255);
            // SDL_MapRGBA packs for the surface's own channel order. Clear pixels keep random
            // colours, so a turn that let them bleed in would show up.
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, (r >> 8) & 0xff, (r >> 16) & 0xff, r & 0xff, static_cast<Uint8>(alpha));
        }
    return s;
}

TEST(TurnSurface, GivesThePlainTurnsPixelsWithinALevel) {
    struct Case {
        int w, h;
        Uint32 format;
        float degrees;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {61, 43, SDL_PIXELFORMAT_ABGR8888, 0, false, false},    {61, 43, SDL_PIXELFORMAT_ABGR8888, 2, false, false},
        {61, 43, SDL_PIXELFORMAT_ABGR8888, 90, true, false},    {61, 43, SDL_PIXELFORMAT_ABGR8888, 137, false, true},
        {48, 48, SDL_PIXELFORMAT_ABGR8888, 45, true, true},     {48, 48, SDL_PIXELFORMAT_ABGR8888, 358, false, false},
        {17, 90, SDL_PIXELFORMAT_ARGB8888, 214, true, false},   {17, 90, SDL_PIXELFORMAT_ARGB8888, 270, false, false},
        {9, 5, SDL_PIXELFORMAT_RGBA8888, 33, false, true},      {3, 3, SDL_PIXELFORMAT_ABGR8888, 180, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << SDL_GetPixelFormatName(c.format) << " " << c.degrees
                                        << (c.flipX ? " flipX" : "") << (c.flipY ? " flipY" : ""));
        const TurnPixels src = Blob(c.w, c.h, c.format);
        const TurnPixels want(PlainTurn(src.get(), c.degrees, c.flipX, c.flipY));
        const TurnPixels got(platform::TurnSurface(src.get(), c.degrees, c.flipX, c.flipY));
        ASSERT_TRUE(want && got);
        // Format and size are checked before any pixel: the loops read both surfaces with ARGB
        // shifts and with got's width and height.
        ASSERT_EQ(got->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(got->w, want->w);
        ASSERT_EQ(got->h, want->h);
        // Colour is compared where the pixel shows: below an alpha of 16 a level of it is less
        // than a level on screen.
        for (int y = 0; y < got->h; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(want->pixels) + y * want->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(got->pixels) + y * got->pitch);
            for (int x = 0; x < got->w; ++x) {
                auto level = [](Uint32 p, int shift) { return static_cast<int>(p >> shift & 0xffu); };
                // Alpha is compared at every pixel, even the faint ones whose colour is skipped
                // next. The first mismatch ends the whole test, so later cases do not run.
                ASSERT_LE(std::abs(level(a[x], 24) - level(b[x], 24)), 1) << x << "," << y;
                if (level(a[x], 24) < 16) continue;
                for (int shift : {16, 8, 0})
                    ASSERT_LE(std::abs(level(a[x], shift) - level(b[x], shift)), 1) << x << "," << y << " channel at " << shift;
            }
        }
    }
}

} // namespace
