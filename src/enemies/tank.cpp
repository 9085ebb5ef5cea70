/*
 * Runs a tank that fires from a repeating task, and the missile it fires. The tank scales its
 * damage once and copies it into each missile, so missiles do no scaling themselves. Contact with
 * the maggot destroys the missile but not the tank, and without a run controller it costs nothing.
 */
#include "enemies/tank.h"

#include "run/run_context.h"
#include "enemies/threat_common.h"

using namespace engine;

void Tank::OnCreated() { gameManager_ = threat::FindGameManager(world()); }

void Tank::OnStarted() {
    InitSortLayerOrder();
    moveSpeed = Random::Range(0.8f * moveSpeed, 1.2f * moveSpeed);
    // Both values are scaled before the task starts, since every shot copies damage.
    damage = threat::ScaleByDistance(damage, gameManager_);
    explosionDamage = threat::ScaleByDistance(explosionDamage, gameManager_);
    StartTask(ShootMissiles());
}

Task Tank::ShootMissiles() {
    for (;;) {
        // Checked after each wait and before the shot, so a run that ends during the delay gets no
        // further missile.
        if (gameManager_ && gameManager_->gameOver) co_return;
        Vec3 at = shootPos ? shootPos->position() : transform().position();
        if (GameObject* m = world().Instantiate(missile, at))
            if (auto* tm = m->GetComponent<TankMissile>()) tm->damage = damage;
        co_await Wait(projectileShootDelay);
    }
}

void Tank::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        if (gameManager_) {
            gameManager_->ActiveExplosionEffect(transform().position(), 0);
            gameManager_->TakeDamage(explosionDamage);
        }
    } else if (o.CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}

void TankMissile::Awake() {
    gameManager_ = threat::FindGameManager(world());
    leftEdgeX_ = threat::LeftEdgeX(world());
}

void TankMissile::Update() {
    // With moveSpeed 20, scrolling at 5 and a 0.02 s frame, the step is 0.5 units.
    transform().Translate({-(moveSpeed + RunContext::playerMoveSpeed) * world().deltaTime(), 0, 0});
    if (transform().position().x < leftEdgeX_) world().Destroy(&gameObject());
}

void TankMissile::OnTriggerEnter(Collider& other) {
    // A missile already marked for destruction ignores further contacts, so it cannot cost health
    // twice.
    if (gameObject().destroying()) return;
    GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        if (gameManager_) {
            gameManager_->TakeDamage(damage);
            if (!threat::InDash(gameManager_)) gameManager_->ActiveExplosionEffect(transform().position(), 1);
        }
        world().Destroy(&gameObject());
    } else if (o.CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}
