// The world layer: order, tint, transform, camera, letterbox, particles, missing art.
#include "sdl_support.h"

#include <algorithm>
#include <ostream>
#include <tuple>

#include "platform/sdl/view.h"

#include <vector>

using namespace sdl_test;
using engine::Vec2;

namespace {

platform::Rgba WorldPixel(const platform::OffscreenView& v, Vec2 world, Vec2 cam = {}, float size = 5) {
    platform::ViewMapping m(platform::LetterboxView(v.width(), v.height()), cam, size);
    Vec2 p = m.WorldToPixel(world);
    return v.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

struct OrderCase {
    const char* name;
    int firstOrder, secondOrder;  // registry order: first is registered first
    platform::Rgba expected;      // first is red, second is blue
};
// Test names read as the case, not its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SpriteOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SpriteOrder, HigherSortingOrderCoversLowerAndLaterCoversEqual) {
    const OrderCase c = GetParam();
    engine::World w;
    AddCamera(w);
    AddSprite(w, "red_square", {}, c.firstOrder);
    AddSprite(w, "blue_square", {}, c.secondOrder);
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    Keep(view, std::string("order_") + c.name);
    EXPECT_PRED2(Near, WorldPixel(view, {0, 0}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteOrder, ::testing::Values(
    OrderCase{"lower_registered_last", 1, 0, kRed},
    OrderCase{"higher_registered_last", 0, 1, kBlue},
    OrderCase{"equal_orders", 5, 5, kBlue},
    OrderCase{"negative_depth_order", -2800, -1200, kBlue}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(WorldRender, StableAmongEqualsAcrossManySprites) {
    // A sort that is not stable shuffles equal orders once there are enough of them.
    engine::World w;
    AddCamera(w);
    std::vector<engine::SpriteRenderer*> all;
    for (int i = 0; i < 64; ++i) all.push_back(AddSprite(w, i % 2 ? "blue_square" : "red_square", {}, 7));
    AddSprite(w, "white_square", {}, 6);
    platform::OffscreenView view(320, 180, Fixtures());
    view.Draw(w);
    EXPECT_PRED2(Near, WorldPixel(view, {0, 0}), kBlue);  // the last one registered
}

struct TintCase { const char* name; engine::Color color; platform::Rgba expected; };
// Test names read as the case, not its bytes.
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }
class SpriteTint : public ::testing::TestWithParam<TintCase> {};

TEST_P(SpriteTint, ColourMultipliesTheSpriteAndAlphaBlends) {
    const TintCase c = GetParam();
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    AddSprite(w, "white_square")->color = c.color;
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    Keep(view, std::string("tint_") + c.name);
    EXPECT_PRED2(Near, WorldPixel(view, {0, 0}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteTint, ::testing::Values(
    TintCase{"red_flash", {1, 0, 0, 1}, kRed},
    TintCase{"half_alpha", {1, 1, 1, 0.5f}, {128, 128, 128, 255}},
    TintCase{"invisible", {1, 1, 1, 0}, kBlack}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct TransformCase {
    const char* name;
    bool flipX;
    float scaleX, rotation;
    Vec2 probe;  // world point, the sprite (red left half, blue right half, 2 x 1) at the origin
    platform::Rgba expected;
};
// Test names read as the case, not its bytes.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }
class SpriteTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(SpriteTransform, FlipScaleAndRotationTurnTheSprite) {
    const TransformCase c = GetParam();
    engine::World w;
    AddCamera(w);
    engine::SpriteRenderer* sr = AddSprite(w, "halves");
    sr->flipX = c.flipX;
    sr->transform().localScale = {c.scaleX, std::fabs(c.scaleX), 1};
    sr->transform().localRotation = c.rotation;
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    Keep(view, std::string("transform_") + c.name);
    EXPECT_PRED2(Near, WorldPixel(view, c.probe), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteTransform, ::testing::Values(
    TransformCase{"plain", false, 1, 0, {-0.5f, 0}, kRed},
    TransformCase{"flip_x", true, 1, 0, {-0.5f, 0}, kBlue},
    TransformCase{"negative_scale", false, -1, 0, {-0.5f, 0}, kBlue},
    TransformCase{"double_flip", true, -1, 0, {-0.5f, 0}, kRed},
    TransformCase{"scaled_up", false, 2, 0, {-1.5f, 0}, kRed},
    TransformCase{"turned_half", false, 1, 180, {-0.5f, 0}, kBlue},
    // Counter-clockwise: the right (blue) half goes up.
    TransformCase{"turned_quarter", false, 1, 90, {0, 0.5f}, kBlue},
    TransformCase{"turned_quarter_clockwise", false, 1, -90, {0, -0.5f}, kBlue},
    TransformCase{"flipped_then_turned", true, 1, 90, {0, 0.5f}, kRed},
    // Off the angle steps: the blue half points up and to the right at 30 degrees.
    TransformCase{"turned_thirty", false, 1, 31, {0.6f, 0.36f}, kBlue},
    TransformCase{"turned_thirty_other_half", false, 1, 31, {-0.6f, -0.36f}, kRed}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(WorldRender, CameraPositionAndSizeMoveTheView) {
    engine::World w;
    AddCamera(w, {2, 1}, 2.5f);
    AddSprite(w, "red_square", {2, 1});
    AddSprite(w, "blue_square", {0, 0});
    platform::OffscreenView view(1280, 720, Fixtures());
    view.Draw(w);
    Keep(view, "camera_zoom");
    // 720 px over 5 units: 144 px per unit.
    EXPECT_PRED2(Near, view.Pixel(640, 360), kRed);
    EXPECT_PRED2(Near, view.Pixel(640 - 2 * 144, 360 + 144), kBlue);
    // Half a unit wide at 144 px per unit: the edge of the red square is 72 px out.
    EXPECT_PRED2(Near, view.Pixel(640 + 80, 360), kSky);
}

struct LetterboxCase { int w, h; std::vector<Vec2> bars, inside; };
// Test names read as the case, not its bytes.
void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }
class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, BarsAroundTheSixteenByNineView) {
    const LetterboxCase c = GetParam();
    engine::World w;
    AddCamera(w);
    platform::OffscreenView view(c.w, c.h, Fixtures());
    view.Draw(w);
    Keep(view, "letterbox_" + std::to_string(c.w) + "x" + std::to_string(c.h));
    for (Vec2 p : c.bars) EXPECT_EQ(view.Pixel(int(p.x), int(p.y)), kBlack) << p.x << "," << p.y;
    for (Vec2 p : c.inside) EXPECT_EQ(view.Pixel(int(p.x), int(p.y)), kSky) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, Letterbox, ::testing::Values(
    // 4:3: 800 x 450 view, 75 px bars above and below.
    LetterboxCase{800, 600, {{400, 0}, {400, 74}, {400, 525}, {0, 599}}, {{400, 75}, {400, 300}, {0, 524}}},
    // Wider than 16:9: bars left and right.
    LetterboxCase{1000, 400, {{0, 200}, {143, 200}, {855, 200}}, {{144, 0}, {500, 200}, {854, 399}}},
    LetterboxCase{1280, 720, {}, {{0, 0}, {1279, 719}}}));

TEST(WorldRender, NothingOfTheWorldSpillsIntoTheBars) {
    engine::World w;
    AddCamera(w);
    AddSprite(w, "red_square")->transform().localScale = {30, 30, 1};
    platform::OffscreenView view(800, 600, Fixtures());
    view.Draw(w);
    EXPECT_EQ(view.Pixel(400, 10), kBlack);
    EXPECT_PRED2(Near, view.Pixel(400, 300), kRed);
}

TEST(WorldRender, ParticlesDrawAsTintedDiscsWithoutTheirSprite) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    engine::GameObject* o = w.CreateObject("Burst");
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 3;
    ps->speedMin = ps->speedMax = 0;
    ps->gravity = {0, 0};
    ps->sizeMin = ps->sizeMax = 1;
    ps->lifeMin = ps->lifeMax = 10;
    ps->colorA = ps->colorB = {1, 0, 0, 1};
    ps->sprite = "no_particle_sprite";
    ps->Play();
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    Keep(view, "particles");
    EXPECT_PRED2(Near, WorldPixel(view, {0, 0}), kRed);
    EXPECT_EQ(WorldPixel(view, {0.45f, 0.45f}), kBlack);  // round, not a square
    EXPECT_EQ(view.renderer().placeholdersDrawn(), 0);
}

TEST(WorldRender, ParticlesUseTheirSpriteWhenItExists) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    auto* ps = w.CreateObject("Burst")->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 1;
    ps->speedMin = ps->speedMax = 0;
    ps->gravity = {0, 0};
    ps->sizeMin = ps->sizeMax = 1;
    ps->lifeMin = ps->lifeMax = 10;
    ps->sprite = "blue_square";
    ps->Play();
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    EXPECT_PRED2(Near, WorldPixel(view, {0, 0}), kBlue);
}

class MissingSprite : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingSprite, DrawsAPlaceholderAndLogsOnce) {
    std::vector<std::string> lines;
    engine::Debug::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    auto lib = platform::SpriteLibrary::Load(FixtureDir());  // its own, so earlier logs do not count
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    AddSprite(w, GetParam())->transform().localScale = {4, 4, 1};
    platform::OffscreenView view(640, 360, lib);
    view.Draw(w);
    view.Draw(w);
    engine::Debug::SetSink({});
    Keep(view, "missing_sprite");
    EXPECT_EQ(view.renderer().placeholdersDrawn(), 1);
    EXPECT_EQ(lines.size(), 1u);
    // The magenta outline at the box's left edge (2 units out = 72 px at 36 px per unit).
    EXPECT_PRED2(Near, view.Pixel(320 - 71, 180), (platform::Rgba{255, 0, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Names, MissingSprite, ::testing::Values("no_such_sprite", "empty", "../fixtures/red_square"));

TEST(SpriteLibrary, RegistersWorldSizesAtTheAuthoringScale) {
    Fixtures();
    EXPECT_EQ(engine::SpriteCatalog::Size("halves"), (Vec2{2, 1}));
    EXPECT_EQ(engine::SpriteCatalog::Size("frame"), (Vec2{0.96f, 0.96f}));
    EXPECT_EQ(platform::SvgAuthoredSize(R"(<svg width="10px" height='20' viewBox="0 0 1 1">)"), (Vec2{10, 20}));
    EXPECT_EQ(platform::SvgAuthoredSize(R"(<svg viewBox="-5 -5 30, 40">)"), (Vec2{30, 40}));
    EXPECT_EQ(platform::SvgAuthoredSize("<svg>"), (Vec2{}));
}

TEST(SpriteCache, ReusesABucketUntilTwiceTheNeededSize) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    auto big = cache.Get("red_square", 100);
    EXPECT_GE(big.w, 100);
    EXPECT_EQ(cache.Get("red_square", 60).texture, big.texture);  // within 2x: reused
    auto small = cache.Get("red_square", 20);
    EXPECT_NE(small.texture, big.texture);
    EXPECT_GE(small.w, 20);
    EXPECT_LE(small.w, 29);  // at most one half-octave above
    EXPECT_EQ(cache.textureCount(), 2u);
}

TEST(SpriteCache, ExactSizesComeWhenASizeHoldsForTwoFrames) {
    using Fit = platform::SpriteCache::Fit;
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.BeginFrame();
    auto first = cache.Get("red_square", 100, Fit::Exact);
    EXPECT_EQ(first.w, 100);  // nothing else to show: made at once
    auto moving = cache.Get("red_square", 101, Fit::Exact);
    EXPECT_EQ(moving.texture, first.texture);  // one frame at a size: the nearest stands in
    cache.BeginFrame();
    auto steady = cache.Get("red_square", 101, Fit::Exact);
    EXPECT_EQ(steady.w, 101);
    cache.BeginFrame();
    EXPECT_EQ(cache.Get("red_square", 100.4f, Fit::Exact).texture, first.texture);
    // A zoom through many sizes keeps at most a few per sprite.
    for (int side = 50; side < 80; ++side) {
        cache.BeginFrame();
        cache.Get("red_square", static_cast<float>(side), Fit::Exact);
        cache.BeginFrame();
        cache.Get("red_square", static_cast<float>(side), Fit::Exact);
    }
    EXPECT_LE(cache.textureCount(), platform::SpriteCache::kExactPerSprite);
}

TEST(SpriteCache, InTheBackgroundASteadySizeComesWithoutStallingAFrame) {
    using Fit = platform::SpriteCache::Fit;
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.BeginFrame();
    EXPECT_EQ(cache.Get("red_square", 100, Fit::Exact).w, 100) << "nothing to stand in: made at once";
    EXPECT_EQ(cache.backgroundPending(), 0u);
    cache.Get("red_square", 120, Fit::Exact);
    cache.BeginFrame();
    auto standIn = cache.Get("red_square", 120, Fit::Exact);  // steady now, but queued
    EXPECT_EQ(standIn.w, 100);
    EXPECT_EQ(cache.backgroundPending(), 1u);
    cache.Get("red_square", 120, Fit::Exact);
    EXPECT_EQ(cache.backgroundPending(), 1u) << "asked again while queued: still one job";
    cache.FinishBackground();
    cache.BeginFrame();
    auto made = cache.Get("red_square", 120, Fit::Exact);
    EXPECT_NE(made.texture, standIn.texture);
    EXPECT_NEAR(made.w, 120, 1);

    // Sizes on the move (a zoom): stand-ins only, nothing queued.
    cache.SetSizesMoving(true);
    for (int side = 130; side < 140; ++side) {
        cache.BeginFrame();
        cache.Get("red_square", static_cast<float>(side), Fit::Exact);
        cache.BeginFrame();
        EXPECT_EQ(cache.Get("red_square", static_cast<float>(side), Fit::Exact).texture, made.texture);
    }
    EXPECT_EQ(cache.backgroundPending(), 0u);
    cache.SetSizesMoving(false);
    cache.BeginFrame();
    cache.Get("red_square", 139, Fit::Exact);
    cache.SetBackgroundRasterising(false);  // finishes what was queued
    cache.BeginFrame();
    EXPECT_NEAR(cache.Get("red_square", 139, Fit::Exact).w, 139, 1);
}

TEST(SpriteCache, ASizeLeftUndrawnForTenSecondsGoesButTheLatestStays) {
    using Fit = platform::SpriteCache::Fit;
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    for (int side : {40, 50}) {  // two steady sizes, then only the second drawn
        cache.BeginFrame();
        cache.Get("red_square", static_cast<float>(side), Fit::Exact);
        cache.BeginFrame();
        cache.Get("red_square", static_cast<float>(side), Fit::Exact);
    }
    const auto blue = cache.Get("blue_square", 30, Fit::Exact);  // drawn once, never again
    EXPECT_EQ(cache.textureCount(), 3u);
    for (int frame = 0; frame < 599; ++frame) {
        cache.BeginFrame();
        cache.Get("red_square", 50, Fit::Exact);
    }
    EXPECT_EQ(cache.textureCount(), 3u) << "nine and a bit seconds: kept";
    for (int frame = 0; frame < 120; ++frame) {
        cache.BeginFrame();
        cache.Get("red_square", 50, Fit::Exact);
    }
    EXPECT_EQ(cache.textureCount(), 2u) << "red's 40 went; blue's only size stays";
    for (int frame = 0; frame < 2; ++frame) {  // red at 40 again: two sizes
        cache.BeginFrame();
        cache.Get("red_square", 40, Fit::Exact);
    }
    EXPECT_EQ(cache.textureCount(), 3u);
    for (int frame = 0; frame < 720; ++frame) cache.BeginFrame();
    EXPECT_EQ(cache.textureCount(), 2u) << "nothing drawn for twelve seconds: each keeps its latest";
    EXPECT_NEAR(cache.Get("red_square", 40, Fit::Exact).w, 40, 1);
    EXPECT_EQ(cache.Get("blue_square", 30, Fit::Exact).texture, blue.texture);
}

} // namespace

// A stretched copy cut at the target's edge shows the part of the sprite that lies inside:
// the left half of a sprite leaving on the right, the right half of one on the left.
TEST(WorldRender, StretchedCopyCutAtTheEdgeKeepsItsVisiblePart) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    engine::SpriteRenderer* left = AddSprite(w, "halves", {-8.9f, 0});
    engine::SpriteRenderer* right = AddSprite(w, "halves", {8.9f, 0});
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);  // 72 px wide, made at that size
    for (auto* sr : {left, right}) sr->transform().localScale = {1.3f, 1.3f, 1};
    view.Draw(w);  // a new size for one frame: the 72 px one stretched to 94
    Keep(view, "edge_cut");
    for (int x : {8, 40}) EXPECT_PRED2(Near, view.Pixel(x, 180), kBlue) << x;
    for (int x : {600, 632}) EXPECT_PRED2(Near, view.Pixel(x, 180), kRed) << x;
}

namespace {
int RedRun(const platform::OffscreenView& v, int y) {
    int n = 0;
    for (int x = 0; x < v.width(); ++x) n += Near(v.Pixel(x, y), kRed) ? 1 : 0;
    return n;
}
} // namespace

TEST(WorldRender, AZoomDrawsFromSizesMadeAheadOnItsGridThenSettlesOnTheExactSize) {
    // 720 px over 10 units: 72 px per unit at size 5; the grid has 24 steps to an octave.
    engine::World w;
    engine::Camera* cam = AddCamera(w);
    AddSprite(w, "red_square");
    platform::OffscreenView view(1280, 720, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    view.Draw(w);
    EXPECT_EQ(RedRun(view, 360), 72);
    for (int i = 1; i <= 10; ++i) {
        cam->orthographicSize = 5 - 0.05f * static_cast<float>(i);
        view.Draw(w);
        cache.FinishBackground();
    }
    // Size 4.5 is 80 px per unit, between steps of 78 and 81 px: the nearer one, 81, was made
    // ahead and draws 1:1; the next two steps up (83 and 85) are on their way already.
    EXPECT_EQ(RedRun(view, 360), 81);
    EXPECT_TRUE(cache.Cached("red_square", 83));
    EXPECT_TRUE(cache.Cached("red_square", 85));
    EXPECT_FALSE(cache.Cached("red_square", 80)) << "the exact size waits for the zoom to stop";
    for (int i = 0; i < 4; ++i) {
        view.Draw(w);
        cache.FinishBackground();
    }
    EXPECT_EQ(RedRun(view, 360), 80) << "settled: the exact size once it is made";
    view.Draw(w);
    for (int side : {81, 83, 85})
        EXPECT_FALSE(cache.Cached("red_square", side)) << side << ": the steps go once the exact size draws";
}

namespace {
// A square 8.4 units wide, zoomed as the test above: 605 px at size 5, 672 at size 4.5,
// whose nearest step (80.63 px per unit) would be 677.
struct LargeZoom {
    engine::World w;
    engine::Camera* cam = AddCamera(w);
    engine::SpriteRenderer* sr = AddSprite(w, "red_square");
    platform::OffscreenView view{1280, 720, Fixtures()};
    platform::SpriteCache& cache = view.renderer().sprites();
    LargeZoom() {
        sr->transform().localScale = {8.4f, 8.4f, 1};
        cache.SetBackgroundRasterising(true);
    }
    void Zoom() {
        for (int i = 1; i <= 10; ++i) {
            cam->orthographicSize = 5 - 0.05f * static_cast<float>(i);
            view.Draw(w);
            cache.FinishBackground();
        }
    }
};
} // namespace

TEST(WorldRender, ASpriteAsLargeAsTheFloorZoomsStretchedFromItsOwnSizeWithoutSteps) {
    LargeZoom z;
    z.view.Draw(z.w);
    ASSERT_EQ(RedRun(z.view, 360), 605);
    const size_t before = z.cache.footprint().upright;
    z.Zoom();
    EXPECT_EQ(RedRun(z.view, 360), 672) << "its exact size on screen, stretched from 605";
    EXPECT_EQ(z.cache.footprint().upright, before) << "no step made or kept";
    for (int side : {677, 683, 690}) EXPECT_FALSE(z.cache.Cached("red_square", side)) << side;
    for (int i = 0; i < 4; ++i) {
        z.view.Draw(z.w);
        z.cache.FinishBackground();
    }
    EXPECT_TRUE(z.cache.Cached("red_square", 672)) << "settled: the exact size made";
    EXPECT_EQ(RedRun(z.view, 360), 672);
}

TEST(WorldRender, ALargeSpriteHeldOnlyAsASmallStandInZoomsThroughSteps) {
    // Stretching a 64 px stand-in to 600 would blur the zoom: steps are made instead, and
    // the sprite stretches from them once they are in.
    // It comes into view as the zoom starts.
    LargeZoom z;
    z.cache.Preload(1.0f, platform::SpriteCache::Fit::Exact);
    z.sr->gameObject().SetActive(false);
    z.view.Draw(z.w);
    const size_t before = z.cache.footprint().upright;
    ASSERT_LT(before, size_t{300 * 300 * 4}) << "only small sizes in hand";
    z.sr->gameObject().SetActive(true);
    z.Zoom();
    EXPECT_GT(z.cache.footprint().upright, before + 600 * 600 * 4) << "a step of the zoom made";
    EXPECT_EQ(RedRun(z.view, 360), 672);
}

TEST(SpriteCache, FinishedBackgroundSizesComeInAtTwelveAFrame) {
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.BeginFrame();
    for (int side = 20; side < 50; ++side) cache.Ahead("red_square", side);
    cache.Ahead("red_square", 20);
    EXPECT_EQ(cache.backgroundPending(), 30u) << "a size queued twice is one job";
    size_t taken = 0;
    while (cache.backgroundPending() > 0) {
        // Wait for the workers without taking anything in.
        size_t before = cache.backgroundPending();
        cache.BeginFrame();
        // Still asked for, as a zoom asks for its coming steps every frame.
        for (int side = 20; side < 50; ++side) cache.Cached("red_square", side);
        size_t after = cache.backgroundPending();
        EXPECT_LE(before - after, 12u);
        taken += before - after;
    }
    EXPECT_EQ(taken, 30u);
    EXPECT_TRUE(cache.Cached("red_square", 49)) << "the last one queued came in too";
}

TEST(SpriteCache, FinishedSizesCopiedComeInAtAMegapixelAFrameOneAtLeastThoseMadeInPlaceAtOnce) {
    // A zoom brings sizes of most of a megapixel each: the frame that makes their textures
    // copies every pixel of them into fresh memory, unless they were rasterised straight
    // into their textures (a quarter of a megapixel and more, on the software renderer).
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    // Queued a frame apart, each asked for again in the frames after, as a zoom asks.
    auto arrive = [&](const std::vector<int>& sides, long long copiedPerFrame, size_t perFrame = 99) {
        for (size_t queued = 0; queued < sides.size();) {
            cache.BeginFrame();
            queued = std::min(sides.size(), queued + perFrame);
            for (size_t i = 0; i < queued; ++i) cache.Ahead("red_square", sides[i]);
        }
        // The frame that starts the last of them.
        cache.BeginFrame();
        for (int side : sides) cache.Ahead("red_square", side);
        cache.WaitBackground();
        std::vector<bool> in(sides.size(), false);
        int frames = 0;
        for (size_t left = sides.size(); left > 0 && frames < 20; ++frames) {
            cache.BeginFrame();
            long long pixels = 0;
            int arrived = 0;
            for (size_t i = 0; i < sides.size(); ++i)
                if (!in[i] && cache.Cached("red_square", sides[i])) {
                    in[i] = true;
                    pixels += static_cast<long long>(sides[i]) * sides[i];
                    ++arrived;
                    --left;
                }
            EXPECT_GE(arrived, 1) << "frame " << frames << ": one at least, however large";
            if (arrived > 1) {
                EXPECT_LE(pixels, copiedPerFrame) << "frame " << frames;
            }
        }
        EXPECT_TRUE(std::all_of(in.begin(), in.end(), [](bool b) { return b; }));
        return frames;
    };
    // Six copies of 0.25 Mpx: four a frame at most.
    EXPECT_GE(arrive({500, 501, 502, 503, 504, 505, 40, 41}, 1 << 20), 2);
    EXPECT_EQ(cache.madeInPlace(), 0u);
    // 3.6 Mpx made in place, their textures made a frame apart: all in one frame.
    EXPECT_EQ(arrive({1100, 1101, 1102}, 4 << 20, 1), 1);
    EXPECT_EQ(cache.madeInPlace(), 3u);
    // Queued in one frame: the first made in place, however large, the others copied, one
    // a frame.
    EXPECT_EQ(arrive({1200, 1201, 1202}, 3 << 20), 2);
    EXPECT_EQ(cache.madeInPlace(), 4u);
}

TEST(SpriteCache, SizesMadeOnTheWorkersKnowWhetherTheyAreOpaque) {
    // Found on the worker that rasterised them, at start and for sizes asked for later: an
    // opaque one is copied without blending, a translucent one blends.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.SetBackgroundRasterising(true);
    cache.Preload(0.4f, platform::SpriteCache::Fit::Exact);
    cache.BeginFrame();
    for (const char* name : {"red_square", "veil"}) cache.Ahead(name, 90);
    cache.FinishBackground();
    for (auto [name, side, opaque] : {std::tuple{"red_square", 40, true}, std::tuple{"veil", 38, false},
                                      std::tuple{"red_square", 90, true}, std::tuple{"veil", 90, false}}) {
        const auto t = cache.Cached(name, side);
        ASSERT_TRUE(t) << name << " at " << side;
        EXPECT_EQ(t.opaque, opaque) << name << " at " << side;
    }
}

TEST(SpriteCache, ASmallSpriteMetTurnedHasEveryTwoDegreeTurnWithinAFewFrames) {
    using Fit = platform::SpriteCache::Fit;
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.BeginFrame();
    ASSERT_EQ(cache.Get("red_square", 24, Fit::Exact).w, 24);
    ASSERT_TRUE(cache.GetTurned("red_square", 24, 10, false, false, 2));
    EXPECT_FALSE(cache.GetTurned("red_square", 24, 90, false, false, 2, false)) << "not made at once";
    for (int f = 0; f < 5; ++f) cache.BeginFrame();  // 180 turns, 45 a frame
    int missing = 0;
    for (int deg = 0; deg < 360; deg += 2) missing += cache.GetTurned("red_square", 24, static_cast<float>(deg), false, false, 2, false) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    // Only that way of drawing: another look, a flip or a large side are not made ahead.
    EXPECT_FALSE(cache.GetTurned("red_square", 24, 90, false, false, 0, false));
    EXPECT_FALSE(cache.GetTurned("red_square", 24, 90, true, false, 2, false));
    cache.Get("red_square", 100, Fit::Exact);
    cache.BeginFrame();
    ASSERT_EQ(cache.Get("red_square", 100, Fit::Exact).w, 100);
    ASSERT_TRUE(cache.GetTurned("red_square", 100, 10, false, false, 0));
    for (int f = 0; f < 5; ++f) cache.BeginFrame();
    EXPECT_FALSE(cache.GetTurned("red_square", 100, 90, false, false, 0, false));
}

TEST(SpriteCache, TurnsPushedOutOfAFullCacheAreFreedOverTheNextFrames) {
    // Freeing half of a full cache in one call held a frame up by over 10 ms: what goes is
    // freed a little at a time at the start of the frames after, never while turning.
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    int made = 0, freedWhileTurning = 0, run = 0, longestRun = 0;
    auto frame = [&] {
        const uint64_t before = cache.textureFrees();
        cache.BeginFrame();
        run = cache.textureFrees() != before ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    };
    frame();
    for (int side = 52; side <= 60; ++side) {
        cache.Get("red_square", side, platform::SpriteCache::Fit::Exact);  // asked two frames running
        frame();
        ASSERT_GT(cache.Get("red_square", side, platform::SpriteCache::Fit::Exact).w, 0);
        for (int deg = 0; deg < 360; deg += 2) {
            if (deg % 180 == 0) frame();
            const uint64_t before = cache.textureFrees();
            if (cache.GetTurned("red_square", side, static_cast<float>(deg), false, false, 0)) ++made;
            freedWhileTurning += cache.textureFrees() != before ? 1 : 0;
        }
    }
    for (int f = 0; f < 20; ++f) frame();
    ASSERT_GT(made, 1000);  // well past the 12 MiB the turns may hold
    EXPECT_EQ(freedWhileTurning, 0);
    EXPECT_GE(longestRun, 2) << "a cache's worth of turns comes free over several frames";
    EXPECT_EQ(run, 0) << "and is done";
}

TEST(SpriteCache, LargerTurnsMadeAheadComeOverMoreFramesByTheirPixels) {
    // A 48 px square turned by 45 degrees is 68 px across: three 48 px squares of pixels,
    // so a frame makes about fifteen of its turns ahead, not forty-five.
    using Fit = platform::SpriteCache::Fit;
    platform::OffscreenView view(64, 64, Fixtures());
    platform::SpriteCache& cache = view.renderer().sprites();
    cache.BeginFrame();
    ASSERT_EQ(cache.Get("red_square", 48, Fit::Exact).w, 48);
    ASSERT_TRUE(cache.GetTurned("red_square", 48, 10, false, false, 2));
    auto made = [&] {
        int n = 0;
        for (int deg = 0; deg < 360; deg += 2) n += cache.GetTurned("red_square", 48, static_cast<float>(deg), false, false, 2, false) ? 1 : 0;
        return n;
    };
    cache.BeginFrame();
    const int afterOne = made();
    EXPECT_GE(afterOne, 1 + 15);
    EXPECT_LT(afterOne, 1 + 45) << "counted by pixels, not by turns";
    for (int f = 0; f < 20; ++f) cache.BeginFrame();
    EXPECT_EQ(made(), 180);
}
