// A tinted or faded copy blended straight into a surface gives SDL's own blit, pixel for
// pixel: the two are drawn on twin surfaces and compared.
#include "platform/sdl/blend_copy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace {

struct FreeCopyTwin {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using CopyTwin = std::unique_ptr<SDL_Surface, FreeCopyTwin>;

// Every byte value in every channel somewhere, alpha 0 and 255 included.
CopyTwin PatternedCopyTwin(int w, int h, uint32_t seed, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    CopyTwin s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    uint32_t x = seed;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int i = 0; i < w; ++i) {
            x = x * 1664525u + 1013904223u;
            row[i] = format == SDL_PIXELFORMAT_RGB888 ? (x & 0x00ffffffu)
                     : (i % 7 == 0)                  ? (x | 0xff000000u)
                     : (i % 11 == 0)                 ? (x & 0x00ffffffu)
                                                     : x;
        }
    }
    return s;
}

struct CopyCase {
    const char* name;
    Uint8 r, g, b, a;
    SDL_Rect from;
    int x, y;
    SDL_Rect clip;  // w 0: none
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // of the target
};

TEST(BlendCopyTwin, MatchesSdlsTintedBlendedBlitPixelForPixel) {
    const CopyCase cases[] = {
        {"faded", 255, 255, 255, 128, {0, 0, 61, 37}, 5, 9, {}},
        {"tinted", 200, 100, 50, 255, {0, 0, 61, 37}, 5, 9, {}},
        {"tinted and faded, part of the source", 10, 200, 255, 77, {7, 3, 40, 30}, 20, 1, {}},
        {"across the edges", 43, 28, 46, 193, {0, 0, 61, 37}, -13, 70, {}},
        {"cut by a clip", 255, 242, 219, 84, {0, 0, 61, 37}, 3, 3, {10, 12, 31, 17}},
        {"fully faded", 255, 255, 255, 0, {0, 0, 61, 37}, 0, 0, {}},
        {"onto a window's framebuffer", 43, 28, 46, 193, {0, 0, 61, 37}, 5, 9, {}, SDL_PIXELFORMAT_RGB888},
    };
    const CopyTwin src = PatternedCopyTwin(61, 37, 777);
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTwin theirs = PatternedCopyTwin(97, 83, 4242, c.format), ours = PatternedCopyTwin(97, 83, 4242, c.format);
        if (c.clip.w > 0) {
            SDL_SetClipRect(theirs.get(), &c.clip);
            SDL_SetClipRect(ours.get(), &c.clip);
        }
        SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src.get(), c.r, c.g, c.b);
        SDL_SetSurfaceAlphaMod(src.get(), c.a);
        SDL_Rect from = c.from, to{c.x, c.y, 0, 0};
        ASSERT_EQ(SDL_BlitSurface(src.get(), &from, theirs.get(), &to), 0);
        ASSERT_TRUE(platform::BlendCopySurface(ours.get(), c.x, c.y, src.get(), c.from, c.r, c.g, c.b, c.a));
        for (int y = 0; y < 83; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch);
            for (int x = 0; x < 97; ++x) ASSERT_EQ(b[x], a[x]) << x << "," << y;
        }
    }
}

struct StretchCase {
    const char* name;
    Uint8 r, g, b, a;
    SDL_Rect to;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // of the target
};

TEST(BlendCopyTwin, AStretchedCopyMatchesSdlsNearestScaledBlitPixelForPixel) {
    // The card's flip: narrower and a little shorter, wider, a sliver; tinted, faded or both.
    const StretchCase cases[] = {
        {"narrower, tinted", 140, 140, 140, 255, {4, 2, 52, 36}},
        {"a sliver, faded", 255, 255, 255, 77, {30, 5, 3, 30}},
        {"wider and taller, both", 200, 100, 50, 190, {1, 1, 90, 80}},
        {"odd steps", 43, 28, 46, 255, {9, 7, 37, 23}},
        {"onto a window's framebuffer", 140, 140, 140, 200, {4, 2, 52, 36}, SDL_PIXELFORMAT_RGB888},
    };
    const CopyTwin src = PatternedCopyTwin(61, 37, 99);
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTwin theirs = PatternedCopyTwin(97, 83, 4242, c.format), ours = PatternedCopyTwin(97, 83, 4242, c.format);
        SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src.get(), c.r, c.g, c.b);
        SDL_SetSurfaceAlphaMod(src.get(), c.a);
        SDL_Rect to = c.to;
        ASSERT_EQ(SDL_BlitScaled(src.get(), nullptr, theirs.get(), &to), 0);
        ASSERT_TRUE(platform::BlendStretchSurface(ours.get(), c.to, src.get(), c.r, c.g, c.b, c.a));
        for (int y = 0; y < 83; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch);
            for (int x = 0; x < 97; ++x) ASSERT_EQ(b[x], a[x]) << x << "," << y;
        }
    }
}

// The sprites' textures keep red and blue the other way round (ABGR) and are blended from
// their own pixels: the same as from those pixels converted to ARGB, which is what reading
// them back gave.
TEST(BlendCopyTwin, ASourceWithRedAndBlueSwappedBlendsAsItsColoursConverted) {
    struct Case {
        const char* name;
        Uint8 r, g, b, a;
        bool stretched;
        Uint32 format;  // of the target
    };
    const Case cases[] = {
        {"tinted apart in red and blue, faded", 250, 120, 10, 150, false, SDL_PIXELFORMAT_ARGB8888},
        {"onto a window's framebuffer", 10, 200, 255, 255, false, SDL_PIXELFORMAT_RGB888},
        {"stretched, tinted and faded", 230, 90, 20, 200, true, SDL_PIXELFORMAT_ARGB8888},
        {"stretched onto a window's framebuffer", 255, 255, 255, 90, true, SDL_PIXELFORMAT_RGB888},
    };
    const CopyTwin abgr = PatternedCopyTwin(61, 37, 31337, SDL_PIXELFORMAT_ABGR8888);
    const CopyTwin argb(SDL_ConvertSurfaceFormat(abgr.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_TRUE(argb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTwin fromArgb = PatternedCopyTwin(97, 83, 4242, c.format), fromAbgr = PatternedCopyTwin(97, 83, 4242, c.format);
        const SDL_Rect whole{0, 0, 61, 37}, to{3, 5, 83, 29};
        if (c.stretched) {
            ASSERT_TRUE(platform::BlendStretchSurface(fromArgb.get(), to, argb.get(), c.r, c.g, c.b, c.a));
            ASSERT_TRUE(platform::BlendStretchSurface(fromAbgr.get(), to, abgr.get(), c.r, c.g, c.b, c.a));
        } else {
            ASSERT_TRUE(platform::BlendCopySurface(fromArgb.get(), 4, 6, argb.get(), whole, c.r, c.g, c.b, c.a));
            ASSERT_TRUE(platform::BlendCopySurface(fromAbgr.get(), 4, 6, abgr.get(), whole, c.r, c.g, c.b, c.a));
        }
        for (int y = 0; y < 83; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(fromArgb->pixels) + y * fromArgb->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(fromAbgr->pixels) + y * fromAbgr->pitch);
            for (int x = 0; x < 97; ++x) ASSERT_EQ(b[x], a[x]) << x << "," << y;
        }
    }
}

// A sprite's plain 1:1 copy (untinted, unfaded) of its ABGR pixels, blended or opaque: every
// pixel as SDL's blit gives it, through runs of clear and of opaque pixels, cut by the edges and a clip. A window's
// framebuffer keeps whatever SDL wrote in its unused byte; the copy blends it as SDL does.
TEST(BlendCopyTwin, APlainCopyOfASpritesPixelsMatchesSdlsBlendedBlit) {
    struct Case {
        const char* name;
        SDL_Rect from;
        int x, y;
        SDL_Rect clip;  // w 0: the whole target
        Uint32 format;  // of the target
        bool blended = true;  // else copied opaque (blend mode none: the floor, the walls)
        Uint32 srcFormat = SDL_PIXELFORMAT_ABGR8888;  // ARGB8888: a turn
    };
    const Case cases[] = {
        {"whole", {0, 0, 61, 37}, 5, 9, {}, SDL_PIXELFORMAT_ARGB8888},
        {"part of the source", {7, 3, 40, 30}, 20, 1, {}, SDL_PIXELFORMAT_ARGB8888},
        {"across the edges", {0, 0, 61, 37}, -13, 70, {}, SDL_PIXELFORMAT_ARGB8888},
        {"cut by a clip", {0, 0, 61, 37}, 3, 3, {10, 12, 31, 17}, SDL_PIXELFORMAT_ARGB8888},
        {"onto a window's framebuffer", {0, 0, 61, 37}, 30, 50, {}, SDL_PIXELFORMAT_RGB888},
        {"opaque", {0, 0, 61, 37}, 5, 9, {}, SDL_PIXELFORMAT_ARGB8888, false},
        {"opaque, part of it across an edge and a clip", {7, 3, 40, 30}, -3, 60, {0, 62, 90, 21}, SDL_PIXELFORMAT_ARGB8888,
         false},
        {"opaque onto a window's framebuffer", {0, 0, 61, 37}, 30, 50, {}, SDL_PIXELFORMAT_RGB888, false},
        {"a turn's ARGB", {0, 0, 61, 37}, 5, 9, {}, SDL_PIXELFORMAT_ARGB8888, true, SDL_PIXELFORMAT_ARGB8888},
        {"a turn's ARGB cut by a clip", {7, 3, 40, 30}, -3, 60, {0, 62, 90, 21}, SDL_PIXELFORMAT_ARGB8888, true,
         SDL_PIXELFORMAT_ARGB8888},
        {"a turn's ARGB onto a window's framebuffer", {0, 0, 61, 37}, 30, 50, {}, SDL_PIXELFORMAT_RGB888, true,
         SDL_PIXELFORMAT_ARGB8888},
    };
    for (const Case& c : cases) {
        CopyTwin src = PatternedCopyTwin(61, 37, 2024, c.srcFormat);
        // Runs of clear and of opaque pixels, as a sprite's margins and body have, at every offset
        // from a group of four.
        for (int y = 0; y < 37; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
            for (int x = y % 4; x < y % 4 + 9; ++x) row[x] &= 0x00ffffffu;
            for (int x = 20 + y % 4; x < 33 + y % 4; ++x) row[x] |= 0xff000000u;
        }
        {
            SCOPED_TRACE(c.name);
            // Every byte random, the top one of a window's framebuffer too.
            CopyTwin theirs = PatternedCopyTwin(97, 83, 4242), ours = PatternedCopyTwin(97, 83, 4242);
            if (c.format != SDL_PIXELFORMAT_ARGB8888) {
                theirs.reset(SDL_ConvertSurfaceFormat(theirs.get(), c.format, 0));
                ours.reset(SDL_ConvertSurfaceFormat(ours.get(), c.format, 0));
                ASSERT_TRUE(theirs && ours);
                for (SDL_Surface* t : {theirs.get(), ours.get()}) {
                    uint32_t x = 99;
                    for (int y = 0; y < 83; ++y) {
                        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t->pixels) + y * t->pitch);
                        for (int i = 0; i < 97; ++i, x = x * 1664525u + 1013904223u) row[i] = (row[i] & 0x00ffffffu) | (x & 0xff000000u);
                    }
                }
            }
            if (c.clip.w > 0) SDL_SetClipRect(theirs.get(), &c.clip);
            SDL_SetSurfaceBlendMode(src.get(), c.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_Rect from = c.from, to{c.x, c.y, 0, 0};
            ASSERT_EQ(SDL_BlitSurface(src.get(), &from, theirs.get(), &to), 0);
            const SDL_Rect clip = c.clip.w > 0 ? c.clip : SDL_Rect{0, 0, 97, 83};
            ASSERT_TRUE(platform::BlendPlainSurface(ours.get(), c.x, c.y, src->pixels, src->pitch, 61, 37, c.from, clip, c.blended,
                                                    c.srcFormat));
            for (int y = 0; y < 83; ++y) {
                const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch);
                const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch);
                for (int x = 0; x < 97; ++x) ASSERT_EQ(b[x], a[x]) << x << "," << y;
            }
        }
    }
}

// A sprite's stand-in stretched (a zoom), untinted, blended or opaque, from its ABGR pixels
// whole or a part of them: every pixel as SDL's nearest scaled blit gives it.
TEST(BlendCopyTwin, AStretchedSpriteMatchesSdlsScaledBlitPixelForPixel) {
    struct Case {
        const char* name;
        SDL_Rect from;  // w 0: the whole source
        SDL_Rect to;
        bool blended;
        Uint32 format;  // of the target
        Uint8 mod[4] = {255, 255, 255, 255};  // tint and alpha
    };
    const Case cases[] = {
        {"larger, blended", {}, {1, 1, 90, 80}, true, SDL_PIXELFORMAT_ARGB8888},
        {"smaller, a part, blended", {5, 4, 41, 29}, {9, 7, 37, 23}, true, SDL_PIXELFORMAT_ARGB8888},
        {"a part onto a window's framebuffer", {5, 4, 41, 29}, {3, 2, 70, 31}, true, SDL_PIXELFORMAT_RGB888},
        {"opaque, larger", {}, {1, 1, 90, 80}, false, SDL_PIXELFORMAT_ARGB8888},
        {"opaque, a part", {5, 4, 41, 29}, {9, 7, 37, 23}, false, SDL_PIXELFORMAT_ARGB8888},
        {"opaque onto a window's framebuffer", {}, {4, 2, 52, 36}, false, SDL_PIXELFORMAT_RGB888},
        {"tinted and faded, a part", {5, 4, 41, 29}, {9, 7, 37, 23}, true, SDL_PIXELFORMAT_ARGB8888, {200, 90, 30, 170}},
        {"faded onto a window's framebuffer", {}, {3, 2, 70, 31}, true, SDL_PIXELFORMAT_RGB888, {255, 255, 255, 120}},
    };
    const CopyTwin src = PatternedCopyTwin(61, 37, 4711, SDL_PIXELFORMAT_ABGR8888);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTwin theirs = PatternedCopyTwin(97, 83, 4242, c.format), ours = PatternedCopyTwin(97, 83, 4242, c.format);
        SDL_SetSurfaceBlendMode(src.get(), c.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(src.get(), c.mod[0], c.mod[1], c.mod[2]);
        SDL_SetSurfaceAlphaMod(src.get(), c.mod[3]);
        SDL_Rect from = c.from, to = c.to;
        ASSERT_EQ(SDL_BlitScaled(src.get(), c.from.w > 0 ? &from : nullptr, theirs.get(), &to), 0);
        ASSERT_TRUE(platform::BlendStretchSurface(ours.get(), c.to, src.get(), c.mod[0], c.mod[1], c.mod[2], c.mod[3],
                                                  c.from.w > 0 ? &c.from : nullptr, c.blended));
        for (int y = 0; y < 83; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch);
            for (int x = 0; x < 97; ++x) ASSERT_EQ(b[x], a[x]) << x << "," << y;
        }
    }
}

} // namespace
