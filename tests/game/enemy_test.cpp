// Soldiers: armour and hit points, the direction they take, knock-backs, shooting, meat,
// damage scaling and their 15 s life, in a small world with the pools.
#include "cast_fixture.h"

#include "enemies/enemy.h"
#include "enemies/projectile.h"
#include "enemies/threat_common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using cast_test::ActiveCount;
using cast_test::CastWorld;
using cast_test::Heard;
using scene::SoldierFamily;
using scene::SoldierTemplate;

namespace {
// Makes a new prefab at every call and runs one frame, so the soldier has started and picked its
// direction when the test gets it; that frame is 1/60 s of its timers already spent. The pointer
// is a plain one, so a test that lets the soldier die holds a Ref besides.
Enemy* Spawn(CastWorld& w, const SoldierTemplate& t, Vec3 at = {3, -1, 0}, SoldierFamily f = SoldierFamily::Normal) {
    GameObject* o = w.world.Instantiate(scene::SoldierPrefab(t, f, "Soldier"), at);
    w.frames(1);  // started
    return o->GetComponent<Enemy>();
}

SoldierTemplate Armed(const std::string& weapon, float delay) {
    SoldierTemplate t;
    t.weapon = weapon;
    t.muzzles = {{-0.56f, -0.05f}};
    t.projectileShootDelay = delay;
    t.damage = 12;
    return t;
}

// A hit from below-left, as the maggot's bump.
void Bump(CastWorld& w, Enemy* e, bool continuous = false) {
    // Needs a world built with the player. The first number is the speed of the push; the hit
    // takes one point.
    e->ExcuteDamagedAndKnockback(30, &w.player->transform(), continuous);
}
} // namespace

TEST(Soldier, TwoArmourPiecesMakeThreeHitPointsStrippedInOrderThenMeat) {
    CastWorld w;
    w.AddPools(4, 2, true);
    SoldierTemplate t;
    t.armor = {"shield", "vest"};
    t.recoverHealthAmount = 30;
    t.increaseExpAmount = 3;
    t.meatNumber = 3;
    t.smallMeat = true;
    Enemy* e = Spawn(w, t);
    Ref<Enemy> ref(e);
    // Three hits for two pieces: one for the shield, one for the vest and one for the soldier
    // itself.
    ASSERT_EQ(e->hp, 3);
    ASSERT_EQ(e->armor.size(), 2u);
    EXPECT_EQ(e->moveSpeed, 0) << "armoured and unarmed: it stands";

    Bump(w, e);
    EXPECT_EQ(Heard(w, "enemyAttacked_"), 1) << "a hit sounds as a hit";
    EXPECT_EQ(Heard(w, "pistol_"), 0);
    EXPECT_EQ(e->hp, 2);
    EXPECT_FALSE(e->armor[0]->activeSelf()) << "the shield goes first";
    EXPECT_TRUE(e->armor[1]->activeSelf());
    EXPECT_EQ(e->bodySpriteRenderer->sprite, e->body_damaged);
    EXPECT_LT(e->bodySpriteRenderer->color.g, 0.2f) << "flashes red";
    // Longer than the 0.5 s knock-back: a bump during it would be ignored, so the next one has to
    // wait.
    w.advanceRealSeconds(0.6);
    EXPECT_EQ(e->bodySpriteRenderer->color, Color::White());
    EXPECT_EQ(e->moveSpeed, 0) << "still armoured: stands again";

    Bump(w, e);
    EXPECT_EQ(e->hp, 1) << "now the maggot could swallow it";
    EXPECT_FALSE(e->armor[1]->activeSelf());
    w.advanceRealSeconds(0.6);
    EXPECT_EQ(e->bodySpriteRenderer->sprite, e->body_runaway) << "no armour, no weapon: it flees";
    EXPECT_EQ(e->moveSpeed, e->originalSpeed());

    Vec3 at = e->transform().position();
    Bump(w, e);
    w.frames(1);
    EXPECT_FALSE(ref) << "the third hit turns it into meat";
    // The small pool starts with 2 pieces and may grow, so the third piece that meatNumber asks
    // for has to be added during the burst.
    ASSERT_EQ(ActiveCount(w.pooler->smallMeatPooledObjects), 3);
    for (GameObject* m : w.pooler->smallMeatPooledObjects) {
        auto* piece = m->GetComponent<Edible>();
        // A piece carries 0.67 of the soldier's amounts, not a third: 20.1 of 30 health and 2.01
        // of 3 experience. Three pieces together hold about twice what the soldier had.
        EXPECT_FLOAT_EQ(piece->recoverHealthAmount, 0.67f * 30);
        EXPECT_FLOAT_EQ(piece->increaseExpAmount, 0.67f * 3);
        EXPECT_LT((m->transform().position() - at).Length(), 1.5f) << "burst from where it died";
    }
}

struct DirectionCase {
    const char* name;
    SoldierTemplate t;
    bool flees;
    // Bounds, both included. They are equal where the speed is fixed and apart where it is drawn;
    // a negative speed goes left.
    float minSpeed, maxSpeed;
};

class SoldierDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(SoldierDirection, FleesStandsOrCharges) {
    const DirectionCase& c = GetParam();
    CastWorld w;
    Enemy* e = Spawn(w, c.t);
    EXPECT_EQ(e->bodySpriteRenderer->sprite, c.flees ? e->body_runaway : e->body_idle);
    EXPECT_GE(e->moveSpeed, c.minSpeed);
    EXPECT_LE(e->moveSpeed, c.maxSpeed);
    w.frames(2);
    EXPECT_EQ(e->animator()->state(), c.flees ? "Runaway" : "Idle");
    if (c.flees) EXPECT_FLOAT_EQ(e->animator()->speed, std::fabs(e->moveSpeed));
}

namespace {
SoldierTemplate With(std::function<void(SoldierTemplate&)> f) {
    SoldierTemplate t;
    f(t);
    return t;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Templates, SoldierDirection,
    ::testing::Values(
        DirectionCase{"Recruit", With([](SoldierTemplate& t) { t.moveSpeed = 2.5f; }), true, 2.5f, 2.5f},
        DirectionCase{"Pistol", Armed("pistol", 3), false, 0, 0},
        DirectionCase{"Vest", With([](SoldierTemplate& t) { t.armor = {"vest"}; }), false, 0, 0},
        DirectionCase{"BareGiant", With([](SoldierTemplate& t) { t.isGiant = true; }), false, 0, 0},
        DirectionCase{"Rider", With([](SoldierTemplate& t) {
                          t.armor = {"bike"};
                          t.isRider = true;
                          // 4 with a spread of a fifth either way, to the left: -4 x 1.2 = -4.8
                          // and -4 x 0.8 = -3.2.
                          t.leftSpeed = 4;
                      }),
                      false, -4.8f, -3.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Soldier, ARiderLosingItsBikeStandsWithItsShadowOnItsFeet) {
    CastWorld w;
    SoldierTemplate t;
    t.armor = {"bike"};
    t.isRider = true;
    t.leftSpeed = 4;
    t.weapon = "pistol";
    t.muzzles = {{-0.5f, 0}};
    Enemy* e = Spawn(w, t);
    EXPECT_EQ(e->shadow->transform().localPosition, (Vec3{-0.12f, -0.84f, 0}));
    Bump(w, e);
    // Changed by the hit itself, before a frame runs: without the bike the shadow sits 0.33
    // higher.
    EXPECT_EQ(e->shadow->transform().localPosition, (Vec3{-0.03f, -0.51f, 0}));
    w.advanceRealSeconds(0.6);
    EXPECT_EQ(e->moveSpeed, 0) << "armed, no bike: it stands and shoots";
    EXPECT_EQ(e->animator()->state(), "Idle");
}

TEST(Soldier, ABumpDuringAKnockBackIsIgnoredAndTheNextOneTaken) {
    CastWorld w;
    SoldierTemplate t;
    // No armour, so hp is what the template says. No frame runs between the hits: from 5 to 4,
    // still 4 after the ignored bump, then 3, then 2 after the continuous hit.
    t.hp = 5;
    Enemy* e = Spawn(w, t);
    Bump(w, e);
    ASSERT_EQ(e->hp, 4);
    ASSERT_TRUE(e->isAttacked());
    // Refused because the flag is still set, but the refusal clears it; so of three quick bumps
    // the first and the third count.
    Bump(w, e);
    EXPECT_EQ(e->hp, 4) << "ignored: a knock-back is running";
    EXPECT_FALSE(e->isAttacked()) << "but it lets the next one through";
    Bump(w, e);
    EXPECT_EQ(e->hp, 3);
    e->ExcuteDamagedAndKnockback(20, nullptr, true);
    EXPECT_EQ(e->hp, 2) << "a skill's continuous hit always counts";
    EXPECT_EQ(Heard(w, "enemyAttacked_"), 4) << "the ignored hit sounds too";
}

TEST(Soldier, TheKnockBackPushesAwayFromTheAttackerAndEndsWithinTheBand) {
    CastWorld w;
    SoldierTemplate t;
    t.hp = 3;
    Enemy* e = Spawn(w, t, {2, 0.8f, 0});
    // Below and left of the soldier. The push runs from attacker to soldier, here along (7, 1.8),
    // so right and a little up.
    w.player->transform().localPosition = {-5, -1, 0};
    float x0 = e->transform().position().x;
    GameManager::playerMoveSpeed = 0;
    Bump(w, e);
    // The speed drops by 2 x 30 = 60 a second, which is 1 in a frame, so the 1.01 allows for one
    // frame. The push is used up after 30 / 60 = 0.5 s.
    EXPECT_NEAR(e->moveSpeed, 30, 1.01f) << "pushed at the knock-back speed, falling off at once";
    w.advanceRealSeconds(0.25);
    EXPECT_NEAR(e->moveSpeed, 30 - 2 * 30 * 0.25f, 1.01f) << "slowed by twice the push each second";
    w.advanceRealSeconds(0.45);
    EXPECT_GT(e->transform().position().x, x0 + 3) << "pushed right";
    EXPECT_LE(e->transform().position().y, w.gm->maxY) << "pushed up, held at the top";
    EXPECT_NEAR(e->moveSpeed, 0, 1e-4f);
}

TEST(Soldier, ASpreadFiresThreeUnguidedBulletsAndWaitsExactlyItsDelay) {
    CastWorld w;
    // Two volleys of three need six bullets. The list of earlier states below is sized once, so a
    // pool that grew during the loop would be indexed past its end.
    w.AddPools(6);
    GameManager::playerMoveSpeed = 0;  // it stays in view
    Enemy* e = Spawn(w, Armed("spread", 2));
    std::vector<double> volleys;
    std::vector<float> angles;
    auto& pool = w.pooler->projectile0PooledObjects;
    std::vector<bool> was(pool.size(), false);
    for (int f = 0; f < 60 * 5 && volleys.size() < 2; ++f) {
        w.frames(1);
        bool fired = false;
        for (size_t i = 0; i < pool.size(); ++i) {
            bool now = pool[i]->activeSelf();
            // A bullet counts when it turns from off to on, so one already in flight isn't taken
            // for a new shot.
            if (now && !was[i]) {
                fired = true;
                // Still empty while the whole first volley is walked, as its time is stored after
                // the inner loop; so the angles of the first volley alone are collected.
                if (volleys.empty()) {
                    angles.push_back(pool[i]->transform().rotation());
                    EXPECT_FALSE(pool[i]->GetComponent<Projectile>()->guided);
                    EXPECT_FLOAT_EQ(pool[i]->GetComponent<Projectile>()->damage, 12);
                }
            }
            was[i] = now;
        }
        if (fired) volleys.push_back(w.world.time());
    }
    ASSERT_EQ(volleys.size(), 2u);
    // 0.3 to 0.5 of a delay of 2 s is 0.6 to 1.0 s. The clock has also counted the frames before
    // the spawn, which the wider slack at the upper end leaves room for.
    EXPECT_GE(volleys[0], 0.3 * 2 - 0.02);
    EXPECT_LE(volleys[0], 0.5 * 2 + 0.04);
    EXPECT_NEAR(volleys[1] - volleys[0], 2.0, 1.5 / 60) << "exactly the delay, no jitter";
    ASSERT_EQ(angles.size(), 3u);
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[0], 160, 1e-3);
    EXPECT_NEAR(angles[1], 180, 1e-3);
    EXPECT_NEAR(angles[2], 200, 1e-3);
    (void)e;
}

TEST(Soldier, APistolAimsAtTheMaggotWithTheScaledDamageAndADryPoolSkipsTheShot) {
    CastWorld w;
    w.AddPools(1, 1, false);
    // Set before the spawn, since the damage read right after it is already scaled.
    w.gm->distance = 200;  // damage x (200 x 0.005 + 1) = x 2 at gate level 0
    Enemy* e = Spawn(w, Armed("pistol", 1), {4, 1, 0});
    EXPECT_FLOAT_EQ(e->damage, 24);
    GameObject* b = w.pooler->projectile0PooledObjects[0];
    Vec3 firedAt{};
    // 40 frames are 0.67 s, past the latest first shot at 0.5 x 1 s. The position is read after
    // each frame, so the loop leaves the one from the frame of the shot.
    for (int f = 0; f < 40 && !b->activeSelf(); ++f) {
        w.frames(1);
        firedAt = b->transform().position();
    }
    ASSERT_TRUE(b->activeSelf()) << "the first shot comes within 0.3..0.5 of the delay";
    EXPECT_LE(w.world.time(), 0.6);
    auto* p = b->GetComponent<Projectile>();
    EXPECT_TRUE(p->guided);
    EXPECT_FLOAT_EQ(p->damage, 24);
    Vec3 d = w.player->transform().position() - firedAt;
    EXPECT_NEAR(b->transform().rotation(), std::atan2(d.y, d.x) * kRadToDeg, 0.01) << "aimed at the maggot";
    // The only bullet is in flight and the pool may not grow: later shots are skipped.
    w.advanceRealSeconds(3);
    EXPECT_EQ(w.pooler->projectile0PooledObjects.size(), 1u);
}

TEST(Soldier, APistolFirstShootsWithinThreeToFiveTenthsOfItsDelayThenSixToFourteenTenthsApart) {
    // Delay 2 s: the first shot at 0.6..1.0 s, then 1.2..2.8 s apart, each wait drawn afresh.
    std::vector<double> firsts, gaps;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        CastWorld w(seed);
        GameManager::playerMoveSpeed = 0;
        Spawn(w, Armed("pistol", 2));
        const double start = w.world.time();
        std::vector<double> shots;
        // Nine seconds cover three shots at the slowest: 1.0 + 2 x 2.8 = 6.6 s.
        for (int f = 0, heard = 0; f < 60 * 9; ++f) {
            w.frames(1);
            // Shots are told by their sound, as no pools are added here and there are no bullets
            // to watch. Heard counts from the start of the world, so a larger total means a new
            // shot.
            if (int n = Heard(w, "pistol_"); n > heard) {
                heard = n;
                shots.push_back(w.world.time() - start);
            }
        }
        ASSERT_GE(shots.size(), 3u) << "seed " << seed;
        firsts.push_back(shots[0]);
        for (size_t i = 1; i < shots.size(); ++i) gaps.push_back(shots[i] - shots[i - 1]);
    }
    const double frame = 1.0 / 60;
    auto [f0, f1] = std::minmax_element(firsts.begin(), firsts.end());
    EXPECT_GE(*f0, 0.6 - frame);
    EXPECT_LE(*f1, 1.0 + 2 * frame);
    // The first waits can differ by 0.4 s at most (0.6 to 1.0), so 0.15 over eight seeds rules out
    // a fixed wait without asking for the extremes.
    EXPECT_GT(*f1 - *f0, 0.15) << "the first wait is drawn, not fixed";
    auto [g0, g1] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*g0, 1.2 - frame);
    EXPECT_LE(*g1, 2.8 + 2 * frame);
    EXPECT_GT(*g1 - *g0, 0.6) << "the wait between shots is drawn, not fixed";
}

TEST(Soldier, HitJustWhenAShotIsDueItNeverFiresAgain) {
    CastWorld w;
    w.AddPools(4);
    SoldierTemplate t = Armed("pistol", 1);
    t.hp = 4;
    Enemy* e = Spawn(w, t);
    Bump(w, e);  // the knock-back (0.5 s) covers the first shot at 0.3..0.5 s
    w.advanceRealSeconds(5);
    EXPECT_EQ(ActiveCount(w.pooler->projectile0PooledObjects), 0);
    // No active bullet at the end could still mean one that was fired and switched off again. An
    // unused bullet lies at x = 30, so this shows that none of them left.
    for (GameObject* b : w.pooler->projectile0PooledObjects) EXPECT_FLOAT_EQ(b->transform().position().x, 30);
}

TEST(Soldier, ADryMeatPoolGivesFewerPiecesAndNoCrash) {
    CastWorld w;
    w.AddPools(1, 1, false);
    SoldierTemplate t;
    t.meatNumber = 3;
    Enemy* e = Spawn(w, t);
    Ref<Enemy> ref(e);
    // Three pieces are wanted, but the pool has one and may not grow. smallMeat is left unset, so
    // the piece comes from the big pool.
    e->ChangeMeat();
    e->ChangeMeat();  // twice in a frame: one death
    w.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ActiveCount(w.pooler->bigMeatPooledObjects), 1);
    EXPECT_EQ(w.pooler->bigMeatPooledObjects.size(), 1u);
}

TEST(Soldier, LivesFifteenSecondsAtMost) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;
    SoldierTemplate t;
    t.moveSpeed = 0;  // flees at no speed: stays in view
    Ref<Enemy> e(Spawn(w, t));
    // With the frame of the spawn that is about 14.82 s of life; the next 0.3 s go past 15.
    w.advanceRealSeconds(14.8);
    EXPECT_TRUE(e);
    w.advanceRealSeconds(0.3);
    EXPECT_FALSE(e);
}

struct ScaleCase {
    float distance, rate;
    int gate;
    float value, expected;
};

class DistanceScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DistanceScaling, ValueTimesDistanceRatePlusOnePlusTheGateShare) {
    const ScaleCase& c = GetParam();
    testing_support::ResetGameStatics();
    // No world is built: both components live on the stack and the record is put in place by hand.
    // It must be taken out again at the end, or the static would point to a dead object.
    DataManager record;
    record.gateLevel = c.gate;
    DataManager::instance = &record;
    GameManager gm;
    gm.distance = c.distance;
    gm.enemyDamageRate = c.rate;
    EXPECT_NEAR(threat::ScaleByDistance(c.value, &gm), c.expected, 1e-3f);
    DataManager::instance = nullptr;
}

// The gate share is added after the multiplication: 10 x 2 + 200 x 2 x 0.005 x 0.3 = 20.6, not 10
// x 2.6 = 26. Distance 0 or rate 0 makes both terms vanish, so gate level 3 changes nothing in the
// first two cases.
INSTANTIATE_TEST_SUITE_P(Cases, DistanceScaling,
                         ::testing::Values(ScaleCase{0, 0.005f, 3, 14, 14},       // at the start: the template's
                                           ScaleCase{900, 0, 3, 14, 14},          // rate 0: never scales
                                           ScaleCase{200, 0.005f, 0, 10, 20},     // x (d r + 1)
                                           ScaleCase{200, 0.005f, 2, 10, 20.6f}));  // + d g r 0.3

// A soldier built after one of its template was worn and destroyed is built from what the
// dead one left (its name buffers, clips and lists), and must be the same as a fresh one:
// every piece on, idle, its lists naming its own objects.
TEST(Soldier, OneBuiltAfterAWornOneWasDestroyedIsTheSameAsTheFirst) {
    CastWorld w;
    w.AddPools(4, 2, true);
    SoldierTemplate t = Armed("rifle", 2);
    t.armor = {"shield", "vest"};
    t.helmet = 1;
    t.parachute = true;
    // One prefab for every build below. Spawn would make a new one each time, while here the next
    // soldier must come from the same template as the dead one.
    const Prefab soldier = scene::SoldierPrefab(t, SoldierFamily::Fat, "Soldier");
    struct Look {
        std::vector<std::pair<std::string, int>> sprites;  // name and order, in tree order
        std::vector<std::string> clips;
        std::vector<float> keys;
        size_t transitions;
        std::string state, idle, runaway, damaged;
        int hp;
    };
    auto look = [](GameObject* o) {
        Look l;
        std::vector<SpriteRenderer*> rs;
        o->GetComponentsInChildren<SpriteRenderer>(rs, true);
        for (SpriteRenderer* r : rs) l.sprites.emplace_back(r->sprite, r->sortingOrder);
        Enemy* e = o->GetComponent<Enemy>();
        Animator* a = e->animator();
        for (const AnimClip& c : a->clips) {
            l.clips.push_back(c.name);
            for (const AnimTrack& tr : c.tracks)
                for (const AnimKey& k : tr.keys) l.keys.insert(l.keys.end(), {k.time, k.value});
        }
        l.transitions = a->transitions.size();
        l.state = a->state();
        l.idle = e->body_idle;
        l.runaway = e->body_runaway;
        l.damaged = e->body_damaged;
        l.hp = e->hp;
        return l;
    };
    auto owned = [](GameObject* o, const Enemy* e) {
        // Climbs from the object to the root. A piece that belongs to another soldier never meets
        // this one's transform and gives false.
        auto inTree = [o](const Transform* tr) {
            for (; tr; tr = tr->parent())
                if (tr == &o->transform()) return true;
            return false;
        };
        for (GameObject* a : e->armor)
            if (!a || !a->activeSelf() || !inTree(&a->transform())) return false;
        for (GameObject* g : e->weapon)
            if (!g || !inTree(&g->transform())) return false;
        for (Transform* m : e->shootPos)
            if (!m || !inTree(m)) return false;
        // Sizes count too: a list that was added to instead of refilled could name the right
        // objects and still be too long.
        return e->armor.size() == 2 && e->weapon.size() == 1 && e->shootPos.size() == 1;
    };

    GameObject* first = w.world.Instantiate(soldier, {3, -1, 0});
    w.frames(1);
    const Look fresh = look(first);
    ASSERT_EQ(fresh.sprites.size(), 7u);
    ASSERT_TRUE(owned(first, first->GetComponent<Enemy>()));

    Enemy* worn = first->GetComponent<Enemy>();
    Bump(w, worn);
    w.frames(3);
    // Without visible wear the comparison below would prove nothing, so the test stops here.
    ASSERT_EQ(worn->bodySpriteRenderer->sprite, worn->body_damaged) << "worn: the body shows the hit";
    w.world.Destroy(first);
    w.frames(1);

    // The first round follows the worn soldier, the second follows one that was never hit.
    for (int round = 0; round < 2; ++round) {
        GameObject* next = w.world.Instantiate(soldier, {3, -1, 0});
        w.frames(1);
        const Look again = look(next);
        EXPECT_EQ(again.sprites, fresh.sprites) << "round " << round;
        EXPECT_EQ(again.clips, fresh.clips);
        EXPECT_EQ(again.keys, fresh.keys);
        EXPECT_EQ(again.transitions, fresh.transitions);
        EXPECT_EQ(again.state, fresh.state);
        EXPECT_EQ(again.idle, fresh.idle);
        EXPECT_EQ(again.runaway, fresh.runaway);
        EXPECT_EQ(again.damaged, fresh.damaged);
        EXPECT_EQ(again.hp, fresh.hp);
        EXPECT_TRUE(owned(next, next->GetComponent<Enemy>())) << "its lists name its own objects, every piece on";
        w.world.Destroy(next);
        w.frames(1);
    }
}
