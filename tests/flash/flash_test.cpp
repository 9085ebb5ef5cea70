// Photosensitivity: the frames of a seeded pilot run, drawn by the software renderer the
// screenshots use, never flash more than three times a second over a quarter of the screen
// and never flash saturated red over a quarter of it, with the hit flash at its default and
// reduced.
//
// The analysis, after the general and red flash thresholds of WCAG 2.x:
// - Each frame is drawn at 160 x 90. A region is a quarter of the screen (80 x 45 pixels);
//   twenty of them overlap, on a grid of 20 x 15 pixel steps. A region's luminance is the
//   mean relative luminance (linearised sRGB, 0.2126/0.7152/0.0722) of its pixels: what a
//   flash over a quarter of the screen changes, while the floor scrolling under a puff (its
//   tiles and posters passing every frame) is motion and averages out.
// - A transition is a change of a region's luminance by at least 0.1 from its last extreme,
//   in the direction opposite to the transition before, with the darker side below 0.8.
//   Two transitions make one flash.
// - General flashes: in no window of 60 frames (one second at the fixed 1/60 s) does a region
//   make 7 or more transitions (more than three flashes).
// - Red flashes: a transition is red when either side is saturated red, R / (R + G + B) >= 0.8
//   in linear light; in no window of 60 frames does a region make two red transitions (one
//   red flash).
#include "support/game_fixture.h"

#include "data/settings.h"
#include "platform/sdl/offscreen.h"
#include "scene/autopilot.h"

#include <SDL2/SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

using namespace engine;
using testing_support::GameFixture;

namespace {

constexpr int kWidth = 160, kHeight = 90, kStepX = 20, kStepY = 15;
constexpr int kRegionW = kWidth / 2, kRegionH = kHeight / 2;
constexpr int kCols = (kWidth - kRegionW) / kStepX + 1, kRows = (kHeight - kRegionH) / kStepY + 1;
constexpr int kCells = kCols * kRows;  // the regions
constexpr int kWindow = 60;
constexpr float kStep = 0.1f, kDarkBelow = 0.8f, kRedShare = 0.8f;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

float Linear(uint8_t c) {
    const float v = static_cast<float>(c) / 255;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

struct CellSample {
    float luminance;
    bool red;
};

struct Cell {
    float extreme = -1;
    bool extremeRed = false;
    int dir = 0;  // +1 the last transition went up, -1 down, 0 none yet
};

struct Analysis {
    std::array<Cell, kCells> cells{};
    // Per frame of the window: which cells made a transition, and a red one.
    std::deque<std::array<uint8_t, kCells>> window;
    std::deque<std::array<uint8_t, kCells>> redWindow;
    std::array<int, kCells> inWindow{}, redInWindow{};
    int flashingRegions = 0, redFlashingRegions = 0;
    int transitions = 0, redTransitions = 0, frames = 0, worstFrame = -1;

    void Add(const std::array<CellSample, kCells>& s) {
        std::array<uint8_t, kCells> t{}, r{};
        for (int i = 0; i < kCells; ++i) {
            Cell& c = cells[static_cast<size_t>(i)];
            const CellSample& v = s[static_cast<size_t>(i)];
            if (c.extreme < 0) {
                c.extreme = v.luminance, c.extremeRed = v.red;
                continue;
            }
            const float d = v.luminance - c.extreme;
            const bool up = d >= kStep, down = d <= -kStep;
            const bool darkEnough = std::min(v.luminance, c.extreme) < kDarkBelow;
            if ((up && c.dir != 1 && darkEnough) || (down && c.dir != -1 && darkEnough)) {
                t[static_cast<size_t>(i)] = 1;
                if (v.red || c.extremeRed) r[static_cast<size_t>(i)] = 1;
                c.dir = up ? 1 : -1;
                c.extreme = v.luminance, c.extremeRed = v.red;
            } else if ((c.dir >= 0 && v.luminance > c.extreme) || (c.dir <= 0 && v.luminance < c.extreme)) {
                // Still going the same way: the extreme moves with it.
                c.extreme = v.luminance, c.extremeRed = v.red;
            }
        }
        window.push_back(t);
        redWindow.push_back(r);
        for (int i = 0; i < kCells; ++i) {
            inWindow[static_cast<size_t>(i)] += t[static_cast<size_t>(i)];
            redInWindow[static_cast<size_t>(i)] += r[static_cast<size_t>(i)];
            transitions += t[static_cast<size_t>(i)];
            redTransitions += r[static_cast<size_t>(i)];
        }
        if (window.size() > kWindow) {
            for (int i = 0; i < kCells; ++i) {
                inWindow[static_cast<size_t>(i)] -= window.front()[static_cast<size_t>(i)];
                redInWindow[static_cast<size_t>(i)] -= redWindow.front()[static_cast<size_t>(i)];
            }
            window.pop_front();
            redWindow.pop_front();
        }
        int flashing = 0, redFlashing = 0;
        for (int i = 0; i < kCells; ++i) {
            flashing += inWindow[static_cast<size_t>(i)] >= 7;
            redFlashing += redInWindow[static_cast<size_t>(i)] >= 2;
        }
        if (flashing > 0 && worstFrame < 0) worstFrame = frames;
        flashingRegions = std::max(flashingRegions, flashing);
        redFlashingRegions = std::max(redFlashingRegions, redFlashing);
        ++frames;
    }
};

std::array<CellSample, kCells> Sample(const platform::OffscreenView& view) {
    // Sums over 20 x 15 blocks first; a region is 4 x 3 of them.
    constexpr int bx = kWidth / kStepX, by = kHeight / kStepY;
    std::array<std::array<float, 4>, bx * by> block{};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            platform::Rgba p = view.Pixel(x, y);
            const float lr = Linear(p.r), lg = Linear(p.g), lb = Linear(p.b);
            auto& b = block[static_cast<size_t>((y / kStepY) * bx + x / kStepX)];
            b[0] += 0.2126f * lr + 0.7152f * lg + 0.0722f * lb;
            b[1] += lr, b[2] += lg, b[3] += lb;
        }
    std::array<CellSample, kCells> out{};
    for (int ry = 0; ry < kRows; ++ry)
        for (int rx = 0; rx < kCols; ++rx) {
            float lum = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < kRegionH / kStepY; ++j)
                for (int i = 0; i < kRegionW / kStepX; ++i) {
                    const auto& k = block[static_cast<size_t>((ry + j) * bx + rx + i)];
                    lum += k[0], r += k[1], g += k[2], b += k[3];
                }
            const float n = kRegionW * kRegionH;
            out[static_cast<size_t>(ry * kCols + rx)] = {lum / n, r + g + b > 0.03f * n && r / (r + g + b) >= kRedShare};
        }
    return out;
}

struct RunMarks {
    int deathFrame = -1, lastFrame = 0, hits = 0;
};

// One seeded pilot run until a second after the result shows. `draw` says which frames to
// analyse; null: none (to find where the death falls).
RunMarks PlayRun(uint64_t seed, bool reduced, platform::OffscreenView* view, Analysis* a, int drawFrom) {
    GameFixture g(seed, true);
    Settings().reducedFlash = reduced;
    Player::pilotDriven = true;
    scene::Autopilot pilot(g.refs);
    g.hw.loop.script = [&](uint64_t, InputState&) { pilot.Think(g.hw.world); };
    RunMarks m;
    int afterResult = -1;
    // The renderer rasterises a few sprites a frame; drawn first until it has them all, so
    // their arrival is not taken for flashes.
    if (view)
        for (int i = 0; i < 40; ++i) view->Draw(g.hw.world);
    for (int f = 0; f < 60 * 60 * 5 && afterResult < 60; ++f) {
        g.frames(1);
        if (m.deathFrame < 0 && g.gm().gameOver) m.deathFrame = f;
        // The player looks at the counting result for a second instead of restarting.
        if (g.gm().resultPanel->activeSelf()) ++afterResult, g.hw.loop.script = nullptr;
        m.lastFrame = f;
        // From the run's start: before it the pilot clicks through the menu's panels faster
        // than any hand, several a second, which is no look of the game's own.
        if (view && f >= drawFrom && GameManager::gameStart) {
            view->Draw(g.hw.world);
            a->Add(Sample(*view));
        }
    }
    m.hits = static_cast<int>(g.hw.loop.audio.Played("enemyAttacked_0").size() +
                              g.hw.loop.audio.Played("enemyAttacked_1").size() +
                              g.hw.loop.audio.Played("enemyAttacked_2").size());
    return m;
}

class Photosensitivity : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(0);
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

} // namespace

TEST_P(Photosensitivity, ASeededRunStaysUnderTheFlashThresholds) {
    const bool reduced = GetParam();
    constexpr uint64_t kSeed = 11;
    // Under the sanitizers only the last seconds before the death are drawn: hits, the death
    // zoom and the result still pass through the analysis.
    int drawFrom = 0;
    if (kSanitized) {
        RunMarks plain = PlayRun(kSeed, reduced, nullptr, nullptr, 0);
        ASSERT_GE(plain.deathFrame, 0);
        drawFrom = std::max(0, plain.deathFrame - 60 * 6);
    }
    platform::OffscreenView view(kWidth, kHeight, platform::SpriteLibrary::Load(QUORVELLE_ASSETS "/sprites"));
    ASSERT_TRUE(view.ok()) << view.error();
    Analysis a;
    RunMarks m = PlayRun(kSeed, reduced, &view, &a, drawFrom);
    ASSERT_GE(m.deathFrame, drawFrom) << "the run ends in a death inside the drawn part";
    EXPECT_GT(m.hits, 0) << "the run takes hits, so the hit flash is in the frames";
    EXPECT_GT(a.frames, 60 * 3) << "the analysis sees the run";
    EXPECT_EQ(a.flashingRegions, 0) << a.frames << " frames, first flashing at frame " << a.worstFrame
                                    << ", the death at " << m.deathFrame;
    EXPECT_EQ(a.redFlashingRegions, 0) << a.frames << " frames";
    RecordProperty("frames", a.frames);
    RecordProperty("transitions", a.transitions);
}

INSTANTIATE_TEST_SUITE_P(HitFlash, Photosensitivity, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Reduced") : std::string("Default"); });
