#include "platform/sdl/app.h"

#include "engine/log.h"
#include "platform/sdl/heap.h"
#include "platform/sdl/offscreen.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string_view>
#include <cstdlib>
#include <ctime>
#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr int kDefaultFps = 60;
// Undrawn frames at most before the first drawn one, however long a chain of Starts.
constexpr int kStartFrames = 4;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MonotonicS() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Read from a descriptor kept open: the frame log asks every frame, and must not allocate.
float ResidentMiB() {
#if defined(__linux__)
    static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    char text[96];
    const ssize_t n = statm >= 0 ? pread(statm, text, sizeof text - 1, 0) : -1;
    if (n <= 0) return 0;
    text[n] = 0;
    long pages = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
    return static_cast<float>(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20));
#else
    return 0;
#endif
}

double Seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

void SleepUntil(Uint64 deadline) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    // Whole milliseconds: waking a little early costs nothing, the next deadline absorbs it.
    auto ms = static_cast<Uint32>(Seconds(deadline - now) * 1000.0);
    if (ms > 0) SDL_Delay(ms);
}

} // namespace

bool HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

bool IsSoftwareGlName(std::string_view renderer) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (renderer.find(soft) != std::string_view::npos) return true;
    return false;
}

bool SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return false;
    // The renderer's context is current after its creation.
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = get ? get(kGlRenderer) : nullptr;
    return text && IsSoftwareGlName(reinterpret_cast<const char*>(text));
}

SdlApp::SdlApp(SdlAppOptions options) : options_(std::move(options)) {
    TuneHeap();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (options_.stopRequested) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (const char* log = std::getenv("QUORVELLE_FRAME_LOG"); log && *log) {
        frameLogPath_ = log;
        frameLog_ = std::make_unique<std::vector<FrameWork>>();
        frameLog_->reserve(1 << 16);
    }
    const char* exitAt = std::getenv("QUORVELLE_EXIT_AT_FIRST_PRESENT");
    exitAtFirstPresent_ = exitAt && std::string_view(exitAt) == "1";
    // Sound first: its clips render on a worker while the window, the renderer and the
    // sprites come up here.
    audio_ = std::make_unique<SdlAudio>(options_.audio);
    if (!options_.soundsDir.empty()) audio_->LoadClips(options_.soundsDir, options_.soundCacheDir);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("no display: ") + SDL_GetError();
        audio_ = std::make_unique<SdlAudio>(false);
        return;
    }
    video_ = true;
    if (options_.needDisplay) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name == "offscreen" || name == "dummy") {
            error_ = "no display: SDL's " + name + " video driver shows nothing";
            audio_ = std::make_unique<SdlAudio>(false);
            return;
        }
    }
    pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads_) engine::Debug::Log(std::string("sdl: no game controllers: ") + SDL_GetError());

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options_.width), std::max(1, options_.height), flags);
    if (!window_) {
        error_ = std::string("no window: ") + SDL_GetError();
        audio_ = std::make_unique<SdlAudio>(false);
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    host_.window = window_;
    // No GPU device at all: a GL context could only be llvmpipe, whose start alone costs
    // tens of megabytes and milliseconds. A renderer named in SDL_RENDER_DRIVER still wins.
    const bool forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!options_.softwareRenderer && (forced || HasGpuDevice()))
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (sdl_ && SoftwareGl(sdl_)) {
        // GL on the CPU (llvmpipe and friends) draws every textured quad in software and
        // then copies the frame again; SDL's own software renderer on a plain window
        // framebuffer does the same picture for a fraction of the CPU.
        engine::Debug::Log("sdl: the GL renderer runs on the CPU; drawing with the software renderer");
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
    }
    if (!sdl_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
        error_ = std::string("no renderer: ") + SDL_GetError();
        audio_ = std::make_unique<SdlAudio>(false);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    vsyncCapable_ = vsyncOn_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0) refreshHz_ = mode.refresh_rate;

    auto library = SpriteLibrary::Load(options_.spritesDir);
    if (!options_.iconSprite.empty())
        if (const SvgSource* icon = library->Find(options_.iconSprite))
            if (SDL_Surface* s = RasteriseSvg(icon->bytes, 128)) {
                SDL_SetWindowIcon(window_, s);
                SDL_FreeSurface(s);
            }
    renderer_ = std::make_unique<SdlRenderer>(sdl_, std::move(library));
    // New sizes (a panel growing, the end of a zoom) rasterise on workers, never in a frame.
    renderer_->sprites().SetBackgroundRasterising(true);
    UpdateGeometry();
    if (options_.warmSprites) {
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(sdl_, &pw, &ph);
        renderer_->Warm(LetterboxView(pw, ph).h);
    }
}

SdlApp::~SdlApp() {
    if (frameLog_) {
        if (std::FILE* f = std::fopen(frameLogPath_.c_str(), "w")) {
            std::fprintf(f, "work_ms presented cpu_ms texts resident_mib scene_loads start_s world_ms draw_ms present_ms\n");
            for (const FrameWork& w : *frameLog_)
                std::fprintf(f, "%.3f %d %.3f %u %.1f %u %.6f %.3f %.3f %.3f\n", w.ms, w.presented ? 1 : 0, w.cpuMs,
                             w.texts, w.residentMiB, w.sceneLoads, w.startS, w.worldMs, w.drawMs, w.presentMs);
            std::fclose(f);
        } else {
            engine::Debug::LogAlways("sdl: cannot write the frame log " + frameLogPath_);
        }
    }
    renderer_.reset();
    audio_.reset();
    input_.CloseControllers();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    host_.window = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlApp::rendererName() const {
    SDL_RendererInfo info{};
    if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || !info.name) return {};
    return info.name;
}

void SdlApp::Attach(engine::World& world) {
    world.host = &host_;
    world.audio = audio_.get();
}

void SdlApp::UpdateGeometry() {
    if (!window_ || !sdl_) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    input_.SetGeometry(w, h, pw, ph);
}

void SdlApp::UpdatePause(engine::World& world) {
    bool p = !focused_ || minimised_ || background_;
    if (p == paused_) return;
    paused_ = p;
    world.ReportApplicationPause(p);
}

void SdlApp::HandleEvent(const SDL_Event& e, engine::World& world) {
    switch (input_.Handle(e, world)) {
    case InputRouter::Action::Quit: quit_ = true; break;
    case InputRouter::Action::ToggleFullscreen: ToggleFullscreen(); break;
    case InputRouter::Action::Screenshot: RequestScreenshot(); break;
    case InputRouter::Action::None: break;
    }
    switch (e.type) {
    case SDL_WINDOWEVENT:
        redraw_ = true;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateGeometry(); break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
    case SDL_APP_TERMINATING: quit_ = true; break;
    default: break;
    }
    UpdatePause(world);
}

void SdlApp::ToggleFullscreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::Debug::Log(std::string("sdl: fullscreen toggle failed: ") + SDL_GetError());
    UpdateGeometry();
}

std::filesystem::path SdlApp::RequestScreenshot() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path dir = options_.screenshotDir.empty() ? std::filesystem::path(".") : options_.screenshotDir;
    std::filesystem::path p = dir / (std::string("quorvelle-") + stamp + ".png");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(p, ec) || p == pendingShot_; ++n)
        p = dir / (std::string("quorvelle-") + stamp + "-" + std::to_string(n) + ".png");
    pendingShot_ = p;
    return p;
}

void SdlApp::PrepareFirstFrame(engine::World& world) {
    if (!ok() || prepared_) return;
    prepared_ = true;
    world.MakeCurrent();
    renderer_->PrepareAhead(world);
}

bool SdlApp::Advance(engine::World& world, float realDt, const std::function<void(engine::World&)>& onFrame) {
    world.MakeCurrent();
    UpdateGeometry();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, world);
    if (quit_) return false;
    world.Frame(realDt);
    audio_->Update(realDt);
    if (onFrame) onFrame(world);
    return true;
}

bool SdlApp::Step(engine::World& world, float realDt, const std::function<void(engine::World&)>& onFrame) {
    if (!frameLog_) return StepFrame(world, realDt, onFrame);
    // Logged here, not in Run, so that a replay watched in a window (fixed frames, stepped
    // from outside) is logged as a played session is.
    const Uint64 now = SDL_GetPerformanceCounter();
    const double cpuBefore = ThreadCpuMs();
    const double startS = MonotonicS();
    const uint64_t textsBefore = renderer_ ? renderer_->textsMadeWhileDrawing() : 0;
    const bool stepped = StepFrame(world, realDt, onFrame);
    if (renderer_)
        frameLog_->push_back({static_cast<float>(Seconds(SDL_GetPerformanceCounter() - now) * 1000.0),
                              static_cast<float>(ThreadCpuMs() - cpuBefore), presented_,
                              static_cast<unsigned>(renderer_->textsMadeWhileDrawing() - textsBefore), ResidentMiB(),
                              static_cast<unsigned>(world.sceneLoads()), startS, splitMs_[0], splitMs_[1], splitMs_[2]});
    return stepped;
}

bool SdlApp::StepFrame(engine::World& world, float realDt, const std::function<void(engine::World&)>& onFrame) {
    if (!ok()) return false;
    PrepareFirstFrame(world);
    const Uint64 t0 = frameLog_ ? SDL_GetPerformanceCounter() : 0;
    if (!Advance(world, realDt, onFrame)) return false;
    const Uint64 t1 = frameLog_ ? SDL_GetPerformanceCounter() : 0;
    // A frame that would look like the last one is not drawn again; the window keeps
    // showing it. Window events (exposed, resized, shown) draw whatever happens.
    presented_ = renderer_->DrawIfChanged(world, redraw_ || !pendingShot_.empty());
    redraw_ = false;
    const Uint64 t2 = frameLog_ ? SDL_GetPerformanceCounter() : 0;
    if (frameLog_) {
        splitMs_[0] = static_cast<float>(Seconds(t1 - t0) * 1000.0);
        splitMs_[1] = static_cast<float>(Seconds(t2 - t1) * 1000.0);
        splitMs_[2] = 0;
    }
    if (!presented_) return true;
    if (!pendingShot_.empty()) {
        std::string err;
        if (SaveTargetPng(sdl_, pendingShot_, &err)) {
            engine::Debug::LogAlways("screenshot: " + pendingShot_.string());
            lastShot_ = pendingShot_;
        } else {
            engine::Debug::LogAlways("screenshot: " + err);
        }
        pendingShot_.clear();
    }
    SDL_Rect dirty{};
    if (renderer_->partial(&dirty) && window_) {
        // Only a small part changed (a line breathing): the rest of the window surface still
        // holds the frame before, so only that part goes to the screen.
        SDL_RenderFlush(sdl_);
        SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
    } else {
        SDL_RenderPresent(sdl_);
    }
    if (frameLog_) splitMs_[2] = static_cast<float>(Seconds(SDL_GetPerformanceCounter() - t2) * 1000.0);
    if (exitAtFirstPresent_) {
        // The start-up benchmark's stopwatch: exec to this point, nothing after it.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return true;
}

void SdlApp::ChooseVsync(int targetFps) {
    if (!vsyncCapable_ || !options_.vsync || targetFps == vsyncFor_) return;
    vsyncFor_ = targetFps;
    // Vsync paces only when the display runs at the target rate; a 144 Hz screen is paced
    // by the timer instead, or a 60 fps game would run at 144.
    bool want = refreshHz_ <= 0 || std::abs(refreshHz_ - targetFps) <= 2;
    if (want != vsyncOn_ && SDL_RenderSetVSync(sdl_, want ? 1 : 0) == 0) vsyncOn_ = want;
}

RunEnd SdlApp::Run(engine::World& world, double maxSeconds, const std::function<void(engine::World&)>& onFrame) {
    if (!ok()) return RunEnd::WindowClosed;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start, deadline = start;
    int fastFrames = 0, startFrames = 0;
    auto timeUp = [&] { return maxSeconds > 0 && Seconds(SDL_GetPerformanceCounter() - start) >= maxSeconds; };
    while (true) {
        if (world.quitRequested()) return RunEnd::WorldQuit;
        if (options_.stopRequested && options_.stopRequested()) return RunEnd::WindowClosed;
        if (timeUp()) return RunEnd::TimeLimit;
        if (minimised_ || background_) {
            // Nothing to show: sleep in the event queue until the window comes back.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e, world);
            if (quit_) return RunEnd::WindowClosed;
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        if (!prepared_) {
            // The world's first frames run undrawn while components wait for their Start (the
            // title and its panels come up there, each switching on the next), and what they
            // show is made after them on workers: the first frame drawn finds its texts and
            // sizes made instead of laying them out itself. Real time, so barely any passes.
            if (!Advance(world, static_cast<float>(Seconds(now - last)), onFrame)) return RunEnd::WindowClosed;
            last = now;
            if (world.startsPending() && ++startFrames < kStartFrames) continue;
            PrepareFirstFrame(world);
            deadline = SDL_GetPerformanceCounter();
            continue;
        }
        auto dt = static_cast<float>(Seconds(now - last));
        last = now;
        int fps = world.targetFrameRate > 0 ? world.targetFrameRate : kDefaultFps;
        ChooseVsync(fps);
        if (!Step(world, dt, onFrame)) return RunEnd::WindowClosed;
        const auto period = static_cast<Uint64>(static_cast<double>(freq) / fps);
        Uint64 after = SDL_GetPerformanceCounter();
        if (vsyncOn_ && presented_) {
            // Some renderers report vsync and do not wait for the display (the software one,
            // some virtual displays): ten short frames in a row and the timer paces instead.
            fastFrames = after - now < period * 3 / 4 ? fastFrames + 1 : 0;
            if (fastFrames < 10) {
                SleepUntil(now + period / 2);
                deadline = after;
                continue;
            }
            engine::Debug::Log("sdl: vsync does not pace this display; pacing by the timer");
            SDL_RenderSetVSync(sdl_, 0);
            vsyncOn_ = false;
            vsyncCapable_ = false;
        }
        // A frame not presented (nothing changed) has no vsync to wait for: the timer paces it.
        deadline += period;
        if (after > deadline + period) deadline = after;  // fell behind: do not race to catch up
        SleepUntil(deadline);
    }
}

} // namespace platform
