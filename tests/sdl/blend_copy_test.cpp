// A tinted or faded copy blended straight into a surface gives SDL's own blit, pixel for
// pixel: the two are drawn on twin surfaces and compared.
#include "platform/sdl/blend_copy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// A target of every byte random, the top one of a window's framebuffer (RGB888) too.
CopyTwin TargetTwin(int w, int h, Uint32 format) {
    CopyTwin t = PatternedCopyTwin(w, h, 4242);
    if (format == SDL_PIXELFORMAT_ARGB8888) return t;
    t.reset(SDL_ConvertSurfaceFormat(t.get(), format, 0));
    if (!t) return t;
    uint32_t x = 99;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t->pixels) + y * t->pitch);
        for (int i = 0; i < w; ++i, x = x * 1664525u + 1013904223u) row[i] = (row[i] & 0x00ffffffu) | (x & 0xff000000u);
    }
    return t;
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

// Runs of clear and of opaque pixels (a turned burst's clear corners, a sprite's body), at every
// offset from a group of four, untinted or not: each pixel as the tinted blend works it out
// alone (SDL's arithmetic for a tinted blit, which the tests above hold it to), a window's
// framebuffer with every top byte set under the clear ones too.
TEST(BlendCopyTwin, ClearAndOpaqueRunsBlendAsEachPixelAlone) {
    struct Case {
        const char* name;
        Uint8 r, g, b, a;
        Uint32 format;  // of the target
    };
    const Case cases[] = {
        {"untinted", 255, 255, 255, 255, SDL_PIXELFORMAT_ARGB8888},
        {"untinted onto a window's framebuffer", 255, 255, 255, 255, SDL_PIXELFORMAT_RGB888},
        {"tinted onto a window's framebuffer", 200, 150, 90, 255, SDL_PIXELFORMAT_RGB888},
        {"faded", 255, 255, 255, 140, SDL_PIXELFORMAT_ARGB8888},
    };
    const CopyTwin src = PatternedCopyTwin(61, 37, 515);
    for (int y = 0; y < 37; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
        for (int x = y % 4; x < y % 4 + 13; ++x) row[x] &= 0x00ffffffu;
        for (int x = 24 + y % 4; x < 41 + y % 4; ++x) row[x] |= 0xff000000u;
    }
    auto div255 = [](unsigned v) { return v / 255; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CopyTwin before = TargetTwin(97, 83, c.format), ours = TargetTwin(97, 83, c.format);
        ASSERT_TRUE(before && ours);
        ASSERT_TRUE(platform::BlendCopySurface(ours.get(), 6, 9, src.get(), SDL_Rect{0, 0, 61, 37}, c.r, c.g, c.b, c.a));
        const unsigned mod[4] = {c.b, c.g, c.r, c.a};  // in the pixels' byte order
        const uint32_t mask = c.format == SDL_PIXELFORMAT_RGB888 ? 0x00ffffffu : 0xffffffffu;
        for (int y = 0; y < 83; ++y) {
            const auto* d = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(before->pixels) + y * before->pitch);
            const auto* o = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch);
            const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + (y - 9) * src->pitch);
            for (int x = 0; x < 97; ++x) {
                uint32_t want = d[x];
                if (y >= 9 && y < 9 + 37 && x >= 6 && x < 6 + 61) {
                    unsigned t[4], out[4];
                    for (int k = 0; k < 4; ++k) t[k] = div255(((s[x - 6] >> (8 * k)) & 0xffu) * mod[k]);
                    for (int k = 0; k < 3; ++k)
                        out[k] = div255(t[k] * t[3]) + div255(((d[x] >> (8 * k)) & 0xffu) * (255 - t[3]));
                    out[3] = t[3] + div255((d[x] >> 24) * (255 - t[3]));
                    want = (out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) & mask;
                }
                ASSERT_EQ(o[x], want) << x << "," << y;
            }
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
            CopyTwin theirs = TargetTwin(97, 83, c.format), ours = TargetTwin(97, 83, c.format);
            ASSERT_TRUE(theirs && ours);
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

// A panel drawn straight from its sprite's pixels gives what SDL's software renderer gives
// when the nine pieces are first copied into a picture of the panel's size (nearest, alpha
// and all) and that picture is blended 1:1 with a tint and alpha: pixel for pixel, the
// target's edges, a clip and a window's framebuffer (random top bytes) included.
TEST(BlendCopyTwin, APanelDrawnStraightMatchesItsPiecesPutTogetherBySdl) {
    struct Case {
        const char* name;
        int sx[4], sy[4];  // the sprite's cuts
        int dx[4], dy[4];  // the pieces' edges in the picture
        int x, y;          // the picture's top left on the target
        Uint8 mod[4];
        SDL_Rect clip;  // w 0: none
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // of the target
    };
    const Case cases[] = {
        {"grown, tinted and faded", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 80, 90}, 20, 15,
         {200, 150, 100, 170}, {}},
        {"grown, plain", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 80, 90}, 20, 15, {255, 255, 255, 255}, {}},
        {"corners shrunk and grown, middle shrunk", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 8, 30, 41}, {0, 15, 20, 35}, 7, 9,
         {255, 255, 255, 120}, {}},
        {"no border in the sprite, one in the picture: clear edges", {0, 0, 61, 61}, {0, 0, 37, 37}, {0, 6, 100, 106},
         {0, 5, 60, 65}, 30, 40, {90, 255, 200, 255}, {}},
        {"a middle row of nothing", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 10, 20}, 10, 100,
         {255, 255, 255, 255}, {}},
        {"across the left and bottom edges", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 80, 90}, -37, 121,
         {255, 240, 220, 200}, {}},
        {"across the right and top edges, plain", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 80, 90}, 141,
         -23, {255, 255, 255, 255}, {}},
        {"cut by a clip", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 80, 90}, 20, 15, {43, 28, 46, 193},
         {33, 21, 71, 57}},
        {"onto a window's framebuffer, tinted, clear edges", {0, 0, 61, 61}, {0, 0, 37, 37}, {0, 6, 100, 106}, {0, 5, 85, 90}, -5, 30,
         {140, 140, 140, 255}, {}, SDL_PIXELFORMAT_RGB888},
        {"onto a window's framebuffer, plain, clipped", {0, 12, 49, 61}, {0, 10, 27, 37}, {0, 12, 138, 150}, {0, 10, 80, 90},
         20, 15, {255, 255, 255, 255}, {50, 0, 200, 60}, SDL_PIXELFORMAT_RGB888},
    };
    constexpr int kW = 230, kH = 170;
    CopyTwin sprite = PatternedCopyTwin(61, 37, 5150, SDL_PIXELFORMAT_ABGR8888);
    // Clear margins and an opaque body, as a panel's sprite has, at every offset from four.
    for (int y = 0; y < 37; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch);
        for (int x = y % 4; x < y % 4 + 5; ++x) row[x] &= 0x00ffffffu;
        for (int x = 14 + y % 4; x < 45; ++x) row[x] |= 0xff000000u;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTwin theirs = TargetTwin(kW, kH, c.format), ours = TargetTwin(kW, kH, c.format);
        ASSERT_TRUE(theirs && ours);
        {
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs.get());
            ASSERT_TRUE(r);
            SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, 61, 37);
            SDL_Texture* whole = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, c.dx[3], c.dy[3]);
            ASSERT_TRUE(tex && whole);
            SDL_UpdateTexture(tex, nullptr, sprite->pixels, sprite->pitch);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
            SDL_SetRenderTarget(r, whole);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const SDL_Rect src{c.sx[i], c.sy[j], c.sx[i + 1] - c.sx[i], c.sy[j + 1] - c.sy[j]};
                    const SDL_Rect dst{c.dx[i], c.dy[j], c.dx[i + 1] - c.dx[i], c.dy[j + 1] - c.dy[j]};
                    if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopy(r, tex, &src, &dst);
                }
            SDL_SetRenderTarget(r, nullptr);
            if (c.clip.w > 0) SDL_RenderSetClipRect(r, &c.clip);
            SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(whole, c.mod[0], c.mod[1], c.mod[2]);
            SDL_SetTextureAlphaMod(whole, c.mod[3]);
            const SDL_Rect at{c.x, c.y, c.dx[3], c.dy[3]};
            SDL_RenderCopy(r, whole, nullptr, &at);
            SDL_RenderFlush(r);
            SDL_DestroyTexture(whole);
            SDL_DestroyTexture(tex);
            SDL_DestroyRenderer(r);
        }
        const SDL_Rect clip = c.clip.w > 0 ? c.clip : SDL_Rect{0, 0, kW, kH};
        ASSERT_TRUE(platform::BlendSlicedSurface(ours.get(), c.x, c.y, sprite->pixels, sprite->pitch, 61, 37, c.sx, c.sy, c.dx,
                                                 c.dy, clip, c.mod[0], c.mod[1], c.mod[2], c.mod[3]));
        for (int y = 0; y < kH; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch);
            for (int x = 0; x < kW; ++x) ASSERT_EQ(b[x], a[x]) << x << "," << y;
        }
    }
}

// Cuts that leave the sprite or edges out of order are not drawn: nothing is touched.
TEST(BlendCopyTwin, APanelWithCutsOutsideItsSpriteIsRefused) {
    const CopyTwin sprite = PatternedCopyTwin(61, 37, 5150, SDL_PIXELFORMAT_ABGR8888);
    const int goodX[4] = {0, 12, 49, 61}, goodY[4] = {0, 10, 27, 37}, dx[4] = {0, 12, 138, 150}, dy[4] = {0, 10, 80, 90};
    const int pastX[4] = {0, 12, 49, 62}, backX[4] = {0, 30, 20, 61}, backDx[4] = {0, 80, 70, 150};
    struct Case {
        const char* name;
        const int *sx, *sy, *dx, *dy;
    };
    const Case cases[] = {{"past the sprite's width", pastX, goodY, dx, dy},
                          {"cuts out of order", backX, goodY, dx, dy},
                          {"edges out of order", goodX, goodY, backDx, dy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTwin target = PatternedCopyTwin(97, 83, 4242), before = PatternedCopyTwin(97, 83, 4242);
        EXPECT_FALSE(platform::BlendSlicedSurface(target.get(), 0, 0, sprite->pixels, sprite->pitch, 61, 37, c.sx, c.sy, c.dx,
                                                  c.dy, SDL_Rect{0, 0, 97, 83}, 255, 255, 255, 255));
        EXPECT_EQ(0, std::memcmp(target->pixels, before->pixels, static_cast<size_t>(83 * target->pitch)));
    }
}

} // namespace
