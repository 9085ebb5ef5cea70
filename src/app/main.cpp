// quorvelle: reads the command line, checks the content, opens the save, builds the scene and
// runs it in a window or headless.
#include "app/options.h"
#include "app/paths.h"
#include "app/services_panels.h"
#include "audio/clip_cache.h"
#include "content/registry.h"
#include "core/game_manager.h"
#include "data/gpgs_manager.h"
#include "data/record_json.h"
#include "data/save_and_load.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "platform/common/local_game_services.h"
#include "platform/common/save_dir.h"
#include "platform/common/sqlite_store.h"
#include "platform/common/system_clock.h"
#include "platform/headless/headless_loop.h"
#include "platform/sdl/app.h"
#include "platform/sdl/offscreen.h"
#include "scene/autopilot.h"
#include "scene/scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

// The local account signs in as the game starts, so the rank and cloud buttons work at the
// first tap.
void SignInAtStart() {
    if (GPGSManager::instance) GPGSManager::instance->LoginGPGS();
}

int RunHeadless(const app::Options& o, const app::Paths& paths, engine::World& world, scene::SceneRefs& refs) {
    platform::HeadlessLoop loop(world);
    scene::Autopilot pilot(refs);
    if (o.autopilot) loop.script = [&](uint64_t, engine::InputState&) { pilot.Think(world); };
    auto wallStart = std::chrono::steady_clock::now();
    world.BuildScene();
    SignInAtStart();
    const double limit = o.maxSeconds > 0 ? o.maxSeconds : (o.autopilot ? 3600.0 : 1.0);
    const char* cause = "time_limit";
    while (loop.realSeconds < limit - 1e-9 && !world.quitRequested()) {
        loop.RunFrame();
        if (pilot.finished()) {
            cause = nullptr;
            break;
        }
    }
    const bool reporting = o.autopilot || !o.report.empty();
    if (reporting && cause) pilot.Snapshot(world, cause);
    if (reporting) {
        scene::RunReport report = pilot.report();
        report.seed = o.seed;
        report.frames = world.frameCount();
        report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!o.report.empty()) {
            std::ofstream out(o.report);
            out << report.ToJson();
            if (!out) {
                std::cerr << "quorvelle: cannot write the report to " << o.report << "\n";
                return 1;
            }
        }
        std::printf("quorvelle: %s after %.0f m, %d frames\n", report.cause.c_str(), report.distance,
                    static_cast<int>(report.frames));
    }
    if (!o.screenshot.empty()) {
        std::string error;
        if (!platform::RenderScreenshot(world, o.screenshot, 1280, 720, paths.assets + "/sprites", &error)) {
            std::cerr << "quorvelle: screenshot failed: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int RunWindow(const app::Options& o, const app::Paths& paths, const std::string& saveDir, engine::World& world,
              scene::SceneRefs& refs, bool& noWindow) {
    platform::SdlAppOptions so;
    so.spritesDir = paths.assets + "/sprites";
    so.screenshotDir = saveDir;
    so.iconSprite = "maggot_body_0";
    so.soundsDir = paths.assets + "/sounds";
    so.soundCacheDir = audio::SoundCacheDir([](const char* k) { return std::getenv(k); });
    platform::SdlApp app(so);
    if (!app.ok()) {
        std::cerr << "quorvelle: no window (" << app.error() << "); playing a headless autopilot run instead\n";
        noWindow = true;
        return 0;
    }
    app.Attach(world);
    world.BuildScene();
    SignInAtStart();
    // The pilot plays in the window too, one run after another (a whole session can be
    // watched and measured); it thinks between frames, as it does headless.
    std::unique_ptr<scene::Autopilot> pilot;
    if (o.autopilot) pilot = std::make_unique<scene::Autopilot>(refs);
    app.Run(world, o.maxSeconds, [&](engine::World& w) {
        // Completions of the game services arrive between frames, on this loop.
        if (w.services) w.services->Pump();
        if (pilot && pilot->finished()) pilot = std::make_unique<scene::Autopilot>(refs);
        if (pilot) pilot->Think(w);
    });
    if (!o.screenshot.empty()) {
        std::string error;
        if (!platform::RenderScreenshot(world, o.screenshot, 1280, 720, paths.assets + "/sprites", &error)) {
            std::cerr << "quorvelle: screenshot failed: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int code = 0;
    auto parsed = app::ParseOptions(argc, argv, code);
    if (!parsed) return code;
    const app::Options& o = *parsed;
    const app::Paths paths = app::ResolvePaths(argv[0], o.dataDir);

    if (o.checkData) return content::CheckAll(paths.data, std::cout);

    scene::Content content;
    content::Errors errors;
    if (!scene::LoadContent(paths.data, content, errors)) {
        for (const std::string& e : errors) std::cerr << e << "\n";
        std::cerr << "quorvelle: the content files have problems; nothing was started and no save was touched\n";
        return 2;
    }

    auto dir = platform::PrepareSaveDir(platform::SaveDirInputsFromEnvironment(
        o.saveDir.empty() ? std::nullopt : std::optional<std::string>(o.saveDir)));
    if (!dir.ok()) std::cerr << "quorvelle: " << dir.error << "; the game runs without saving\n";
    auto opened = platform::SqliteStore::Open(dir.path);
    if (o.dumpRecord) {
        std::cout << DumpStoredRecord(*opened.store);
        return 0;
    }
    if (!o.lang.empty()) SaveAndLoad::SetLanguageOverride(o.lang);

    engine::World world(o.seed);
    platform::SystemClock clock;
    platform::LocalGameServices services(dir.path, {"Local player", &clock, platform::LogToStderr});
    scene::SceneRefs refs;
    auto buildScene = scene::MakeSceneBuilder(content, refs);
    world.SetSceneBuilder([&buildScene, &services](engine::World& w) {
        buildScene(w);
        app::AddServicesPanels(w, &services);
    });
    scene::RegisterSpriteSizes(paths.assets + "/sprites");

    // The platform loop fills these; the store, clock and services are the real ones.
    int rc = 0;
    {
        world.prefs = opened.store.get();
        world.clock = &clock;
        world.services = &services;
        bool noWindow = o.headless;
        if (!o.headless) rc = RunWindow(o, paths, dir.path, world, refs, noWindow);
        if (noWindow) {
            app::Options fallback = o;
            if (!o.headless) fallback.autopilot = true;
            rc = RunHeadless(fallback, paths, world, refs);
        }
    }
    return rc;
}
