// What the sprite cache holds between draws: small stand-ins from the start, and sizes
// given back once more is held than the screen needs.
#include "sdl_support.h"

#include <SDL.h>

#include <cstring>
#include <vector>

using namespace sdl_test;
using Fit = platform::SpriteCache::Fit;

namespace {

// A software texture's own pixels, row by row.
std::vector<uint8_t> PixelsOf(const platform::SpriteCache::Texture& t) {
    std::vector<uint8_t> out;
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t.texture, nullptr, &pixels, &pitch) != 0) return out;
    for (int y = 0; y < t.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch;
        out.insert(out.end(), row, row + static_cast<ptrdiff_t>(t.w) * 4);
    }
    SDL_UnlockTexture(t.texture);
    return out;
}

TEST(SpriteMemory, AtStartALargeSpriteHoldsA64PixelStandInAndItsFirstDrawAsksForItsSizes) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    // red_square is 100 px authored: 150 px at this scale, 50 px at the smaller one.
    cache.Preload(1.5f, Fit::Exact);
    EXPECT_FALSE(cache.Cached("red_square", 150)) << "the start-up size is not made at start";
    ASSERT_TRUE(cache.Cached("red_square", 64));
    EXPECT_LE(cache.footprint().upright, cache.library().size() * 64 * 64 * 4);

    cache.BeginFrame();
    const auto standIn = cache.Get("red_square", 120, Fit::Exact);
    EXPECT_NEAR(standIn.w, 64, 1);
    // Its first draw queues its size at once, and the start-up size for sizes that move.
    EXPECT_EQ(cache.backgroundPending(), 2u);
    cache.FinishBackground();
    cache.BeginFrame();
    EXPECT_NEAR(cache.Get("red_square", 120, Fit::Exact).w, 120, 1);
    EXPECT_TRUE(cache.Cached("red_square", 150));
    // A size that differs every frame after that draws from those and queues nothing.
    cache.BeginFrame();
    EXPECT_NEAR(cache.Get("red_square", 133, Fit::Exact).w, 150, 1);
    EXPECT_EQ(cache.backgroundPending(), 0u);

    // A sprite no larger than the stand-in at that scale has its own size from the start.
    platform::OffscreenView small(64, 64, Fixtures());
    small.renderer().sprites().Preload(0.5f, Fit::Exact);
    EXPECT_TRUE(small.renderer().sprites().Cached("red_square", 50));
}

TEST(SpriteMemory, OverTheBudgetTheLeastRecentlyDrawnGoOnceUndrawnForASecondAndComeBackTheSame) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.Preload(0.3f, Fit::Exact);  // stand-ins: 30 px, halves 60 px wide
    const size_t standIns = cache.footprint().upright;
    const size_t standInCount = cache.textureCount();
    // Room for two of the three sizes below (100 x 100, 100 x 100, 100 x 50).
    cache.SetUprightBudget(standIns + 80000);
    cache.BeginFrame();
    // Nothing of that size yet and no workers: each is made in this frame.
    ASSERT_NEAR(cache.Get("halves", 100, Fit::Exact).w, 60, 1);
    cache.BeginFrame();
    const auto halves = cache.Get("halves", 100, Fit::Exact);
    ASSERT_NEAR(halves.w, 100, 1);
    const std::vector<uint8_t> before = PixelsOf(halves);
    ASSERT_FALSE(before.empty());
    for (const char* name : {"red_square", "blue_square"}) {
        cache.Get(name, 100, Fit::Exact);
        cache.BeginFrame();
        ASSERT_NEAR(cache.Get(name, 100, Fit::Exact).w, 100, 1);
    }
    EXPECT_EQ(cache.textureCount(), standInCount + 3);
    // halves undrawn from here, red drawn a few frames more, blue every frame.
    for (int f = 1; f <= 60; ++f) {
        cache.BeginFrame();
        if (f <= 5) cache.Get("red_square", 100, Fit::Exact);
        cache.Get("blue_square", 100, Fit::Exact);
    }
    EXPECT_EQ(cache.textureCount(), standInCount + 3) << "undrawn for a second at most: kept";
    for (int f = 0; f < 30; ++f) {
        cache.BeginFrame();
        cache.Get("blue_square", 100, Fit::Exact);
    }
    EXPECT_EQ(cache.textureCount(), standInCount + 2) << "the least recently drawn went, and only as much as needed";
    EXPECT_LE(cache.footprint().upright, standIns + 80000);
    EXPECT_NEAR(cache.Get("red_square", 100, Fit::Exact).w, 100, 1);

    // Nothing drawn at all: every size but the stand-ins goes, which stay whatever the budget.
    cache.SetUprightBudget(0);
    for (int f = 0; f < 90; ++f) cache.BeginFrame();
    EXPECT_EQ(cache.textureCount(), standInCount);
    EXPECT_EQ(cache.footprint().upright, standIns);

    // Made again, the same pixels.
    cache.SetUprightBudget(platform::SpriteCache::kUprightBytes);
    cache.BeginFrame();
    cache.Get("halves", 100, Fit::Exact);
    cache.BeginFrame();
    const auto again = cache.Get("halves", 100, Fit::Exact);
    ASSERT_NEAR(again.w, 100, 1);
    EXPECT_EQ(PixelsOf(again), before);
}

TEST(SpriteMemory, OverTheBudgetAZoomsStepsGoAfterAThirdOfASecondAndAPanelsSizesAfterASecond) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.Preload(0.3f, Fit::Exact);
    const size_t standIns = cache.textureCount();
    cache.SetUprightBudget(0);
    // A zoom's step of red, made ahead; blue at a size of its own, as a panel's picture.
    cache.Ahead("red_square", 100);
    cache.Get("blue_square", 100, Fit::Exact);
    cache.FinishBackground();
    cache.BeginFrame();
    ASSERT_TRUE(cache.Cached("red_square", 100));
    ASSERT_NEAR(cache.Get("blue_square", 100, Fit::Exact).w, 100, 1);
    // Both last drawn in that frame; counted without drawing them again.
    for (int f = 1; f <= 20; ++f) cache.BeginFrame();
    EXPECT_EQ(cache.textureCount(), standIns + 2) << "a step undrawn for a third of a second stays";
    for (int f = 21; f <= 25; ++f) cache.BeginFrame();
    EXPECT_EQ(cache.textureCount(), standIns + 1) << "a step undrawn for longer goes";
    EXPECT_FALSE(cache.Cached("red_square", 100));
    for (int f = 26; f <= 60; ++f) cache.BeginFrame();
    EXPECT_EQ(cache.textureCount(), standIns + 1) << "a panel's size undrawn for a second stays";
    for (int f = 61; f <= 65; ++f) cache.BeginFrame();
    EXPECT_EQ(cache.textureCount(), standIns) << "and goes once undrawn for longer";
}

TEST(SpriteMemory, AZoomsStepsThatNoFrameAsksForAgainAreDroppedAndTheStepItIsAtIsMade) {
    // The workers lag behind a zoom: by the time they reach a step the camera has passed it,
    // or the zoom is over. Made anyway, each is a screen-sized texture held for nothing.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.Preload(0.3f, Fit::Exact);
    cache.BeginFrame();
    for (int side = 300; side < 330; ++side) cache.Ahead("red_square", side);
    // From here the camera is at the last step: the draw asks for it, and for nothing else.
    cache.BeginFrame();
    cache.Cached("red_square", 329);
    cache.BeginFrame();
    cache.Cached("red_square", 329);
    cache.FinishBackground();
    EXPECT_EQ(cache.backgroundPending(), 0u);
    // Only the oldest few can have come in while they were still asked for (the frame after
    // the ask); the newest passed steps were behind them in the queue.
    for (int side : {326, 327, 328}) EXPECT_FALSE(cache.Cached("red_square", side)) << side;
    EXPECT_NEAR(cache.Cached("red_square", 329).w, 329, 1);

    // A step asked for again in every frame is made, however long the workers take.
    cache.BeginFrame();
    for (int side : {200, 201}) cache.Ahead("blue_square", side);
    for (int f = 0; f < 3; ++f) {
        cache.BeginFrame();
        for (int side : {200, 201}) cache.Ahead("blue_square", side);
    }
    cache.FinishBackground();
    EXPECT_TRUE(cache.Cached("blue_square", 200));
    EXPECT_TRUE(cache.Cached("blue_square", 201));
}

TEST(SpriteMemory, AZoomsStepGoesOnceTheCameraDrawsTheNextAndOneMadeAheadOnceNoFrameAsksForIt) {
    // Each step of a floor is megabytes: held while the camera is past it, or while the zoom
    // has stopped short of it, it is the zoom's peak for nothing. The budget is not what lets
    // them go here: it is far from spent.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.Preload(0.3f, Fit::Exact);
    cache.BeginFrame();
    for (int side : {100, 104, 108}) cache.Ahead("red_square", side);
    cache.FinishBackground();
    const size_t three = cache.textureCount();
    // The camera on 100, then on 104, the steps after it asked for ahead in every frame.
    auto frame = [&](int at, std::vector<int> ahead) {
        cache.BeginFrame();
        const bool drawn = static_cast<bool>(cache.Cached("red_square", at));
        for (int side : ahead) cache.Ahead("red_square", side);
        return drawn;
    };
    ASSERT_TRUE(frame(100, {104, 108}));
    ASSERT_TRUE(frame(104, {108}));
    EXPECT_EQ(cache.textureCount(), three) << "the step drawn in the frame before stays one frame more";
    ASSERT_TRUE(frame(104, {108}));
    EXPECT_EQ(cache.textureCount(), three - 1);
    EXPECT_FALSE(cache.Cached("red_square", 100)) << "passed";

    // A frame that does not draw the sprite (off screen) passes nothing.
    cache.BeginFrame();
    cache.Ahead("red_square", 108);
    ASSERT_TRUE(frame(104, {108}));
    EXPECT_EQ(cache.textureCount(), three - 1);

    // The zoom stops on 104: 108, made and never drawn, goes once a frame has not asked for
    // it; 104 stays while it is drawn.
    ASSERT_TRUE(frame(104, {}));
    EXPECT_EQ(cache.textureCount(), three - 1) << "asked for in the frame before";
    ASSERT_TRUE(frame(104, {}));
    EXPECT_EQ(cache.textureCount(), three - 2);
    for (int f = 0; f < 10; ++f) ASSERT_TRUE(frame(104, {}));
    EXPECT_TRUE(cache.Cached("red_square", 104));

    // Two sprites of one picture at two sizes each draw from their own steps: both stay.
    cache.BeginFrame();
    for (int side : {60, 120}) cache.Ahead("blue_square", side);
    cache.FinishBackground();
    for (int f = 0; f < 5; ++f) {
        cache.BeginFrame();
        ASSERT_TRUE(cache.Cached("blue_square", 60));
        ASSERT_TRUE(cache.Cached("blue_square", 120));
    }
}

TEST(SpriteMemory, ALargeSizeIsRasterisedIntoItsTextureWithTheSamePixelsAsACopy) {
    // Made apart and copied, a floor's size is held twice while its texture is made.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    // halves: 1100 x 550 and 1000 x 500 in place (a frame apart: each frame makes so many
    // new pixels); 300 x 150 copied; empty shows nothing. Asked for in every frame, as a zoom
    // asks for its steps.
    const std::vector<std::vector<std::pair<const char*, int>>> frames = {
        {{"halves", 1100}},
        {{"halves", 1100}, {"halves", 1000}, {"halves", 300}},
        {{"halves", 1100}, {"halves", 1000}, {"halves", 300}, {"empty", 1000}},
        {{"halves", 1100}, {"halves", 1000}, {"halves", 300}, {"empty", 1000}},
    };
    for (const auto& asks : frames) {
        cache.BeginFrame();
        for (const auto& [name, side] : asks) cache.Ahead(name, side);
    }
    cache.FinishBackground();
    EXPECT_EQ(cache.madeInPlace(), 2u);
    EXPECT_FALSE(cache.Cached("empty", 1000));

    platform::OffscreenView apart(64, 64, Fixtures());
    platform::SpriteCache& copied = apart.renderer().sprites();
    for (int side : {1100, 1000, 300}) {
        const auto made = cache.Cached("halves", side);
        ASSERT_TRUE(made) << side;
        EXPECT_EQ(made.w, side);
        EXPECT_EQ(made.h, side / 2);
        copied.BeginFrame();
        copied.Get("halves", static_cast<float>(side), Fit::Exact);
        copied.BeginFrame();
        const auto reference = copied.Get("halves", static_cast<float>(side), Fit::Exact);
        ASSERT_EQ(reference.w, side);
        EXPECT_EQ(PixelsOf(made), PixelsOf(reference)) << side;
        EXPECT_TRUE(made.opaque) << side << ": opaque inside, as found for a copy";
    }
    EXPECT_EQ(copied.madeInPlace(), 0u) << "without workers every size is copied";
    EXPECT_EQ(cache.footprint().making, 0u);
}

TEST(SpriteMemory, AZoomsNextLargeStepIsMadeOnlyOnceTheStepItLeavesHasGone) {
    // A floor held at the step the camera left, the two it draws next and the one after them
    // being made is a zoom's peak; the one it left goes first.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    const size_t step = 1000 * 500 * 4;
    cache.BeginFrame();
    for (int side : {1000, 1010}) cache.Ahead("halves", side);
    cache.BeginFrame();
    for (int side : {1000, 1010}) cache.Ahead("halves", side);
    cache.FinishBackground();
    cache.BeginFrame();
    ASSERT_TRUE(cache.Cached("halves", 1000));
    cache.Ahead("halves", 1010);
    // The camera moves on to 1010 and asks for 1020 ahead.
    cache.BeginFrame();
    ASSERT_TRUE(cache.Cached("halves", 1010));
    cache.Ahead("halves", 1020);
    EXPECT_EQ(cache.footprint().making, 0u) << "nothing made while 1000 is still held";
    const size_t held = cache.footprint().upright;
    cache.BeginFrame();
    EXPECT_LT(cache.footprint().upright, held - step / 2) << "1000 went";
    EXPECT_GT(cache.footprint().making, step) << "then 1020's texture was made, for the workers to fill";
    cache.Cached("halves", 1010);
    cache.Ahead("halves", 1020);
    cache.FinishBackground();
    EXPECT_EQ(cache.footprint().making, 0u);
    EXPECT_EQ(cache.madeInPlace(), 3u);
}

TEST(SpriteMemory, TurnsGoWhenTheSceneIsBuiltAgainAndComeBackTheSame) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.BeginFrame();
    ASSERT_EQ(cache.Get("red_square", 24, Fit::Exact).w, 24);
    const auto turned = cache.GetTurned("red_square", 24, 30, false, false);
    ASSERT_TRUE(turned);
    const std::vector<uint8_t> before = PixelsOf(turned);
    ASSERT_TRUE(cache.GetTurned("red_square", 24, 90, true, false));
    ASSERT_GT(cache.footprint().turned, 0u);
    ASSERT_GT(cache.footprint().turnSources, 0u);

    cache.SetScene(0);
    EXPECT_GT(cache.footprint().turned, 0u) << "the same scene keeps them";
    const uint64_t frees = cache.textureFrees();
    cache.SetScene(1);
    EXPECT_EQ(cache.footprint().turned, 0u);
    EXPECT_EQ(cache.footprint().turnSources, 0u);
    EXPECT_GT(cache.textureFrees(), frees) << "a redraw of only what changed must not trust the old addresses";
    EXPECT_TRUE(cache.Cached("red_square", 24)) << "upright sizes stay";
    cache.BeginFrame();
    EXPECT_FALSE(cache.GetTurned("red_square", 24, 30, false, false, 0, false)) << "nothing cached any more";
    EXPECT_EQ(PixelsOf(cache.GetTurned("red_square", 24, 30, false, false)), before);
}

TEST(SpriteMemory, TheHeapIsTrimmedThirtyFramesAfterTheSceneIsBuiltAgainNotInItsFirstFrame) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.BeginFrame();
    ASSERT_EQ(cache.Get("red_square", 24, Fit::Exact).w, 24);
    ASSERT_TRUE(cache.GetTurned("red_square", 24, 30, false, false));
    cache.SetScene(1);
    EXPECT_EQ(cache.heapTrims(), 0u) << "not in the scene's first frame";
    for (int frame = 1; frame < 30; ++frame) cache.BeginFrame();
    EXPECT_EQ(cache.heapTrims(), 0u) << "29 frames on";
    cache.BeginFrame();
    EXPECT_EQ(cache.heapTrims(), 1u) << "the thirtieth";
    for (int frame = 0; frame < 60; ++frame) cache.BeginFrame();
    EXPECT_EQ(cache.heapTrims(), 1u) << "once a scene";
}

TEST(SpriteMemory, AStartUpSizeOnceDrawnAtStaysWhateverTheBudget) {
    // The world at the usual camera: after a death's zoom and its result, the menu shows it
    // at those sizes again, and should not wait for them.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.Preload(0.8f, Fit::Exact);  // red_square: 80 px, a 64 px stand-in
    cache.SetUprightBudget(0);
    auto steady = [&](const char* name, float side) {
        cache.BeginFrame();
        cache.Get(name, side, Fit::Exact);
        cache.BeginFrame();
        cache.Get(name, side, Fit::Exact);
        cache.BeginFrame();
        return cache.Get(name, side, Fit::Exact);
    };
    const auto start = steady("red_square", 80);
    ASSERT_NEAR(start.w, 80, 1);
    ASSERT_NEAR(steady("red_square", 90).w, 90, 1);
    // More sizes than a sprite keeps: the oldest goes, but not the start-up size.
    for (int side : {91, 92, 93, 94}) ASSERT_NEAR(steady("red_square", static_cast<float>(side)).w, side, 1);
    EXPECT_FALSE(cache.Cached("red_square", 90));
    EXPECT_EQ(cache.Cached("red_square", 80).texture, start.texture);
    ASSERT_NEAR(steady("blue_square", 80).w, 80, 1);
    for (int f = 0; f < 90; ++f) cache.BeginFrame();
    EXPECT_FALSE(cache.Cached("red_square", 94)) << "another size goes";
    EXPECT_EQ(cache.Cached("red_square", 80).texture, start.texture);
    EXPECT_TRUE(cache.Cached("blue_square", 80));
}

TEST(SpriteCache, TurnsOnTheSoftwareRendererGiveSdlNoBlitToWalkWhenFreed) {
    // SDL keeps each blit it builds in a list on the target, and freeing a texture that has one
    // walks that list: with a thousand turns of sparks in it, a burst's evictions cost
    // milliseconds a frame. The renderer blends turns itself, 1:1 and stretched alike, so none
    // of them is given one, whatever way it is drawn.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        platform::SpriteCache cache(sdl, Fixtures());
        cache.SetTargetSurface(target);
        cache.BeginFrame();
        ASSERT_EQ(cache.Get("red_square", 24, platform::SpriteCache::Fit::Exact).w, 24);
        // Plain, tinted, translucent, stretched and the three together.
        for (unsigned look : {0u, 1u, 2u, 4u, 7u}) {
            ASSERT_TRUE(cache.GetTurned("red_square", 24, 10.0f + static_cast<float>(look) * 4, false, false, look)) << look;
            EXPECT_EQ(target->list_blitmap, nullptr) << "a blit was built for the turn drawn in look " << look;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

} // namespace
