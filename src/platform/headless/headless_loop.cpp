/*
 * Drives a world one frame at a time: RunFrame does all the work, and the other Run methods only
 * decide when to stop calling it. The world keeps pointers to this loop's audio, host and, for
 * Doubles::Test, clock and store, so the loop must outlive their use.
 */
#include "platform/headless/headless_loop.h"

#include "engine/game_services.h"

namespace platform {

HeadlessLoop::HeadlessLoop(engine::World& w, Doubles doubles) : world(w) {
    world.audio = &audio;
    world.host = &host;
    if (doubles == Doubles::Test) {
        world.clock = &clock;
        world.prefs = &prefs;
    } else {
        advanceClock = false;
    }
}

void HeadlessLoop::RunFrame() {
    ++frame_;
    // frame_ is already 1-based here: with three frame times, frame 4 takes index (4 - 1) % 3 = 0.
    float dt = frameTimes.empty() ? frameTime : frameTimes[(frame_ - 1) % frameTimes.size()];
    world.MakeCurrent();
    if (script) script(frame_, world.input());
    if (events) events(frame_, world);
    // Completions of the game services arrive between frames, on this loop.
    if (world.services) world.services->Pump();
    // Moved before world.Frame, so the frame reads the time it ends at.
    if (advanceClock) clock.Advance(dt);
    realSeconds += dt;
    world.Frame(dt);
}

void HeadlessLoop::RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
}

void HeadlessLoop::RunRealSeconds(double seconds) {
    // The slack keeps rounding in the summed time from costing an extra frame. Frame times must be
    // positive, or the loop never reaches the end.
    double end = realSeconds + seconds - 1e-9;
    while (realSeconds < end) RunFrame();
}

bool HeadlessLoop::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        RunFrame();
    }
    // Tested once more so that a condition met by the last allowed frame counts.
    return pred();
}

void HeadlessLoop::RunUntilQuit(double maxSeconds) {
    double end = realSeconds + maxSeconds - 1e-9;
    while (!world.quitRequested() && realSeconds < end) RunFrame();
}

} // namespace platform
