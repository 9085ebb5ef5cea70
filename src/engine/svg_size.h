#pragma once
// The authored size of an SVG sprite. One reader for the scene's sprite catalogue and the
// rasteriser, so a sprite is laid out at the size it is drawn.
#include "engine/math.h"

#include <string_view>

namespace engine {

// The authored size of an SVG document from the root element's width and height (px), else
// its viewBox; zero when neither can be read.
Vec2 SvgAuthoredSize(std::string_view svg);

} // namespace engine
