// The UI layer: fills, nine-slicing, button looks, canvas and sibling order, texts.
#include "sdl_support.h"

#include <ostream>

#include "platform/sdl/view.h"

using namespace sdl_test;
using engine::Vec2;

namespace {

// A 1920 x 1080 target: one pixel per canvas unit.
platform::Rgba CanvasPixel(const platform::OffscreenView& v, Vec2 canvas) {
    platform::ViewMapping m(platform::LetterboxView(v.width(), v.height()), {}, 5);
    Vec2 p = m.CanvasToPixel(canvas);
    return v.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

struct FillCase {
    const char* name;
    engine::Image::FillMethod method;
    float amount;
    const char* sprite;
    std::vector<Vec2> filled, empty;  // canvas points in a 600 x 400 image at the centre
};
// Test names read as the case, not its bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
class FilledImage : public ::testing::TestWithParam<FillCase> {};

TEST_P(FilledImage, ShowsItsFillAmount) {
    const FillCase c = GetParam();
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    engine::Image* img = AddImage(w, AddCanvas(w), {0, 0}, {600, 400}, c.sprite);
    img->type = engine::Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillAmount = c.amount;
    img->color = {1, 0, 0, 1};
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    Keep(view, std::string("fill_") + c.name);
    for (Vec2 p : c.filled) EXPECT_PRED2(Near, CanvasPixel(view, p), kRed) << p.x << "," << p.y;
    for (Vec2 p : c.empty) EXPECT_EQ(CanvasPixel(view, p), kBlack) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, FilledImage, ::testing::Values(
    FillCase{"horizontal_half", engine::Image::FillMethod::Horizontal, 0.5f, "white_square",
             {{-280, 0}, {-20, 180}}, {{20, 0}, {280, -180}}},
    FillCase{"vertical_half", engine::Image::FillMethod::Vertical, 0.5f, "white_square",
             {{0, -180}, {280, -20}}, {{0, 20}, {-280, 180}}},
    // Clockwise from the top: half is the right side.
    FillCase{"radial_half", engine::Image::FillMethod::Radial360, 0.5f, "white_square",
             {{100, 150}, {280, -180}, {100, -150}}, {{-100, 150}, {-280, -180}}},
    FillCase{"radial_quarter_plain", engine::Image::FillMethod::Radial360, 0.25f, "",
             {{200, 150}, {280, 20}}, {{200, -150}, {-200, 150}}},
    FillCase{"horizontal_empty", engine::Image::FillMethod::Horizontal, 0, "white_square", {}, {{-280, 0}, {0, 0}}},
    FillCase{"horizontal_full_plain", engine::Image::FillMethod::Horizontal, 1, "", {{-280, 0}, {280, 0}}, {{320, 0}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(UiRender, SlicedImageKeepsItsBordersWhileTheMiddleStretches) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    // frame.svg: 96 px, a 24 px blue border around white.
    engine::Image* img = AddImage(w, AddCanvas(w), {0, 0}, {960, 240}, "frame");
    img->type = engine::Image::Type::Sliced;
    img->sliceBorder = 24;
    platform::OffscreenView view(1920, 1080, Fixtures());
    view.Draw(w);
    Keep(view, "sliced");
    EXPECT_PRED2(Near, CanvasPixel(view, {-480 + 12, 0}), kBlue);
    EXPECT_PRED2(Near, CanvasPixel(view, {-480 + 40, 0}), kWhite);  // a stretched border would be 240 wide
    EXPECT_PRED2(Near, CanvasPixel(view, {0, 120 - 12}), kBlue);
    EXPECT_PRED2(Near, CanvasPixel(view, {0, 120 - 40}), kWhite);
    EXPECT_PRED2(Near, CanvasPixel(view, {470, -110}), kBlue);
}

TEST(UiRender, SlicedImageHasNoSeamsAtFractionalScales) {
    // 1280 x 720: two thirds of a pixel per canvas unit, so slice edges fall between pixels.
    platform::OffscreenView view(1280, 720, Fixtures());
    for (int i = 0; i < 12; ++i) {
        engine::World w;
        AddCamera(w, {}, 5, {0, 0, 0, 1});
        float step = static_cast<float>(i);
        engine::Image* img = AddImage(w, AddCanvas(w), {0.37f * step, 0.29f * step}, {1000 + 0.7f * step, 330 + 0.55f * step}, "frame");
        img->type = engine::Image::Type::Sliced;
        img->sliceBorder = 24;
        view.Draw(w);
        int gaps = 0;
        for (int x = 640 - 320; x <= 640 + 320; ++x) gaps += view.Pixel(x, 358) == kBlack;
        for (int y = 360 - 100; y <= 360 + 100; ++y) gaps += view.Pixel(642, y) == kBlack;
        EXPECT_EQ(gaps, 0) << "offset " << i;
    }
}

TEST(UiRender, ASlicedPanelThatStaysPutDrawsTheSameOncePutTogether) {
    // From the second frame at one size the pieces come from one texture made of them; the
    // picture must not change (tint, alpha, edges on fractional pixels, no seams).
    platform::OffscreenView view(1280, 720, Fixtures());
    engine::World w;
    AddCamera(w, {}, 5, {0.2f, 0.4f, 0.6f, 1});
    AddSprite(w, "red_square", {1, 0})->transform().localScale = {3, 3, 1};
    engine::Image* img = AddImage(w, AddCanvas(w), {13.3f, -7.1f}, {1001.7f, 333.4f}, "frame");
    img->type = engine::Image::Type::Sliced;
    img->sliceBorder = 24;
    img->color = {1, 0.6f, 0.5f, 0.8f};
    view.Draw(w);
    std::vector<platform::Rgba> first;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) first.push_back(view.Pixel(x, y));
    for (int frame = 0; frame < 3; ++frame) view.Draw(w);
    Keep(view, "sliced_whole");
    int differ = 0;
    size_t i = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) differ += !NearTol(view.Pixel(x, y), first[i++], 1);
    EXPECT_EQ(differ, 0);
}

struct ButtonCase {
    const char* name;
    bool interactable, pressed;
    std::string pressedSprite, disabledSprite;
    platform::Rgba expected;
};
// Test names read as the case, not its bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
class ButtonLook : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonLook, ShowsNormalPressedAndDisabled) {
    const ButtonCase c = GetParam();
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    engine::Image* img = AddImage(w, AddCanvas(w), {0, 0}, {400, 200}, "white_square");
    auto* b = img->gameObject().AddComponent<engine::Button>();
    b->interactable = c.interactable;
    b->pressed = c.pressed;
    b->pressedSprite = c.pressedSprite;
    b->disabledSprite = c.disabledSprite;
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    EXPECT_PRED3(NearTol, CanvasPixel(view, {0, 0}), c.expected, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonLook, ::testing::Values(
    ButtonCase{"normal", true, false, "", "", kWhite},
    ButtonCase{"pressed_darkens", true, true, "", "", {191, 191, 191, 255}},
    ButtonCase{"pressed_sprite", true, true, "red_square", "blue_square", kRed},
    ButtonCase{"disabled_greys", false, false, "", "", {140, 140, 140, 255}},
    ButtonCase{"disabled_sprite", false, true, "red_square", "blue_square", kBlue}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(UiRender, CanvasOrderThenHierarchyOrderAboveTheWorld) {
    engine::World w;
    AddCamera(w);
    AddSprite(w, "white_square", {}, 30000)->transform().localScale = {20, 20, 1};
    engine::GameObject* top = AddCanvas(w, 1);
    engine::GameObject* below = AddCanvas(w, 0);  // registered later, drawn first
    AddImage(w, top, {-300, 0}, {400, 400}, "red_square");
    AddImage(w, below, {-300, 0}, {400, 400}, "blue_square");
    // Siblings: the later one covers the earlier; a child is drawn above its parent.
    engine::Image* first = AddImage(w, below, {300, 0}, {400, 400}, "red_square");
    AddImage(w, below, {300, 0}, {400, 400}, "blue_square");
    AddImage(w, &first->gameObject(), {300, 100}, {100, 100}, "white_square");
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    Keep(view, "canvas_order");
    EXPECT_PRED2(Near, CanvasPixel(view, {-300, 0}), kRed);
    EXPECT_PRED2(Near, CanvasPixel(view, {300, 0}), kBlue);
    EXPECT_PRED2(Near, CanvasPixel(view, {300, 150}), kBlue);  // the child is under the later sibling
    EXPECT_PRED2(Near, CanvasPixel(view, {800, 400}), kWhite);  // the world shows where no UI is
}

TEST(UiRender, InactiveAndDisabledGraphicsAreNotDrawn) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    engine::GameObject* canvas = AddCanvas(w);
    AddImage(w, canvas, {-300, 0}, {200, 200}, "red_square")->gameObject().SetActive(false);
    AddImage(w, canvas, {300, 0}, {200, 200}, "red_square")->SetEnabled(false);
    engine::GameObject* hidden = AddCanvas(w, 5);
    AddImage(w, hidden, {0, 0}, {200, 200}, "red_square");
    hidden->SetActive(false);
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    for (Vec2 p : {Vec2{-300, 0}, Vec2{300, 0}, Vec2{0, 0}}) EXPECT_EQ(CanvasPixel(view, p), kBlack);
}

TEST(UiRender, PlainImageIsATintedRectangle) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    AddImage(w, AddCanvas(w), {0, 0}, {1920, 1080}, "")->color = {0, 0, 0.5f, 0.5f};
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    EXPECT_PRED3(NearTol, CanvasPixel(view, {0, 0}), (platform::Rgba{0, 0, 64, 255}), 3);
}

// Columns of the target that hold any bright pixel.
std::pair<int, int> InkColumns(const platform::OffscreenView& v) {
    int lo = v.width(), hi = -1;
    for (int y = 0; y < v.height(); ++y)
        for (int x = 0; x < v.width(); ++x)
            if (v.Pixel(x, y).r > 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

struct AlignCase { engine::TextAlign align; int minLeft, maxRight; };
// Test names read as the case, not its bytes.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << static_cast<int>(c.align); }
class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, PlacesTheTextInItsRect) {
    const AlignCase c = GetParam();
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    // A 1200-wide rect in a 960-unit-wide half-scale target: 600 px from 180 to 780.
    auto* t = AddElement(w, AddCanvas(w), {0, 0}, {1200, 200})->AddComponent<engine::Text>();
    t->text = "Hello";
    t->fontSize = 80;
    t->align = c.align;
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    auto [lo, hi] = InkColumns(view);
    EXPECT_GE(lo, c.minLeft);
    EXPECT_LE(hi, c.maxRight);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignment, ::testing::Values(
    AlignCase{engine::TextAlign::Left, 180, 340},
    AlignCase{engine::TextAlign::Center, 400, 560},
    AlignCase{engine::TextAlign::Right, 620, 780}));

TEST(UiRender, TextOutlineSurroundsTheGlyphs) {
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    auto* t = AddElement(w, AddCanvas(w), {0, 0}, {1000, 300})->AddComponent<engine::Text>();
    t->text = "I";
    t->fontSize = 200;
    t->color = {1, 0, 0, 1};
    t->outline = {0, 0, 1, 1};
    platform::OffscreenView view(1920, 1080, Fixtures());
    view.Draw(w);
    Keep(view, "text_outline");
    int red = 0, blue = 0;
    for (int x = 860; x < 1060; ++x) {
        platform::Rgba p = view.Pixel(x, 540);
        red += p.r > 200 && p.b < 60;
        blue += p.b > 200 && p.r < 60;
    }
    EXPECT_GT(red, 10);
    EXPECT_GE(blue, 10);  // both sides of the stem
}

} // namespace

// A modal panel's backdrop: a plain translucent rectangle over images and the world dims
// both, after anything else the frame drew.
TEST(UiRender, PlainBackdropDimsWhatIsBelowIt) {
    engine::World w;
    AddCamera(w, {}, 5, {1, 1, 1, 1});
    AddSprite(w, "red_square", {4, 0})->transform().localScale = {2, 2, 1};
    engine::GameObject* canvas = AddCanvas(w);
    AddImage(w, canvas, {-400, 0}, {300, 300}, "blue_square");
    AddImage(w, canvas, {0, 0}, {1920, 1080}, "")->color = {0, 0, 0, 0.5f};
    platform::OffscreenView view(1280, 720, Fixtures());
    view.Draw(w);
    Keep(view, "backdrop");
    EXPECT_PRED3(NearTol, CanvasPixel(view, {-400, 0}), (platform::Rgba{0, 0, 128, 255}), 4);
    EXPECT_PRED3(NearTol, CanvasPixel(view, {0, 400}), (platform::Rgba{128, 128, 128, 255}), 4);
    EXPECT_PRED3(NearTol, CanvasPixel(view, {432, 0}), (platform::Rgba{128, 0, 0, 255}), 4);
}

// A particle system of the UI layer shows above the canvases up to its canvas order (a
// panel's dim) and under the canvases above that; one of the world stays under every canvas.
struct UiParticleCase { const char* name; bool uiLayer; int canvasOrder; platform::Rgba seen; };
void PrintTo(const UiParticleCase& c, std::ostream* os) { *os << c.name; }
class UiLayerParticles : public ::testing::TestWithParam<UiParticleCase> {};

TEST_P(UiLayerParticles, DrawBetweenTheCanvasesOfTheirOrder) {
    const auto c = GetParam();
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 0, 1});
    AddImage(w, AddCanvas(w, 0), {0, 0}, {1920, 1080}, "")->color = {0, 0, 0, 1};  // a panel's dim
    AddImage(w, AddCanvas(w, 5), {400, 0}, {400, 400}, "red_square");          // a canvas above
    auto* ps = w.CreateObject("Confetti")->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 1;
    ps->speedMin = ps->speedMax = 0;
    ps->gravity = {0, 0};
    ps->sizeMin = ps->sizeMax = 8;
    ps->lifeMin = ps->lifeMax = 10;
    ps->sprite = "blue_square";
    ps->uiLayer = c.uiLayer;
    ps->uiCanvasOrder = c.canvasOrder;
    ps->Play();
    platform::OffscreenView view(960, 540, Fixtures());
    view.Draw(w);
    EXPECT_PRED2(Near, CanvasPixel(view, {-300, 0}), c.seen);        // over the dim, or under it
    EXPECT_PRED2(Near, CanvasPixel(view, {400, 0}), c.canvasOrder >= 5 && c.uiLayer ? kBlue : kRed);
}
INSTANTIATE_TEST_SUITE_P(Cases, UiLayerParticles, ::testing::Values(
    UiParticleCase{"world", false, 0, kBlack},
    UiParticleCase{"over_the_dim", true, 0, kBlue},
    UiParticleCase{"below_every_canvas", true, -1, kBlack},
    UiParticleCase{"over_every_canvas", true, 5, kBlue}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Backdrops stacked on one rectangle (the title's white under its purple) blend into the
// frame as each would in turn; an image between them stays between them.
struct StackCase {
    const char* name;
    bool imageBetween;
    platform::Rgba expected;
};
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }
class StackedBackdrops : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackedBackdrops, BlendAsEachInTurn) {
    const StackCase c = GetParam();
    engine::World w;
    AddCamera(w, {}, 5, {0, 0, 1, 1});
    engine::GameObject* canvas = AddCanvas(w);
    AddImage(w, canvas, {0, 0}, {1920, 1080}, "")->color = {1, 1, 1, 0.5f};
    if (c.imageBetween) AddImage(w, canvas, {0, 0}, {300, 300}, "red_square");
    AddImage(w, canvas, {0, 0}, {1920, 1080}, "")->color = {0.42f, 0.25f, 0.62f, 0.92f};
    platform::OffscreenView view(640, 360, Fixtures());
    view.Draw(w);
    Keep(view, std::string("stacked_") + c.name);
    EXPECT_PRED3(NearTol, CanvasPixel(view, {0, 0}), c.expected, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, StackedBackdrops, ::testing::Values(
    // Blue sky, half white (128, 128, 255), then 92 % of (107, 64, 158).
    StackCase{"two_backdrops", false, {109, 69, 166, 255}},
    // Red under the purple: 92 % of (107, 64, 158) over (255, 0, 0).
    StackCase{"image_between", true, {119, 59, 146, 255}}),
    [](const auto& tc) { return std::string(tc.param.name); });
