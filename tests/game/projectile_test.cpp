// The soldiers' bullets: aimed once, carried by the world, hurting once, and back in their
// pool on a hit, at the left edge or after their timeout, which a later use never inherits.
#include "cast_fixture.h"

#include "enemies/projectile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using cast_test::CastWorld;

namespace {
GameObject* Lend(CastWorld& w, int pool, Vec3 at, float rotation, bool guided, float damage = 10) {
    GameObject* b = pool == 0 ? w.pooler->GetPooledProjectile0() : w.pooler->GetPooledProjectile1();
    auto* p = b->GetComponent<Projectile>();
    p->guided = guided;
    b->transform().SetPosition(at);
    b->transform().SetRotation(rotation);
    p->damage = damage;
    b->SetActive(true);
    return b;
}
} // namespace

TEST(Bullet, AGuidedBulletIsAimedOnceAndTheWorldCarriesItLeft) {
    CastWorld w;
    w.AddPools(2);
    w.player->transform().localPosition = {-5, 2, 0};
    const Vec3 start{5, 0, 0};
    GameObject* b = Lend(w, 0, start, 0, true);
    const float aim = std::atan2(2.0f, -10.0f) * kRadToDeg;
    EXPECT_NEAR(b->transform().rotation(), aim, 1e-3);
    w.player->transform().localPosition = {-5, -2, 0};  // the maggot moves away: no steering
    const int n = 20;
    w.frames(n);
    EXPECT_NEAR(b->transform().rotation(), aim, 1e-3);
    const float t = n / 60.0f;
    Vec2 along = Rotate({1, 0}, aim) * (9 * t);
    Vec3 expected = start + Vec3{along.x - GameManager::playerMoveSpeed * t, along.y, 0};
    EXPECT_NEAR(b->transform().position().x, expected.x, 1e-3);
    EXPECT_NEAR(b->transform().position().y, expected.y, 1e-3);
}

TEST(Bullet, AnUnguidedBulletFliesAlongTheShootersAngle) {
    CastWorld w;
    w.AddPools(2);
    const Vec3 start{5, 0, 0};  // level with the maggot: aiming would turn it to 180
    GameObject* b = Lend(w, 0, start, 160, false);
    const int n = 20;
    w.frames(n);
    EXPECT_NEAR(b->transform().rotation(), 160, 1e-3) << "not re-aimed";
    // 9 units a second at 160 degrees (left and up), and the world's 8 to the left.
    const float t = n / 60.0f;
    EXPECT_NEAR(b->transform().position().x, start.x + 9 * t * std::cos(160 * kDegToRad) - 8 * t, 1e-3);
    EXPECT_NEAR(b->transform().position().y, start.y + 9 * t * std::sin(160 * kDegToRad), 1e-3);
}

TEST(Bullet, AReusedCopyIsNotCutShortByItsFirstUsesTimeout) {
    CastWorld w;
    w.AddPools(1, 1, false);
    GameManager::playerMoveSpeed = 0;
    GameObject* b = Lend(w, 0, {5, 4, 0}, 90, false);  // up and away: it meets nothing
    b->GetComponent<Projectile>()->moveSpeed = 0;
    w.advanceRealSeconds(4);
    b->SetActive(false);
    w.advanceRealSeconds(1);
    ASSERT_EQ(w.pooler->GetPooledProjectile0(), b);
    Lend(w, 0, {5, 4, 0}, 90, false);
    w.advanceRealSeconds(5.5);  // 10.5 s after the first use began
    EXPECT_TRUE(b->activeSelf()) << "the first use's timeout was cancelled";
    w.advanceRealSeconds(4.6);
    EXPECT_FALSE(b->activeSelf()) << "its own timeout: 10 s after this use";
}

TEST(Bullet, WithNoMaggotToAimAtItStillComesBack) {
    CastWorld w(1, false);
    w.AddPools(1);
    GameManager::playerMoveSpeed = 0;
    GameObject* b = Lend(w, 0, {5, 4, 0}, 0, true);
    b->GetComponent<Projectile>()->moveSpeed = 0;
    w.advanceRealSeconds(10.1);
    EXPECT_FALSE(b->activeSelf());
}

TEST(Bullet, HitsOnceAndAShellExplodesAtTheMaggotNotAtItself) {
    CastWorld w;
    w.AddPools(2);
    const Vec3 maggot = w.player->transform().position();
    float before = w.gm->currentHealth;
    GameObject* shell = Lend(w, 1, maggot + Vec3{0.6f, 0.1f, 0}, 180, false, 25);
    w.frames(1);
    EXPECT_FALSE(shell->activeSelf()) << "back in its pool";
    EXPECT_FLOAT_EQ(w.lost(before), 25);
    ASSERT_EQ(w.explosions.at.size(), 1u);
    EXPECT_EQ(w.explosions.at[0], maggot);

    before = w.gm->currentHealth;
    GameObject* bullet = Lend(w, 0, maggot + Vec3{0.6f, 0, 0}, 180, false, 12);
    w.frames(2);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_FLOAT_EQ(w.lost(before), 12);
    EXPECT_EQ(w.explosions.at.size(), 1u) << "a pistol bullet does not explode";
}

TEST(Bullet, AMissIsBackInItsPoolAtTheLeftEdge) {
    CastWorld w;
    w.AddPools(1);
    GameObject* b = Lend(w, 0, {0, -2.5f, 0}, 180, false);
    w.advanceRealSeconds(0.8);  // 17 units a second towards x = -11
    EXPECT_FALSE(b->activeSelf());
}
