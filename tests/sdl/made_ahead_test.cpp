// What a frame shows made before the frame: the same pixels as made while drawing, nothing
// laid out in the frame, and the window's first drawn frame finding what its world's first
// frames brought up.
#include "sdl_support.h"

#include "platform/sdl/app.h"

#include <ostream>
#include <string>
#include <tuple>

#include <unistd.h>

using namespace sdl_test;

namespace {

struct Shown {
    engine::Text* outlined;
    engine::Text* counter;
};

// Texts of several kinds (large and outlined, two lines, a counter drawn glyph by glyph, Hangul
// from the second font of the chain), a sliced panel and a sprite at a size not made yet.
Shown Build(engine::World& w) {
    AddCamera(w);
    AddSprite(w, "red_square", {-4, 0})->transform().localScale = {1.7f, 1.7f, 1};
    engine::GameObject* canvas = AddCanvas(w);
    engine::Image* panel = AddImage(w, canvas, {300, 150}, {700, 400}, "frame");
    panel->type = engine::Image::Type::Sliced;
    panel->sliceBorder = 20;
    auto text = [&](engine::Vec2 at, const char* s, float size, bool outline) {
        auto* t = AddElement(w, canvas, at, {1400, 260})->AddComponent<engine::Text>();
        t->text = s;
        t->fontSize = size;
        t->color = {1, 0.95f, 0.85f, 1};
        if (outline) t->outline = {0.1f, 0.05f, 0.1f, 1};
        return t;
    };
    Shown s;
    s.outlined = text({0, 300}, "QUORVELLE", 140, true);
    text({0, 0}, "Two lines\nof words", 40, false);
    s.counter = text({-300, -250}, "1290 m", 60, true);
    text({300, -350}, "돌연변이 선택", 48, false);
    return s;
}

long PixelsApart(const platform::OffscreenView& a, const platform::OffscreenView& b) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.Pixel(x, y) == b.Pixel(x, y) ? 0 : 1;
    return n;
}

// Between the walk and the frame: nothing, or the texts changed (a language picked).
struct AheadCase {
    const char* name;
    const char* outlinedAfter;  // null: unchanged
    const char* counterAfter;
    uint64_t laidOutInTheFrame;
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }
class MadeAhead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(MadeAhead, DrawsWhatDrawingWouldMakeAndLaysOutOnlyWhatChanged) {
    const AheadCase c = GetParam();
    engine::World ahead, plain;
    const Shown a = Build(ahead), p = Build(plain);
    platform::OffscreenView aheadView(960, 540, Fixtures()), plainView(960, 540, Fixtures());
    aheadView.renderer().PrepareAhead(ahead);
    const size_t sprites = aheadView.renderer().sprites().textureCount();
    for (const Shown* s : {&a, &p}) {
        if (c.outlinedAfter) s->outlined->text = c.outlinedAfter;
        if (c.counterAfter) s->counter->text = c.counterAfter;
    }
    aheadView.Draw(ahead);
    plainView.Draw(plain);
    Keep(aheadView, std::string("made_ahead_") + c.name);
    EXPECT_EQ(PixelsApart(aheadView, plainView), 0);
    // Only a changed text was laid out in the frame; every sprite size was there.
    EXPECT_EQ(aheadView.renderer().textsMadeWhileDrawing(), c.laidOutInTheFrame);
    EXPECT_EQ(aheadView.renderer().sprites().textureCount(), sprites);
    EXPECT_GT(plainView.renderer().textsMadeWhileDrawing(), 4u);
    if (!c.outlinedAfter) return;
    // Back to the words walked: what was made ahead is still there, not made again.
    a.outlined->text = "QUORVELLE";
    aheadView.Draw(ahead);
    EXPECT_EQ(aheadView.renderer().textsMadeWhileDrawing(), c.laidOutInTheFrame);
}
INSTANTIATE_TEST_SUITE_P(Cases, MadeAhead, ::testing::Values(
    AheadCase{"unchanged", nullptr, nullptr, 0},
    // Every digit of a counter's size comes along with the first: another number needs none.
    AheadCase{"another_number", nullptr, "9034 m", 0},
    AheadCase{"another_language", "QUORVELLE 한국어", nullptr, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(MadeInTheFrame, TextsNewInAWindowedFrameShowAsDrawingMakesThemAndAStillFrameAfterIsNotDrawn) {
    // The window's walk finds the frame's new texts and lays them out together before drawing;
    // walked again, their calls are in the frame's fingerprint, so the next frame, the same,
    // is not drawn again.
    auto build = [](engine::World& w) {
        AddCamera(w);
        engine::GameObject* canvas = AddCanvas(w);
        const std::tuple<engine::Vec2, const char*, float, bool> texts[] = {
            {{0, 300}, "MUTATION", 120, true}, {{0, 100}, "Two lines\nof words", 40, false},
            {{-300, -150}, "1290 m", 60, true}, {{300, -250}, "돌연변이 선택", 48, false},
            {{0, -380}, "Pick one", 40, false}};
        for (const auto& [at, words, size, outline] : texts) {
            auto* t = AddElement(w, canvas, at, {1400, 200})->AddComponent<engine::Text>();
            t->text = words;
            t->fontSize = size;
            t->color = {1, 0.95f, 0.85f, 1};
            if (outline) t->outline = {0.1f, 0.05f, 0.1f, 1};
        }
    };
    engine::World windowed, plain;
    build(windowed);
    build(plain);
    platform::OffscreenView windowView(960, 540, Fixtures()), plainView(960, 540, Fixtures());
    platform::SdlRenderer& r = windowView.renderer();
    ASSERT_TRUE(r.DrawIfChanged(windowed));
    plainView.Draw(plain);
    EXPECT_EQ(PixelsApart(windowView, plainView), 0);
    // Four texts whole, and a counter's glyphs (the ten digits of its size, a space, an m).
    EXPECT_EQ(r.textsMadeWhileDrawing(), plainView.renderer().textsMadeWhileDrawing());
    EXPECT_GE(r.textsMadeWhileDrawing(), 4u + 12u);
    const uint64_t made = r.textsMadeWhileDrawing();
    EXPECT_FALSE(r.DrawIfChanged(windowed)) << "a still frame after the new texts";
    EXPECT_EQ(r.textsMadeWhileDrawing(), made);
}

// The menu waits under the title's opaque backdrop, not drawn, and shows the moment the title
// goes: what it needs is made ahead with the title's own texts and kept however long the title
// stays, and a word changed meanwhile (a language picked) shows as drawing would make it.
struct CoveredCase {
    const char* name;
    const char* playAfter;  // the button's words when the title goes; null: as walked
    int framesCovered;      // drawn by the window before the title goes
    uint64_t laidOutWhenShown;
};
void PrintTo(const CoveredCase& c, std::ostream* os) { *os << c.name; }
class MadeAheadUnderCover : public ::testing::TestWithParam<CoveredCase> {};

TEST_P(MadeAheadUnderCover, ThePanelShowsWhatDrawingWouldMake) {
    const CoveredCase c = GetParam();
    struct Scene {
        engine::GameObject* cover;
        engine::Text* play;
    };
    auto build = [](engine::World& w) {
        AddCamera(w);
        engine::GameObject* menu = AddCanvas(w, 0);
        engine::Image* panel = AddImage(w, menu, {0, 0}, {900, 700}, "frame");
        panel->type = engine::Image::Type::Sliced;
        panel->sliceBorder = 20;
        auto text = [&](engine::Vec2 at, const char* words, float size) {
            auto* t = AddElement(w, menu, at, {800, 160})->AddComponent<engine::Text>();
            t->text = words;
            t->fontSize = size;
            t->color = {1, 0.9f, 0.6f, 1};
            t->outline = {0.2f, 0.1f, 0.2f, 1};
            return t;
        };
        engine::Text* play = text({0, 150}, "Play", 80);
        text({0, -150}, "Settings", 48);
        AddImage(w, menu, {350, -250}, {120, 120}, "blue_square");
        AddSprite(w, "red_square", {-3, 0});  // the world the menu stands on
        engine::GameObject* title = AddCanvas(w, 10);
        AddImage(w, title, {0, 0}, {1920, 1080}, "")->color = {0.9f, 0.85f, 1, 1};
        text({0, 300}, "QUORVELLE", 100)->transform().SetParent(&title->transform(), false);
        return Scene{title, play};
    };
    engine::World ahead, plain;
    const Scene a = build(ahead), p = build(plain);
    platform::OffscreenView aheadView(960, 540, Fixtures()), plainView(960, 540, Fixtures());
    aheadView.renderer().PrepareAhead(ahead);
    const size_t sprites = aheadView.renderer().sprites().textureCount();
    // Every frame drawn whole, as when the title's line breathes: texts unused for ten seconds
    // are let go after a drawn frame.
    for (int f = 0; f < c.framesCovered; ++f)
        for (platform::OffscreenView* v : {&aheadView, &plainView}) v->renderer().DrawIfChanged(v == &aheadView ? ahead : plain, true);
    const uint64_t plainBefore = plainView.renderer().textsMadeWhileDrawing();
    EXPECT_EQ(aheadView.renderer().textsMadeWhileDrawing(), 0u);
    EXPECT_EQ(PixelsApart(aheadView, plainView), 0);
    for (const Scene* s : {&a, &p}) {
        if (c.playAfter) s->play->text = c.playAfter;
        s->cover->SetActive(false);
    }
    aheadView.renderer().DrawIfChanged(ahead);
    plainView.renderer().DrawIfChanged(plain);
    Keep(aheadView, std::string("made_ahead_covered_") + c.name);
    EXPECT_EQ(PixelsApart(aheadView, plainView), 0);
    EXPECT_EQ(aheadView.renderer().textsMadeWhileDrawing(), c.laidOutWhenShown);
    // The panel's, the picture's and the world's sizes were made ahead too; the build without
    // them had to make them now.
    EXPECT_EQ(aheadView.renderer().sprites().textureCount(), sprites);
    EXPECT_EQ(plainView.renderer().textsMadeWhileDrawing() - plainBefore, 2u) << "the menu's two texts";
}
INSTANTIATE_TEST_SUITE_P(Cases, MadeAheadUnderCover, ::testing::Values(
    CoveredCase{"as_walked", nullptr, 1, 0},
    CoveredCase{"after_a_long_title", nullptr, 800, 0},
    CoveredCase{"another_language", "Joacă", 1, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The title comes up in a chain of Starts: one component switches a panel on in its Start,
// and the panel's own component writes its words in its Start, a frame later. The window's
// first drawn frame finds the text made, as it lays out nothing that chain brought up.
class WritesInStart : public engine::Component {
public:
    void Start() override { gameObject().GetComponent<engine::Text>()->text = "Tap to start"; }
};
class ShowsInStart : public engine::Component {
public:
    engine::Text* text = nullptr;
    void Start() override { text->gameObject().SetActive(true); }
};

TEST(SdlAppFirstFrame, LaysOutNothingThatTheWorldsFirstFrameShowed) {
    platform::SdlAppOptions o;
    o.spritesDir = FixtureDir();
    o.screenshotDir = std::filesystem::temp_directory_path() / ("quorvelle-sdl-" + std::to_string(getpid()));
    platform::SdlApp app(o);
    ASSERT_TRUE(app.ok()) << app.error();
    engine::World w;
    app.Attach(w);
    AddCamera(w);
    auto* t = AddElement(w, AddCanvas(w), {0, 0}, {1200, 200})->AddComponent<engine::Text>();
    t->fontSize = 90;
    t->color = {1, 1, 1, 1};
    t->outline = {0, 0, 0, 1};
    t->gameObject().AddComponent<WritesInStart>();
    t->gameObject().SetActive(false);
    w.CreateObject("Title")->AddComponent<ShowsInStart>()->text = t;
    int frames = 0;
    app.Run(w, 0, [&](engine::World& world) {
        if (++frames == 4) world.Quit();
    });
    EXPECT_EQ(app.renderer().cachedTexts(), 1u);
    EXPECT_EQ(app.renderer().textsMadeWhileDrawing(), 0u);
}

} // namespace
