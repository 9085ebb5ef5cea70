// Counters (numbers with a unit or sign) are drawn glyph by glyph from cached glyphs.
#include "sdl_support.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace sdl_test;

namespace {

struct Ink {
    int left = -1, right = -1;
    long total = 0;
};

// Columns where the frame differs from the sky, and how much in all.
Ink InkOf(const platform::OffscreenView& v) {
    Ink ink;
    for (int x = 0; x < v.width(); ++x)
        for (int y = 0; y < v.height(); ++y) {
            platform::Rgba p = v.Pixel(x, y);
            const int d = std::abs(p.r - kSky.r) + std::abs(p.g - kSky.g) + std::abs(p.b - kSky.b);
            if (d == 0) continue;
            if (ink.left < 0) ink.left = x;
            ink.right = x;
            ink.total += d;
        }
    return ink;
}

engine::Text* AddText(engine::World& w, const std::string& s, engine::TextAlign align, bool outline) {
    AddCamera(w);
    engine::GameObject* canvas = AddCanvas(w);
    auto* t = AddElement(w, canvas, {0, 0}, {1200, 300})->AddComponent<engine::Text>();
    t->text = s;
    t->fontSize = 120;
    t->align = align;
    t->color = {1, 1, 1, 1};
    if (outline) t->outline = {0, 0, 0, 1};
    return t;
}

Ink Drawn(const std::string& s, engine::TextAlign align, bool outline) {
    engine::World w;
    AddText(w, s, align, outline);
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    Keep(view, "counter_" + std::to_string(static_cast<int>(align)) + (outline ? "o_" : "_") + std::to_string(s.size()));
    return InkOf(view);
}

struct CounterCase {
    const char* name;
    engine::TextAlign align;
    bool outline;
};
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class CounterLooks : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterLooks, LikeTheSameTextLaidOutWhole) {
    // A trailing line break makes the text no counter, so it is laid out whole; its extra
    // empty line moves it up but not sideways.
    const CounterCase c = GetParam();
    const Ink glyphs = Drawn("1904/2750m", c.align, c.outline);
    const Ink whole = Drawn("1904/2750m\n", c.align, c.outline);
    ASSERT_GE(whole.left, 0);
    EXPECT_NEAR(glyphs.left, whole.left, 1);
    EXPECT_NEAR(glyphs.right, whole.right, 1);
    EXPECT_NEAR(static_cast<double>(glyphs.total), static_cast<double>(whole.total), 0.03 * static_cast<double>(whole.total));
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterLooks, ::testing::Values(
    CounterCase{"centred", engine::TextAlign::Center, false},
    CounterCase{"left", engine::TextAlign::Left, false},
    CounterCase{"right_outlined", engine::TextAlign::Right, true},
    CounterCase{"centred_outlined", engine::TextAlign::Center, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The frame's pixels, read through the renderer (its own target or the one set).
std::vector<Uint32> PixelsOf(SDL_Renderer* r, int w, int h) {
    std::vector<Uint32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0) << SDL_GetError();
    return px;
}

struct GlyphCase {
    const char* name;
    engine::Color fill, outline;
};
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class CounterPixels : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(CounterPixels, AtTheirOwnSizeGlyphsLookAsSdlBlendsThem) {
    // A counter's glyphs at their own size are blended straight into the target's pixels; set
    // a texture as the target and SDL draws every one of them itself. The two frames are the
    // same, pixel for pixel.
    const GlyphCase c = GetParam();
    engine::World w;
    engine::Text* t = AddText(w, "1904/2750m", engine::TextAlign::Center, c.outline.a > 0);
    t->color = c.fill;
    if (c.outline.a > 0) t->outline = c.outline;
    platform::OffscreenView direct(640, 360, Fixtures()), viaSdl(640, 360, Fixtures());
    direct.Draw(w);
    SDL_Renderer* r = viaSdl.renderer().sdl();
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 640, 360);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(r, target), 0) << SDL_GetError();
    viaSdl.Draw(w);
    const std::vector<Uint32> want = PixelsOf(r, 640, 360);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    const std::vector<Uint32> got = PixelsOf(direct.renderer().sdl(), 640, 360);
    ASSERT_NE(InkOf(direct).total, 0);
    size_t differ = 0, first = got.size();
    for (size_t i = 0; i < got.size(); ++i)
        if ((got[i] & 0xffffffu) != (want[i] & 0xffffffu)) {
            ++differ;
            first = std::min(first, i);
        }
    EXPECT_EQ(differ, 0u) << "first at x " << first % 640 << ", y " << first / 640;
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterPixels, ::testing::Values(
    GlyphCase{"white", {1, 1, 1, 1}, {}},
    GlyphCase{"tinted_faded", {0.9f, 0.6f, 0.2f, 0.7f}, {}},
    GlyphCase{"tinted_outlined_faded", {1.0f, 0.85f, 0.3f, 0.8f}, {0.1f, 0.05f, 0.3f, 0.9f}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(CounterText, ANumberChangingEveryFrameMakesNoNewTexture) {
    engine::World w;
    engine::Text* t = AddText(w, "7m", engine::TextAlign::Center, true);
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    const size_t made = view.renderer().cachedTexts();
    const Ink first = InkOf(view);
    for (int i = 0; i < 120; ++i) {
        t->text = std::to_string(i * 7919 % 100000) + "m";
        view.Draw(w);
        EXPECT_EQ(view.renderer().cachedTexts(), made) << t->text;
    }
    // And it does draw: a longer number takes more room than the first.
    t->text = "98765m";
    view.Draw(w);
    const Ink last = InkOf(view);
    EXPECT_GT(last.right - last.left, first.right - first.left + 100);
}

} // namespace
