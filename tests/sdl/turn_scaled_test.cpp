// A picture scaled and turned in one pass lands where SDL's own turned copy puts it, turned
// the same way, and its soft edge keeps the picture's colour.
#include "platform/sdl/turn_scaled.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct FreeTurnSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TurnSurfacePtr = std::unique_ptr<SDL_Surface, FreeTurnSurface>;

TurnSurfacePtr TurnCanvas(int w, int h) {
    TurnSurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0xff000000u);
    return s;
}

uint32_t TurnPixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

struct TurnCase {
    const char* name;
    double degrees;
    bool flipX, flipY;
};

// An opaque 4 x 2 picture of eight colours: every quarter turn and flip puts each colour
// somewhere else.
TEST(TurnScaledTest, QuarterTurnsAndFlipsMatchSdlsTurnedCopy) {
    const uint32_t colours[8] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u,
                                 0xff00ffffu, 0xffff00ffu, 0xff808080u, 0xffffffffu};
    TurnSurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int i = 0; i < 8; ++i)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + (i / 4) * picture->pitch)[i % 4] = colours[i];
    const TurnCase cases[] = {{"upright", 0, false, false},  {"quarter", 90, false, false},
                              {"half", 180, false, false},   {"three quarters", 270, false, false},
                              {"quarter, mirrored", 90, true, false}, {"upside down", 0, false, true}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TurnSurfacePtr theirs = TurnCanvas(16, 16), ours = TurnCanvas(16, 16);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs.get());
        ASSERT_NE(r, nullptr);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, picture.get());
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        const SDL_Rect dst{6, 7, 4, 2};  // centred on the point (8, 8)
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(r, tex, nullptr, &dst, c.degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_RenderPresent(r);
        SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(r);

        int ow = 0, oh = 0;
        platform::TurnScaledSize(4, 2, static_cast<float>(c.degrees), ow, oh);
        TurnSurfacePtr turned(SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888));
        platform::TurnScaled(static_cast<const uint32_t*>(picture->pixels), 4, 2, picture->pitch, 4, 2,
                             static_cast<float>(c.degrees), c.flipX, c.flipY, static_cast<uint32_t*>(turned->pixels), ow, oh,
                             turned->pitch);
        SDL_SetSurfaceBlendMode(turned.get(), SDL_BLENDMODE_BLEND);
        SDL_Rect at{8 - ow / 2, 8 - oh / 2, ow, oh};
        SDL_BlitSurface(turned.get(), nullptr, ours.get(), &at);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(TurnPixel(ours.get(), x, y), TurnPixel(theirs.get(), x, y)) << x << "," << y;
    }
}

TEST(TurnScaledTest, ASoftEdgeKeepsThePicturesColourAndTheRestIsClear) {
    // A red square of 2 x 2 drawn 4 x 4, upright: the output is 6 x 6 with the square in the
    // middle 4 x 4 and a ring of soft edge around it.
    const std::vector<uint32_t> red(4, 0xffff0000u);
    int ow = 0, oh = 0;
    platform::TurnScaledSize(4, 4, 0, ow, oh);
    ASSERT_EQ(ow, 6);
    ASSERT_EQ(oh, 6);
    std::vector<uint32_t> out(static_cast<size_t>(ow * oh), 0x12345678u);
    platform::TurnScaled(red.data(), 2, 2, 8, 4, 4, 0, false, false, out.data(), ow, oh, ow * 4);
    auto at = [&](int x, int y) { return out[static_cast<size_t>(y * ow + x)]; };
    EXPECT_EQ(at(2, 2), 0xffff0000u);
    EXPECT_EQ(at(3, 3), 0xffff0000u);
    // A quarter of a texel reaches the ring beside an edge: a quarter of the alpha, all red.
    const uint32_t edge = at(0, 2);
    EXPECT_EQ(edge & 0x00ffffffu, 0x00ff0000u);
    EXPECT_NEAR(static_cast<int>(edge >> 24), 64, 1);
    // Every pixel is written: the corners come out clear, not left as they were.
    EXPECT_EQ(at(0, 0) >> 24, 16u);
    for (int y : {0, 5})
        for (int x = 0; x < ow; ++x) EXPECT_NE(at(x, y), 0x12345678u);
}

} // namespace
