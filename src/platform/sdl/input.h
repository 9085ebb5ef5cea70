#pragma once
// SDL events into the world's input and the UI's buttons.
//
// - pointerHeld: while the left mouse button, any finger, or a key or controller button bound
//   to rise (world.bindings: Space, Up, W and A unless the player chose others) is down. Key repeats are ignored. Touch and mouse are told apart by
//   SDL (touch-to-mouse and mouse-to-touch hints off); mouse events SDL still synthesises
//   from touches are ignored, so a tap never counts twice.
// - backDown: Escape, the Android back key, a controller's Back, or a key or button bound to
//   pause (B unless chosen otherwise) went down; puffDown the same for puff (X, Shift, pad X).
// - Menus: the arrows, WASD, a pad's d-pad and its left stick (one step per push) navigate;
//   Enter, Space or A confirm; Tab (Shift+Tab) or the shoulder buttons step through tabs.
//   A mouse or finger that moves or presses marks pointerMoved, which hides the key focus.
// - While world.bindings.capturing, the next key or button only lands in capturedKey or
//   capturedButton (SDL's key name, the controller's button name).
// - Buttons: a mouse or finger press over a button sets Button::pressed while that pointer
//   stays over it; releasing over the same button calls Button::Click(). Releasing
//   elsewhere clicks nothing.
// - Losing focus (or ClearHeld) releases everything held and unpresses every button
//   without clicking.
// - Controllers are opened when plugged in and closed when removed.
// - pointerCanvas: the last mouse or finger position, in canvas units through the view.
#include "engine/handle.h"
#include "engine/math.h"
#include "platform/sdl/view.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

union SDL_Event;
struct SDL_Keysym;
struct _SDL_GameController;

namespace engine {
class Button;
class World;
} // namespace engine

namespace platform {

class InputRouter {
public:
    enum class Action { None, ToggleFullscreen, Screenshot, Quit };

    InputRouter() = default;
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The window's size in points and its drawable in pixels, for pointer positions.
    void SetGeometry(int windowW, int windowH, int pixelW, int pixelH);
    // Applies one event to the world's input; returns what the application should do.
    Action Handle(const SDL_Event& e, engine::World& world);
    void ClearHeld(engine::World& world);
    // Closes every open controller (before SDL's controller subsystem stops).
    void CloseControllers();
    bool held() const;
    size_t controllers() const { return pads_.size(); }

    // Window point to canvas units.
    engine::Vec2 PointToCanvas(engine::Vec2 point) const;

private:
    using PointerKey = std::pair<int, int64_t>;  // (0 mouse / 1 finger, finger id)
    void Press(PointerKey key, engine::Vec2 canvas, engine::World& world);
    void Move(PointerKey key, engine::Vec2 canvas, engine::World& world);
    void Release(PointerKey key, engine::Vec2 canvas, engine::World& world);
    void Publish(engine::World& world) const;
    void StickMoved(int32_t pad, uint8_t axis, int16_t value, engine::World& world);
    // A key pressed (not a repeat) or a controller's button: what it asks of the app, and
    // what it means to the world (a bound action, a menu's step, the key a binding waits for).
    Action KeyDown(const SDL_Keysym& key, engine::World& world);
    void PadButtonDown(int32_t pad, uint8_t buttonIndex, engine::World& world);
    // A controller plugged in (opened once) or pulled out (closed, and what it held let go).
    void PadAdded(int deviceIndex);
    void PadRemoved(int32_t pad);

    int winW_ = 0, winH_ = 0, pixW_ = 0, pixH_ = 0;
    ViewMapping canvas_;
    bool mouse_ = false;
    std::set<int64_t> fingers_;
    std::set<int32_t> keys_;
    // (controller << 8) | button, for each controller button of rise that is down.
    static int64_t PadButton(int32_t pad, uint8_t button) { return (static_cast<int64_t>(pad) << 8) | button; }
    std::set<int64_t> padsHolding_;
    std::map<int32_t, _SDL_GameController*> pads_;
    std::map<int32_t, std::array<int, 2>> sticks_;  // each pad's left stick side: x, y
    std::map<PointerKey, engine::Ref<engine::Button>> presses_;
};

} // namespace platform
