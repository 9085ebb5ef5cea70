/*
 * Turns SDL events into fields of the world's input and into presses and clicks of UI buttons.
 * Handle sorts each event by type; mouse and fingers share Press, Move and Release, which work in
 * canvas units and so need SetGeometry to have run first. What is down is remembered separately
 * for mouse, fingers, keys and pad buttons, and Publish folds the four into pointerHeld after each
 * event. Momentary fields such as backDown or navigateX are only set here, not reset.
 */
#include "platform/sdl/input.h"

#include "engine/ui.h"
#include "engine/world.h"

#include <SDL.h>

#include <iterator>
#include <string>
#include <string_view>

namespace platform {

InputRouter::~InputRouter() { CloseControllers(); }

// Forgets what the pads held along with the handles, but leaves mouse, fingers and keys alone. The
// world's pointerHeld keeps its old value until the next Publish. A second call finds no pads and
// does nothing, so the destructor may follow an explicit call.
void InputRouter::CloseControllers() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    padsHolding_.clear();
    sticks_.clear();
}

// Must be called again whenever either size changes: the mapping is built from the pixel size, and
// the stored sizes convert mouse points and finger positions.
void InputRouter::SetGeometry(int windowW, int windowH, int pixelW, int pixelH) {
    winW_ = windowW;
    winH_ = windowH;
    pixW_ = pixelW;
    pixH_ = pixelH;
    canvas_ = ViewMapping(LetterboxView(pixelW, pixelH), {}, 5);
}

engine::Vec2 InputRouter::PointToCanvas(engine::Vec2 point) const {
    return canvas_.PixelToCanvas(PointToPixel(point, winW_, winH_, pixW_, pixH_));
}

bool InputRouter::held() const { return mouse_ || !fingers_.empty() || !keys_.empty() || !padsHolding_.empty(); }

void InputRouter::Publish(engine::World& world) const { world.input().pointerHeld = held(); }

void InputRouter::Press(PointerKey key, engine::Vec2 canvas, engine::World& world) {
    world.input().pointerCanvas = canvas;
    engine::Button* b = engine::HitTestButton(world, canvas);
    if (b) b->pressed = true;
    // Stored even when no button was hit. The null entry marks a press that began on empty canvas,
    // so sliding onto a button later neither presses nor clicks it.
    presses_[key] = b;
}

void InputRouter::Move(PointerKey key, engine::Vec2 canvas, engine::World& world) {
    world.input().pointerCanvas = canvas;
    auto it = presses_.find(key);
    if (it == presses_.end()) return;
    // The button lights up only while the pointer is over the one it first pressed, and lights
    // again when the pointer returns to it.
    if (engine::Button* b = it->second.get()) b->pressed = engine::HitTestButton(world, canvas) == b;
}

void InputRouter::Release(PointerKey key, engine::Vec2 canvas, engine::World& world) {
    world.input().pointerCanvas = canvas;
    auto it = presses_.find(key);
    if (it == presses_.end()) return;
    engine::Button* b = it->second.get();
    // Erased before the loop below, which would otherwise find this pointer's own entry and leave
    // the button pressed.
    presses_.erase(it);
    if (!b) return;
    b->pressed = false;
    for (auto& [k, other] : presses_)
        if (other.get() == b) b->pressed = true;  // another finger still holds it
    if (engine::HitTestButton(world, canvas) == b) b->Click();
}

// Dropping the presses means that a release arriving later finds no entry and clicks nothing. A
// key still physically down counts again only after a new, non-repeat key-down. The sticks' sides
// are kept, so a stick still pushed does not step again.
void InputRouter::ClearHeld(engine::World& world) {
    mouse_ = false;
    fingers_.clear();
    keys_.clear();
    padsHolding_.clear();
    for (auto& [key, ref] : presses_)
        if (engine::Button* b = ref.get()) b->pressed = false;
    presses_.clear();
    Publish(world);
}

void InputRouter::StickMoved(int32_t pad, uint8_t axis, int16_t value, engine::World& world) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // One step per push past half way; the stick must come back near the middle before the
    // next, so a resting stick's drift never walks the focus.
    int& side = sticks_[pad][axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1];
    const int v = value;
    // Between the two thresholds the old side stands. From rest, 20000 gives 1 and a step; falling
    // to 12000 stays 1 with no step; 5000 gives 0, and only then does another 20000 step again.
    const int now = v > 16384 ? 1 : v < -16384 ? -1 : (v > -9830 && v < 9830) ? 0 : side;
    if (now == side) return;
    // Stored before the return for 0, because coming back to the middle is what allows the next
    // step.
    side = now;
    if (now == 0) return;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) world.input().navigateX = now;
    else world.input().navigateY = -now;  // the stick's y grows downwards
}

InputRouter::Action InputRouter::KeyDown(const SDL_Keysym& key, engine::World& world) {
    Action action = Action::None;
    const SDL_Keycode k = key.sym;
    engine::InputBindings& bound = world.bindings;
    const char* keyName = SDL_GetKeyName(k);
    const std::string_view name = keyName ? keyName : "";
    // Tested before everything else, so even Escape or F11 becomes the answer instead of doing its
    // usual job. `capturing` is not cleared here, so another key arriving while it is still set
    // replaces the first.
    if (bound.capturing) {
        // The key is the player's answer to "press a key": it does nothing else.
        bound.capturedKey = std::string(name);
        return Action::None;
    }
    // The order decides: Alt+Enter must be tested before plain Enter or it would confirm, and the
    // bindings come last, so a fixed key such as Tab never reaches them.
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        world.input().backDown = true;
    } else if (k == SDLK_F11 ||
               ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.mod & KMOD_ALT))) {
        action = Action::ToggleFullscreen;
    } else if (k == SDLK_F12) {
        action = Action::Screenshot;
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        world.input().confirmDown = true;
    } else if (k == SDLK_TAB) {
        // Opens the shop from the menu; inside it, the next tab (Shift: the previous).
        world.input().shopDown = true;
        world.input().tabStep = (key.mod & KMOD_SHIFT) ? -1 : 1;
    } else if (auto act = bound.ActionOfKey(name)) {
        // Remembered by key code, and the key-up erases that code without consulting the bindings,
        // so changing a binding while the key is down cannot leave it held.
        if (*act == engine::BoundAction::Rise) keys_.insert(k);
        if (*act == engine::BoundAction::Puff) world.input().puffDown = true;
        if (*act == engine::BoundAction::Pause) world.input().backDown = true;
    }
    // Space also presses the focused button on a panel, as Enter does.
    if (k == SDLK_SPACE) world.input().confirmDown = true;
    // The arrows and WASD also move through menus; during a run only the bindings count.
    if (k == SDLK_UP || k == SDLK_PAGEUP || k == SDLK_w) world.input().navigateY = 1;
    if (k == SDLK_DOWN || k == SDLK_PAGEDOWN || k == SDLK_s) world.input().navigateY = -1;
    if (k == SDLK_LEFT || k == SDLK_a) world.input().navigateX = -1;
    if (k == SDLK_RIGHT || k == SDLK_d) world.input().navigateX = 1;
    return action;
}

void InputRouter::PadButtonDown(int32_t pad, uint8_t buttonIndex, engine::World& world) {
    const auto button = static_cast<SDL_GameControllerButton>(buttonIndex);
    engine::InputBindings& bound = world.bindings;
    const char* buttonName = SDL_GameControllerGetStringForButton(button);
    const std::string_view name = buttonName ? buttonName : "";
    if (bound.capturing) {
        bound.capturedButton = std::string(name);
        return;
    }
    // A, Y, the d-pad, the shoulders and Back keep their menu jobs whatever is bound.
    if (button == SDL_CONTROLLER_BUTTON_A) world.input().confirmDown = true;
    if (button == SDL_CONTROLLER_BUTTON_Y) world.input().shopDown = true;
    if (button == SDL_CONTROLLER_BUTTON_BACK) world.input().backDown = true;
    if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) world.input().navigateY = 1;
    if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) world.input().navigateY = -1;
    if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) world.input().navigateX = -1;
    if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) world.input().navigateX = 1;
    if (button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) world.input().tabStep = -1;
    if (button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) world.input().tabStep = 1;
    // Not an alternative to the fixed jobs above: a button bound to rise that is also A both
    // confirms and holds.
    if (auto act = bound.ActionOfButton(name)) {
        // The pad's id is part of the entry, so the same button on two pads is held twice: button
        // 3 is 259 on pad 1 and 515 on pad 2.
        if (*act == engine::BoundAction::Rise) padsHolding_.insert(PadButton(pad, buttonIndex));
        if (*act == engine::BoundAction::Puff) world.input().puffDown = true;
        if (*act == engine::BoundAction::Pause) world.input().backDown = true;
    }
}

void InputRouter::PadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        // The device index is only good for opening. Later events name the pad by its instance id,
        // so that is the map's key.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Opening a controller that is already open returns the same object with its reference
        // count raised; this close drops the extra reference and the pad stays open.
        if (pads_.count(id)) SDL_GameControllerClose(pad);
        else pads_[id] = pad;
    }
}

void InputRouter::PadRemoved(int32_t pad) {
    auto it = pads_.find(pad);
    if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }
    // A pad seen again under this id starts with its stick in the middle.
    sticks_.erase(pad);
    // Whatever that controller held is let go.
    for (auto held = padsHolding_.begin(); held != padsHolding_.end();)
        held = (*held >> 8) == pad ? padsHolding_.erase(held) : std::next(held);
}

InputRouter::Action InputRouter::Handle(const SDL_Event& e, engine::World& world) {
    Action action = Action::None;
    auto fingerCanvas = [&](float nx, float ny) {
        // SDL gives finger positions as fractions of the window, so they scale straight to pixels:
        // 0.5 of a 1920 px drawable is 960. Mouse positions come in window points and go through
        // PointToCanvas instead.
        return canvas_.PixelToCanvas({nx * static_cast<float>(pixW_), ny * static_cast<float>(pixH_)});
    };
    switch (e.type) {
    case SDL_QUIT:
        action = Action::Quit;
        break;
    case SDL_WINDOWEVENT:
        // The release of a key or button may go to another window once focus is gone, which would
        // leave it held here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) ClearHeld(world);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        ClearHeld(world);
        break;
    case SDL_KEYDOWN:
        // Repeats are dropped so that holding an arrow moves one step and holding a puff key puffs
        // once.
        if (!e.key.repeat) action = KeyDown(e.key.keysym, world);
        break;
    case SDL_MOUSEWHEEL:
        // Added up rather than assigned, so several wheel events between two reads all count.
        world.input().wheel += e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        break;
    case SDL_KEYUP:
        keys_.erase(e.key.keysym.sym);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouse_ = true;
        world.input().pointerMoved = true;
        // The mouse's key is {0, 0} and a finger's starts with 1, so a finger with id 0 is not
        // taken for the mouse.
        Press({0, 0}, PointToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}), world);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouse_ = false;
        Release({0, 0}, PointToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}), world);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        world.input().pointerMoved = true;
        Move({0, 0}, PointToCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}), world);
        break;
    case SDL_FINGERDOWN:
        fingers_.insert(e.tfinger.fingerId);
        world.input().pointerMoved = true;
        Press({1, e.tfinger.fingerId}, fingerCanvas(e.tfinger.x, e.tfinger.y), world);
        break;
    case SDL_FINGERUP:
        fingers_.erase(e.tfinger.fingerId);
        Release({1, e.tfinger.fingerId}, fingerCanvas(e.tfinger.x, e.tfinger.y), world);
        break;
    case SDL_FINGERMOTION:
        Move({1, e.tfinger.fingerId}, fingerCanvas(e.tfinger.x, e.tfinger.y), world);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For this event `which` is a device index; for the removal below it is an instance id.
        PadAdded(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        PadRemoved(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        PadButtonDown(e.cbutton.which, e.cbutton.button, world);
        break;
    case SDL_CONTROLLERAXISMOTION:
        StickMoved(e.caxis.which, e.caxis.axis, e.caxis.value, world);
        break;
    case SDL_CONTROLLERBUTTONUP:
        // Erased whatever the button is bound to now; a button that was not holding is simply not
        // found.
        padsHolding_.erase(PadButton(e.cbutton.which, e.cbutton.button));
        break;
    default:
        break;
    }
    // Runs after every event, whatever its type, so pointerHeld follows the changes made above
    // without each case having to update it.
    Publish(world);
    return action;
}

} // namespace platform
