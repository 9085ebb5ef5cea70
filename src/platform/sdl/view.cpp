/*
 * Fits a 16:9 rectangle into a target and converts positions through it. ViewMapping fixes its two
 * scales in the constructor and the conversions only read them, so a resized target or a moved
 * camera needs a new mapping.
 */
#include "platform/sdl/view.h"

#include "engine/ui.h"

#include <cmath>

namespace platform {

PixelRect LetterboxView(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Whole pixels, so the bars on both sides differ by one pixel at most.
    int w = width, h = static_cast<int>(std::lround(static_cast<double>(width) / kViewAspect));
    // Full width is tried first, and the height takes over when that is too tall: 1920 x 1200
    // gives {0, 60, 1920, 1080}, 2560 x 1080 gives {320, 0, 1920, 1080}.
    if (h > height) {
        h = height;
        w = static_cast<int>(std::lround(static_cast<double>(height) * kViewAspect));
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

ViewMapping::ViewMapping(PixelRect view, engine::Vec2 cameraCenter, float orthographicSize)
    : view_(view), camera_(cameraCenter) {
    // The floor keeps the division finite for a zero or negative size; a view 1080 high with size
    // 5 gives 108 pixels per unit.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    ppu_ = static_cast<float>(view.h) / (2 * size);
    ppc_ = static_cast<float>(view.h) / engine::kCanvasHeight;
}

engine::Vec2 ViewMapping::WorldToPixel(engine::Vec2 p) const {
    return {static_cast<float>(view_.x) + static_cast<float>(view_.w) * 0.5f + (p.x - camera_.x) * ppu_,
            static_cast<float>(view_.y) + static_cast<float>(view_.h) * 0.5f - (p.y - camera_.y) * ppu_};
}

engine::Vec2 ViewMapping::CanvasToPixel(engine::Vec2 p) const {
    return {static_cast<float>(view_.x) + static_cast<float>(view_.w) * 0.5f + p.x * ppc_,
            static_cast<float>(view_.y) + static_cast<float>(view_.h) * 0.5f - p.y * ppc_};
}

engine::Vec2 ViewMapping::PixelToCanvas(engine::Vec2 p) const {
    return {(p.x - static_cast<float>(view_.x) - static_cast<float>(view_.w) * 0.5f) / ppc_,
            (static_cast<float>(view_.y) + static_cast<float>(view_.h) * 0.5f - p.y) / ppc_};
}

engine::Vec2 PointToPixel(engine::Vec2 point, int windowW, int windowH, int pixelW, int pixelH) {
    // 2560 pixels over 1280 points scale by 2; a window side of zero falls back to 1.
    float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1;
    float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1;
    return {point.x * sx, point.y * sy};
}

} // namespace platform
