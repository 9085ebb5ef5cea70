// A spawn kind is found by its name; a name no kind has is a mistake that speaks and leaves
// every kind as it was.
#include "cast_fixture.h"

#include "engine/check.h"
#include "world/spawner.h"

#include <gtest/gtest.h>

using namespace engine;
using cast_test::CastWorld;

TEST(SpawnKinds, ANameFindsItsOwnKind) {
    CastWorld w(1, false);
    auto* sp = w.world.CreateObject("Spawner")->AddComponent<Spawner>();
    for (const char* name : {"normalEnemy", "dogEnemy", "tank", "airSupport", "spikeball"}) {
        Spawner::Kind& kd = sp->kind(name);
        EXPECT_EQ(kd.name, name);
        // These two address checks show that the reference points into the spawner's own kinds, so
        // a change made through it is not lost on a copy.
        EXPECT_GE(&kd, &sp->kinds.front());
        EXPECT_LE(&kd, &sp->kinds.back());
    }
}

TEST(SpawnKinds, AnUnknownNameAssertsWithTheNameAndTouchesNoKind) {
    CastWorld w(1, false);
    auto* sp = w.world.CreateObject("Spawner")->AddComponent<Spawner>();
    sp->kinds.front().spawnRate = {5};
    std::vector<AssertFailure> failures;
    // The handler stores the failure and returns, which lets the misspelled lookup below carry on
    // and hand back a kind that can be written to.
    SetAssertHandler([&](const AssertFailure& f) { failures.push_back(f); });
    Spawner::Kind& kd = sp->kind("normalEnemey");
    kd.spawnRate = {1, 2, 3};
    // The handler is global and refers to the local vector, so it is removed before a failing
    // ASSERT can leave the test.
    SetAssertHandler(nullptr);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].message.find("\"normalEnemey\""), std::string::npos) << failures[0].message;
    // Comparing addresses proves the returned kind is separate storage, even if its contents
    // resembled a real kind.
    for (const Spawner::Kind& k : sp->kinds) EXPECT_NE(&k, &kd);
    EXPECT_EQ(sp->kinds.front().spawnRate, std::vector<float>{5}) << "the first kind is no fallback";
    EXPECT_TRUE(kd.templates.empty()) << "it has nothing to spawn";
}
