// A swallow that outlives its soldier, a charging dog's shadow, and the confetti of a new
// gate, through the shipped scene.
#include "support/game_fixture.h"

#include "enemies/enemy.h"
#include "scene/cast.h"
#include "world/edible.h"

#include <set>

using namespace engine;
using testing_support::GameFixture;

namespace {
// A soldier-like edible on the maggot's mouth, standing still on screen, worth `gold`.
Enemy* SoldierAtMouth(GameFixture& g, double gold) {
    GameObject* o = g.hw.world.CreateObject("Soldier");
    o->tag = "Edible";
    o->transform().localPosition = g.player().transform().position();
    o->AddComponent<CircleCollider>()->radius = 0.4f;
    auto* e = o->AddComponent<Enemy>();
    e->hp = 1;
    e->moveSpeed = GameManager::playerMoveSpeed;
    e->recoverHealthAmount = 0;
    e->increaseExpAmount = 0;
    e->dropGold = gold;
    return e;
}
} // namespace

// Two swallows at once, each with its own bite at its end; in some cases one soldier is gone
// half-way (its 15 s life, a skill that took it).
TEST(Swallow, EachEndsWithItsOwnBiteEvenWhenItsSoldierIsGoneBeforeTheEnd) {
    struct Case {
        const char* what;
        bool firstGone, secondGone;
    };
    for (const Case& c : {Case{"both stay", false, false}, Case{"the first vanishes", true, false},
                          Case{"both vanish", true, true}}) {
        GameFixture g;
        g.NoSpawns();
        g.StartRun();
        g.seconds(1.2);
        Enemy* a = SoldierAtMouth(g, 7);
        Enemy* b = SoldierAtMouth(g, 100);
        g.frames(1);  // both touched: two swallows under way
        const double before = g.player().sumOfGoldThisRound;
        g.frames(5);
        if (c.firstGone) g.hw.world.Destroy(&a->gameObject());
        if (c.secondGone) g.hw.world.Destroy(&b->gameObject());
        g.frames(1);
        EXPECT_EQ(g.player().sumOfGoldThisRound, before) << c.what << ": the bites come at the end";
        g.frames(20);
        EXPECT_DOUBLE_EQ(g.player().sumOfGoldThisRound - before, 107) << c.what;
    }
}

TEST(ChargingDog, KeepsItsShadowUnderItsPawsAndLosesItWhenSwallowed) {
    GameFixture g;
    g.NoSpawns();
    g.StartRun();
    g.seconds(1.2);
    scene::SoldierTemplate t;
    t.isRider = true;
    t.leftSpeed = 4;
    t.hp = 1;
    GameObject* o = g.hw.world.Instantiate(scene::SoldierPrefab(t, scene::SoldierFamily::Dog, "Dog"),
                                           g.player().transform().position() + Vec3{3, 0, 0});
    auto* dog = o->GetComponent<Enemy>();
    ASSERT_NE(dog->shadow, nullptr);
    // Where a dog that walks has its shadow: under its paws.
    scene::SoldierTemplate walking = t;
    walking.isRider = false;
    GameObject* w = g.hw.world.Instantiate(scene::SoldierPrefab(walking, scene::SoldierFamily::Dog, "Dog"), {8, -1, 0});
    const Vec3 paws = w->GetComponent<Enemy>()->shadow->transform().localPosition;
    g.frames(1);
    EXPECT_EQ(dog->shadow->transform().localPosition, paws) << "not moved to a rider's place";
    EXPECT_TRUE(dog->shadow->activeSelf());
    o->transform().SetPosition(g.player().transform().position());
    g.frames(1);
    EXPECT_TRUE(dog->isEatten);
    EXPECT_FALSE(dog->shadow->activeSelf()) << "a swallowed dog flies into the mouth without its shadow";
}

TEST(ResultScreen, ANewGateFiresAConfettiBurstThatFliesWhileTheGameStandsStill) {
    for (bool newGate : {false, true}) {
        GameFixture g;
        g.NoSpawns();
        g.StartRun();
        g.gm().distance = newGate ? g.gm().nextGateDistance[0] + 1 : 10;
        g.gm().ClickGiveUpButton();
        g.frames(1);
        std::vector<ParticleSystem*> strips;
        g.gm().confettiParticle->GetComponentsInChildren<ParticleSystem>(strips, true);
        std::set<std::string> looks;
        size_t live = 0;
        for (ParticleSystem* p : strips) {
            looks.insert(p->sprite);
            live += p->isActiveAndEnabled() ? p->live().size() : 0;
        }
        EXPECT_EQ(looks, (std::set<std::string>{"particle_confetti_0", "particle_confetti_1", "particle_confetti_2",
                                                "particle_confetti_3"}));
        if (!newGate) {
            EXPECT_EQ(live, 0u) << "no gate, no confetti";
            continue;
        }
        EXPECT_GE(live, 40u);
        ASSERT_EQ(g.hw.world.timeScale(), 0) << "the result screen holds the game";
        const Vec2 first = strips[0]->live()[0].pos;
        g.frames(10);
        EXPECT_NE(strips[0]->live()[0].pos, first) << "the strips fly in real time";
    }
}
