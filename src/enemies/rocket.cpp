/*
 * Runs the rocket's approach, hover and dash as one task that steers by rewriting moveSpeed, while
 * Update adds an edge check to Edible's own update. The damage is scaled before the task starts,
 * and touching the maggot does not remove the rocket here.
 */
#include "enemies/rocket.h"

#include "run/run_context.h"
#include "enemies/threat_common.h"
#include "sound/sound_manager.h"

#include <cmath>

using namespace engine;

void Rocket::OnCreated() {
    gameManager_ = threat::FindGameManager(world());
    leftEdgeX_ = threat::LeftEdgeX(world());
}

void Rocket::Update() {
    Edible::Update();
    if (transform().position().x < leftEdgeX_) world().Destroy(&gameObject());
}

void Rocket::OnStarted() {
    InitSortLayerOrder();
    explosionDamage = threat::ScaleByDistance(explosionDamage, gameManager_);
    StartTask(WaitAndDash());
}

Task Rocket::WaitAndDash() {
    while (transform().position().x > waitXPos) co_await NextFrame();
    // Tested once, on arrival: a boost that begins during the hover does not cut it short.
    if (gameManager_ && gameManager_->boostState) {
        moveSpeed = -dashSpeed;
        dashing_ = true;
        co_return;
    }
    float timer = 0;
    while (timer < waitTime) {
        if (world().timeScale() != 0) {
            moveSpeed = RunContext::playerMoveSpeed;  // stands still on screen
            // An offset added each frame, not a position; the sine changes sign, so the steps
            // largely cancel out.
            float shake = shakeAmount * std::sin(static_cast<float>(world().time()) * shakeSpeed);
            transform().Translate({shake, 0, 0});
            timer += world().deltaTime();
        }
        co_await NextFrame();
    }
    if (auto* s = Sound()) s->RocketStartSound();
    moveSpeed = -dashSpeed;
    dashing_ = true;
}

void Rocket::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        // InDash is false for a null controller, hence the separate null test. A dash hides the
        // explosion, but TakeDamage is still called.
        if (!threat::InDash(gameManager_) && gameManager_)
            gameManager_->ActiveExplosionEffect(transform().position(), 1);
        if (gameManager_) gameManager_->TakeDamage(explosionDamage);
    } else if (o.CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}
