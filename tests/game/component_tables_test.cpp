// The run, maggot, pool and cast numbers are the components' own: what the tables say is
// what the built scene's GameManager, Player, ObjectPooler and the cast's components hold,
// without a copy per field.
#include "support/game_fixture.h"

#include "enemies/air_support.h"
#include "enemies/enemy.h"
#include "enemies/hazard.h"
#include "enemies/projectile.h"
#include "enemies/rocket.h"
#include "enemies/tank.h"
#include "world/object_pooler.h"
#include "world/spawn_kinds.h"

#include "content/registry.h"

#include <gtest/gtest.h>

namespace {
struct Unregistered {
    // Gives the schema a field, so the type is described like a real table and lacks just the
    // file.
    int n = 0;
};
void Describe(content::Schema<Unregistered>& s) { s.Field("n", &Unregistered::n); }
} // namespace

TEST(ComponentTables, TheBuiltSceneHoldsTheTablesNumbers) {
    testing_support::ResetGameStatics();
    scene::Content c = testing_support::ShippedContent();
    // The numbers are changed after loading and before the builder gets the tables, so a component
    // that kept a constant of its own would differ from them.
    c.run.gameManager.boosterSpeed = 42;
    // Changes the last entry, so the comparison of the whole list below covers its end too.
    c.run.gameManager.nextGateDistance.back() += 7;
    c.run.gameManager.multipleDecreaseHpDownSpeed = 0.75f;
    c.run.player.upDownSpeed = 4.25f;
    c.run.player.scarabCoolTime = 9.5f;
    c.pools.coinPooledAmount = 3;
    c.pools.willGrow = false;
    // Filled with pointers into the world built in the block, so they must not be used after it.
    // The block also ends the world before the statics are reset.
    scene::SceneRefs refs;
    {
        testing_support::HeadlessWorld hw(1);
        hw.world.SetSceneBuilder(scene::MakeSceneBuilder(c, refs));
        hw.world.BuildScene();
        hw.frames(1);
        const GameManager& gm = *refs.gameManager;
        // Exact comparison, floats included: the numbers are carried over and not computed, so no
        // tolerance is needed.
        EXPECT_EQ(gm.boosterSpeed, 42);
        EXPECT_EQ(gm.nextGateDistance, c.run.gameManager.nextGateDistance);
        EXPECT_EQ(gm.multipleDecreaseHpDownSpeed, 0.75f);
        EXPECT_EQ(refs.player->upDownSpeed, 4.25f);
        EXPECT_EQ(refs.player->scarabCoolTime, 9.5f);
        // Counts the coins made, so it shows that the number was used and not merely stored.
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

namespace {
size_t FirstKind(SpawnCast cast) {
    for (size_t k = 0; k < kSpawnKinds.size(); ++k)
        if (kSpawnKinds[k].cast == cast) return k;
    // FAIL() can't stand here because it returns without a value. The failure is recorded and the
    // caller goes on with kind 0.
    ADD_FAILURE() << "no kind of that cast";
    return 0;
}
} // namespace

TEST(ComponentTables, TheCastsComponentsHoldTheirTemplatesNumbers) {
    testing_support::ResetGameStatics();
    scene::Content c = testing_support::ShippedContent();
    // The same index is used for the tables' kinds and, after the build, for the spawner's kinds,
    // so the two must keep one order.
    const size_t soldier = FirstKind(SpawnCast::Soldier), rocket = FirstKind(SpawnCast::Rocket),
                 tank = FirstKind(SpawnCast::Tank), carrier = FirstKind(SpawnCast::AirSupport),
                 hazard = FirstKind(SpawnCast::Hazard);
    // A reference, so the edits land in the tables that the builder is given below.
    scene::SoldierTemplate& st = c.soldiers.kinds[soldier][0];
    st.hp = 7;
    st.reflectionDamage = 13.5f;
    st.meatNumber = 4;
    st.moveSpeed = 3.25f;
    st.dropGold = 2.5;
    c.threats.kinds[rocket].rockets[0].dashSpeed = 17;
    c.threats.kinds[rocket].rockets[0].moveSpeed = 1.5f;
    c.threats.kinds[tank].tanks[0].explosionDamage = 61;
    c.threats.kinds[tank].tanks[0].projectileShootDelay = 2.25f;
    // There is one missile template for the tanks, outside the kinds; the check reaches it through
    // the prefab that the built tank holds.
    c.threats.tankMissile.moveSpeed = 23;
    c.threats.kinds[carrier].carriers[0].leftMoveSpeed = 1.75f;
    c.threats.kinds[hazard].hazards[0].upDownSpeed = 6.5f;
    c.threats.kinds[hazard].hazards[0].damage = 8;
    c.threats.projectile0.moveSpeed = 12.5f;
    c.threats.projectile1.explosionProjectile = false;
    scene::SceneRefs refs;
    {
        testing_support::HeadlessWorld hw(1);
        hw.world.SetSceneBuilder(scene::MakeSceneBuilder(c, refs));
        hw.world.BuildScene();
        hw.frames(1);
        // Builds a new object from template 0 at every call. No frame runs before the values are
        // read: a soldier that has started sets its own moveSpeed, for example 0 when it is armed,
        // and the table's number would be gone.
        auto first = [&](size_t kind) { return hw.world.Instantiate(refs.spawner->kinds[kind].templates[0]); };
        const Enemy* e = first(soldier)->GetComponent<Enemy>();
        EXPECT_EQ(e->hp, 7);
        EXPECT_EQ(e->reflectionDamage, 13.5f);
        EXPECT_EQ(e->meatNumber, 4);
        EXPECT_EQ(e->moveSpeed, 3.25f);
        EXPECT_EQ(e->dropGold, 2.5);
        const Rocket* r = first(rocket)->GetComponent<Rocket>();
        EXPECT_EQ(r->dashSpeed, 17);
        EXPECT_EQ(r->moveSpeed, 1.5f);
        const Tank* k = first(tank)->GetComponent<Tank>();
        EXPECT_EQ(k->explosionDamage, 61);
        EXPECT_EQ(k->projectileShootDelay, 2.25f);
        EXPECT_EQ(hw.world.Instantiate(k->missile)->GetComponent<TankMissile>()->moveSpeed, 23);
        EXPECT_EQ(first(carrier)->GetComponent<AirSupport>()->leftMoveSpeed, 1.75f);
        const Hazard* h = first(hazard)->GetComponent<Hazard>();
        EXPECT_EQ(h->upDownSpeed, 6.5f);
        EXPECT_EQ(h->damage, 8);
        EXPECT_EQ(hw.world.Instantiate(refs.pooler->projectile0)->GetComponent<Projectile>()->moveSpeed, 12.5f);
        EXPECT_FALSE(hw.world.Instantiate(refs.pooler->projectile1)->GetComponent<Projectile>()->explosionProjectile);
    }
    testing_support::ResetGameStatics();
}
