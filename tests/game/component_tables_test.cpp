// The run, maggot and pool numbers are the components' own: what the tables say is what
// the built scene's GameManager, Player and ObjectPooler hold, without a copy per field.
#include "support/game_fixture.h"

#include "world/object_pooler.h"

#include "content/registry.h"

#include <gtest/gtest.h>

namespace {
struct Unregistered {
    int n = 0;
};
void Describe(content::Schema<Unregistered>& s) { s.Field("n", &Unregistered::n); }
} // namespace

TEST(ComponentTables, TheBuiltSceneHoldsTheTablesNumbers) {
    testing_support::ResetGameStatics();
    scene::Content c = testing_support::ShippedContent();
    c.run.gameManager.boosterSpeed = 42;
    c.run.gameManager.nextGateDistance.back() += 7;
    c.run.gameManager.multipleDecreaseHpDownSpeed = 0.75f;
    c.run.player.upDownSpeed = 4.25f;
    c.run.player.scarabCoolTime = 9.5f;
    c.pools.coinPooledAmount = 3;
    c.pools.willGrow = false;
    scene::SceneRefs refs;
    {
        testing_support::HeadlessWorld hw(1);
        hw.world.SetSceneBuilder(scene::MakeSceneBuilder(c, refs));
        hw.world.BuildScene();
        hw.frames(1);
        const GameManager& gm = *refs.gameManager;
        EXPECT_EQ(gm.boosterSpeed, 42);
        EXPECT_EQ(gm.nextGateDistance, c.run.gameManager.nextGateDistance);
        EXPECT_EQ(gm.multipleDecreaseHpDownSpeed, 0.75f);
        EXPECT_EQ(refs.player->upDownSpeed, 4.25f);
        EXPECT_EQ(refs.player->scarabCoolTime, 9.5f);
        EXPECT_EQ(refs.pooler->coinPooledObjects.size(), 3u);
        EXPECT_FALSE(refs.pooler->willGrow);
    }
    testing_support::ResetGameStatics();
}

TEST(ComponentTables, ATableWithoutAFileIsOneProblemLine) {
    Unregistered t;
    content::Errors errors;
    EXPECT_FALSE(content::Registry::Load(QUORVELLE_ASSETS "/data", t, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no content file is registered"), std::string::npos) << errors[0];
}
