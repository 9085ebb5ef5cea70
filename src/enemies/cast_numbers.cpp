// The rules of the cast's numbers, as soldiers.json and threats.json give them. Each table
// that holds numbers binds them flat (Schema::Part), so a rule here is a rule of every file.
#include "content/schema.h"
#include "enemies/air_support.h"
#include "enemies/enemy.h"
#include "enemies/hazard.h"
#include "enemies/projectile.h"
#include "enemies/rocket.h"
#include "enemies/tank.h"

void Describe(content::Schema<SoldierNumbers>& s) {
    using T = SoldierNumbers;
    // The base value; SetAbilityByDistance scales it when the soldier starts.
    s.Field("damage", &T::damage).Optional().NonNegative();
    s.Field("projectileShootDelay", &T::projectileShootDelay).Optional();
    s.Field("reflectionDamagable", &T::reflectionDamagable).Optional();
    // Scaled at start only when reflectionDamagable is set.
    s.Field("reflectionDamage", &T::reflectionDamage).Optional().NonNegative();
    s.Field("smallMeat", &T::smallMeat).Optional();
    // Zero is allowed: ChangeMeat then takes no pieces and the soldier just disappears.
    s.Field("meatNumber", &T::meatNumber).Optional().Range(0, 10);
    s.Field("isGiant", &T::isGiant).Optional();
    s.Field("isRider", &T::isRider).Optional();
    // A size, not a direction: SetDirection puts the minus sign in front when a rider charges.
    s.Field("leftSpeed", &T::leftSpeed).Optional().NonNegative();
    // Excludes armour, which SetAbility adds later. At least 1, because a soldier with 1 and no
    // armour is cut down by the first hit that counts.
    s.Field("hp", &T::hp).Optional().Range(1, 50);
}

void Describe(content::Schema<RocketNumbers>& s) {
    using T = RocketNumbers;
    s.Field("explosionDamage", &T::explosionDamage).Optional().NonNegative();
    s.Field("waitXPos", &T::waitXPos).Optional().Range(-8, 9);
    s.Field("waitTime", &T::waitTime).Optional().NonNegative();
    s.Field("shakeSpeed", &T::shakeSpeed).Optional().NonNegative();
    s.Field("shakeAmount", &T::shakeAmount).Optional().NonNegative();
    s.Field("dashSpeed", &T::dashSpeed).Optional().Positive();
}

void Describe(content::Schema<TankNumbers>& s) {
    using T = TankNumbers;
    s.Field("damage", &T::damage).Optional().NonNegative();
    s.Field("projectileShootDelay", &T::projectileShootDelay).Optional().Positive();
    s.Field("explosionDamage", &T::explosionDamage).Optional().NonNegative();
}

void Describe(content::Schema<MissileNumbers>& s) {
    s.Field("moveSpeed", &MissileNumbers::moveSpeed).Optional().Positive();
}

void Describe(content::Schema<AirSupportNumbers>& s) {
    // Added to the player's speed in AirSupport::Update: at 0 the carrier moves left at exactly
    // the player's speed, at 2 it gains two units a second on that.
    s.Field("leftMoveSpeed", &AirSupportNumbers::leftMoveSpeed).Optional().NonNegative();
}

void Describe(content::Schema<HazardNumbers>& s) {
    using T = HazardNumbers;
    s.Field("leftMoveSpeed", &T::leftMoveSpeed).Optional().NonNegative();
    s.Field("damage", &T::damage).Optional().NonNegative();
    s.Field("upDownMovement", &T::upDownMovement).Optional();
    s.Field("upDownSpeed", &T::upDownSpeed).Optional().NonNegative();
}

void Describe(content::Schema<ProjectileNumbers>& s) {
    using T = ProjectileNumbers;
    // The one field in these tables without Optional, so a projectile has to state its speed.
    s.Field("moveSpeed", &T::moveSpeed).Positive();
    // For a soldier's bullets this is replaced: Enemy writes its own scaled damage into the
    // projectile before each shot.
    s.Field("damage", &T::damage).Optional().NonNegative();
    s.Field("explosionProjectile", &T::explosionProjectile).Optional();
}
