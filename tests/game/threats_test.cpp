// Hazards, rockets, tanks with their missiles, and air support, in a small world.
#include "cast_fixture.h"

#include "enemies/air_support.h"
#include "enemies/enemy.h"
#include "enemies/hazard.h"
#include "enemies/rocket.h"
#include "enemies/tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace engine;
using cast_test::CastWorld;

namespace {
// Instantiates the prefab and steps one frame, so the component has been through its Start before
// a test reads it. That frame counts: an object placed on the maggot can already have hit it when
// this returns. The pointer is a plain one, so a test that expects the object to be removed wraps
// it in a Ref first.
template <class T>
T* Spawn(CastWorld& w, const Prefab& p, Vec3 at) {
    GameObject* o = w.world.Instantiate(p, at);
    w.frames(1);
    return o->GetComponent<T>();
}

// Only the sprite, speed and damage are set; everything else keeps the template's defaults. A test
// that wants a bounce switches upDownMovement on itself, and a speed of 0 leaves the bounce as the
// only movement.
scene::HazardTemplate Wire(float speed = 3, float damage = 22) {
    scene::HazardTemplate t;
    t.sprite = "wire";
    t.leftMoveSpeed = speed;
    t.damage = damage;
    return t;
}

// A carrier with a single soldier template, under a parachute. Tests add a second template or move
// spawnPos on the returned copy.
scene::AirSupportTemplate Carrier() {
    scene::AirSupportTemplate t;
    scene::SoldierTemplate s;
    s.parachute = true;
    t.spawnEnemy = {s};
    return t;
}

// Looks at root objects only and skips those already being destroyed, which can still be listed
// among the roots. The conditional covers the whole && expression, so an object adds 1 only when
// both parts hold.
int Count(World& w, const char* tag) {
    int n = 0;
    for (GameObject* r : w.Roots()) n += r->CompareTag(tag) && !r->destroying() ? 1 : 0;
    return n;
}
} // namespace

TEST(Hazard, FliesAtItsOwnSpeedEvenWhenTheWorldStandsStill) {
    CastWorld w;
    // With the world's own speed at 0, whatever distance the hazard covers comes from
    // leftMoveSpeed alone.
    GameManager::playerMoveSpeed = 0;
    Hazard* h = Spawn<Hazard>(w, scene::HazardPrefab(Wire(3), "wire"), {8, -1, 0});
    EXPECT_GE(h->leftMoveSpeed, 0.8f * 3);
    EXPECT_LE(h->leftMoveSpeed, 1.2f * 3);
    float x = h->transform().position().x;
    w.advanceRealSeconds(1);
    // One second of travel equals the drawn speed. At the fastest draw, 3.6, a single 1/60 s frame
    // is 0.06 units, so the 0.1 margin forgives about one frame.
    EXPECT_NEAR(x - h->transform().position().x, h->leftMoveSpeed, 0.1f);
    EXPECT_FLOAT_EQ(h->transform().position().y, -1) << "no bounce unless the template asks";
}

TEST(Hazard, HurtsByItsDistanceScaledDamageOnceAndIsGone) {
    // Distance 200 doubles the 22 to 44, and gate level 2 then adds 200 x 2 x 0.005 x 0.3 = 0.6.
    // At distance 0 the gate level adds nothing, because its term is multiplied by the distance as
    // well.
    struct Case {
        float distance;
        int gate;
        float expected;
    };
    // 22 x (d x 0.005 + 1) + d x g x 0.005 x 0.3
    for (Case c : {Case{0, 2, 22}, Case{200, 0, 44}, Case{200, 2, 44.6f}}) {
        CastWorld w;
        // Distance and gate level have to be in place before the spawn, as the damage is already
        // scaled when Spawn returns.
        w.gm->distance = c.distance;
        w.data->gateLevel = c.gate;
        Hazard* h = Spawn<Hazard>(w, scene::HazardPrefab(Wire(3, 22), "wire"), {-4, 0, 0});
        Ref<Hazard> ref(h);
        EXPECT_NEAR(h->damage, c.expected, 1e-3f) << "distance " << c.distance;
        // Health is read after the spawn frame, so the whole loss has to fall within the next
        // three frames. A second hit in them would double it and fail the comparison.
        float before = w.gm->currentHealth;
        w.frames(3);
        EXPECT_NEAR(w.lost(before), c.expected, 1e-3f) << "distance " << c.distance;
        EXPECT_FALSE(ref);
    }
}

TEST(Hazard, ABounceStartedAtTheTopTurnsDownInItsFirstFrame) {
    // Whichever way the draw points it, a hazard at maxY never goes above it.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        CastWorld w(seed);
        GameManager::playerMoveSpeed = 0;
        // No leftward speed, so the hazard stays at x = 5 and only the bounce can move it.
        scene::HazardTemplate t = Wire(0);
        t.sprite = "spike_ball";
        t.upDownMovement = true;
        t.upDownSpeed = 3;
        GameObject* o = w.world.Instantiate(scene::HazardPrefab(t, "spikeball"), {5, w.gm->maxY, 0});
        w.frames(1);  // Start: the first step of the bounce runs now
        EXPECT_LT(o->transform().position().y, w.gm->maxY) << "seed " << seed;
        w.advanceRealSeconds(0.5);
        // At an upDownSpeed of 3, half a second is about 1.5 units, which leaves room for the one
        // unit asked for here.
        EXPECT_LT(o->transform().position().y, w.gm->maxY - 1) << "still going down";
    }
}

TEST(Hazard, ABandOfNoHeightDoesNotHang) {
    CastWorld w;
    // With both limits at the same height there is no room between the two turning points. The
    // test has to come back at all, and the hazard must stay within 0.2 of that height.
    w.gm->minY = w.gm->maxY = 0;
    scene::HazardTemplate t = Wire(0);
    t.upDownMovement = true;
    GameObject* o = w.world.Instantiate(scene::HazardPrefab(t, "wire"), {5, 0, 0});
    w.advanceRealSeconds(0.5);
    EXPECT_NEAR(o->transform().position().y, 0, 0.2f);
}

TEST(Rocket, DashesAtOnceWithoutHoverWhenItArrivesDuringABoost) {
    CastWorld w;
    // Set before the spawn, because the rocket has to find the boost running when it reaches its
    // waiting place. It starts at 5.05, just right of that place, and gets there within the few
    // frames stepped here.
    w.gm->boostState = true;
    Rocket* r = Spawn<Rocket>(w, scene::RocketPrefab({}, "rocket"), {5.05f, 1, 0});
    w.frames(2);
    EXPECT_TRUE(r->dashing());
    // Negative is leftward, so a dash shows as minus dashSpeed.
    EXPECT_FLOAT_EQ(r->moveSpeed, -r->dashSpeed);
}

TEST(Rocket, HoversForItsWaitTimeOfRunningGameOnly) {
    CastWorld w;
    scene::RocketTemplate t;
    t.waitTime = 1;
    Rocket* r = Spawn<Rocket>(w, scene::RocketPrefab(t, "rocket"), {5.05f, 1, 0});
    w.frames(2);
    ASSERT_FALSE(r->dashing());
    EXPECT_FLOAT_EQ(r->moveSpeed, GameManager::playerMoveSpeed) << "stands still on screen, shaking";
    // Counts both sound names together, so the test does not depend on which of the two a dash
    // plays.
    auto dashSounds = [&] {
        return w.loop.audio.Played("rocketStart_0").size() + w.loop.audio.Played("rocketStart_1").size();
    };
    // The hover adds up to 0.5 + 0.4 = 0.9 s before the last check without a dash, and to 1.1 s
    // after the final 0.2 s, with the 1 s wait in between. The 3 s spent paused would end the
    // hover early if they counted.
    w.advanceRealSeconds(0.5);
    w.pause();
    w.advanceRealSeconds(3);
    EXPECT_FALSE(r->dashing()) << "the hover timer stands still while paused";
    w.resume();
    w.advanceRealSeconds(0.4);
    EXPECT_FALSE(r->dashing());
    EXPECT_NEAR(r->transform().position().x, 5, 0.6f) << "it hovers near waitXPos";
    EXPECT_EQ(dashSounds(), 0u);
    w.advanceRealSeconds(0.2);
    EXPECT_TRUE(r->dashing());
    EXPECT_EQ(dashSounds(), 1u);
}

TEST(Rocket, HurtsOnContactExplodesOnlyOutsideAPuffFliesOnAndIsGoneAtTheLeftEdge) {
    for (bool puff : {false, true}) {
        CastWorld w;
        w.gm->puffState = puff;
        w.gm->distance = 100;  // x (100 x 0.005 + 1) = x 1.5 at gate level 0
        scene::RocketTemplate t;
        t.explosionDamage = 20;
        t.waitTime = 0;  // dashes as soon as it starts, already past waitXPos
        // Read before the spawn, since the rocket starts on the maggot and hurts it during the
        // spawn frame itself. The loss is 20 x 1.5 = 30, with or without a puff; only the
        // explosion depends on the puff.
        float before = w.gm->currentHealth;
        Rocket* r = Spawn<Rocket>(w, scene::RocketPrefab(t, "rocket"), {-4.8f, 0, 0});
        // The rocket is expected to outlive the hit and then to go, so its end is watched through
        // a Ref and not through the plain pointer.
        Ref<Rocket> ref(r);
        EXPECT_FLOAT_EQ(w.lost(before), 30) << "TakeDamage in every case";
        EXPECT_EQ(w.explosions.kinds, puff ? std::vector<int>{} : std::vector<int>{1});
        EXPECT_TRUE(ref) << "it flies on";
        EXPECT_TRUE(r->dashing());
        w.advanceRealSeconds(0.6);
        EXPECT_FALSE(ref) << "removed once past the left edge";
    }
}

TEST(Tank, FiresItsFirstMissileAtOnceThenEveryDelay) {
    CastWorld w;
    w.gm->distance = 100;  // x 1.5
    scene::TankTemplate t;
    t.damage = 20;
    t.projectileShootDelay = 2;
    GameManager::playerMoveSpeed = 0;
    scene::MissileTemplate slow{1, 0.18f};  // stays in view while we count
    // Instantiated directly and not through Spawn, so that the count can be checked before Start
    // has run: creating the tank fires nothing yet.
    GameObject* o = w.world.Instantiate(scene::TankPrefab(t, slow, "tank"), {9, -1, 0});
    EXPECT_EQ(Count(w.world, "TankMissile"), 0);
    w.frames(1);  // Start
    ASSERT_EQ(Count(w.world, "TankMissile"), 1) << "the moment it starts";
    auto* tank = o->GetComponent<Tank>();
    // 20 x 1.5 = 30. The missile carries the tank's scaled damage, not the template's 20.
    EXPECT_FLOAT_EQ(tank->damage, 30);
    for (GameObject* r : w.world.Roots())
        if (r->CompareTag("TankMissile")) EXPECT_FLOAT_EQ(r->GetComponent<TankMissile>()->damage, 30);
    // The delay of 2 s counts from the first shot: at 1.9 s there is still one missile, at 2.1 s
    // there are two.
    w.advanceRealSeconds(1.9);
    EXPECT_EQ(Count(w.world, "TankMissile"), 1);
    w.advanceRealSeconds(0.2);
    EXPECT_EQ(Count(w.world, "TankMissile"), 2);
    w.gm->gameOver = true;
    // Longer than one delay, so a tank that kept firing would show a third missile. The check is
    // an upper bound because the earlier ones may have left the world by then.
    w.advanceRealSeconds(2.1);
    EXPECT_LE(Count(w.world, "TankMissile"), 2) << "no more once the run is over";
}

TEST(Tank, AMissileHitsOnceWithItsExplosionAndTheTankShowsTheBigOne) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;
    Prefab m = scene::MissilePrefab({});
    GameObject* missile = w.world.Instantiate(m, {-2, 0, 0});
    // No tank fired this missile, so its damage is set by hand before its first frame.
    missile->GetComponent<TankMissile>()->damage = 15;
    ObjectRef ref(missile);
    float before = w.gm->currentHealth;
    w.advanceRealSeconds(0.3);
    EXPECT_FALSE(ref);
    EXPECT_FLOAT_EQ(w.lost(before), 15);
    EXPECT_EQ(w.explosions.kinds, std::vector<int>{1});
    scene::TankTemplate t;
    t.explosionDamage = 50;
    // Keeps the tank to the one missile it fires on starting.
    t.projectileShootDelay = 100;
    t.shootPos = {5, 3};  // its own missile starts away from the maggot
    w.gm->distance = 100;  // its bump: 50 x (100 x 0.005 + 1) = 75 at gate level 0
    // Taken again before the spawn, as the tank overlaps the maggot and bumps it in its first
    // frame.
    before = w.gm->currentHealth;
    Tank* tank = Spawn<Tank>(w, scene::TankPrefab(t, {}, "tank"), {-4, 0, 0});
    // The list keeps growing through the test: the 1 is the missile's explosion from before, the 0
    // is the tank's.
    EXPECT_EQ(w.explosions.kinds, (std::vector<int>{1, 0})) << "the tank's own explosion is the big one";
    EXPECT_FLOAT_EQ(tank->explosionDamage, 75);
    EXPECT_FLOAT_EQ(w.lost(before), 75);
}

TEST(AirSupport, DropsThreeOrFourSoldiersThreeTenthsApartFromEveryTemplate) {
    // Two templates told apart by their hit points: 1, and 3 (two armour pieces).
    scene::AirSupportTemplate t = Carrier();
    scene::SoldierTemplate armoured = t.spawnEnemy[0];
    armoured.armor = {"shield", "vest"};
    t.spawnEnemy.push_back(armoured);
    // Filled across all seeds and checked after the loop, since a single run shows only one count
    // and need not drop both templates.
    std::set<int> counts, hps;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        CastWorld w(seed);
        GameManager::playerMoveSpeed = 0;
        auto* a = Spawn<AirSupport>(w, scene::AirSupportPrefab(t, "airSupport"), {6, 3.6f, 0});
        EXPECT_EQ(a->dropped(), 1) << "the first at once";
        // Drops fall at about 0, 0.3 and 0.6 s, and at 0.9 s if there is a fourth. The checks sit
        // at 0.25, 0.35 and 0.65 s, and the last second leaves time for the fourth.
        w.advanceRealSeconds(0.25);
        EXPECT_EQ(a->dropped(), 1);
        w.advanceRealSeconds(0.1);
        EXPECT_EQ(a->dropped(), 2) << "the second 0.3 s later";
        w.advanceRealSeconds(0.3);
        EXPECT_EQ(a->dropped(), 3);
        w.advanceRealSeconds(1);
        counts.insert(a->dropped());
        EXPECT_EQ(Count(w.world, "Edible"), a->dropped());
        for (GameObject* r : w.world.Roots())
            if (r->CompareTag("Edible")) hps.insert(r->GetComponent<Enemy>()->hp);
    }
    EXPECT_EQ(counts, (std::set<int>{3, 4})) << "a fourth drop half of the time";
    EXPECT_EQ(hps, (std::set<int>{1, 3})) << "every template is dropped";
}

TEST(AirSupport, DuringABoostItDropsNothingAtAll) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;  // it stays in view
    w.gm->boostState = true;
    // The Ref proves the carrier is still there after 2 s, so the zero is not explained by its
    // having left. Four drops at 0.3 s apart would have taken only 0.9 s.
    Ref<AirSupport> a(Spawn<AirSupport>(w, scene::AirSupportPrefab(Carrier(), "airSupport"), {6, 3.6f, 0}));
    w.advanceRealSeconds(2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->dropped(), 0);
    EXPECT_EQ(Count(w.world, "Edible"), 0);
}

TEST(AirSupport, ADroppedSoldierFallsUntouchableAndStopsAtTheFloor) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;
    scene::AirSupportTemplate t = Carrier();
    // The soldier appears exactly where the carrier is, 0.05 above the floor.
    t.spawnPos = {0, 0};
    // Dropped just above the lowest height: the floor stops it before its fall time.
    Spawn<AirSupport>(w, scene::AirSupportPrefab(t, "airSupport"), {6, w.gm->minY + 0.05f, 0});
    Enemy* e = nullptr;
    for (GameObject* r : w.world.Roots())
        if (r->CompareTag("Edible")) e = r->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    Collider* c = e->gameObject().GetComponent<Collider>();
    w.frames(1);
    EXPECT_TRUE(c->enabled()) << "reached the floor after one step";
    EXPECT_LE(e->transform().position().y, w.gm->minY);
    // A fall of 8 units a second is 0.133 a frame, so a step from 0.05 above ends about 0.083
    // below minY. One step is the most it may overshoot.
    EXPECT_GT(e->transform().position().y, w.gm->minY - 8.0f / 60 - 1e-4f);

    // Dropped at the top of the band: it falls for its whole fall time.
    t.spawnPos = {0, -0.5f};
    // The carrier sits 0.5 above the band and spawnPos takes 0.5 off again, so the soldier starts
    // at maxY. Being above 0 is what tells it from the first one, already down at the floor.
    Spawn<AirSupport>(w, scene::AirSupportPrefab(t, "airSupport"), {2, w.gm->maxY + 0.5f, 0});
    Enemy* high = nullptr;
    for (GameObject* r : w.world.Roots())
        if (r->CompareTag("Edible") && r->transform().position().y > 0) high = r->GetComponent<Enemy>();
    ASSERT_NE(high, nullptr);
    EXPECT_FALSE(high->gameObject().GetComponent<Collider>()->enabled()) << "no contact while falling";
    ASSERT_NE(high->body->transform().Find("Parachute"), nullptr);
    EXPECT_TRUE(high->body->transform().Find("Parachute")->gameObject().activeSelf()) << "under its canopy";
    w.advanceRealSeconds(0.5);
    EXPECT_TRUE(high->gameObject().GetComponent<Collider>()->enabled());
    EXPECT_FALSE(high->body->transform().Find("Parachute")->gameObject().activeSelf()) << "folded away once down";
    float y = high->transform().position().y;
    // The bounds stand for a fall time of 0.15 to 0.45 s at 8 units a second, that is 1.2 to 3.6
    // units, with 0.15 of slack for about one frame. The half second waited above outlasts the
    // longest fall.
    EXPECT_GE(y, w.gm->maxY - 8 * 0.45f - 0.15f);
    EXPECT_LE(y, w.gm->maxY - 8 * 0.15f + 0.15f);
}

TEST(LeftEdge, AtBoostSpeedWhatSkipsTheLineInOneFrameIsRemovedAllTheSame) {
    CastWorld w;
    // At 100 units a second one frame covers about 1.67 units, before the object's own speed is
    // added. A step that long can jump the line without ever overlapping it.
    GameManager::playerMoveSpeed = 100;  // the fastest start boost
    // Each starts just right of where the line could touch it and lands past it next frame.
    ObjectRef missile(w.world.Instantiate(scene::MissilePrefab({14, 0.18f}), {-10.4f, 3, 0}));
    ObjectRef wire(w.world.Instantiate(scene::HazardPrefab(Wire(3), "wire"), {-10.3f, 3, 0}));
    scene::RocketTemplate fast;
    fast.waitTime = 0;
    fast.dashSpeed = 20;
    ObjectRef rocket(w.world.Instantiate(scene::RocketPrefab(fast, "rocket"), {-10.2f, 3, 0}));
    w.advanceRealSeconds(0.25);
    EXPECT_FALSE(missile);
    EXPECT_FALSE(wire);
    EXPECT_FALSE(rocket);
}

// One kind of object for the jitter test. `drawn` has to return a positive speed whichever way the
// component stores its own, so that it compares directly with `base`.
struct JitterCase {
    const char* name;
    float base;
    std::function<float(CastWorld&, float)> drawn;  // spawns one with `base`, returns its speed
};

class SpeedJitter : public ::testing::TestWithParam<JitterCase> {};

TEST_P(SpeedJitter, EachDrawsItsSpeedFromEightTenthsToTwelveTenthsOfItsTemplates) {
    const JitterCase& c = GetParam();
    std::vector<float> speeds;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        // Each draw gets a fresh world, and the seed is all that differs between them.
        CastWorld w(seed);
        speeds.push_back(c.drawn(w, c.base));
    }
    auto [lo, hi] = std::minmax_element(speeds.begin(), speeds.end());
    EXPECT_GE(*lo, 0.8f * c.base - 1e-4f);
    EXPECT_LE(*hi, 1.2f * c.base + 1e-4f);
    // The allowed range is 0.4 x base wide, so eight draws need to spread over only a quarter of
    // it. For the rider's 4 that means draws within 3.2 to 4.8 that lie more than 0.4 apart.
    EXPECT_GT(*hi - *lo, 0.1f * c.base) << "drawn for each, not the template's";
}

// The last argument names each instance after its JitterCase. GoogleTest requires such names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpeedJitter,
    ::testing::Values(
        JitterCase{"Rider", 4,
                   [](CastWorld& w, float base) {
                       scene::SoldierTemplate t;
                       t.armor = {"bike"};
                       t.isRider = true;
                       t.leftSpeed = base;
                       // A rider's moveSpeed is negative because it runs left, hence the minus
                       // sign.
                       return -Spawn<Enemy>(w, scene::SoldierPrefab(t, scene::SoldierFamily::Dog, "rider"),
                                            {8, -1, 0})->moveSpeed;
                   }},
        JitterCase{"Wire", 3,
                   [](CastWorld& w, float base) {
                       return Spawn<Hazard>(w, scene::HazardPrefab(Wire(base), "wire"), {8, -1, 0})->leftMoveSpeed;
                   }},
        JitterCase{"Tank", 2,
                   [](CastWorld& w, float base) {
                       scene::TankTemplate t;
                       t.moveSpeed = base;
                       return Spawn<Tank>(w, scene::TankPrefab(t, {}, "tank"), {9, -1, 0})->moveSpeed;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });
