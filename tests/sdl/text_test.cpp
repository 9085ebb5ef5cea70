// Font chains: coverage of the four languages, runs by font, glyphs rather than boxes.
#include "sdl_support.h"

#include <ostream>

#include "platform/sdl/fonts.h"
#include "platform/sdl/text_render.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

namespace {

using engine::FontFace;

struct CoverCase { const char* name; FontFace face; const char* text; bool covered; const char* missing; };
// Test names read as the case, not its bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
class ChainCoverage : public ::testing::TestWithParam<CoverCase> {};

TEST_P(ChainCoverage, EveryCharacterHasAGlyphSomewhereInTheChain) {
    const CoverCase c = GetParam();
    std::string missing;
    EXPECT_EQ(platform::FontChainCovers(c.face, c.text, &missing), c.covered);
    EXPECT_EQ(missing, c.missing);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainCoverage, ::testing::Values(
    CoverCase{"english", FontFace::Default, "Best distance: 1,234 m\nGold x2", true, ""},
    CoverCase{"romanian", FontFace::Default, "Începe jocul, ți-ai depășit recordul! ȘȚăâî", true, ""},
    CoverCase{"korean", FontFace::Default, "게임 시작 · 최고 기록", true, ""},
    CoverCase{"chinese", FontFace::Chinese, "开始游戏，最佳距离：米", true, ""},
    CoverCase{"romanian_in_chinese_face", FontFace::Chinese, "ț ș", true, ""},
    CoverCase{"private_use", FontFace::Default, "a\uE000b", false, "\uE000"}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct RunCase { const char* name; FontFace face; const char* text; std::vector<std::pair<size_t, std::string>> runs; };
// Test names read as the case, not its bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, SplitByTheFirstFontWithTheGlyph) {
    const RunCase c = GetParam();
    auto& lib = platform::FontLibrary::Instance();
    ASSERT_GE(lib.Chain(c.face).size(), 2u) << "both fonts of the chain must be installed";
    std::vector<std::pair<size_t, std::string>> got;
    for (auto& r : lib.SplitRuns(c.face, platform::DecodeUtf8(c.text))) got.emplace_back(r.font, r.utf8);
    EXPECT_EQ(got, c.runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, Runs, ::testing::Values(
    RunCase{"latin_only", FontFace::Default, "Gold 12", {{0, "Gold 12"}}},
    RunCase{"latin_then_hangul", FontFace::Default, "Lv 3 레벨", {{0, "Lv 3 "}, {1, "레벨"}}},
    RunCase{"space_stays_in_hangul", FontFace::Default, "최고 기록", {{1, "최고 기록"}}},
    RunCase{"chinese_face_first", FontFace::Chinese, "金币 x5", {{0, "金币 x5"}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Ink pixels and a fingerprint of a rendered text.
struct Ink { int w = 0, count = 0; std::vector<uint8_t> alpha; };

Ink Render(FontFace face, const char* text) {
    platform::TextBitmap b = platform::RenderTextBitmap(face, 48, text, engine::TextAlign::Left);
    Ink ink;
    if (!b.fill) return ink;
    SDL_Surface* s = b.fill.get();
    ink.w = s->w;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            auto a = static_cast<uint8_t>(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
            ink.alpha.push_back(a);
            ink.count += a > 128;
        }
    return ink;
}

struct GlyphCase { const char* name; FontFace face; const char* a; const char* b; };
// Test names read as the case, not its bytes.
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }
class RealGlyphs : public ::testing::TestWithParam<GlyphCase> {};

// A missing glyph is the same box whatever the character, so two different texts of the
// same length that render identically, or like the private-use boxes, are boxes.
TEST_P(RealGlyphs, RenderGlyphsNotBoxes) {
    const GlyphCase c = GetParam();
    Ink a = Render(c.face, c.a), b = Render(c.face, c.b), tofu = Render(c.face, "\uE000\uE001");
    ASSERT_GT(a.count, 0);
    EXPECT_NE(a.alpha, b.alpha);
    EXPECT_NE(a.alpha, tofu.alpha);
    // Two ideographs or syllables at 48 px per em: about two em wide.
    EXPECT_GE(a.w, 80);
    EXPECT_LE(a.w, 110);
}

INSTANTIATE_TEST_SUITE_P(Cases, RealGlyphs, ::testing::Values(
    GlyphCase{"korean", FontFace::Default, "시작", "기록"},
    GlyphCase{"chinese", FontFace::Chinese, "开始", "金币"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TextBitmap, LinesStackAndEmptyTextGivesNothing) {
    auto one = platform::RenderTextBitmap(FontFace::Default, 40, "Gold", engine::TextAlign::Center);
    auto two = platform::RenderTextBitmap(FontFace::Default, 40, "Gold\nGold", engine::TextAlign::Center);
    ASSERT_TRUE(one.fill && two.fill);
    EXPECT_EQ(one.fill->w, two.fill->w);
    EXPECT_GT(two.fill->h, one.fill->h * 3 / 2);
    EXPECT_FALSE(platform::RenderTextBitmap(FontFace::Default, 40, "", engine::TextAlign::Left).fill);
    auto outlined = platform::RenderTextBitmap(FontFace::Default, 40, "Gold", engine::TextAlign::Left, 3);
    ASSERT_TRUE(outlined.outline);
    EXPECT_EQ(outlined.fill->w, one.fill->w + 6);
    EXPECT_EQ(outlined.outline->w, outlined.fill->w);
}

// The outline's growth, pixel for pixel against the plain definition: every pixel takes the
// largest coverage of the pixels within a disc of dx*dx + dy*dy <= r*r + r around it.
TEST(TextOutline, GrowsCoverageByExactlyTheDisc) {
    for (int r : {1, 2, 3, 11}) {
        SCOPED_TRACE(r);
        const int w = 37, h = 29;
        platform::SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(src);
        std::vector<Uint8> a(static_cast<size_t>(w * h), 0);
        // Sparse coverage of mixed strength, some of it on the edges, so reach and clipping both show.
        uint32_t seed = 12345u + static_cast<uint32_t>(r);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const bool on = (seed >> 24) < 12 || (x == 0 && y == h / 2) || (x == w - 1 && y == 3);
                a[static_cast<size_t>(y * w + x)] = on ? static_cast<Uint8>(1 + (seed >> 8) % 255) : 0;
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch)[x] =
                    (static_cast<Uint32>(a[static_cast<size_t>(y * w + x)]) << 24) | 0xffffffu;
            }
        platform::SurfacePtr grown = platform::GrowCoverage(src.get(), r);
        ASSERT_TRUE(grown);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint8 want = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (dx * dx + dy * dy > r * r + r || sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        want = std::max(want, a[static_cast<size_t>(sy * w + sx)]);
                    }
                const Uint32 got = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(grown->pixels) + y * grown->pitch)[x];
                if (got != ((static_cast<Uint32>(want) << 24) | 0xffffffu)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Utf8, BadBytesReadAsReplacementCharacters) {
    EXPECT_EQ(platform::DecodeUtf8("a\xC3\xA9z"), U"a\u00E9z");
    EXPECT_EQ(platform::DecodeUtf8("\xFF" "a"), U"\uFFFDa");
    EXPECT_EQ(platform::DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");    // cut short
    EXPECT_EQ(platform::DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");    // overlong '/'
    EXPECT_EQ(platform::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
    std::string back;
    for (char32_t c : std::u32string(U"ț한🙂")) platform::AppendUtf8(back, c);
    EXPECT_EQ(back, "ț한🙂");
}

} // namespace
