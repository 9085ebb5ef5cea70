#pragma once
// Where the 16:9 view sits in a target of any size, and the conversions between window
// points, target pixels, world units and canvas units.
//
// - The view is the largest 16:9 rectangle centred in the target; the rest are black bars
//   (top and bottom in a taller target, left and right in a wider one).
// - The world layer maps the main camera's view (half height `orthographicSize`, half width
//   that times the aspect) onto the view; the UI maps the 1920 x 1080 canvas onto the same
//   rectangle, so both layers letterbox together.
// - Pixels have y down; world and canvas units have y up with the origin at the centre.
#include "engine/math.h"

namespace platform {

inline constexpr float kViewAspect = 16.0f / 9.0f;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// The 16:9 view inside a target of `width` x `height` pixels.
PixelRect LetterboxView(int width, int height);

class ViewMapping {
public:
    ViewMapping() = default;
    // `view` from LetterboxView; the camera's centre and half height in world units.
    ViewMapping(PixelRect view, engine::Vec2 cameraCenter, float orthographicSize);

    PixelRect view() const { return view_; }
    // Target pixels per world unit and per canvas unit.
    float pixelsPerUnit() const { return ppu_; }
    float pixelsPerCanvasUnit() const { return ppc_; }

    engine::Vec2 WorldToPixel(engine::Vec2 world) const;
    engine::Vec2 CanvasToPixel(engine::Vec2 canvas) const;
    engine::Vec2 PixelToCanvas(engine::Vec2 pixel) const;

private:
    PixelRect view_{};
    engine::Vec2 camera_{};
    float ppu_ = 1, ppc_ = 1;
};

// A window point (what mouse events report) to target pixels, for windows whose drawable
// has more pixels than points (high density screens).
engine::Vec2 PointToPixel(engine::Vec2 point, int windowW, int windowH, int pixelW, int pixelH);

} // namespace platform
