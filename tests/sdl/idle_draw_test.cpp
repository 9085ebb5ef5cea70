// A frame that looks like the last one is not drawn again; any change that shows is.
#include "sdl_support.h"

#include "platform/sdl/view.h"

#include <SDL2/SDL.h>

#include <functional>
#include <ostream>

using namespace sdl_test;
using engine::Vec2;

namespace {

struct Scene {
    Scene() {
        AddCamera(world);
        sprite = AddSprite(world, "red_square", {-3, 0});
        canvas = AddCanvas(world);
        image = AddImage(world, canvas, {300, 0}, {200, 100}, "white_square");
        button = image->gameObject().AddComponent<engine::Button>();
        auto* label = AddElement(world, canvas, {-300, -200}, {400, 80});
        text = label->AddComponent<engine::Text>();
        text->text = "Play";
        // A number caught mid-pop over the sprite, stretched: clipped, it would sample
        // differently, so a redraw that touches it must take it whole.
        auto* pop = AddElement(world, canvas, {-470, 0}, {300, 120});
        auto* number = pop->AddComponent<engine::Text>();
        number->text = "+37";
        number->fontSize = 80;
        number->outline = {0, 0, 0, 1};
        pop->transform().localScale = {1.3f, 1.3f, 1};
        // A translucent veil over the label and part of the button.
        AddImage(world, canvas, {100, -200}, {800, 300}, "")->color = {0, 0, 0, 0.4f};
        world.Frame(1.0f / 60);
    }
    engine::World world;
    engine::SpriteRenderer* sprite;
    engine::GameObject* canvas;
    engine::Image* image;
    engine::Button* button;
    engine::Text* text;
};

struct ChangeCase {
    const char* name;
    std::function<void(Scene&)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class IdleDraw : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(IdleDraw, AnyVisibleChangeDrawsAndAStillFrameDoesNot) {
    platform::OffscreenView view(640, 360, Fixtures());
    ASSERT_TRUE(view.ok()) << view.error();
    Scene s;
    platform::SdlRenderer& r = view.renderer();
    EXPECT_TRUE(r.DrawIfChanged(s.world)) << "the first frame always draws";
    EXPECT_FALSE(r.DrawIfChanged(s.world));
    EXPECT_FALSE(r.DrawIfChanged(s.world));
    GetParam().change(s);
    EXPECT_TRUE(r.DrawIfChanged(s.world));
    EXPECT_FALSE(r.DrawIfChanged(s.world)) << "and still again once it has drawn";
    EXPECT_TRUE(r.DrawIfChanged(s.world, true)) << "forced";
}

int PixelsApart(const platform::OffscreenView& a, const platform::OffscreenView& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.Pixel(x, y) == b.Pixel(x, y) ? 0 : 1;
    return n;
}

TEST_P(IdleDraw, ARedrawOfWhatChangedShowsWhatAWholeFrameShows) {
    platform::OffscreenView view(640, 360, Fixtures()), whole(640, 360, Fixtures());
    ASSERT_TRUE(view.ok() && whole.ok());
    Scene s;
    platform::SdlRenderer& r = view.renderer();
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    EXPECT_FALSE(r.DrawIfChanged(s.world));
    whole.Draw(s.world);
    GetParam().change(s);
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    SDL_RenderFlush(r.sdl());
    whole.Draw(s.world);
    SDL_RenderFlush(whole.renderer().sdl());
    EXPECT_EQ(PixelsApart(view, whole), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleDraw, ::testing::Values(
    ChangeCase{"SpriteMoves", [](Scene& s) { s.sprite->transform().localPosition.x += 0.05f; }},
    ChangeCase{"SpriteTurns", [](Scene& s) { s.sprite->transform().localRotation = 10; }},
    ChangeCase{"SpriteTint", [](Scene& s) { s.sprite->color.g = 0.5f; }},
    ChangeCase{"SpriteAlphaOnly", [](Scene& s) { s.sprite->color.a = 0.99f; }},
    ChangeCase{"SpriteSwapsArt", [](Scene& s) { s.sprite->sprite = "blue_square"; }},
    ChangeCase{"SpriteFlips", [](Scene& s) { s.sprite->flipX = true; }},
    ChangeCase{"SpriteHidden", [](Scene& s) { s.sprite->gameObject().SetActive(false); }},
    ChangeCase{"ButtonPressed", [](Scene& s) { s.button->pressed = true; }},
    ChangeCase{"ImageFill", [](Scene& s) {
        s.image->type = engine::Image::Type::Filled;
        s.image->fillAmount = 0.5f;
    }},
    ChangeCase{"TextChanges", [](Scene& s) { s.text->text = "Pause"; }},
    ChangeCase{"TextColour", [](Scene& s) { s.text->color = {1, 1, 0, 1}; }},
    ChangeCase{"CanvasHidden", [](Scene& s) { s.canvas->SetActive(false); }},
    ChangeCase{"CameraBackground", [](Scene& s) { s.world.mainCamera()->background.r = 0.25f; }},
    ChangeCase{"CameraMoves", [](Scene& s) { s.world.mainCamera()->transform().localPosition.y = 0.5f; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(IdleDraw, TheFrameDrawnAfterAChangeShowsIt) {
    platform::OffscreenView view(640, 360, Fixtures());
    Scene s;
    platform::SdlRenderer& r = view.renderer();
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    platform::ViewMapping m(platform::LetterboxView(640, 360), {}, 5);
    const Vec2 here = m.WorldToPixel({-3, 0}), there = m.WorldToPixel({-3, 3});
    SDL_RenderFlush(r.sdl());
    EXPECT_TRUE(Near(view.Pixel(int(here.x), int(here.y)), kRed));
    s.sprite->transform().localPosition.y = 3;
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    SDL_RenderFlush(r.sdl());
    EXPECT_TRUE(Near(view.Pixel(int(there.x), int(there.y)), kRed));
    EXPECT_FALSE(Near(view.Pixel(int(here.x), int(here.y)), kRed));
}

}  // namespace

namespace {

TEST(IdleDraw, ASmallChangeRedrawsOnlyAroundIt) {
    platform::OffscreenView view(640, 360, Fixtures());
    Scene s;
    platform::SdlRenderer& r = view.renderer();
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    SDL_Rect dirty{};
    EXPECT_FALSE(r.partial(&dirty)) << "the first frame is whole";
    s.button->pressed = true;
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    ASSERT_TRUE(r.partial(&dirty));
    // The button's image: 200 x 100 canvas units at (300, 0), a third of a pixel each.
    platform::ViewMapping m(platform::LetterboxView(640, 360), {}, 5);
    const Vec2 c = m.CanvasToPixel({300, 0});
    EXPECT_LE(dirty.x, int(c.x) - 33);
    EXPECT_GE(dirty.x + dirty.w, int(c.x) + 33);
    EXPECT_LE(dirty.w * dirty.h, 80 * 45) << dirty.w << " x " << dirty.h;
    // Moved across the stretched number, the sprite takes all of the number into the redraw.
    s.sprite->transform().localPosition.x -= 0.5f;
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    ASSERT_TRUE(r.partial(&dirty));
    const Vec2 left = m.WorldToPixel({-4, 0});  // the sprite's left edge, a unit wide
    EXPECT_LE(dirty.x, int(left.x) - 15) << "the number's left part, away from the sprite";
    EXPECT_TRUE(r.DrawIfChanged(s.world, true));
    EXPECT_FALSE(r.partial(nullptr)) << "a forced frame is whole";
}

// A steady translucent panel over a moving sprite: the redraw around the sprite draws the
// panel's part inside it only, as a whole frame shows it, and nothing of it outside.
TEST(IdleDraw, ARedrawUnderASteadyPanelShowsWhatAWholeFrameShows) {
    platform::OffscreenView view(640, 360, Fixtures()), whole(640, 360, Fixtures());
    ASSERT_TRUE(view.ok() && whole.ok());
    engine::World w;
    AddCamera(w);
    engine::SpriteRenderer* sprite = AddSprite(w, "red_square", {-1, 0});
    engine::Image* panel = AddImage(w, AddCanvas(w), {10.3f, -20.6f}, {1300.7f, 700.2f}, "frame");
    panel->type = engine::Image::Type::Sliced;
    panel->sliceBorder = 40;
    panel->color = {1, 0.8f, 0.7f, 0.75f};
    platform::SdlRenderer& r = view.renderer();
    // The panel's size steady for a few frames, the sprite moving under it.
    for (int f = 0; f < 5; ++f) {
        sprite->transform().localPosition.x += 0.1f;
        ASSERT_TRUE(r.DrawIfChanged(w));
        whole.Draw(w);
    }
    sprite->transform().localPosition.x += 0.1f;
    ASSERT_TRUE(r.DrawIfChanged(w));
    SDL_Rect dirty{};
    ASSERT_TRUE(r.partial(&dirty)) << "only around the sprite";
    EXPECT_LT(dirty.w * dirty.h, 640 * 360 / 4);
    whole.Draw(w);
    SDL_RenderFlush(r.sdl());
    SDL_RenderFlush(whole.renderer().sdl());
    EXPECT_EQ(PixelsApart(view, whole), 0);
    // Still, then faded a little: that shows.
    EXPECT_FALSE(r.DrawIfChanged(w));
    panel->color.a = 0.7f;
    EXPECT_TRUE(r.DrawIfChanged(w)) << "the panel faded";
    whole.Draw(w);
    SDL_RenderFlush(r.sdl());
    SDL_RenderFlush(whole.renderer().sdl());
    EXPECT_EQ(PixelsApart(view, whole), 0);
}

TEST(IdleDraw, WhatAnOpaquePanelHidesIsNotDrawnAndItsChangesDrawNothing) {
    platform::OffscreenView view(640, 360, Fixtures());
    Scene s;
    // Over the whole view, as the title's backdrop is: opaque white, then purple on it.
    engine::GameObject* top = AddCanvas(s.world, 5);
    AddImage(s.world, top, {0, 0}, {1920, 1080}, "")->color = {1, 1, 1, 1};
    AddImage(s.world, top, {0, 0}, {1920, 1080}, "")->color = {0.42f, 0.25f, 0.62f, 0.92f};
    platform::SdlRenderer& r = view.renderer();
    ASSERT_TRUE(r.DrawIfChanged(s.world));
    s.sprite->transform().localPosition.x += 1;
    s.sprite->transform().localRotation = 30;
    s.text->text = "Pause";
    EXPECT_FALSE(r.DrawIfChanged(s.world)) << "nothing under the panel shows";
    SDL_RenderFlush(r.sdl());
    platform::ViewMapping m(platform::LetterboxView(640, 360), {}, 5);
    const Vec2 p = m.WorldToPixel({-2, 0});
    // White under 92 % purple: (0.42 * 0.92 + 0.08) * 255 and so on.
    EXPECT_TRUE(NearTol(view.Pixel(int(p.x), int(p.y)), platform::Rgba{119, 79, 166, 255}, 3)) << "the panel's colour";
}

}  // namespace

namespace {

// A panel over the whole view and a line of text on it, as a title or a tutorial step has.
engine::Text* PanelWithLine(engine::World& w, engine::Color backdrop, Vec2 at, Vec2 size, const char* words,
                            float fontSize) {
    AddCamera(w);
    engine::GameObject* canvas = AddCanvas(w);
    AddImage(w, canvas, {0, 0}, {1920, 1080}, "")->color = backdrop;
    auto* line = AddElement(w, canvas, at, size)->AddComponent<engine::Text>();
    line->text = words;
    line->fontSize = fontSize;
    return line;
}

// What the renderer drew, against a whole frame of the same world drawn by `whole`.
int ApartFromAWholeFrame(platform::OffscreenView& view, platform::OffscreenView& whole, const engine::World& w) {
    whole.Draw(w);
    SDL_RenderFlush(view.renderer().sdl());
    SDL_RenderFlush(whole.renderer().sdl());
    return PixelsApart(view, whole);
}

// The title's line breathing: a step of its alpha now and then, the frames between undrawn
// since nothing changed. Every step shows on the frame it is made, as a whole frame would
// show it, and the line's layers are blended straight from their pixels rather than through
// SDL's per-pixel blitter.
TEST(IdleDraw, ALineBreathingBetweenUndrawnFramesDrawsEachStepAsAWholeFrame) {
    platform::OffscreenView view(640, 360, Fixtures()), whole(640, 360, Fixtures());
    ASSERT_TRUE(view.ok() && whole.ok());
    engine::World w;
    engine::Text* line = PanelWithLine(w, {0.47f, 0.31f, 0.65f, 1}, {0, -380}, {1900, 120},
                                       "Tap or press Space to continue", 90);
    line->color = {0.9f, 0.85f, 0.8f, 1};
    line->outline = {0.2f, 0.1f, 0.2f, 1};
    w.Frame(1.0f / 60);
    platform::SdlRenderer& r = view.renderer();
    ASSERT_TRUE(r.DrawIfChanged(w));
    const uint64_t straightBefore = r.blendedStraight();
    for (float a : {0.97f, 0.9f, 0.8f, 0.66f, 0.55f, 0.6f, 0.75f}) {
        for (int undrawn = 0; undrawn < 2; ++undrawn) EXPECT_FALSE(r.DrawIfChanged(w)) << a;
        line->color.a = a;
        ASSERT_TRUE(r.DrawIfChanged(w)) << "the step at " << a << " shows at once";
        EXPECT_TRUE(r.partial(nullptr)) << "only the line";
        EXPECT_EQ(ApartFromAWholeFrame(view, whole, w), 0) << a;
    }
    // Both layers of every step but the first (whose layers were not yet known to come again).
    EXPECT_GE(r.blendedStraight() - straightBefore, 2u * 6);
}

// A large picture turning on a panel (a tutorial's picture tilting), a line of text drawn
// just before it: each new angle redraws around the picture, as a whole frame shows it.
TEST(IdleDraw, ALargePictureTurningRedrawsWhereItIs) {
    platform::OffscreenView view(640, 360, Fixtures()), whole(640, 360, Fixtures());
    ASSERT_TRUE(view.ok() && whole.ok());
    engine::World w;
    PanelWithLine(w, {0.3f, 0.25f, 0.4f, 1}, {300, 300}, {900, 120}, "Spend your gold", 60);
    engine::Image* picture = AddImage(w, w.Find("Canvas"), {-400, 0}, {600, 600}, "red_square");
    w.Frame(1.0f / 60);
    platform::SdlRenderer& r = view.renderer();
    platform::ViewMapping m(platform::LetterboxView(640, 360), {}, 5);
    const Vec2 c = m.CanvasToPixel({-400, 0});
    ASSERT_TRUE(r.DrawIfChanged(w));
    for (float degrees : {4.0f, 6.0f, 8.0f, 6.0f, 3.0f}) {
        picture->transform().localRotation = degrees;
        ASSERT_TRUE(r.DrawIfChanged(w)) << degrees;
        SDL_Rect dirty{};
        EXPECT_TRUE(r.partial(&dirty)) << "only around the picture, at " << degrees;
        EXPECT_LE(dirty.x, int(c.x) - 100);
        EXPECT_GE(dirty.x + dirty.w, int(c.x) + 100);
        EXPECT_LE(dirty.x + dirty.w, 640 / 2) << "the text, far to the right, is not redrawn";
        EXPECT_EQ(ApartFromAWholeFrame(view, whole, w), 0) << degrees;
        EXPECT_FALSE(r.DrawIfChanged(w)) << "still at " << degrees;
    }
}

}  // namespace
