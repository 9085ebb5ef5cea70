#pragma once
// A text as white glyph coverage on a transparent surface, ready to be tinted.
//
// - Lines break at '\n' and are aligned within the block (left, centre, right); each line's
//   runs (see fonts.h) share one baseline, placed by the tallest font of the line.
// - With outlinePx > 0 a second surface of the same size holds the glyphs grown by that
//   many pixels, drawn under the text in the outline colour; `pad` is the margin kept for it
//   on every side.
// - An empty text, or one whose fonts cannot be opened, gives no surface.
#include "engine/ui.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
struct _TTF_Font;

namespace platform {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct TextBitmap {
    SurfacePtr fill;     // ARGB8888, white, alpha = coverage
    SurfacePtr outline;  // null without an outline
    int pad = 0;
    int ascent = 0;      // from the top of the block (pad included) to the first baseline
};

TextBitmap RenderTextBitmap(engine::FontFace face, int pixelSize, std::string_view utf8, engine::TextAlign align,
                            int outlinePx = 0);

// The same in two steps, so the second can run off the main thread:
// - PlanText splits the lines into runs and opens the font of each (the font library is not
//   shared between threads: call it where the library is used, the main thread);
// - RenderPlan draws the plan, touching no font but the plan's own. Two plans render at once
//   on two threads when no font is in both (a font object is used by one thread at a time):
//   plans of different pixel sizes never share one.
// RenderTextBitmap(...) is RenderPlan(PlanText(...)).
struct TextPlan {
    struct Run {
        _TTF_Font* font = nullptr;
        std::string utf8;
    };
    struct Line {
        _TTF_Font* primary = nullptr;  // gives an empty line its height
        std::vector<Run> runs;
    };
    std::vector<Line> lines;
    engine::TextAlign align = engine::TextAlign::Left;
    int outlinePx = 0;
};
TextPlan PlanText(engine::FontFace face, int pixelSize, std::string_view utf8, engine::TextAlign align, int outlinePx = 0);
TextBitmap RenderPlan(const TextPlan& plan);

// The coverage (alpha) of `src`, ARGB8888, grown by a disc of `radius` pixels (the points
// within sqrt(radius^2 + radius) of a pixel): white, alpha the largest coverage in reach.
SurfacePtr GrowCoverage(SDL_Surface* src, int radius);

} // namespace platform
