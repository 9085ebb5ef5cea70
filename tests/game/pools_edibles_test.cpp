#include "core/game_manager.h"
#include "data/data_manager.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"
#include "world/box.h"
#include "world/edible.h"
#include "world/meat.h"
#include "world/object_pooler.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HeadlessWorld;

namespace {
Prefab Piece(bool active = true) {
    return {"piece", [active](World& w) {
        GameObject* o = w.CreateObject("Piece", nullptr, active);
        o->AddComponent<SpriteRenderer>()->sortingOrder = 10;
        auto* e = o->AddComponent<Edible>();
        e->isObjectPool = true;
        return o;
    }};
}

ObjectPooler* MakePooler(World& w, int amount, bool grow) {
    auto* p = w.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
    p->coin = Piece();
    p->coinPooledAmount = amount;
    p->willGrow = grow;
    return p;
}

struct PoolWorld : HeadlessWorld {
    PoolWorld() { testing_support::ResetGameStatics(); }
    ~PoolWorld() { testing_support::ResetGameStatics(); }
};
} // namespace

TEST(Pools, LowestFreeIndexIsLentAndOnlyActivationTakesIt) {
    PoolWorld w;
    ObjectPooler* p = MakePooler(w.world, 3, true);
    w.frames(1);
    ASSERT_EQ(p->coinPooledObjects.size(), 3u);
    for (GameObject* o : p->coinPooledObjects) EXPECT_FALSE(o->activeSelf());
    for (GameObject* o : p->coinPooledObjects) o->SetActive(true);
    p->coinPooledObjects[0]->SetActive(false);
    p->coinPooledObjects[2]->SetActive(false);
    EXPECT_EQ(p->GetPooledCoin(), p->coinPooledObjects[0]);
    EXPECT_EQ(p->GetPooledCoin(), p->coinPooledObjects[0]) << "no activation in between";
    p->coinPooledObjects[0]->SetActive(true);
    EXPECT_EQ(p->GetPooledCoin(), p->coinPooledObjects[2]);
}

TEST(Pools, GrowthAddsOneCopyAndWithoutGrowthADryPoolLendsNothing) {
    PoolWorld w;
    ObjectPooler* p = MakePooler(w.world, 1, true);
    w.frames(1);
    GameObject* a = p->GetPooledCoin();
    a->SetActive(true);
    GameObject* b = p->GetPooledCoin();
    EXPECT_NE(a, b);
    EXPECT_EQ(p->coinPooledObjects.size(), 2u);
    EXPECT_TRUE(b->activeSelf()) << "a grown copy comes as the template is: active";
    p->willGrow = false;
    EXPECT_EQ(p->GetPooledCoin(), nullptr);
    EXPECT_EQ(p->coinPooledObjects.size(), 2u);
}

TEST(Pools, ACopyUnderAnInactiveParentCountsAsFree) {
    PoolWorld w;
    ObjectPooler* p = MakePooler(w.world, 1, false);
    w.frames(1);
    GameObject* c = p->coinPooledObjects[0];
    GameObject* holder = w.world.CreateObject("Holder");
    c->transform().SetParent(&holder->transform());
    c->SetActive(true);
    holder->SetActive(false);
    EXPECT_EQ(p->GetPooledCoin(), c);
}

TEST(Edibles, DepthOrdersFollowHeightFiveHundredPerHalfUnit) {
    PoolWorld w;
    auto make = [&](float y) {
        GameObject* o = w.world.CreateObject("e");
        o->transform().localPosition = {0, y, 0};
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sortingOrder = 100;
        o->AddComponent<Edible>();
        return r;
    };
    SpriteRenderer* high = make(-1.0f);
    SpriteRenderer* low = make(-1.5f);
    w.frames(1);
    EXPECT_EQ(high->sortingOrder, 1100);
    EXPECT_EQ(low->sortingOrder, 1600);
    EXPECT_EQ(low->sortingOrder - high->sortingOrder, 500);
}

TEST(Edibles, DriftAgainstTheScrollAndTheLeftEdge) {
    PoolWorld w;
    GameManager::playerMoveSpeed = 8;
    GameObject* end = w.world.CreateObject("EndLine");
    end->tag = "EndLine";
    end->transform().localPosition = {-11, 0, 0};
    end->AddComponent<BoxCollider>()->size = {0.5f, 30};
    auto make = [&](bool pooled, float speed) {
        GameObject* o = w.world.CreateObject("e");
        o->AddComponent<CircleCollider>()->radius = 0.2f;
        auto* e = o->AddComponent<Edible>();
        e->isObjectPool = pooled;
        e->moveSpeed = speed;
        return o;
    };
    GameObject* still = make(false, 8);
    GameObject* right = make(false, 10);
    w.advanceRealSeconds(1);
    EXPECT_NEAR(still->transform().position().x, 0, 1e-4);
    EXPECT_GT(right->transform().position().x, 1.9f);
    ObjectRef gone(make(false, 0));
    GameObject* pooled = make(true, 0);
    w.advanceRealSeconds(1.5);
    EXPECT_FALSE(gone) << "destroyed at the left edge";
    EXPECT_TRUE(w.world.Alive(pooled->id()));
    EXPECT_FALSE(pooled->activeSelf()) << "only returned to its pool";
}

TEST(Edibles, AMeatBurstStaysInItsBandAndEndsWithTheDepthOrder) {
    PoolWorld w;
    GameManager::playerMoveSpeed = 0;
    // A burst moves (h, v) x 4 (T^2 - t^2) dt for T = U(0.3, 0.5) s, with h and v of one sign
    // and each splitSpeed x U(0.7, 1.3): about (8/3) T^3 (h, v) in all.
    int left = 0, right = 0;
    float shortest = 1e9f, longest = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        w.world.random().Seed(seed);
        w.world.BeginBuild();
        GameObject* o = w.world.CreateObject("meat");
        o->transform().localPosition = {0, -1, 0};
        o->AddComponent<Edible>()->moveSpeed = 0;
        auto* m = o->AddComponent<Meat>();
        m->splitSpeed = 1;  // small enough to stay inside the band
        w.world.EndBuild();
        w.frames(1);
        m->StartCorSpiltMeat();
        w.advanceRealSeconds(0.6);
        Vec3 p = o->transform().position();
        EXPECT_GT(p.x * (p.y + 1), 0) << "one sign for both axes, seed " << seed;
        (p.x < 0 ? left : right) += 1;
        float reach = std::fabs(p.x);
        EXPECT_GE(reach, 8.0f / 3 * 0.027f * 0.7f * 0.9f);
        EXPECT_LE(reach, 8.0f / 3 * 0.125f * 1.3f * 1.1f);
        shortest = std::min(shortest, reach);
        longest = std::max(longest, reach);
        w.world.Destroy(o);
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
    EXPECT_GT(longest / shortest, 2.5f) << "the burst's length varies with T, not only with the speed";
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        w.world.random().Seed(seed);
        w.world.BeginBuild();  // wired before it wakes, as a template is
        GameObject* o = w.world.CreateObject("meat");
        o->transform().localPosition = {0, 0.9f, 0};
        auto* r = o->AddComponent<SpriteRenderer>();
        auto* e = o->AddComponent<Edible>();
        e->moveSpeed = 0;
        auto* m = o->AddComponent<Meat>();
        m->spriteR = r;
        m->meatImage = {"a", "b"};
        m->splitSpeed = 30;
        w.world.EndBuild();
        w.frames(1);
        m->StartCorSpiltMeat();
        w.advanceRealSeconds(0.6);
        float y = o->transform().position().y;
        EXPECT_GE(y, m->minY);
        EXPECT_LE(y, m->maxY);
        EXPECT_EQ(r->sortingOrder, static_cast<int>(std::trunc(y * -1000)));
        EXPECT_TRUE(r->sprite == "a" || r->sprite == "b");
    }
}

TEST(Edibles, ABoxCollectedCountsOnceAndLeavesAtTheEdge) {
    PoolWorld w;
    w.world.CreateObject("DataManager")->AddComponent<DataManager>();
    auto* gm = w.world.CreateObject("GameManager")->AddComponent<GameManager>();
    GameObject* player = w.world.CreateObject("Player");
    player->tag = "Player";
    player->AddComponent<CircleCollider>()->radius = 0.5f;
    GameManager::playerMoveSpeed = 0;
    GameObject* box = w.world.CreateObject("Box");
    box->AddComponent<CircleCollider>()->radius = 0.4f;
    box->AddComponent<Box>();
    ObjectRef ref(box);
    w.frames(2);
    EXPECT_EQ(gm->getBoxNumber, 1);
    EXPECT_FALSE(ref);
}
