/*
 * Draws a world into an SDL surface in memory and turns frames into PNG files. An OffscreenView
 * builds its surface, software renderer and SdlRenderer in that order, each resting on the one
 * before; a failed step leaves ok() false and its reason in error(). Pixel and SavePng read the
 * surface that Draw painted, while SaveTargetPng copies a given renderer's frame into a temporary
 * surface. Both PNG routes end in WritePng.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace platform {

namespace {

bool WritePng(SDL_Surface* s, const std::filesystem::path& png, std::string* error) {
    std::error_code ec;
    // The result in ec is not checked: if the directory cannot be made, the save below fails and
    // reports it.
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    if (IMG_SavePNG(s, png.string().c_str()) != 0) {
        if (error) *error = "cannot write " + png.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

} // namespace

OffscreenView::OffscreenView(int width, int height, std::shared_ptr<const SpriteLibrary> library)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("no surface: ") + SDL_GetError();
        return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        error_ = std::string("no software renderer: ") + SDL_GetError();
        return;
    }
    draw_ = std::make_unique<SdlRenderer>(sdl_, std::move(library));
    // With no window to take a surface from, SdlRenderer::SoftwareTarget needs this one for its
    // direct pixel drawing.
    draw_->SetTargetSurface(surface_);
}

OffscreenView::~OffscreenView() {
    // Goes first because SdlRenderer's destructor still flushes and destroys textures through
    // sdl_, which in turn draws into surface_.
    draw_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenView::Draw(const engine::World& world) {
    if (!draw_) return;
    draw_->Draw(world);
    // Runs what SDL still has queued, so the surface holds the whole frame before it is read.
    SDL_RenderPresent(sdl_);
}

Rgba OffscreenView::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // The pitch counts bytes, so the row is found on a Uint8 pointer before the cast to 32-bit
    // pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
    Uint8 r, g, b, a;
    SDL_GetRGBA(row[x], surface_->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

bool OffscreenView::SavePng(const std::filesystem::path& png, std::string* error) const {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    return WritePng(surface_, png, error);
}

bool RenderScreenshot(const engine::World& world, const std::filesystem::path& png, int width, int height,
                      const std::filesystem::path& spritesDir, std::string* error) {
    OffscreenView view(width, height, SpriteLibrary::Load(spritesDir));
    if (!view.ok()) {
        if (error) *error = view.error();
        return false;
    }
    view.Draw(world);
    return view.SavePng(png, error);
}

bool SaveTargetPng(SDL_Renderer* renderer, const std::filesystem::path& png, std::string* error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("no drawable: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = std::string("no surface: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok && error) *error = std::string("cannot read the frame: ") + SDL_GetError();
    // The frame is opaque; what the read leaves in alpha is not part of it.
    if (ok) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            // Sets alpha to 255 and keeps the colour: 0x00336699 becomes 0xff336699.
            for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
        }
        ok = WritePng(s, png, error);
    }
    SDL_FreeSurface(s);
    return ok;
}

} // namespace platform
