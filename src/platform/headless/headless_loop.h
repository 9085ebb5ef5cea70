#pragma once
// The headless platform: a world driven with a fixed frame time (default 1/60 s) or a
// given sequence of frame times, scripted input as a function of the frame number, recorded
// audio, a manual clock and an in-memory preference store. Tests and benchmarks use it.
// - Doubles::Test (the default) plugs the manual clock and the in-memory store into the
//   world; Doubles::KeepStoreAndClock leaves the world's own (the command line's real save
//   folder and clock) in place, so a headless session keeps the player's record.
#include "engine/world.h"
#include "platform/headless/manual_clock.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/recording_audio.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class HeadlessHost : public engine::Host {
public:
    std::string language = "en_US";
    std::vector<std::string> opened;
    bool OpenURL(std::string_view url) override { opened.emplace_back(url); return true; }
    std::string SystemLanguage() override { return language; }
    bool cursorVisible = true;
    void SetCursorVisible(bool visible) override { cursorVisible = visible; }
    // Every change asked for, in order, and the state they leave.
    bool fullscreen = false;
    std::vector<bool> fullscreenCalls;
    void SetFullscreen(bool on) override { fullscreenCalls.push_back(on); fullscreen = on; }
    bool Fullscreen() const override { return fullscreen; }
};

class HeadlessLoop {
public:
    enum class Doubles { Test, KeepStoreAndClock };
    explicit HeadlessLoop(engine::World& w, Doubles doubles = Doubles::Test);

    float frameTime = 1.0f / 60.0f;
    // When non-empty, frame i lasts frameTimes[i % size] seconds instead.
    std::vector<float> frameTimes;
    // Called before each frame with the frame number about to run (1-based).
    std::function<void(uint64_t frame, engine::InputState&)> script;
    // Called before each frame too, for clicks and application reports.
    std::function<void(uint64_t frame, engine::World&)> events;
    // Advances the manual clock with the real frame time.
    bool advanceClock = true;

    void RunFrame();
    void RunFrames(int n);
    // Runs frames until at least `seconds` of real frame time have passed.
    void RunRealSeconds(double seconds);
    // Runs until pred() is true or maxFrames ran; returns whether pred became true.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    // Runs until the world asks to quit or `maxSeconds` of real time passed.
    void RunUntilQuit(double maxSeconds);

    engine::World& world;
    RecordingAudio audio;
    ManualClock clock;
    MemoryStore prefs;
    HeadlessHost host;
    double realSeconds = 0;

private:
    uint64_t frame_ = 0;
};

} // namespace platform
