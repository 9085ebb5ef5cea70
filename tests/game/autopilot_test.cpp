#include "scene/autopilot.h"
#include "support/game_fixture.h"

using namespace engine;

namespace {
// One whole headless run by the pilot, from the menu to the restart.
scene::RunReport PlayOneRun(uint64_t seed, int* framesOut = nullptr) {
    testing_support::GameFixture g(seed, true);
    scene::Autopilot pilot(g.refs);
    g.hw.loop.script = [&](uint64_t, InputState&) { pilot.Think(g.hw.world); };
    int frames = 0;
    while (!pilot.finished() && frames < 60 * 60 * 10) {
        g.frames(1);
        ++frames;
    }
    EXPECT_TRUE(pilot.finished());
    g.frames(2);  // the restart saves and reloads
    EXPECT_EQ(g.record().playNumber, 1);
    if (framesOut) *framesOut = frames;
    return pilot.report();
}
} // namespace

TEST(Autopilot, PlaysARunToTheRestartAndTheSameSeedGivesTheSameReport) {
    scene::RunReport a = PlayOneRun(11), b = PlayOneRun(11), c = PlayOneRun(12);
    a.wallSeconds = b.wallSeconds = c.wallSeconds = 0;
    EXPECT_EQ(a.ToJson(), b.ToJson());
    EXPECT_NE(a.ToJson(), c.ToJson());
    EXPECT_EQ(a.cause, "death");
    EXPECT_GT(a.distance, 50);
    EXPECT_GT(a.eaten["coin"], 0);
}
