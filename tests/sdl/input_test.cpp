// Events into the world's input and the buttons, without a window.
#include "sdl_support.h"

#include <ostream>

#include "platform/sdl/input.h"

#include <SDL2/SDL.h>

#include <vector>

using namespace sdl_test;
using engine::Vec2;

namespace {

// Fields left unset stay zero from the braces, so a test event carries nothing stray. The repeat
// flag stands for the keyboard's auto-repeat, which several cases below expect to be ignored, and
// mod matters for Shift+Tab and Alt+Enter.
SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// SDL_Event is a union, so a motion and a button event must be filled through their own members;
// the type picks which. For motion the button argument is dropped. Passing SDL_TOUCH_MOUSEID as
// which makes the event one that SDL synthesises from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}
// Finger positions are fractions of the window, not points: 0.5, 0.5 in the fixture's 960 x 540
// window is point 480, 270, the middle of the button.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The default id 3 is shared with Stick and with the removal event in the pad_unplugged case, so
// these events all speak of the same controller.
SDL_Event Pad(Uint32 type, Uint8 button, SDL_JoystickID which = 3) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    e.cbutton.which = which;
    return e;
}
// Window events share one SDL type; what happened is in the sub-code window.event, so both fields
// must be set.
SDL_Event Window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

// A world with one button and the router that feeds it, built afresh in each test so that no held
// key or finger leaks from one case to the next. The click handler captures this, so a copied
// fixture would still count into the original; keep it in place.
struct Fixture {
    Fixture() {
        // 960 x 540 points on a 1920 x 1080 drawable: twice the density.
        router.SetGeometry(960, 540, 1920, 1080);
        // The canvas spans 1920 x 1080 units over 960 x 540 points, so a point is two units: half
        // extents of 200 x 100 units become 100 x 50 points around 480, 270.
        engine::GameObject* canvas = AddCanvas(world);
        // A 400 x 200 button at the canvas centre: points 380..580 x 220..320.
        engine::Image* img = AddImage(world, canvas, {0, 0}, {400, 200}, "white_square");
        button = img->gameObject().AddComponent<engine::Button>();
        button->onClick = [this] { ++clicks; };
    }
    // No frame runs between the events, so they all land in the same frame and one-frame flags are
    // still up when Feed returns. The action that Handle returns is dropped; tests that need it
    // call Handle themselves.
    void Feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) router.Handle(e, world);
    }
    // Declared before the router, so it is built first and still exists when the router is
    // destroyed.
    engine::World world;
    platform::InputRouter router;
    engine::Button* button = nullptr;
    int clicks = 0;
};

// The expected value is the state after the last event, with no frame run in between.
struct HeldCase { const char* name; std::vector<SDL_Event> events; bool held; };
// Test names read as the case, not its bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
class PointerHeld : public ::testing::TestWithParam<HeldCase> {};

// Holding is a state gathered from mouse, fingers, keys and pad, so it must last until the last
// source lets go, not until the first one does.
TEST_P(PointerHeld, FollowsEverySourceOfThePrimaryPointer) {
    Fixture f;
    for (const SDL_Event& e : GetParam().events) f.router.Handle(e, f.world);
    EXPECT_EQ(f.world.input().pointerHeld, GetParam().held);
}

// Lifting finger 7 leaves finger 8 down, and releasing W leaves Up down, so both stay held. A
// repeat after the release is no new press. Unplugging the pad and losing focus must let go by
// themselves, since no release event follows in those cases. The closing lambda names each test,
// so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PointerHeld, ::testing::Values(
    HeldCase{"mouse_down", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)}, true},
    HeldCase{"mouse_released", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEBUTTONUP, 10, 10)}, false},
    HeldCase{"right_button", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)}, false},
    HeldCase{"mouse_made_from_touch", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}, false},
    HeldCase{"finger", {Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f)}, true},
    HeldCase{"one_of_two_fingers_lifted",
             {Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 8, 0.2f, 0.1f), Finger(SDL_FINGERUP, 7, 0.1f, 0.1f)}, true},
    HeldCase{"space", {Key(SDL_KEYDOWN, SDLK_SPACE)}, true},
    HeldCase{"up_then_w_released", {Key(SDL_KEYDOWN, SDLK_UP), Key(SDL_KEYDOWN, SDLK_w), Key(SDL_KEYUP, SDLK_w)}, true},
    HeldCase{"repeat_after_release", {Key(SDL_KEYDOWN, SDLK_w), Key(SDL_KEYUP, SDLK_w), Key(SDL_KEYDOWN, SDLK_w, true)}, false},
    HeldCase{"other_key", {Key(SDL_KEYDOWN, SDLK_a)}, false},
    HeldCase{"pad_a", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)}, true},
    HeldCase{"pad_a_released", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)}, false},
    HeldCase{"pad_unplugged",
             {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), [] { SDL_Event e{}; e.type = SDL_CONTROLLERDEVICEREMOVED; e.cdevice.which = 3; return e; }()},
             false},
    HeldCase{"everything_then_focus_lost",
             {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), Key(SDL_KEYDOWN, SDLK_SPACE),
              Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), Window(SDL_WINDOWEVENT_FOCUS_LOST)},
             false}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct BackCase { const char* name; SDL_Event event; bool back; };
// Test names read as the case, not its bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
class BackKey : public ::testing::TestWithParam<BackCase> {};

// backDown is an edge, not a state: it goes up in Handle and the next Frame takes it down.
TEST_P(BackKey, GoesDownForEscapeAndroidBackAndPadButtons) {
    Fixture f;
    f.router.Handle(GetParam().event, f.world);
    EXPECT_EQ(f.world.input().backDown, GetParam().back);
    f.world.Frame(1.0f / 60);
    EXPECT_FALSE(f.world.input().backDown);  // one frame only
}

// A repeat or a release must not count, or holding Escape would back out again and again. The
// pad's A is here to show that confirm does not also go back.
INSTANTIATE_TEST_SUITE_P(Cases, BackKey, ::testing::Values(
    BackCase{"escape", Key(SDL_KEYDOWN, SDLK_ESCAPE), true},
    BackCase{"android_back", Key(SDL_KEYDOWN, SDLK_AC_BACK), true},
    BackCase{"escape_repeat", Key(SDL_KEYDOWN, SDLK_ESCAPE, true), false},
    BackCase{"escape_up", Key(SDL_KEYUP, SDLK_ESCAPE), false},
    BackCase{"pad_b", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), true},
    BackCase{"pad_back", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK), true},
    BackCase{"pad_a", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// What the menus read: navigation, confirm, tabs, and the pointer that hides the key focus.
struct MenuCase {
    // The defaults below mean no effect, so a row spells out its values only as far as the last
    // one it expects to change; space_repeat lists none and expects nothing at all.
    const char* name;
    std::vector<SDL_Event> events;
    // Right and up are positive: D gives x 1, W gives y 1, S gives y -1.
    int x = 0, y = 0;
    bool confirm = false;
    // Tab gives 1 and Shift+Tab gives -1, and both raise the shop flag as well; the pad's
    // shoulders step the tab without it.
    int tab = 0;
    bool shop = false;
    bool pointerMoved = false;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the case type.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

// SDL axis values run from -32768 to 32767, and on a vertical axis positive is down, which is why
// stick_down pushes 30000 and expects y -1.
SDL_Event Stick(Uint8 axis, Sint16 value, SDL_JoystickID which = 3) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    e.caxis.which = which;
    return e;
}

TEST_P(MenuKeys, EachSourceGivesItsStepForOneFrame) {
    Fixture f;
    const MenuCase& c = GetParam();
    for (const SDL_Event& e : c.events) f.router.Handle(e, f.world);
    // A reference into the world, so the checks after Frame read the new state and not a copy from
    // before it.
    const engine::InputState& in = f.world.input();
    EXPECT_EQ(in.navigateX, c.x);
    EXPECT_EQ(in.navigateY, c.y);
    EXPECT_EQ(in.confirmDown, c.confirm);
    EXPECT_EQ(in.tabStep, c.tab);
    EXPECT_EQ(in.shopDown, c.shop);
    EXPECT_EQ(in.pointerMoved, c.pointerMoved);
    f.world.Frame(1.0f / 60);
    // The bitwise or of the three steps is zero only when each is zero, and a -1 cannot cancel a 1
    // as it would in a sum.
    EXPECT_EQ(in.navigateX | in.navigateY | in.tabStep, 0);
    EXPECT_FALSE(in.confirmDown || in.pointerMoved);
}

// Of a full 32767, 20000 is about 0.61 and steps, while 9000 is about 0.27 and counts as drift.
// The right stick moves nothing. Mouse motion made from touch is ignored, as the finger event
// already reports that pointer.
INSTANTIATE_TEST_SUITE_P(Cases, MenuKeys, ::testing::Values(
    MenuCase{"w", {Key(SDL_KEYDOWN, SDLK_w)}, 0, 1},
    MenuCase{"a", {Key(SDL_KEYDOWN, SDLK_a)}, -1, 0},
    MenuCase{"s", {Key(SDL_KEYDOWN, SDLK_s)}, 0, -1},
    MenuCase{"d", {Key(SDL_KEYDOWN, SDLK_d)}, 1, 0},
    MenuCase{"down_arrow", {Key(SDL_KEYDOWN, SDLK_DOWN)}, 0, -1},
    MenuCase{"space", {Key(SDL_KEYDOWN, SDLK_SPACE)}, 0, 0, true},
    MenuCase{"enter", {Key(SDL_KEYDOWN, SDLK_RETURN)}, 0, 0, true},
    MenuCase{"space_repeat", {Key(SDL_KEYDOWN, SDLK_SPACE, true)}},
    MenuCase{"tab", {Key(SDL_KEYDOWN, SDLK_TAB)}, 0, 0, false, 1, true},
    MenuCase{"shift_tab", {Key(SDL_KEYDOWN, SDLK_TAB, false, KMOD_LSHIFT)}, 0, 0, false, -1, true},
    MenuCase{"pad_a", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)}, 0, 0, true},
    MenuCase{"pad_y", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y)}, 0, 0, false, 0, true},
    MenuCase{"left_shoulder", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}, 0, 0, false, -1},
    MenuCase{"right_shoulder", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}, 0, 0, false, 1},
    MenuCase{"dpad_left", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, -1, 0},
    // The left stick: a push past half way is one step, y down is down.
    MenuCase{"stick_down", {Stick(SDL_CONTROLLER_AXIS_LEFTY, 30000)}, 0, -1},
    MenuCase{"stick_right", {Stick(SDL_CONTROLLER_AXIS_LEFTX, 20000)}, 1, 0},
    MenuCase{"stick_drift", {Stick(SDL_CONTROLLER_AXIS_LEFTX, 9000), Stick(SDL_CONTROLLER_AXIS_LEFTX, -9000)}},
    MenuCase{"right_stick", {Stick(SDL_CONTROLLER_AXIS_RIGHTX, 30000)}},
    MenuCase{"mouse_motion", {Mouse(SDL_MOUSEMOTION, 10, 10)}, 0, 0, false, 0, false, true},
    MenuCase{"mouse_press", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)}, 0, 0, false, 0, false, true},
    MenuCase{"finger", {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}, 0, 0, false, 0, false, true},
    MenuCase{"touch_as_mouse", {Mouse(SDL_MOUSEMOTION, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(MenuKeys, AStickHeldOverStepsOnceAndAgainOnlyAfterComingBack) {
    Fixture f;
    // The fixture is captured by reference and not reset, so where one call leaves the stick is
    // where the next one starts.
    auto stepsAfter = [&](std::initializer_list<Sint16> values) {
        int steps = 0;
        for (Sint16 v : values) {
            f.router.Handle(Stick(SDL_CONTROLLER_AXIS_LEFTX, v), f.world);
            // Read before Frame, which clears the step; summing afterwards would give zero, and
            // leaving Frame out would count one step several times.
            steps += f.world.input().navigateX;
            f.world.Frame(1.0f / 60);
        }
        return steps;
    };
    // 17000 passes half way (about 16384) and steps. 12000 falls below half but not far enough to
    // arm the stick again, so the following 20000 adds nothing.
    EXPECT_EQ(stepsAfter({17000, 25000, 32767, 12000, 20000}), 1) << "held over, wavering about half way: one step";
    // 5000 is near enough to the middle to arm it again. The point of release therefore has to lie
    // between 5000 and 12000.
    EXPECT_EQ(stepsAfter({5000, 17000}), 1) << "back near the middle, then over again";
    // The stick was left at 17000 by the call before, and no event near the middle comes first;
    // the change of side alone must count as a new push.
    EXPECT_EQ(stepsAfter({-20000}), -1) << "straight across to the other side";
}

struct ClickCase { const char* name; std::vector<SDL_Event> events; bool pressedAfter; int clicks; };
// Test names read as the case, not its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
class ButtonClicks : public ::testing::TestWithParam<ClickCase> {};

// No frame runs here, so both the pressed look and the click must come out of Handle itself.
TEST_P(ButtonClicks, ClickOnReleaseOverThePressedButton) {
    Fixture f;
    for (const SDL_Event& e : GetParam().events) f.router.Handle(e, f.world);
    EXPECT_EQ(f.button->pressed, GetParam().pressedAfter);
    EXPECT_EQ(f.clicks, GetParam().clicks);
}

// The button covers 380..580 x 220..320, so a release at 570, 310 still clicks, while 700 is off
// it. Sliding off drops the pressed look but not the press: sliding back and releasing clicks.
// With two fingers, the second at 0.45 is point 432, also on the button, so lifting the first
// clicks once and the button stays pressed.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClicks, ::testing::Values(
    ClickCase{"held", {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)}, true, 0},
    ClickCase{"click", {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270), Mouse(SDL_MOUSEBUTTONUP, 570, 310)}, false, 1},
    ClickCase{"slid_off", {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270), Mouse(SDL_MOUSEMOTION, 700, 270)}, false, 0},
    ClickCase{"slid_off_and_released", {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270), Mouse(SDL_MOUSEMOTION, 700, 270), Mouse(SDL_MOUSEBUTTONUP, 700, 270)}, false, 0},
    ClickCase{"slid_back", {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270), Mouse(SDL_MOUSEMOTION, 700, 270), Mouse(SDL_MOUSEMOTION, 480, 270), Mouse(SDL_MOUSEBUTTONUP, 480, 270)}, false, 1},
    ClickCase{"pressed_elsewhere", {Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEBUTTONUP, 480, 270)}, false, 0},
    ClickCase{"tap", {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}, false, 1},
    ClickCase{"two_fingers_one_lifted", {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.45f, 0.5f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}, true, 1},
    ClickCase{"focus_lost_while_held", {Mouse(SDL_MOUSEBUTTONDOWN, 480, 270), Window(SDL_WINDOWEVENT_FOCUS_LOST), Mouse(SDL_MOUSEBUTTONUP, 480, 270)}, false, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ButtonClicks, DisabledButtonIsNotClickedNorPressed) {
    Fixture f;
    f.button->interactable = false;
    f.Feed({Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)});
    EXPECT_FALSE(f.button->pressed);
    f.Feed({Mouse(SDL_MOUSEBUTTONUP, 480, 270)});
    EXPECT_EQ(f.clicks, 0);
}

// The router must not hold on to a button that is gone: the motion and the release come where it
// used to be and would reach a stale pointer. After Destroy the test reads the click count and no
// longer touches f.button.
TEST(ButtonClicks, ButtonDestroyedWhileHeldIsForgotten) {
    Fixture f;
    f.Feed({Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)});
    f.world.Destroy(&f.button->gameObject());
    f.world.Frame(1.0f / 60);
    f.Feed({Mouse(SDL_MOUSEMOTION, 481, 270), Mouse(SDL_MOUSEBUTTONUP, 480, 270)});
    EXPECT_EQ(f.clicks, 0);
}

struct PointCase { Vec2 point; Vec2 canvas; };
// Test names read as the case, not its bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.point.x << "," << c.point.y; }
class PointerToCanvas : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointerToCanvas, ThroughDensityAndLetterbox) {
    // No world is needed, as the conversion rests on the geometry alone.
    platform::InputRouter r;
    // 800 x 600 points, 1600 x 1200 pixels: a 1600 x 900 view with 150 px bars.
    r.SetGeometry(800, 600, 1600, 1200);
    Vec2 c = r.PointToCanvas(GetParam().point);
    // Half a canvas unit of tolerance leaves room for float rounding.
    EXPECT_NEAR(c.x, GetParam().canvas.x, 0.5f);
    EXPECT_NEAR(c.y, GetParam().canvas.y, 0.5f);
}

// Point 0, 75 is pixel 0, 150, just below the top bar, so it is the canvas's top left corner; y
// turns over, since points grow downward and the canvas upward. In the last case the 150 pixels of
// bar become 150 * 1080 / 900 = 180 units, giving y 720: the result is not clamped to the canvas.
INSTANTIATE_TEST_SUITE_P(Cases, PointerToCanvas, ::testing::Values(
    PointCase{{400, 300}, {0, 0}},
    PointCase{{0, 75}, {-960, 540}},
    PointCase{{800, 525}, {960, -540}},
    PointCase{{400, 0}, {0, 540 + 75 * 2 * 1080.0f / 900}}));  // in the bar: outside the canvas

TEST(InputActions, FullscreenAndScreenshotKeys) {
    Fixture f;
    using A = platform::InputRouter::Action;
    EXPECT_EQ(f.router.Handle(Key(SDL_KEYDOWN, SDLK_F11), f.world), A::ToggleFullscreen);
    EXPECT_EQ(f.router.Handle(Key(SDL_KEYDOWN, SDLK_RETURN, false, KMOD_LALT), f.world), A::ToggleFullscreen);
    // Without Alt the same key is the menus' confirm and must not touch the window.
    EXPECT_EQ(f.router.Handle(Key(SDL_KEYDOWN, SDLK_RETURN), f.world), A::None);
    EXPECT_EQ(f.router.Handle(Key(SDL_KEYDOWN, SDLK_F12), f.world), A::Screenshot);
    // Holding F12 down takes no further screenshots.
    EXPECT_EQ(f.router.Handle(Key(SDL_KEYDOWN, SDLK_F12, true), f.world), A::None);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(f.router.Handle(quit, f.world), A::Quit);
}

// The player moved rise to R and the right shoulder, puff to P, pause to the Start button.
struct Rebound : Fixture {
    // The base constructor has already built the scene, and the router has no call to hear of this
    // change: the bindings reach it with the world passed to Handle. Keys and buttons are given by
    // SDL's own names for them.
    Rebound() {
        world.bindings.keys[0] = {"R"};
        world.bindings.buttons[0] = {"rightshoulder"};
        world.bindings.keys[1] = {"P"};
        world.bindings.buttons[2] = {"start"};
    }
    engine::InputState& in() { return world.input(); }
    void NextFrame() { world.Frame(1.0f / 60); }
};

TEST(InputActions, ARemappedKeyOrButtonDoesTheJobAndTheOldOneNoLonger) {
    Rebound f;
    f.Feed({Key(SDL_KEYDOWN, SDLK_r)});
    EXPECT_TRUE(f.in().pointerHeld) << "R rises";
    // R is released first, since while it is down pointerHeld would stay up and hide what Space
    // and W do.
    f.Feed({Key(SDL_KEYUP, SDLK_r), Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYDOWN, SDLK_w)});
    EXPECT_FALSE(f.in().pointerHeld) << "Space and W no longer do";
    f.Feed({Key(SDL_KEYUP, SDLK_SPACE), Key(SDL_KEYUP, SDLK_w), Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_FALSE(f.in().pointerHeld) << "nor the pad's A";
    EXPECT_TRUE(f.in().confirmDown) << "which still confirms on a panel";
    f.Feed({Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)});
    EXPECT_TRUE(f.in().pointerHeld);
    f.Feed({Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)});
    EXPECT_FALSE(f.in().pointerHeld);
    // Clears the one-frame flags, so the puff and back checks below start from nothing.
    f.NextFrame();

    f.Feed({Key(SDL_KEYDOWN, SDLK_x)});
    EXPECT_FALSE(f.in().puffDown) << "X no longer puffs";
    f.Feed({Key(SDL_KEYDOWN, SDLK_p)});
    EXPECT_TRUE(f.in().puffDown);
    f.NextFrame();
    f.Feed({Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_FALSE(f.in().backDown) << "B no longer pauses";
    f.Feed({Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START)});
    EXPECT_TRUE(f.in().backDown);
    // Without this frame the flag raised by Start would still be up, and the Escape check would
    // pass whatever Escape did.
    f.NextFrame();
    f.Feed({Key(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_TRUE(f.in().backDown) << "Escape always backs out";
}

TEST(InputActions, WhileTheGameWaitsForABindingTheKeyOnlyAnswersIt) {
    Fixture f;
    // Set once and not again: the test goes on to press several keys in a row, and each one
    // overwrites the captured name.
    f.world.bindings.capturing = true;
    f.Feed({Key(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_EQ(f.world.bindings.capturedKey, "Escape");
    EXPECT_FALSE(f.world.input().backDown) << "the cancel closes no panel";
    f.Feed({Key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_EQ(f.world.bindings.capturedKey, "Space");
    EXPECT_FALSE(f.world.input().pointerHeld);
    // The stored text is SDL's key name, with its space and capitals, the same kind of name that
    // the bindings are given by.
    f.Feed({Key(SDL_KEYDOWN, SDLK_LSHIFT)});
    EXPECT_EQ(f.world.bindings.capturedKey, "Left Shift");
    EXPECT_FALSE(f.world.input().puffDown);
    f.Feed({Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)});
    // Buttons are captured apart from keys, under SDL's controller mapping names.
    EXPECT_EQ(f.world.bindings.capturedButton, "leftshoulder");
    EXPECT_EQ(f.world.input().navigateX, 0);
}

} // namespace
