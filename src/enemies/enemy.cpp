/*
 * Runs a soldier from creation until it is destroyed or cut into meat. Start settles damage, hit
 * points and weapon before choosing a movement, because that choice reads all but the damage, and
 * then starts the shooting tasks. A hit starts a knock-back task that either turns the soldier
 * into meat or costs it one hit point, pushes it away and chooses the movement again. The tasks
 * meet through moveSpeed and two flags: one marks a running knock-back, the other tells shooting
 * to stop.
 */
#include "enemies/enemy.h"

#include "run/run_context.h"
#include "enemies/projectile.h"
#include "enemies/threat_common.h"
#include "sound/sound_manager.h"
#include "world/meat.h"
#include "world/object_pooler.h"

#include <cmath>

using namespace engine;

void Enemy::OnCreated() {
    gameManager_ = threat::FindGameManager(world());
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
    if (isRider && shadow && !keepShadowPlace) shadow->transform().localPosition = {-0.12f, -0.84f, 0};
    // Kept now because SetDirection and knock-backs overwrite moveSpeed; a fleeing soldier gets
    // this value back.
    originalSpeed_ = moveSpeed;
    if (body) bodySpriteR_ = body->GetComponent<SpriteRenderer>();
}

void Enemy::OnStarted() {
    InitSortLayerOrder();
    SetAbilityByDistance();
    SetAbility();
    SetDirection();
    if (equippedWeapon_)
        for (size_t i = 0; i < shootPos.size(); ++i) StartTask(Shoot(static_cast<int>(i)));
    world().Destroy(&gameObject(), kLifeSeconds);
}

// Scales in place, so it must run once per soldier; a second call would scale the scaled damage
// again.
void Enemy::SetAbilityByDistance() {
    damage = threat::ScaleByDistance(damage, gameManager_);
    if (reflectionDamagable) reflectionDamage = threat::ScaleByDistance(reflectionDamage, gameManager_);
}

// With hp 1 and two armour pieces the total is 3: the first two hits each strip a piece, and the
// third turns the soldier into meat.
void Enemy::SetAbility() {
    equippedWeapon_ = !weapon.empty();
    hp += static_cast<int>(armor.size());
}

// Only an unarmed soldier that is no giant and has at most 1 hit point flees; the others stand, or
// charge if they are riders with more. It runs again after each full knock-back, so losing the
// last armour can turn a standing soldier into a fleeing one.
void Enemy::SetDirection() {
    if (!equippedWeapon_ && hp <= 1 && !isGiant) {
        if (bodySpriteRenderer) bodySpriteRenderer->sprite = body_runaway;
        moveSpeed = originalSpeed_;
        if (animator_) {
            animator_->SetEnabled(true);
            animator_->SetTrigger("Runaway");
            animator_->speed = std::fabs(moveSpeed);
        }
        // One wandering at a time: overlapping knock-backs that each end here must not
        // stack their sweeps into a faster one.
        if (!IsRunning(wander_)) wander_ = StartTask(UpDownMove());
        return;
    }
    if (animator_) animator_->speed = 1;
    if (bodySpriteRenderer) bodySpriteRenderer->sprite = body_idle;
    // With a leftSpeed of 5 the charge lies between -4 and -6, so riders of one template don't
    // move in step.
    if (isRider && hp > 1) moveSpeed = -Random::Range(0.8f * leftSpeed, 1.2f * leftSpeed);
    else moveSpeed = 0;
}

Task Enemy::UpDownMove() {
    for (;;) {
        float speed = Random::Range(0.15f, 0.25f);
        float direction = Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
        float elapsed = 0;
        for (;;) {
            // The limit is drawn again every frame, so a sweep lasts at least 1.2 s and ends at
            // the first draw that elapsed time has reached, by about 1.6 s.
            if (elapsed >= Random::Range(1.2f, 1.6f)) break;
            float dt = world().deltaTime();
            Vec3 p = transform().position();
            p.y += direction * speed * dt;
            if (gameManager_) p.y = Clamp(p.y, gameManager_->minY, gameManager_->maxY);
            transform().SetPosition(p);
            elapsed += dt;
            co_await NextFrame();
        }
        ChangeSortLayerOrder();
        co_await Wait(Random::Range(0.6f, 1.0f));
    }
}

// A pooled bullet can still carry values from its last use, so aim mode, place, rotation and
// damage are all written before it is switched on.
void Enemy::FirePistolOrShell(GameObject* bullet, Transform* muzzle, bool guided) {
    auto* p = bullet->GetComponent<Projectile>();
    if (p) p->guided = guided;
    bullet->transform().SetPosition(muzzle->position());
    bullet->transform().SetRotation(0);
    if (p) p->damage = damage;
    bullet->SetActive(true);  // it aims itself now, when guided
}

Task Enemy::Shoot(int muzzle) {
    const float delay = projectileShootDelay;
    // The first shot comes early: a delay of 3 waits 0.9 to 1.5 s here, while later pistol and
    // launcher shots are 1.8 to 4.2 s apart.
    co_await Wait(Random::Range(0.3f * delay, 0.5f * delay));
    if (projectileNum < 0 || projectileNum > 2) co_return;
    for (;;) {
        // A soldier hit just when a shot is due never fires again.
        if ((gameManager_ && gameManager_->gameOver) || cantShoot_) co_return;
        Transform* at = shootPos[static_cast<size_t>(muzzle)];
        ObjectPooler* pools = ObjectPooler::current;
        if (projectileNum == 0 || projectileNum == 1) {
            // A pool with growth off that has run dry skips this bullet.
            GameObject* b = !pools || !at ? nullptr
                            : projectileNum == 0 ? pools->GetPooledProjectile0()
                                                 : pools->GetPooledProjectile1();
            if (b) FirePistolOrShell(b, at, true);
            if (auto* s = Sound()) projectileNum == 0 ? s->PistolSound() : s->LauncherSound();
            co_await Wait(Random::Range(0.6f * delay, 1.4f * delay));
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            GameObject* b = pools && at ? pools->GetPooledProjectile0() : nullptr;
            if (!b) continue;
            auto* p = b->GetComponent<Projectile>();
            // Has to be cleared, because pistol shots draw from the same pool and set it to true.
            if (p) p->guided = false;
            b->transform().SetPosition(at->position());
            // The three bullets leave at 160, 180 and 200 degrees, a fan centred on 180.
            b->transform().SetRotation(160.0f + 20.0f * static_cast<float>(k));
            if (p) p->damage = damage;
            b->SetActive(true);
        }
        if (auto* s = Sound()) s->PistolSound();
        co_await Wait(delay);
    }
}

void Enemy::ExcuteDamagedAndKnockback(float knockbackAmount, Transform* attackingTransform, bool canContinousAttack) {
    if (gameManager_) gameManager_->ActiveBleedEffect(transform().position());
    if (auto* s = Sound()) s->EnemyAttackedSound();
    // Only the attacker's height is used, read now: the attacker may be gone next frame.
    float attackerY = attackingTransform ? attackingTransform->position().y : transform().position().y;
    StartTask(DamagedAndKnockback(knockbackAmount, attackerY, canContinousAttack));
}

Task Enemy::DamagedAndKnockback(float knockbackAmount, float attackerY, bool canContinousAttack) {
    if (!canContinousAttack && isAttacked_) {
        // A bump during a running knock-back does nothing, but it lets the next one count.
        isAttacked_ = false;
        co_return;
    }
    isAttacked_ = true;
    // At the last hit point there is no flash or push: the soldier becomes meat at once.
    if (hp < 2) {
        ChangeMeat();
        isAttacked_ = false;
        co_return;
    }
    StartTask(RedFlash());
    // Shooting tasks look at this only when a shot is due, so a knock-back that begins and ends
    // between two shots doesn't silence the soldier.
    cantShoot_ = true;
    // Hides only the first piece still showing, to match the single hit point taken below.
    for (GameObject* piece : armor)
        if (piece && piece->activeSelf()) {
            piece->SetActive(false);
            break;
        }
    hp -= 1;
    if (hp <= 1 && isRider) {
        if (shadow && !keepShadowPlace) shadow->transform().localPosition = {-0.03f, -0.51f, 0};
        if (animator_) animator_->SetTrigger("Idle");
    }

    if (bodySpriteRenderer) bodySpriteRenderer->sprite = body_damaged;
    moveSpeed = knockbackAmount;
    if (animator_) animator_->speed = 0;
    // The height difference serves as a speed away from the attacker: standing 0.4 above it, the
    // soldier drifts up 0.4 units a second, about 0.2 over the half second.
    const float v = transform().position().y - attackerY;
    float elapsed = 0;
    while (elapsed <= 0.5f) {
        float dt = world().deltaTime();
        Vec3 p = transform().position();
        p.y += v * dt;
        if (gameManager_) p.y = Clamp(p.y, gameManager_->minY, gameManager_->maxY);
        transform().SetPosition(p);
        // Loses the whole knock-back speed over half a second: from 6 it drops by 12 a second and
        // is near 0 when the loop ends.
        moveSpeed -= 2 * knockbackAmount * dt;
        elapsed += dt;
        co_await NextFrame();
    }
    ChangeSortLayerOrder();
    if (animator_) animator_->speed = std::fabs(moveSpeed);
    // Replaces what is left of the knock-back speed with the movement that fits the hit points and
    // weapon now.
    SetDirection();
    cantShoot_ = false;
    isAttacked_ = false;
}

// Fades from red back to white in about 0.2 s, since t grows by 5 a second. White is set at the
// end because the last frame may stop short of it.
Task Enemy::RedFlash() {
    if (!bodySpriteR_) co_return;
    float t = 0;
    while (t <= 1) {
        float c = Clamp01(t);
        bodySpriteR_->color = {1, c, c, 1};
        t += 5 * world().deltaTime();
        co_await NextFrame();
    }
    bodySpriteR_->color = Color::White();
}

void Enemy::ChangeMeat() {
    if (turnedToMeat_) return;
    turnedToMeat_ = true;
    pool::Vector<GameObject*> pieces;  // every soldier cut down lands here: no heap once warm
    if (ObjectPooler* pools = ObjectPooler::current) {
        for (int i = 0; i < meatNumber; ++i) {
            GameObject* m = smallMeat ? pools->GetPooledSmallMeat() : pools->GetPooledBigMeat();
            if (!m) continue;  // growth off and the pool dry: one piece fewer
            m->SetActive(true);
            pieces.push_back(m);
        }
    }
    const Vec3 at = transform().position();
    for (GameObject* m : pieces) {
        if (auto* e = m->GetComponent<Edible>()) {
            // Each piece gets this share, not a split of it: a soldier worth 10 with two pieces
            // yields 6.7 each, 13.4 in all.
            e->increaseExpAmount = 0.67f * increaseExpAmount;
            e->recoverHealthAmount = 0.67f * recoverHealthAmount;
        }
        m->transform().SetPosition(at);
        m->transform().SetRotation(0);
        m->SetActive(true);
        if (auto* meat = m->GetComponent<Meat>()) meat->StartCorSpiltMeat();
    }
    world().Destroy(&gameObject());
}
