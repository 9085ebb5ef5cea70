#include "enemies/projectile.h"

#include "run/run_context.h"
#include "enemies/threat_common.h"

#include <cmath>

using namespace engine;

Projectile::Projectile() {
    RegisterCall("Deactivate", [this] { gameObject().SetActive(false); });
}

void Projectile::Awake() { gameManager_ = threat::FindGameManager(world()); }

void Projectile::OnEnable() {
    if (guided) {
        if (GameObject* player = world().Find("Player")) {
            Vec3 d = player->transform().position() - transform().position();
            transform().SetRotation(std::atan2(d.y, d.x) * 57.29578f);
        }
    }
    // Scheduled even when no maggot was there to aim at: a bullet that could never come
    // back would keep its copy out of the pool for the rest of the scene.
    Invoke("Deactivate", kTimeoutSeconds);
}

void Projectile::OnDisable() { CancelInvoke(); }

void Projectile::Update() {
    float dt = world().deltaTime();
    transform().Translate({moveSpeed * dt, 0, 0}, true);
    transform().Translate({-RunContext::playerMoveSpeed * dt, 0, 0});
}

void Projectile::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Player")) {
        if (gameManager_) gameManager_->TakeDamage(damage);
        gameObject().SetActive(false);
        if (explosionProjectile && gameManager_) gameManager_->ActiveExplosionEffect(o.transform().position(), 2);
    } else if (o.CompareTag("EndLine")) {
        gameObject().SetActive(false);
    }
}
