// quorvelle: reads the command line, checks the content, opens the save, builds the scene and
// runs it in a window or headless; at the end of the session it saves as the quit button does.
#include "app/ghost.h"
#include "app/options.h"
#include "app/paths.h"
#include "app/pilot_settings.h"
#include "app/replay_files.h"
#include "app/services_panels.h"
#include "app/simulate.h"
#include "audio/clip_cache.h"
#include "content/registry.h"
#include "core/game_manager.h"
#include "core/player.h"
#include "data/gpgs_manager.h"
#include "data/record_json.h"
#include "data/record_store.h"
#include "data/save_string.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "platform/common/local_game_services.h"
#include "platform/common/save_dir.h"
#include "platform/common/save_lock.h"
#include "platform/common/sqlite_store.h"
#include "platform/common/system_clock.h"
#include "platform/headless/headless_loop.h"
#include "platform/headless/manual_clock.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/replay.h"
#include "platform/sdl/app.h"
#include "platform/sdl/offscreen.h"
#include "scene/autopilot.h"
#include "scene/shopping_policy.h"
#include "scene/card_pick.h"
#include "scene/process_state.h"
#include "scene/scene.h"

#include <chrono>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// SIGTERM and SIGINT end a session the way closing the window ends it.
volatile std::sig_atomic_t g_stopRequested = 0;
extern "C" void OnStopSignal(int) { g_stopRequested = 1; }

void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// The local account signs in as the game starts, so the rank and cloud buttons work at the
// first tap.
void SignInAtStart() {
    if (GPGSManager::instance) GPGSManager::instance->LoginGPGS();
}

// How the session's saving went, for the exit status.
struct Session {
    std::filesystem::path storeFile;
    bool saving = true;  // false: announced at start that this session does not save
};

// The session ends as the quit button ends it: stamp, and save when no run is in progress,
// in one batch. A save that should have worked and did not is reported: status 1.
int EndSession(const Session& session) {
    SaveAndLoad* save = SaveAndLoad::instance;
    if (!save) return 0;
    const bool stored = save->exitSaved() ? save->exitStored() : save->SaveForExit();
    if (stored || !session.saving) return 0;
    std::cerr << "quorvelle: the record could not be saved to " << session.storeFile.string()
              << "; this session's progress is lost\n";
    return 1;
}

int WriteScreenshot(const app::Options& o, const app::Paths& paths, engine::World& world) {
    if (o.screenshot.empty()) return 0;
    std::string error;
    if (!platform::RenderScreenshot(world, o.screenshot, 1280, 720, paths.assets + "/sprites", &error)) {
        std::cerr << "quorvelle: screenshot failed: " << error << "\n";
        return 1;
    }
    return 0;
}

// What a session's replay keeps of the flags and the clock besides the inputs.
// A slower game speed is part of how the session played; the game's own leaves no word.
std::string SessionNote(const app::Options& o, int64_t now, const std::string& stamp, float gameSpeed) {
    std::string note = "runs=" + std::to_string(o.runs) + " runsGiven=" + (o.runsGiven ? "1" : "0") +
                       " now=" + std::to_string(now) + " stamp=" + stamp;
    if (gameSpeed != 1) note += " speed=" + std::to_string(gameSpeed);
    return note;
}

std::string NoteValue(const std::string& note, const std::string& key) {
    const std::string k = key + "=";
    size_t at = note.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    return note.substr(at, note.find(' ', at) - at);
}

int RunHeadless(const app::Options& o, const app::Paths& paths, engine::World& world, scene::SceneRefs& refs,
                const Session& session, platform::ReplayPlayer* playback = nullptr, app::GhostKeeper* ghost = nullptr,
                platform::SdlApp* window = nullptr) {
    platform::HeadlessLoop loop(world, platform::HeadlessLoop::Doubles::KeepStoreAndClock);
    // A replay watched in a window: the window's sound and drawing, the same fixed frames.
    if (window) window->Attach(world);
    uint64_t windowFrames = 0;
    bool windowOpen = true;
    auto nextDue = std::chrono::steady_clock::now();
    auto runFrame = [&] {
        if (!window) {
            loop.RunFrame();
            return;
        }
        world.MakeCurrent();
        if (loop.script) loop.script(++windowFrames, world.input());
        if (world.services) world.services->Pump();
        windowOpen = window->Step(world, loop.frameTime);
        nextDue += std::chrono::microseconds(static_cast<int64_t>(loop.frameTime * 1e6));
        std::this_thread::sleep_until(nextDue);
    };
    scene::Autopilot pilot(refs, app::PilotSettingsFor(o));
    // No one taps here: the pilot or a replay holds, whatever the player chose for rising.
    Player::pilotDriven = true;
    scene::CardPick::random = o.randomCards;
    std::unique_ptr<platform::ReplayRecorder> recorder;
    if (!o.record.empty()) {
        platform::Replay header;
        header.simulationVersion = app::kSimulationVersion;
        header.contentHash = app::ContentHash(paths.data);
        header.seed = o.seed;
        if (world.prefs && world.prefs->HasKey(kSaveStringKey)) header.startRecord = world.prefs->GetString(kSaveStringKey);
        const std::string stamp = world.prefs && world.prefs->HasKey(kTimeStampKey) ? world.prefs->GetString(kTimeStampKey) : "";
        GameSettings stored;
        if (world.prefs) stored.Load(*world.prefs);
        header.session = SessionNote(o, world.clock ? world.clock->Now() : 0, stamp, stored.gameSpeed);
        recorder = std::make_unique<platform::ReplayRecorder>(std::move(header));
    }
    // The loop's frame number (the frame about to run), the one the finger is recorded by.
    uint64_t frameNow = 0;
    if (recorder) pilot.onPress = [&](uint64_t, engine::Button& b) { recorder->Press(frameNow, b); };
    bool heldNow = false;
    if (playback) {
        loop.script = [&](uint64_t frame, engine::InputState& in) {
            frameNow = frame;
            // Every button is found before any is pressed: a press may show or hide others.
            std::vector<engine::Button*> pressed;
            for (uint32_t index : playback->PressesAt(frame))
                if (engine::Button* b = platform::ButtonAt(world, index)) pressed.push_back(b);
            pilot.Watch(world, pressed);
            for (engine::Button* b : pressed) b->Click();
            in.pointerHeld = playback->HeldAt(frame);
        };
    } else if (o.autopilot) {
        loop.script = [&](uint64_t frame, engine::InputState& in) {
            frameNow = frame;
            pilot.Think(world);
            heldNow = in.pointerHeld;
        };
    }
    auto wallStart = std::chrono::steady_clock::now();
    world.BuildScene();
    SignInAtStart();
    const double limit = o.maxSeconds > 0 ? o.maxSeconds : (o.autopilot ? 3600.0 * o.runs : 1.0);
    const size_t runsWanted = static_cast<size_t>(o.runs);
    bool allRuns = false;
    int diverged = 0;
    while (playback || (loop.realSeconds < limit - 1e-9 && !world.quitRequested() && !g_stopRequested)) {
        if (playback && playback->done(frameNow)) {
            allRuns = pilot.finished() && pilot.runs().size() >= runsWanted;
            break;
        }
        runFrame();
        if (!windowOpen || g_stopRequested) break;
        if (ghost) ghost->AfterFrame(world, refs);
        if (recorder) recorder->AfterFrame(frameNow, heldNow, world);
        if (playback && !playback->Check(frameNow, world)) {
            std::cerr << "quorvelle: the replay diverges at frame " << playback->divergedAt()
                      << ": the state hash differs from the recorded one\n";
            diverged = 1;
            break;
        }
        if (!playback && o.autopilot && pilot.runs().size() >= runsWanted) {
            allRuns = true;
            break;
        }
    }
    if (recorder) {
        std::string error;
        if (!app::SaveReplay(o.record, recorder->replay(), error)) {
            std::cerr << "quorvelle: " << error << "\n";
            return 1;
        }
    }
    // The last restart's reload comes at the end of a frame or two: end on the fresh scene,
    // as a player who pressed restart and then quit.
    if (allRuns) {
        const uint64_t loads = world.sceneLoads();
        loop.script = nullptr;
        for (int i = 0; i < 10 && world.sceneLoads() == loads && windowOpen; ++i) runFrame();
    }
    // A run cut short by the clock or a signal: one still in progress is not credited, one on
    // its result screen is (the end of the session saves it). A run never started is none.
    std::vector<scene::RunReport> runs = pilot.runs();
    const bool reporting = o.autopilot || !o.report.empty();
    if (reporting && !allRuns && !pilot.finished() && (GameManager::gameStart || !o.autopilot)) {
        const bool credited = GameManager::resultCredited;
        const std::string& cause = refs.gameManager->stats.cause;
        const std::string how = cause.empty() ? "death" : cause;
        pilot.Snapshot(world, credited ? how.c_str() : "time_limit");
        scene::RunReport cut = pilot.report();
        if (!credited) cut.goldGained = 0;  // nothing of it reaches the stored record
        runs.push_back(cut);
    }
    const int saved = EndSession(session);
    if (reporting) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::string json;
        scene::RunReport last = runs.empty() ? pilot.report() : runs.back();
        if (o.runsGiven) {
            json = scene::RunsToJson(o.seed, runs);
        } else {
            last.seed = o.seed;
            last.frames = world.frameCount();
            last.wallSeconds = wall;
            json = last.ToJson();
        }
        if (!o.report.empty()) {
            std::ofstream out(o.report);
            out << json;
            if (!out) {
                std::cerr << "quorvelle: cannot write the report to " << o.report << "\n";
                return 1;
            }
        }
        if (o.runsGiven) {
            float best = 0;
            for (const scene::RunReport& r : runs) best = std::max(best, r.distance);
            std::printf("quorvelle: %zu runs, best %.0f m, %d frames\n", runs.size(), static_cast<double>(best),
                        static_cast<int>(world.frameCount()));
        } else {
            std::printf("quorvelle: %s after %.0f m, %d frames\n", last.cause.c_str(),
                        static_cast<double>(last.distance), static_cast<int>(world.frameCount()));
        }
    }
    if (int rc = WriteScreenshot(o, paths, world)) return rc;
    return diverged ? diverged : saved;
}

int RunWindow(const app::Options& o, const app::Paths& paths, const std::string& saveDir, engine::World& world,
              scene::SceneRefs& refs, const Session& session, bool& noWindow, app::GhostKeeper& ghost) {
    platform::SdlAppOptions so;
    // SIGTERM and SIGINT close the window; one that came during start-up closes it at once.
    so.stopRequested = [] { return g_stopRequested != 0; };
    so.spritesDir = paths.assets + "/sprites";
    so.screenshotDir = saveDir;
    so.iconSprite = "maggot_body_0";
    so.needDisplay = true;
    so.soundsDir = paths.assets + "/sounds";
    so.soundCacheDir = audio::SoundCacheDir([](const char* k) { return std::getenv(k); });
    platform::SdlApp app(so);
    if (!app.ok()) {
        std::cerr << "quorvelle: " << app.error() << "; playing a headless autopilot run instead\n";
        noWindow = true;
        return 0;
    }
    app.Attach(world);
    world.BuildScene();
    SignInAtStart();
    // The pilot plays in the window too, run after run as it does headless (a whole session
    // can be watched and measured); it thinks between frames.
    std::unique_ptr<scene::Autopilot> pilot;
    if (o.autopilot) pilot = std::make_unique<scene::Autopilot>(refs, app::PilotSettingsFor(o));
    Player::pilotDriven = o.autopilot;
    // Closing the window, SIGTERM or SIGINT (SDL's quit event) and the time limit all end
    // here; the quit button's own save has already run when the world asked to quit.
    app.Run(world, o.maxSeconds, [&](engine::World& w) {
        // Completions of the game services arrive between frames, on this loop.
        if (w.services) w.services->Pump();
        if (pilot) pilot->Think(w);
        ghost.AfterFrame(w, refs);
    });
    const int saved = EndSession(session);
    if (int rc = WriteScreenshot(o, paths, world)) return rc;
    return saved;
}

platform::SaveDirInputs SaveDirInputs(const app::Options& o) {
    return platform::SaveDirInputsFromEnvironment(o.saveDirGiven ? std::optional<std::string>(o.saveDir)
                                                                 : std::nullopt);
}

// Looks at the stored record and changes nothing: no folder or file is made, a damaged file
// stays where it is, and no lock is needed (a running game may hold one).
int DumpRecord(const app::Options& o) {
    platform::SaveDir dir = platform::ChooseSaveDir(SaveDirInputs(o));
    if (!dir.ok()) {
        std::cerr << "quorvelle: " << dir.error << "\n";
        return 1;
    }
    auto read = platform::SqliteStore::OpenForReading(dir.path, {});
    using Kind = platform::SqliteStore::ReadResult::Kind;
    const std::string file = read.store->Path().string();
    switch (read.kind) {
    case Kind::Damaged:
        std::cerr << "quorvelle: " << file << " is damaged (" << read.error << "); nothing was read or changed\n";
        return 1;
    case Kind::Unreadable:
        std::cerr << "quorvelle: cannot read " << file << " (" << read.error << ")\n";
        return 1;
    case Kind::Absent:
        std::cerr << "quorvelle: no record stored in " << dir.path.string() << " yet; these are the defaults\n";
        break;
    case Kind::Read: break;
    }
    std::cout << DumpStoredRecord(*read.store);
    return 0;
}

// A replay plays on a record of its own in memory, from the record it was made on: the
// player's save is neither read nor written.
int PlayReplay(const app::Options& given, const app::Paths& paths, const scene::Content& content) {
    std::string error;
    auto replay = app::LoadReplay(given.replay, app::ContentHash(paths.data), error);
    if (!replay) {
        std::cerr << "quorvelle: " << error << "\n";
        return 2;
    }
    app::Options o = given;
    o.seed = replay->seed;
    o.headless = true;
    o.autopilot = false;
    o.runs = std::max(1, std::atoi(NoteValue(replay->session, "runs").c_str()));
    o.runsGiven = NoteValue(replay->session, "runsGiven") == "1";
    platform::MemoryStore store;
    if (!replay->startRecord.empty()) {
        PlayerRecord record;
        LoadRecordFromText(replay->startRecord, record);
        WriteRecord(store, record);
    }
    const std::string stamp = NoteValue(replay->session, "stamp");
    if (!stamp.empty()) store.SetString(kTimeStampKey, stamp);
    const std::string speed = NoteValue(replay->session, "speed");
    if (!speed.empty()) store.SetFloat(kSettingsGameSpeedKey, std::strtof(speed.c_str(), nullptr));
    platform::ManualClock clock(std::atoll(NoteValue(replay->session, "now").c_str()));
    if (!o.lang.empty()) SaveAndLoad::SetLanguageOverride(o.lang);
    engine::World world(o.seed);
    scene::SceneRefs refs;
    // The same local account as the recorded session had, in a folder of its own, so the
    // scene and its sign-in are the recorded ones.
    std::error_code ec;
    std::filesystem::path servicesDir = std::filesystem::temp_directory_path(ec) / ("quorvelle-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(servicesDir, ec);
    platform::LocalGameServices services(servicesDir, {"Local player", &clock, [](const std::string&) {}});
    auto buildScene = scene::MakeSceneBuilder(content, refs);
    world.SetSceneBuilder([&buildScene, &services](engine::World& w) {
        buildScene(w);
        app::AddServicesPanels(w, &services);
    });
    scene::RegisterSpriteSizes(paths.assets + "/sprites");
    world.prefs = &store;
    world.clock = &clock;
    world.services = &services;
    Session session;
    session.saving = false;
    platform::ReplayPlayer player(std::move(*replay));
    std::unique_ptr<platform::SdlApp> window;
    if (!given.headless) {
        platform::SdlAppOptions so;
        so.stopRequested = [] { return g_stopRequested != 0; };
        so.spritesDir = paths.assets + "/sprites";
        so.iconSprite = "maggot_body_0";
        so.needDisplay = true;
        so.soundsDir = paths.assets + "/sounds";
        so.soundCacheDir = audio::SoundCacheDir([](const char* k) { return std::getenv(k); });
        so.title = "Quorvelle: replay of " + std::filesystem::path(given.replay).filename().string();
        window = std::make_unique<platform::SdlApp>(so);
        if (!window->ok()) {
            std::cerr << "quorvelle: " << window->error() << "; playing the replay headless instead\n";
            window.reset();
        }
    }
    const int rc = RunHeadless(o, paths, world, refs, session, &player, nullptr, window.get());
    world.services = nullptr;
    std::filesystem::remove_all(servicesDir, ec);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    scene::ResetProcessState();
    // As the game does at its start: the diagnostic log is off for the whole application.
    engine::Debug::SetLogEnabled(false);
    // A signal while the game starts up is kept for the loop, which ends the session with its
    // save; none is lost to the default action.
    CatchStopSignals();
    int code = 0;
    auto parsed = app::ParseOptions(argc, argv, code);
    if (!parsed) return code;
    const app::Options& o = *parsed;
    const app::Paths paths = app::ResolvePaths(argv[0], o.dataDir);

    if (o.checkData) return content::CheckAll(paths.data, std::cout);
    if (o.dumpRecord) return DumpRecord(o);
    if (!o.compare.empty()) return app::Compare(o);

    scene::Content content;
    content::Errors errors;
    if (!scene::LoadContent(paths.data, content, errors)) {
        for (const std::string& e : errors) std::cerr << e << "\n";
        std::cerr << "quorvelle: the content files have problems; nothing was started and no save was touched\n";
        return 2;
    }

    if (!o.replay.empty()) return PlayReplay(o, paths, content);
    if (o.simulate > 0) return app::Simulate(o, paths, content);

    auto dir = platform::PrepareSaveDir(SaveDirInputs(o));
    if (!dir.ok()) std::cerr << "quorvelle: " << dir.error << "; the game runs without saving\n";
    // One game per save folder: a second copy would write its whole record over the first
    // one's at its next save. It reads the record and plays, but never writes.
    auto lock = platform::SaveFolderLock::Acquire(dir.path);
    Session session;
    std::unique_ptr<platform::SqliteStore> store;
    if (lock.state() == platform::SaveFolderLock::State::Busy) {
        std::cerr << "quorvelle: another copy of the game is using " << dir.path.string()
                  << "; this one plays without saving\n";
        store = std::move(platform::SqliteStore::OpenForReading(dir.path, {}).store);
        session.saving = false;
    } else {
        auto opened = platform::SqliteStore::Open(dir.path);
        store = std::move(opened.store);
        // The store has said so in its own line when it cannot write.
        session.saving = dir.ok() && opened.status.kind != platform::SqliteStore::Status::Kind::ReadOnly;
    }
    session.storeFile = store->Path();
    if (!o.lang.empty()) SaveAndLoad::SetLanguageOverride(o.lang);

    engine::World world(o.seed);
    platform::SystemClock clock;
    platform::LocalGameServices services(dir.path, {"Local player", &clock, platform::LogToStderr});
    scene::SceneRefs refs;
    // The best run is kept only where this session saves.
    app::GhostKeeper ghost(session.saving ? dir.path / "ghost.qvg" : std::filesystem::path(), o.ghost);
    auto buildScene = scene::MakeSceneBuilder(content, refs);
    world.SetSceneBuilder([&buildScene, &services, &ghost](engine::World& w) {
        buildScene(w);
        app::AddServicesPanels(w, &services);
        ghost.Build(w);
    });
    scene::RegisterSpriteSizes(paths.assets + "/sprites");

    // The platform loop fills the rest; the store, clock and services are the real ones.
    world.prefs = store.get();
    world.clock = &clock;
    world.services = &services;
    bool noWindow = o.headless;
    int rc = 0;
    if (!o.headless) rc = RunWindow(o, paths, dir.path, world, refs, session, noWindow, ghost);
    if (noWindow) {
        app::Options fallback = o;
        if (!o.headless) fallback.autopilot = true;
        rc = RunHeadless(fallback, paths, world, refs, session, nullptr, &ghost);
    }
    return rc;
}
