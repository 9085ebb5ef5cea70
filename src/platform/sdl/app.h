#pragma once
// The game in a window: SDL start-up, the window, the loop and its pacing.
//
// - SdlApp opens a resizable, high-density window (1280 x 720 points by default) with an
//   accelerated, vsynced renderer, else the software renderer on a plain (not GL-backed)
//   window framebuffer; a GL renderer that runs on the CPU, or no GPU device at all,
//   counts as no accelerator (SDL_RENDER_DRIVER still picks one by name); ok() is false (and error()
//   says why) when there is no display, so the caller can fall back to a headless run.
// - Attach(world) plugs the host and the audio into the world.
// - Step(world, dt) is one frame: every pending event (input, fullscreen, F12, window),
//   world.Frame(dt), onFrame, drawing, an F12 screenshot if asked, present. No waiting. A
//   frame that would look exactly like the one on screen is neither drawn nor presented
//   (an idle panel costs almost nothing); a window event or a screenshot always draws.
// - Run(world, maxSeconds, onFrame) starts with the world's first frames undrawn (while
//   components wait for their Start, at most four) and PrepareFirstFrame, so the first drawn
//   frame finds what it shows made; then it steps with the measured real frame time, paced at the
//   world's targetFrameRate (60 when unset): by vsync when the display runs at that rate and
//   vsync really waits (ten frames in a row much shorter than the period mean it does not),
//   else by sleeping until the next frame is due, never racing to catch up after a stall.
//   While minimised or in the background it runs no frames and sleeps in the event queue.
//   Ends when the window is closed (SIGTERM and SIGINT count as closing it), the world asks
//   to quit, or maxSeconds (> 0) of real time passed.
// - Application pause: losing focus, being minimised or sent to the background reports
//   ReportApplicationPause(true) once; coming back reports false once.
// - F11 and Alt+Enter toggle fullscreen; F12 writes quorvelle-<date>-<time>.png into the
//   screenshot folder.
// - QUORVELLE_EXIT_AT_FIRST_PRESENT=1 in the environment ends the process right after the
//   first presented frame (exit status 0, nothing saved): a start-up stopwatch for benchmarks.
// - QUORVELLE_FRAME_LOG=FILE writes, when the app closes, each frame of Run: its work in ms
//   (events, the world's frame, drawing, present; not the wait for the next frame), the
//   main thread's CPU time over the same span, and whether it presented.
#include "engine/world.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/host.h"
#include "platform/sdl/input.h"
#include "platform/sdl/renderer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

struct SdlAppOptions {
    std::string title = "Quorvelle";
    int width = 1280, height = 720;  // window points
    bool fullscreen = false;
    std::filesystem::path spritesDir;     // assets/sprites
    std::filesystem::path screenshotDir;  // F12 (the save folder)
    std::string iconSprite;               // a sprite for the window icon, optional
    bool audio = true;
    // The game's sound folder, loaded on a worker thread from the start (see SdlAudio::LoadClips);
    // empty loads nothing. An empty cache folder means no sound cache.
    std::filesystem::path soundsDir;
    std::filesystem::path soundCacheDir;
    bool vsync = true;
    bool softwareRenderer = false;
    bool warmSprites = true;              // rasterise every sprite before the first frame
    // SDL's offscreen and dummy video drivers show nothing: with this set they count as no
    // display (ok() false), so a player's session never sits in an invisible window.
    bool needDisplay = false;
    // When set, the caller handles SIGTERM and SIGINT itself (SDL installs no handlers) and
    // Run ends, as for a closed window, once this returns true, minimised or not.
    std::function<bool()> stopRequested;
};

// False where the system shows no GPU device (Linux: nothing in /dev/dri).
bool HasGpuDevice();
// True for the names of GL drivers that rasterise on the CPU (GL_RENDERER strings).
bool IsSoftwareGlName(std::string_view renderer);
// True when `renderer` draws through GL and that GL runs on the CPU.
bool SoftwareGl(SDL_Renderer* renderer);

enum class RunEnd { WindowClosed, WorldQuit, TimeLimit };

class SdlApp {
public:
    explicit SdlApp(SdlAppOptions options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    void Attach(engine::World& world);
    // Makes the texts and sizes the world shows now before its first drawn frame (see
    // SdlRenderer::PrepareAhead); once. Run runs the world's first frames undrawn and then
    // this; Step (fixed frames, a replay) does it before its first frame if nobody did.
    void PrepareFirstFrame(engine::World& world);
    bool Step(engine::World& world, float realDt, const std::function<void(engine::World&)>& onFrame = {});
    RunEnd Run(engine::World& world, double maxSeconds = 0, const std::function<void(engine::World&)>& onFrame = {});

    void ToggleFullscreen();
    // Asks for a screenshot of the next drawn frame; returns the file it will be.
    std::filesystem::path RequestScreenshot();
    const std::filesystem::path& lastScreenshot() const { return lastShot_; }

    SdlRenderer& renderer() { return *renderer_; }
    SdlAudio& audio() { return *audio_; }
    SdlHost& host() { return host_; }
    InputRouter& input() { return input_; }
    SDL_Window* window() const { return window_; }
    // The SDL renderer's name ("opengl", "software", ...).
    std::string rendererName() const;
    bool paused() const { return paused_; }
    bool minimised() const { return minimised_; }

private:
    // Step without the frame log.
    bool StepFrame(engine::World& world, float realDt, const std::function<void(engine::World&)>& onFrame);
    void HandleEvent(const union SDL_Event& e, engine::World& world);
    void UpdatePause(engine::World& world);
    void UpdateGeometry();
    void ChooseVsync(int targetFps);
    // A frame's events, world frame and onFrame, without drawing; false when it should end.
    bool Advance(engine::World& world, float realDt, const std::function<void(engine::World&)>& onFrame);

    SdlAppOptions options_;
    std::string error_;
    bool video_ = false, pads_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    SdlHost host_;
    InputRouter input_;
    bool quit_ = false;
    bool focused_ = true, minimised_ = false, background_ = false, paused_ = false;
    bool vsyncCapable_ = false, vsyncOn_ = false;
    int vsyncFor_ = 0;
    int refreshHz_ = 0;
    std::filesystem::path pendingShot_, lastShot_;
    bool exitAtFirstPresent_ = false;
    struct FrameWork {
        float ms;
        float cpuMs;  // the main thread's CPU time: what the frame cost, without the waits of a loaded machine
        bool presented;
        unsigned texts;  // laid out in the frame: what was not made ahead
        float residentMiB;  // after the frame: where in a session the memory peak falls
        unsigned sceneLoads;  // the scenes built so far: 1 the first run, 2 after the first result
        double startS;  // when the frame began, CLOCK_MONOTONIC seconds: a profiler's samples of it
        // Its wall-clock parts: events and the world's frame, drawing, the present.
        float worldMs, drawMs, presentMs;
    };
    float splitMs_[3] = {};  // the parts of the frame Step ran last, for the frame log
    std::unique_ptr<std::vector<FrameWork>> frameLog_;
    std::string frameLogPath_;
    bool prepared_ = false;   // PrepareFirstFrame ran
    bool redraw_ = true;      // draw the next frame even if nothing in it changed
    bool presented_ = false;  // the last Step drew and presented
};

} // namespace platform
