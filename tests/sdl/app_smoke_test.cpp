// The whole platform on SDL's dummy drivers: window, frames, a click, pauses, screenshots.
#include "sdl_support.h"

#include "platform/sdl/app.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

using namespace sdl_test;

namespace {

// Drives platform::SdlApp the way a player would: a test pushes events onto SDL's queue, calls
// Step with a fixed sixtieth of a second, and then looks at the world, the button's click count or
// the screenshot file. An event has no effect until the Step or Run after the push, so that order
// matters in each test. TinyScene supplies the usual world, with this component in it to record
// pause callbacks in order, true for a pause and false for a resume. The last test needs no app
// and renders a world straight to a file.
class PauseLog : public engine::Component {
public:
    std::vector<bool> reports;
    void OnApplicationPause(bool p) override { reports.push_back(p); }
};

// The click handler captures this object, so a scene must stay where it was built. The app is
// passed in and has to be created first.
struct TinyScene {
    explicit TinyScene(platform::SdlApp& app) {
        app.Attach(world);
        AddCamera(world);
        sprite = AddSprite(world, "red_square", {-5, 0});
        engine::Image* img = AddImage(world, AddCanvas(world), {0, 0}, {400, 200}, "white_square");
        button = img->gameObject().AddComponent<engine::Button>();
        button->onClick = [this] { ++clicks; };
        pauses = world.CreateObject("Pauses")->AddComponent<PauseLog>();
    }
    engine::World world;
    engine::SpriteRenderer* sprite;
    engine::Button* button;
    PauseLog* pauses;
    int clicks = 0;
};

// The process id keeps test processes running side by side out of each other's folder. Within one
// process each call gives the same path, which lets a test call this again to compare or clean up.
platform::SdlAppOptions Options() {
    platform::SdlAppOptions o;
    o.spritesDir = FixtureDir();
    o.screenshotDir = std::filesystem::temp_directory_path() / ("quorvelle-sdl-" + std::to_string(getpid()));
    return o;
}

// SDL copies the event into its queue, so the local copy may go when this returns. The result is 1
// when the event was queued, 0 when a filter dropped it and negative on an error.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Also used with SDL_MOUSEMOTION: x and y lie at the same place in SDL's button and motion events,
// so setting them through e.button serves both. Fields not set here stay zero.
SDL_Event Click(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

TEST(SdlApp, StartsFramesClicksAndTakesAScreenshot) {
    platform::SdlApp app(Options());
    ASSERT_TRUE(app.ok()) << app.error();
    TinyScene s(app);
    EXPECT_EQ(s.world.audio, &app.audio());
    EXPECT_EQ(s.world.host, &app.host());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.Step(s.world, 1.0f / 60));
    // Exactly one frame for each Step.
    EXPECT_EQ(s.world.frameCount(), 5u);

    // The window is 1280 x 720 points; the button sits at its centre.
    Push(Click(SDL_MOUSEBUTTONDOWN, 640, 360));
    app.Step(s.world, 1.0f / 60);
    EXPECT_TRUE(s.button->pressed);
    EXPECT_TRUE(s.world.input().pointerHeld);
    // Let go 10 points right of the press and 5 below it: a small slip on the same button must
    // still count as one click.
    Push(Click(SDL_MOUSEBUTTONUP, 650, 365));
    app.Step(s.world, 1.0f / 60);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.world.input().pointerHeld);

    // Gives the path at once, but the picture is only written by the Step that follows.
    std::filesystem::path shot = app.RequestScreenshot();
    app.Step(s.world, 1.0f / 60);
    ASSERT_EQ(app.lastScreenshot(), shot);
    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_FreeSurface(png);
    // Removes the whole screenshot folder, not just this picture.
    std::filesystem::remove_all(shot.parent_path());
}

TEST(SdlApp, KeysFromTheEventQueueMoveTheFocusAndPressTheRingedButtonAndTheMouseHidesIt) {
    platform::SdlApp app(Options());
    ASSERT_TRUE(app.ok()) << app.error();
    engine::World world;
    app.Attach(world);
    AddCamera(world);
    engine::GameObject* canvas = AddCanvas(world);
    int clicks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Puts button 0 at y 150 and button 1 at y -150. With a height of 200 they cover 50 to 250
        // and -250 to -50, so they do not overlap.
        engine::Image* img = AddImage(world, canvas, {0, 150 - 300.0f * static_cast<float>(i)}, {400, 200}, "white_square");
        img->gameObject().AddComponent<engine::Button>()->onClick = [&clicks, i] { ++clicks[i]; };
    }
    engine::GameObject* ringCanvas = AddCanvas(world, 100);
    auto* nav = ringCanvas->AddComponent<engine::FocusNavigator>();
    nav->ring = AddImage(world, ringCanvas, {0, 0}, {10, 10}, "white_square");
    nav->ring->raycastTarget = false;
    // Press and release get a Step each, so the world sees the key go down in one frame and up in
    // the next.
    auto key = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        Push(e);
        app.Step(world, 1.0f / 60);
        e.type = SDL_KEYUP;
        Push(e);
        app.Step(world, 1.0f / 60);
    };
    key(SDLK_s);  // shows the ring on the upper button
    ASSERT_TRUE(nav->shown());
    key(SDLK_s);  // down to the lower one
    // The first press of S only showed the ring on button 0 and the second moved it to button 1,
    // so the space bar must click button 1 alone.
    key(SDLK_SPACE);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_TRUE(nav->ring->gameObject().activeInHierarchy());
    // Mouse movement without a click is enough to hide the ring.
    Push(Click(SDL_MOUSEMOTION, 10, 10));
    app.Step(world, 1.0f / 60);
    EXPECT_FALSE(nav->shown());
    EXPECT_FALSE(nav->ring->gameObject().activeInHierarchy());
}

TEST(SdlApp, F12KeyWritesIntoTheScreenshotFolder) {
    platform::SdlApp app(Options());
    ASSERT_TRUE(app.ok()) << app.error();
    TinyScene s(app);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    Push(e);
    app.Step(s.world, 1.0f / 60);
    // Stops here if no picture was taken, as the checks below would mean nothing with an empty
    // path.
    ASSERT_FALSE(app.lastScreenshot().empty());
    EXPECT_TRUE(std::filesystem::exists(app.lastScreenshot()));
    EXPECT_EQ(app.lastScreenshot().parent_path(), Options().screenshotDir);
    std::filesystem::remove_all(Options().screenshotDir);
}

TEST(SdlApp, FocusAndMinimiseReportOnePauseAndOneResume) {
    platform::SdlApp app(Options());
    ASSERT_TRUE(app.ok()) << app.error();
    TinyScene s(app);
    app.Step(s.world, 1.0f / 60);
    // Two reasons to pause arrive before one Step and must give a single report. Restoring the
    // window removes one of them, and the resume is only reported once focus is back as well.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    app.Step(s.world, 1.0f / 60);
    // Comparing the whole list also shows that the first Step, before any of these events,
    // reported nothing.
    EXPECT_EQ(s.pauses->reports, (std::vector<bool>{true}));
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    app.Step(s.world, 1.0f / 60);
    EXPECT_EQ(s.pauses->reports, (std::vector<bool>{true}));  // still without focus
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    app.Step(s.world, 1.0f / 60);
    EXPECT_EQ(s.pauses->reports, (std::vector<bool>{true, false}));
}

TEST(SdlApp, RunEndsWhenTheWorldQuitsOrTheWindowCloses) {
    platform::SdlApp app(Options());
    ASSERT_TRUE(app.ok()) << app.error();
    TinyScene s(app);
    int frames = 0;
    auto end = app.Run(s.world, 0, [&](engine::World& w) {
        // Quits during the third frame; the count checked below shows that no fourth one starts.
        if (++frames == 3) w.Quit();
    });
    EXPECT_EQ(end, platform::RunEnd::WorldQuit);
    EXPECT_EQ(frames, 3);
    // The first world has quit, so the second run gets a new one, attached to the same app.
    TinyScene again(app);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(app.Run(again.world, 0), platform::RunEnd::WindowClosed);
}

TEST(SdlApp, OffscreenScreenshotWithoutAWindow) {
    engine::World w;
    AddCamera(w);
    AddSprite(w, "red_square");
    auto png = std::filesystem::temp_directory_path() / ("quorvelle-shot-" + std::to_string(getpid()) + ".png");
    std::string err;
    ASSERT_TRUE(platform::RenderScreenshot(w, png, 640, 480, FixtureDir(), &err)) << err;
    SDL_Surface* s = IMG_Load(png.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 480);
    SDL_FreeSurface(s);
    std::filesystem::remove(png);
    // Folders cannot be created under /proc, so the write must fail even if missing parent folders
    // would otherwise be made, and the caller must get an error text.
    EXPECT_FALSE(platform::RenderScreenshot(w, "/proc/no/such/dir/x.png", 64, 64, FixtureDir(), &err));
    EXPECT_FALSE(err.empty());
}

} // namespace
