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
#include <string_view>

struct SDL_Surface;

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

} // namespace platform
