// What stays the same from one frame to the next is put together once (a stretched or tinted
// image, an outlined or tinted text, a panel's pieces) and then copied whole: the picture on
// screen must not change when that happens.
#include "sdl_support.h"

#include <SDL.h>

#include <vector>

using namespace sdl_test;

namespace {

std::vector<platform::Rgba> EveryPixel(const platform::OffscreenView& view) {
    std::vector<platform::Rgba> out;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) out.push_back(view.Pixel(x, y));
    return out;
}

TEST(PutTogether, StillImagesTextsAndPanelsDrawTheSameOnceTheyAreMadeWhole) {
    // 1280 x 720: two thirds of a pixel per canvas unit, so edges fall between pixels.
    platform::OffscreenView view(1280, 720, Fixtures());
    engine::World w;
    AddCamera(w, {}, 5, {0.2f, 0.4f, 0.6f, 1});
    AddSprite(w, "red_square", {-2, 1})->transform().localScale = {4, 4, 1};
    engine::GameObject* canvas = AddCanvas(w);
    // Stretched out of its proportions and tinted; tinted at its own size; translucent. One
    // sprite each, so that each is rasterised at its size in the first frame.
    AddImage(w, canvas, {-400.3f, 200.6f}, {333.4f, 121.7f}, "halves")->color = {1, 0.6f, 0.5f, 1};
    AddImage(w, canvas, {300, 250}, {150, 150}, "white_square")->color = {0.5f, 1, 0.8f, 1};
    AddImage(w, canvas, {0, 230}, {201.3f, 99.1f}, "blue_square")->color = {1, 1, 1, 0.6f};
    // A panel whose middle is opaque and one whose middle is not, both at full alpha.
    for (auto [sprite, x] : {std::pair{"frame", -450.0f}, std::pair{"veil", 150.0f}}) {
        engine::Image* panel = AddImage(w, canvas, {x, -200}, {500.7f, 280.3f}, sprite);
        panel->type = engine::Image::Type::Sliced;
        panel->sliceBorder = 24;
    }
    // Texts over the red square: outlined and tinted, tinted only.
    auto* title = AddElement(w, canvas, {-200, 60}, {900, 120})->AddComponent<engine::Text>();
    title->text = "Select one!";
    title->fontSize = 72;
    title->color = {1, 0.95f, 0.86f, 1};
    title->outline = {0.17f, 0.11f, 0.18f, 1};
    auto* line = AddElement(w, canvas, {-200, -40}, {900, 60})->AddComponent<engine::Text>();
    line->text = "Every hit hurts less";
    line->fontSize = 30;
    line->color = {0.17f, 0.11f, 0.18f, 1};

    view.Draw(w);  // each piece as it is
    Keep(view, "put_together_first");
    const std::vector<platform::Rgba> first = EveryPixel(view);
    for (int frame = 0; frame < 3; ++frame) view.Draw(w);  // made whole from the second frame
    Keep(view, "put_together_whole");
    const std::vector<platform::Rgba> whole = EveryPixel(view);
    // SDL's blend of an untinted copy rounds a little differently from its tinted one.
    int differ = 0, worst = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        differ += !NearTol(whole[i], first[i], 2);
        for (int d : {whole[i].r - first[i].r, whole[i].g - first[i].g, whole[i].b - first[i].b}) worst = std::max(worst, std::abs(d));
    }
    EXPECT_EQ(differ, 0) << "the worst channel is " << worst << " off";
}

// A panel's pieces put together would be the panel's size (a result card's 2.5 MiB): a panel
// that stays drawn at one size holds no such picture, for as long as it is drawn.
TEST(PutTogether, ASteadyPanelHoldsNoPictureOfItsSize) {
    platform::OffscreenView view(1280, 720, Fixtures());
    engine::World w;
    AddCamera(w, {}, 5, {0.2f, 0.4f, 0.6f, 1});
    engine::GameObject* canvas = AddCanvas(w);
    // About 1000 x 600 px at two thirds of a pixel per canvas unit, tinted and faded.
    engine::Image* panel = AddImage(w, canvas, {0, 0}, {1500, 900}, "frame");
    panel->type = engine::Image::Type::Sliced;
    panel->sliceBorder = 24;
    panel->color = {1, 0.9f, 0.8f, 0.9f};
    for (int f = 0; f < 3; ++f) view.Draw(w);
    EXPECT_EQ(view.renderer().footprint().composed, 0u);
    for (int f = 0; f < 120; ++f) view.Draw(w);
    EXPECT_EQ(view.renderer().footprint().composed, 0u);
    const std::vector<platform::Rgba> straight = EveryPixel(view);
    // A target that cannot be drawn into directly (SDL scales it) gets the picture, the same
    // pixels; once it can again, the picture goes.
    SDL_Renderer* sdl = view.renderer().sdl();
    ASSERT_EQ(SDL_RenderSetLogicalSize(sdl, 1280, 720), 0);
    for (int f = 0; f < 3; ++f) view.Draw(w);
    SDL_RenderFlush(sdl);
    EXPECT_GT(view.renderer().footprint().composed, size_t{2} << 20);
    EXPECT_TRUE(EveryPixel(view) == straight);
    ASSERT_EQ(SDL_RenderSetLogicalSize(sdl, 0, 0), 0);
    view.Draw(w);
    SDL_RenderFlush(sdl);
    EXPECT_EQ(view.renderer().footprint().composed, 0u);
    EXPECT_TRUE(EveryPixel(view) == straight);
}

} // namespace
