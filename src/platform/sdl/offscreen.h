#pragma once
// Drawing without a window: the software renderer on an SDL surface. Works with or without
// a display, which is what `--screenshot`, the tests and the benchmarks use.
//
// - OffscreenView keeps its surface, renderer and caches between draws (benchmarks draw
//   many frames); Pixel reads the last drawn frame.
// - RenderScreenshot draws one frame of the world at width x height and writes a PNG.
// - SaveTargetPng writes what an SDL renderer has drawn so far (a window's frame before it
//   is presented).
#include "engine/math.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sprites.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {
class World;
}

namespace platform {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class OffscreenView {
public:
    OffscreenView(int width, int height, std::shared_ptr<const SpriteLibrary> library);
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    bool ok() const { return draw_ != nullptr; }
    const std::string& error() const { return error_; }
    void Draw(const engine::World& world);
    Rgba Pixel(int x, int y) const;
    bool SavePng(const std::filesystem::path& png, std::string* error = nullptr) const;
    int width() const { return width_; }
    int height() const { return height_; }
    SdlRenderer& renderer() { return *draw_; }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> draw_;
    std::string error_;
};

bool RenderScreenshot(const engine::World& world, const std::filesystem::path& png, int width, int height,
                      const std::filesystem::path& spritesDir, std::string* error = nullptr);

bool SaveTargetPng(SDL_Renderer* renderer, const std::filesystem::path& png, std::string* error = nullptr);

} // namespace platform
