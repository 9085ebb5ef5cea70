// A translucent fill blended straight into a surface gives SDL's own software blend, pixel
// for pixel: the two are drawn on twin surfaces and compared.
#include "platform/sdl/blend_fill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Each case makes two surfaces with identical pixels. SDL's software renderer fills one,
// platform::BlendFillSurface fills the other, and then all four bytes of each pixel are compared.
// The rectangle, clip and colour come from a BlendCase. A separate test checks that an unsupported
// pixel format is refused and left untouched.
struct FreeBlendTwin {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using BlendTwin = std::unique_ptr<SDL_Surface, FreeBlendTwin>;

// Every byte value in every channel somewhere, alpha too.
BlendTwin PatternedTwin(Uint32 format, int w, int h) {
    BlendTwin s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    // The seed is fixed, so two calls with the same format and size give equal surfaces; the
    // comparison depends on that.
    uint32_t x = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int i = 0; i < w; ++i) {
            x = x * 1664525u + 1013904223u;
            // RGB888 has no alpha, so its spare top byte starts at zero.
            row[i] = format == SDL_PIXELFORMAT_RGB888 ? (x & 0x00ffffffu) : x;
        }
    }
    return s;
}

struct BlendCase {
    const char* name;
    Uint32 format;
    SDL_FRect rect;
    SDL_Rect clip;  // w 0: none
    Uint8 r, g, b, a;
};

class BlendFill : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendFill, MatchesSdlsSoftwareBlend) {
    const BlendCase& c = GetParam();
    const int w = 37, h = 23;  // an odd width: four pixels at a time and the rest one by one
    BlendTwin theirs = PatternedTwin(c.format, w, h), ours = PatternedTwin(c.format, w, h);
    SDL_Renderer* rend = SDL_CreateSoftwareRenderer(theirs.get());
    ASSERT_NE(rend, nullptr);
    // The renderer keeps its own clip, while our fill reads the clip from the surface, so each
    // side is given it separately.
    if (c.clip.w > 0) SDL_RenderSetClipRect(rend, &c.clip);
    SDL_SetRenderDrawBlendMode(rend, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(rend, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(rend, &c.rect);
    // SDL may queue the fill. Flushing puts it into the surface before the renderer goes.
    SDL_RenderFlush(rend);
    SDL_DestroyRenderer(rend);

    if (c.clip.w > 0) SDL_SetClipRect(ours.get(), &c.clip);
    // The casts drop fractions: {3.7, 2.2, 20.9, 9.6} becomes {3, 2, 20, 9}, which must cover the
    // same pixels as SDL's float rectangle.
    const SDL_Rect d{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y), static_cast<int>(c.rect.w),
                     static_cast<int>(c.rect.h)};
    ASSERT_TRUE(platform::BlendFillSurface(ours.get(), d, c.r, c.g, c.b, c.a));

    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = 0, b = 0;
            std::memcpy(&a, static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch + x * 4, 4);
            std::memcpy(&b, static_cast<uint8_t*>(ours->pixels) + y * ours->pitch + x * 4, 4);
            // Only the first three mismatches are printed, but differ counts them all.
            if (a != b && differ++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << ": SDL " << std::hex << a << ", ours " << b;
        }
    EXPECT_EQ(differ, 0);
}

// PastTheEdges starts at -5, -4 and so covers columns 0 to 24 and all 23 rows. Clipped leaves
// columns 5 to 17 and rows 3 to 13.
INSTANTIATE_TEST_SUITE_P(Cases, BlendFill, ::testing::Values(
    BlendCase{"WholeDimArgb", SDL_PIXELFORMAT_ARGB8888, {0, 0, 37, 23}, {0, 0, 0, 0}, 20, 16, 40, 140},
    BlendCase{"WholeDimRgb", SDL_PIXELFORMAT_RGB888, {0, 0, 37, 23}, {0, 0, 0, 0}, 20, 16, 40, 140},
    BlendCase{"FaintWhite", SDL_PIXELFORMAT_ARGB8888, {0, 0, 37, 23}, {0, 0, 0, 0}, 255, 255, 255, 1},
    BlendCase{"AlmostOpaque", SDL_PIXELFORMAT_RGB888, {0, 0, 37, 23}, {0, 0, 0, 0}, 255, 0, 128, 254},
    BlendCase{"FractionalRect", SDL_PIXELFORMAT_ARGB8888, {3.7f, 2.2f, 20.9f, 9.6f}, {0, 0, 0, 0}, 90, 200, 10, 128},
    BlendCase{"PastTheEdges", SDL_PIXELFORMAT_ARGB8888, {-5, -4, 30, 40}, {0, 0, 0, 0}, 1, 2, 3, 77},
    BlendCase{"Clipped", SDL_PIXELFORMAT_RGB888, {0, 0, 37, 23}, {5, 3, 13, 11}, 200, 100, 50, 200}),
    [](const ::testing::TestParamInfo<BlendCase>& i) { return std::string(i.param.name); });

TEST(BlendFill, OtherFormatsAreLeftToSdl) {
    BlendTwin s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888));
    SDL_FillRect(s.get(), nullptr, 0x11223344u);
    EXPECT_FALSE(platform::BlendFillSurface(s.get(), SDL_Rect{0, 0, 4, 4}, 255, 0, 0, 100));
    // With four pixels to a row, index 5 is column 1 of row 1, inside the refused rectangle.
    EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[5], 0x11223344u);
}

} // namespace
