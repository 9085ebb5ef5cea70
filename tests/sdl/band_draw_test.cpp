// A frame's straight-to-pixels calls drawn in bands of rows, on several threads, give the
// very pixels of the calls drawn one after another on one thread.
#include "sdl_support.h"

#include "platform/sdl/band_draw.h"
#include "platform/sdl/view.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace sdl_test;
using platform::BandCall;
using platform::BlendRows;

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// Every byte random, alpha 0 and 255 among them.
Surface Noise(int w, int h, uint32_t seed, Uint32 format) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = x % 7 == 0 ? seed | 0xff000000u : x % 11 == 0 ? seed & 0x00ffffffu : seed;
        }
    }
    return s;
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b, int* firstRow = nullptr) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch, static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0) {
            if (firstRow) *firstRow = y;
            return false;
        }
    return true;
}

constexpr int kW = 150, kH = 121;

// One call of each kind, onto a target of kW x kH, reading `abgr` (a sprite's order) or
// `argb` (a turn's, a text's).
std::vector<BandCall> EveryKind(SDL_Surface* target, const SDL_Surface* abgr, const SDL_Surface* argb) {
    auto with = [&](BandCall::Kind kind, const SDL_Surface* src) {
        BandCall c;
        c.kind = kind;
        c.target = target;
        if (src) {
            c.src = *src;
            c.srcFormat = src->format->format;
        }
        c.clip = SDL_Rect{3, 2, kW - 9, kH - 5};
        return c;
    };
    std::vector<BandCall> calls;
    BandCall c = with(BandCall::Kind::Plain, abgr);  // a sprite, across the clip's top
    c.x = 10, c.y = -7, c.from = SDL_Rect{2, 1, 55, 36};
    calls.push_back(c);
    c.blended = false, c.x = 70, c.y = 50;  // the floor: opaque
    calls.push_back(c);
    c = with(BandCall::Kind::Plain, argb);  // a turn
    c.x = 40, c.y = 30, c.from = SDL_Rect{0, 0, 61, 37};
    calls.push_back(c);
    c = with(BandCall::Kind::Copy, argb);  // a glyph tinted and faded
    c.x = 20, c.y = 60, c.from = SDL_Rect{0, 0, 61, 37}, c.mod[0] = 200, c.mod[1] = 90, c.mod[3] = 170;
    calls.push_back(c);
    c = with(BandCall::Kind::Stretch, abgr);  // a stand-in twice as tall: each source row on two
    c.to = SDL_Rect{5, 9, 83, 74}, c.from = SDL_Rect{0, 0, 61, 37}, c.mod[3] = 210;
    calls.push_back(c);
    c.to = SDL_Rect{90, 20, 50, 97}, c.from = SDL_Rect{3, 2, 40, 33}, c.mod[3] = 255, c.blended = false;  // odd steps, opaque
    calls.push_back(c);
    c.to = SDL_Rect{60, 4, 70, 13}, c.blended = true, c.mod[1] = 120;  // shrunk: rows skipped
    calls.push_back(c);
    c = with(BandCall::Kind::Sliced, abgr);  // a panel: corners grown, middle stretched
    c.x = 12, c.y = 15;
    const int sx[4] = {0, 12, 49, 61}, sy[4] = {0, 10, 27, 37}, dx[4] = {0, 15, 100, 118}, dy[4] = {0, 13, 81, 95};
    std::memcpy(c.sx, sx, sizeof sx), std::memcpy(c.sy, sy, sizeof sy), std::memcpy(c.dx, dx, sizeof dx),
        std::memcpy(c.dy, dy, sizeof dy);
    calls.push_back(c);
    c.mod[0] = 140, c.mod[3] = 150, c.x = 50, c.y = 40;  // tinted
    calls.push_back(c);
    c = with(BandCall::Kind::Fill, nullptr);  // a dim over most of it
    c.to = SDL_Rect{-4, 20, 140, 90}, c.mod[0] = 20, c.mod[1] = 30, c.mod[2] = 90, c.mod[3] = 100;
    calls.push_back(c);
    return calls;
}

struct CutCase {
    const char* name;
    std::vector<int> cuts;  // rows where a band ends and the next begins
    Uint32 format;          // the target's
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutToBands : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutToBands, EachCallDrawsTheRowsOfItsBandAsUncut) {
    const CutCase& c = GetParam();
    const Surface abgr = Noise(61, 37, 7, SDL_PIXELFORMAT_ABGR8888), argb = Noise(61, 37, 8, SDL_PIXELFORMAT_ARGB8888);
    const Surface whole = Noise(kW, kH, 42, c.format), cut = Noise(kW, kH, 42, c.format);
    const std::vector<BandCall> calls = EveryKind(whole.get(), abgr.get(), argb.get());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(calls[i].Draw(BlendRows{}));
        BandCall same = calls[i];
        same.target = cut.get();
        // The bands in any order: none depends on another having been drawn.
        std::vector<int> edges = c.cuts;
        edges.insert(edges.begin(), -1000);
        edges.push_back(1000);
        for (size_t b = edges.size() - 1; b > 0; --b) ASSERT_TRUE(same.Draw(BlendRows{edges[b - 1], edges[b]}));
        int row = -1;
        EXPECT_TRUE(SamePixels(whole.get(), cut.get(), &row)) << "first row apart " << row;
    }
}

std::vector<int> Every(int step) {
    std::vector<int> v;
    for (int y = -3; y <= kH + 3; y += step) v.push_back(y);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutToBands, ::testing::Values(
    CutCase{"rows of one", Every(1), SDL_PIXELFORMAT_ARGB8888},
    // A stand-in's source row covers target rows 9-10, 11-12, ...: cut inside each step.
    CutCase{"inside every stretched step", {10, 12, 13, 24, 52}, SDL_PIXELFORMAT_ARGB8888},
    CutCase{"uneven, past the edges too", {-5, 0, 1, 30, 31, 77, 120, 121, 140}, SDL_PIXELFORMAT_ARGB8888},
    CutCase{"a window's framebuffer, rows of three", Every(3), SDL_PIXELFORMAT_RGB888}));

TEST(BandDrawer, ACallThatCannotBeDrawnStraightIsNotKept) {
    const Surface target = Noise(kW, kH, 1, SDL_PIXELFORMAT_ARGB8888), before = Noise(kW, kH, 1, SDL_PIXELFORMAT_ARGB8888);
    const Surface abgr = Noise(61, 37, 7, SDL_PIXELFORMAT_ABGR8888);
    platform::BandDrawer bands(4, 0);
    BandCall stretch = EveryKind(target.get(), abgr.get(), abgr.get())[4];
    stretch.to.x = -10;  // across the clip: SDL cuts it with its own rounding
    EXPECT_FALSE(bands.Keep(stretch));
    BandCall rgb = EveryKind(target.get(), abgr.get(), abgr.get())[0];
    rgb.srcFormat = SDL_PIXELFORMAT_RGB24;
    EXPECT_FALSE(bands.Keep(rgb));
    EXPECT_TRUE(bands.empty());
    bands.Draw();
    EXPECT_TRUE(SamePixels(target.get(), before.get()));
}

// Two views of one world, the frame drawn by one thread and in bands by four (every run of
// calls shared, however small).
struct Twins {
    Twins() : one(1280, 720, Fixtures()), four(1280, 720, Fixtures()) {
        one.renderer().SetDrawingBands(1);
        four.renderer().SetDrawingBands(4, 0);
    }
    int Apart() const {
        int n = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) n += one.Pixel(x, y) == four.Pixel(x, y) ? 0 : 1;
        return n;
    }
    platform::OffscreenView one, four;
};

TEST(BandDrawer, AFrameDrawnInBandsIsTheFrameDrawnByOneThread) {
    Twins t;
    ASSERT_TRUE(t.one.ok() && t.four.ok());
    engine::World w;
    AddCamera(w);
    AddSprite(w, "halves", {-4, 1})->transform().localRotation = 33;       // turned
    engine::SpriteRenderer* growing = AddSprite(w, "frame", {2, -1}, 1);    // a stand-in stretched
    AddSprite(w, "red_square", {0, 0}, 2)->color = {1, 1, 1, 0.5f};          // faded
    engine::GameObject* canvas = AddCanvas(w);
    engine::Image* panel = AddImage(w, canvas, {-200, 150}, {700, 330}, "frame");
    panel->type = engine::Image::Type::Sliced;
    panel->sliceBorder = 24;
    panel->color = {1, 0.7f, 0.6f, 0.9f};
    AddImage(w, canvas, {300, -100}, {600, 500}, "")->color = {0, 0, 0, 0.4f};  // a dim
    engine::Image* burst = AddImage(w, canvas, {500, 200}, {420, 420}, "halves");  // a large picture turned
    auto* counter = AddElement(w, canvas, {-600, -400}, {400, 90})->AddComponent<engine::Text>();
    counter->text = "1234";
    counter->fontSize = 60;
    counter->color = {1, 0.9f, 0.2f, 1};
    counter->outline = {0, 0, 0, 1};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        growing->transform().localScale = {1.0f + 0.15f * static_cast<float>(frame), 1.2f, 1};
        burst->transform().localRotation = 10.0f * static_cast<float>(frame);
        w.Frame(1.0f / 60);
        t.one.Draw(w);
        t.four.Draw(w);
        EXPECT_EQ(t.Apart(), 0);
    }
    EXPECT_GT(t.four.renderer().bandCounts().shared, 0u);
    EXPECT_EQ(t.one.renderer().bandCounts().shared, 0u);
    // Then only the counter changes: a redraw of its rectangle, over the frame before.
    int partial = 0;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        if (frame >= 3) counter->text = std::to_string(2000 + frame * 37);
        w.Frame(1.0f / 60);
        const bool drew = t.one.renderer().DrawIfChanged(w);
        ASSERT_EQ(t.four.renderer().DrawIfChanged(w), drew);
        SDL_Rect a{}, b{};
        const bool cut = t.one.renderer().partial(&a);
        ASSERT_EQ(t.four.renderer().partial(&b), cut);
        if (cut) {
            EXPECT_TRUE(SDL_RectEquals(&a, &b));
        }
        partial += cut ? 1 : 0;
        EXPECT_EQ(t.Apart(), 0);
    }
    EXPECT_GT(partial, 0);
}

TEST(BandDrawer, ATurnSlotReusedInTheFrameIsDrawnFromBeforeItIsTurnedAgain) {
    // Three large pictures turned three ways in one frame: two slots, so the third turns into
    // one that a call kept earlier in the frame still reads.
    Twins t;
    ASSERT_TRUE(t.one.ok() && t.four.ok());
    engine::World w;
    AddCamera(w);
    engine::GameObject* canvas = AddCanvas(w);
    const char* sprites[3] = {"halves", "frame", "blue_square"};
    engine::Image* images[3];
    for (int i = 0; i < 3; ++i)
        images[i] = AddImage(w, canvas, {-500.0f + 500.0f * static_cast<float>(i), 0}, {450, 450}, sprites[i]);
    // The second frame turns them anew from pixels already at hand.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        for (int i = 0; i < 3; ++i) images[i]->transform().localRotation = 20.0f + 25.0f * static_cast<float>(i + frame);
        w.Frame(1.0f / 60);
        t.one.Draw(w);
        t.four.Draw(w);
        EXPECT_EQ(t.Apart(), 0);
    }
    Keep(t.four, "bands_turn_slots");
    EXPECT_NE(t.one.Pixel(640, 360), kSky) << "the middle picture is drawn";
}

} // namespace
