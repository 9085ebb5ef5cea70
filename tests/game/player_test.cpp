#include "support/game_fixture.h"

#include "enemies/enemy.h"
#include "world/edible.h"
#include "world/spawner.h"
#include "world/object_pooler.h"

using namespace engine;
using testing_support::GameFixture;

namespace {
// A soldier-like edible in front of the maggot, with the given hit points.
Enemy* MakeEnemy(World& w, Vec3 pos, int hp) {
    GameObject* o = w.CreateObject("Soldier");
    o->tag = "Edible";
    o->transform().localPosition = pos;
    o->AddComponent<CircleCollider>()->radius = 0.4f;
    auto* e = o->AddComponent<Enemy>();
    e->hp = hp;
    e->moveSpeed = GameManager::playerMoveSpeed;  // stands still on screen
    return e;
}
} // namespace

TEST(PlayerController, HoldingRisesToTheTopBoundReleasingSinksToTheBottom) {
    GameFixture g;
    g.StartRun();
    g.hw.loop.script = [](uint64_t, InputState& in) { in.pointerHeld = true; };
    g.seconds(2);
    EXPECT_FLOAT_EQ(g.player().transform().position().y, g.player().maxY);
    g.hw.loop.script = [](uint64_t, InputState& in) { in.pointerHeld = false; };
    g.seconds(2);
    EXPECT_FLOAT_EQ(g.player().transform().position().y, g.player().minY);
}

TEST(PlayerController, NoMovementBeforeTheRunOrAfterIt) {
    GameFixture g;
    g.hw.loop.script = [](uint64_t, InputState& in) { in.pointerHeld = true; };
    g.player().gameObject().SetActive(true);
    float y = g.player().transform().position().y;
    g.seconds(0.5);
    EXPECT_EQ(g.player().transform().position().y, y);
    g.StartRun();
    g.gm().gameOver = true;
    y = g.player().transform().position().y;
    g.seconds(0.5);
    EXPECT_EQ(g.player().transform().position().y, y);
}

TEST(PlayerController, TwoHitPointsAreBumpedOneIsEaten) {
    GameFixture g;
    g.refs.spawner->coinDropTime = 1e9f;  // nothing else to eat or touch
    g.StartRun();
    g.gm().multipleDecreaseHpDownSpeed = 0;  // and no drain, so health shows the bump alone
    g.seconds(1.2);  // the maggot is in place
    Vec3 at = g.player().transform().position();
    Enemy* strong = MakeEnemy(g.hw.world, at + Vec3{3, 0, 0}, 2);
    strong->reflectionDamagable = true;
    strong->reflectionDamage = 40;
    Ref<Enemy> strongRef(strong);
    float health = g.gm().currentHealth;
    strong->transform().localPosition = at;
    g.frames(1);
    ASSERT_TRUE(strongRef);
    EXPECT_EQ(strong->hp, 1) << "bumped, not eaten";
    // Reflection damage (scaled with the distance when the soldier started) less the defence.
    EXPECT_FLOAT_EQ(health - g.gm().currentHealth, strong->reflectionDamage - g.gm().defensePoint);
    Enemy* weak = MakeEnemy(g.hw.world, at, 1);
    Ref<Enemy> weakRef(weak);
    g.frames(1);
    EXPECT_TRUE(weak->isEatten);
    g.seconds(0.3);
    EXPECT_FALSE(weakRef) << "swallowed within 0.25 s";
}

TEST(PlayerController, SwallowIsInstantDuringAPuffAndTakesAQuarterSecondOtherwise) {
    {
        GameFixture g;
        g.StartRun();
        g.seconds(1.2);
        g.gm().currentPuffNumber = 1;
        g.refs.puffButton->Click();
        ASSERT_TRUE(g.gm().puffState);
        Enemy* e = MakeEnemy(g.hw.world, g.player().transform().position(), 5);
        e->recoverHealthAmount = 0;
        e->dropGold = 7;
        Ref<Enemy> ref(e);
        double gold = g.player().sumOfGoldThisRound;
        g.frames(1);
        EXPECT_FALSE(ref) << "a strong soldier is swallowed whole, at once, during a puff";
        EXPECT_GT(g.player().sumOfGoldThisRound, gold);
    }
    GameFixture g;
    g.StartRun();
    g.seconds(1.2);
    Enemy* e = MakeEnemy(g.hw.world, g.player().transform().position(), 1);
    e->dropGold = 7;
    Ref<Enemy> ref(e);
    g.frames(1);
    double before = g.player().sumOfGoldThisRound;
    g.frames(14);
    EXPECT_TRUE(ref) << "still flying into the mouth";
    EXPECT_EQ(g.player().sumOfGoldThisRound, before);
    g.frames(3);
    EXPECT_FALSE(ref);
    EXPECT_GT(g.player().sumOfGoldThisRound, before);
}

TEST(PlayerController, EatingCapsHealthAndTheVoodooItemRaisesTheMaximumFirst) {
    GameFixture g;
    g.StartRun();
    GameObject* meat = ObjectPooler::current->GetPooledSmallMeat();
    Edible* e = meat->GetComponent<Edible>();
    e->recoverHealthAmount = 50;
    g.player().Eat(*e);
    EXPECT_EQ(g.gm().currentHealth, g.gm().maxHealth);
    g.gm().activateVoodoo = true;
    g.gm().consumableEternityIncreaseHp = 0.5f;
    float max = g.gm().maxHealth;
    g.player().Eat(*e);
    EXPECT_FLOAT_EQ(g.gm().maxHealth, max + 0.5f);
    EXPECT_FLOAT_EQ(g.gm().currentHealth, max + 0.5f);
}

TEST(PlayerController, GoldIsPaidInDoublePrecisionToRecordAndRun) {
    struct Case {
        double dropGold;
        float bonus;      // sumOfGetGoldAmount
        double expected;  // dropGold x (1 + bonus), the sum in single precision, the product in double
    };
    for (Case c : {Case{1, 0.5f, 1.5}, Case{1.1, 0.3f, 1.1 * static_cast<double>(1.0f + 0.3f)},
                   Case{0.1, 0, 0.1}}) {
        SCOPED_TRACE(c.dropGold);
        GameFixture g;
        g.StartRun();
        g.gm().sumOfGetGoldAmount = c.bonus;
        Edible* coin = ObjectPooler::current->GetPooledCoin()->GetComponent<Edible>();
        coin->dropGold = c.dropGold;
        g.record().currentGold = 0.2;  // not whole, and not exact in single precision
        g.player().Eat(*coin);
        EXPECT_DOUBLE_EQ(g.record().currentGold, 0.2 + c.expected);
        EXPECT_DOUBLE_EQ(g.player().sumOfGoldThisRound, c.expected);
    }
}

TEST(PlayerController, APooledCoinTouchedIsEatenWithItsSoundAndReturned) {
    GameFixture g;
    g.StartRun();
    g.seconds(1.2);
    GameObject* c = ObjectPooler::current->GetPooledCoin();
    c->transform().SetPosition(g.player().transform().position());
    c->SetActive(true);
    g.hw.loop.audio.Clear();
    g.frames(1);
    EXPECT_FALSE(c->activeSelf());
    auto gold = g.hw.loop.audio.Played("pickGold");
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_FLOAT_EQ(gold[0].volume, 0.4f);
}
