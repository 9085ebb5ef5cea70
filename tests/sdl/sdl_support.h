/*
 * Each builder adds an object to the caller's World and returns a raw pointer to what it made, so
 * a test sets the remaining fields through it before drawing. UI is built from the canvas down,
 * because an element needs its parent's transform. Sprites come from one library shared by every
 * caller, and colour checks compare channels within a tolerance.
 */
#pragma once
// Shared by the SDL tests: dummy drivers, the fixture sprites and small scene builders.
#include "engine/engine.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace sdl_test {

// Built from the path the compiler was given for this header, so a relative one resolves against
// the directory the tests run in.
inline std::filesystem::path FixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "fixtures"; }

inline std::shared_ptr<platform::SpriteLibrary> Fixtures() {
    // Loaded on the first call only; later views get the same library.
    static auto lib = platform::SpriteLibrary::Load(FixtureDir());
    return lib;
}

// Writes the frame to $QUORVELLE_SDL_SHOTS/<name>.png when that variable is set, so a person
// can look at what a test drew.
inline void Keep(const platform::OffscreenView& view, const std::string& name) {
    if (const char* dir = std::getenv("QUORVELLE_SDL_SHOTS")) view.SavePng(std::filesystem::path(dir) / (name + ".png"));
}

inline engine::Camera* AddCamera(engine::World& w, engine::Vec2 pos = {}, float size = 5,
                                 engine::Color bg = {0.2f, 0.4f, 0.6f, 1}) {
    engine::GameObject* o = w.CreateObject("Camera");
    o->transform().localPosition = {pos.x, pos.y, -10};
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographicSize = size;
    cam->background = bg;
    return cam;
}

inline engine::SpriteRenderer* AddSprite(engine::World& w, const std::string& sprite, engine::Vec2 pos = {},
                                         int order = 0) {
    engine::GameObject* o = w.CreateObject(sprite);
    o->transform().localPosition = {pos.x, pos.y, 0};
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    return sr;
}

inline engine::GameObject* AddCanvas(engine::World& w, int order = 0) {
    engine::GameObject* o = w.CreateObject("Canvas");
    o->AddComponent<engine::Canvas>()->sortingOrder = order;
    return o;
}

// A UI element of `size` canvas units at `pos` under `parent`.
inline engine::GameObject* AddElement(engine::World& w, engine::GameObject* parent, engine::Vec2 pos,
                                      engine::Vec2 size) {
    // The parent is dereferenced here, so it must not be null, and the position below is relative
    // to it.
    engine::GameObject* o = w.CreateObject("Element", &parent->transform());
    o->transform().localPosition = {pos.x, pos.y, 0};
    o->AddComponent<engine::UIRect>()->size = size;
    return o;
}

inline engine::Image* AddImage(engine::World& w, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                               const std::string& sprite) {
    // The size goes to the element's UIRect; the Image sits on the same object.
    auto* img = AddElement(w, parent, pos, size)->AddComponent<engine::Image>();
    img->sprite = sprite;
    return img;
}

// Channel closeness, for colours that went through filtering and blending.
inline bool NearTol(platform::Rgba a, platform::Rgba b, int tol) {
    // Alpha is not compared. The bound is inclusive: with tol 2, 100 matches 102 but not 103.
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
inline bool Near(platform::Rgba a, platform::Rgba b) { return NearTol(a, b, 12); }

// kSky is AddCamera's default background in bytes: 0.2, 0.4 and 0.6 times 255 give 51, 102 and
// 153.
constexpr platform::Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kSky{51, 102, 153, 255};

} // namespace sdl_test

inline std::ostream& operator<<(std::ostream& os, const platform::Rgba& c) {
    // The casts make byte-sized channels print as numbers, not characters.
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
