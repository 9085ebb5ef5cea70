#include "scene/autopilot.h"
#include "support/game_fixture.h"

#include <algorithm>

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

// Runs in a row on one record, as --runs plays them: each restart credits its run, the next
// run starts from the record the last one left.
TEST(Autopilot, PlaysRunsInARowOnOneRecordEachCreditedByItsRestart) {
    testing_support::GameFixture g(21, true);
    scene::Autopilot pilot(g.refs);
    g.hw.loop.script = [&](uint64_t, InputState&) { pilot.Think(g.hw.world); };
    for (int frames = 0; pilot.runs().size() < 3 && frames < 60 * 60 * 30; ++frames) g.frames(1);
    ASSERT_EQ(pilot.runs().size(), 3u);
    g.hw.loop.script = nullptr;
    g.frames(2);  // the last restart's reload
    EXPECT_EQ(g.hw.world.sceneLoads(), 4u);
    float best = 0;
    double gained = 0;
    for (const scene::RunReport& r : pilot.runs()) {
        EXPECT_EQ(r.cause, "death");
        EXPECT_GT(r.frames, 600u) << "frames of that run alone";
        EXPECT_LT(r.frames, g.hw.world.frameCount() / 2);
        best = std::max(best, r.distance);
        gained += r.goldGained;
    }
    EXPECT_NE(pilot.runs()[0].ToJson(), pilot.runs()[1].ToJson());
    auto& stored = g.hw.loop.prefs;
    EXPECT_EQ(stored.GetInt("9"), 3);
    EXPECT_FLOAT_EQ(stored.GetFloat("2"), best);
    EXPECT_DOUBLE_EQ(stored.GetDouble("0"), gained);
    // What the boxes pay comes on top of the result screens' gold.
    EXPECT_GE(gained, pilot.runs()[0].gold + pilot.runs()[1].gold + pilot.runs()[2].gold);
}

// The pilot's eyes on the real scene: what is on screen, by kind, with the course seen
// between two looks; what is off screen is not seen.
TEST(Autopilot, SeesWhatIsOnScreenWithItsCourse) {
    testing_support::GameFixture g(31, true);
    g.NoSpawns();
    g.StartRun();
    auto make = [&](const char* name, const char* tag, Vec3 at) {
        GameObject* o = g.hw.world.CreateObject(name);
        o->tag = tag;
        o->transform().SetPosition(at);
        o->AddComponent<CircleCollider>()->radius = 0.25f;
        return o;
    };
    GameObject* bullet = make("Bullet", "EnemyProjectile", {4, 0.5f, 0});
    make("Wire3", "Hazard", {6, -1, 0});
    make("Far", "Hazard", {14, 0, 0});
    scene::pilot::Sight sight;
    sight.Look(g.hw.world, g.refs);
    g.frames(1);
    bullet->transform().SetPosition({4 - 0.3f, 0.5f + 0.1f, 0});  // 18 and 6 units a second
    const scene::pilot::Situation s = sight.Look(g.hw.world, g.refs);
    const scene::pilot::Thing* b = nullptr;
    int hazards = 0;
    for (const auto& t : s.things) {
        if (t.what == "bullet") b = &t;
        if (t.what == "hazard:Wire") ++hazards;
        EXPECT_NE(t.what, "hazard:Far") << "off screen";
    }
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, scene::pilot::Thing::Kind::Threat);
    EXPECT_NEAR(b->vel.x, -18, 0.01f);
    EXPECT_NEAR(b->vel.y, 6, 0.01f);
    EXPECT_EQ(hazards, 1);
    EXPECT_FLOAT_EQ(s.y, g.player().transform().position().y);
    EXPECT_FLOAT_EQ(s.minY, -2.4f);
    EXPECT_FLOAT_EQ(s.maxY, 3);
}
