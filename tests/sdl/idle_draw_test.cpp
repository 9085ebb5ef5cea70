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
    [](const auto& info) { return std::string(info.param.name); });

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
