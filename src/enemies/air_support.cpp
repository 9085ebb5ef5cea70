#include "enemies/air_support.h"

#include "run/run_context.h"
#include "enemies/enemy.h"
#include "enemies/threat_common.h"
#include "sound/sound_manager.h"

using namespace engine;

void AirSupport::Awake() { gameManager_ = threat::FindGameManager(world()); }

void AirSupport::Start() {
    if (!threat::InDash(gameManager_))
        if (auto* s = Sound()) s->AirSupportSound();
    StartTask(DropEnemies());
}

void AirSupport::Update() {
    transform().Translate({-(RunContext::playerMoveSpeed + leftMoveSpeed) * world().deltaTime(), 0, 0});
}

Task AirSupport::DropEnemies() {
    if (spawnEnemy.empty()) co_return;
    for (int i = 0;; ++i) {
        if (i >= Random::Range(3, 5)) co_return;
        if (threat::InDash(gameManager_)) continue;  // skipped without waiting
        const Prefab& t = spawnEnemy[static_cast<size_t>(Random::Range(0, static_cast<int>(spawnEnemy.size())))];
        Vec3 at = spawnPos ? spawnPos->position() : transform().position();
        if (GameObject* o = world().Instantiate(t, at)) {
            if (auto* e = o->GetComponent<Enemy>()) {
                e->statKind = droppedStatKind;
                // The fall belongs to the soldier: it ends with it, never with the carrier.
                e->StartTask(MoveDownEnemy(e));
            }
            ++dropped_;
        }
        co_await Wait(0.3f);
    }
}

// Runs as a task of the dropped soldier and touches nothing of the carrier, which may be
// gone before the fall ends.
Task AirSupport::MoveDownEnemy(Enemy* enemy) {
    Collider* c = enemy->gameObject().GetComponent<Collider>();
    if (c) c->SetEnabled(false);
    RunContext* gm = threat::FindGameManager(enemy->world());
    const float minY = gm ? gm->minY : -2.8f;
    const float fallTime = Random::Range(0.15f, 0.45f);
    float elapsed = 0;
    Transform& t = enemy->transform();
    while (elapsed < fallTime && t.position().y > minY) {
        float dt = enemy->world().deltaTime();
        t.Translate({0, -8 * dt, 0});
        elapsed += dt;
        co_await NextFrame();
    }
    enemy->ChangeSortLayerOrder();
    if (c) c->SetEnabled(true);
    // Down on the floor, the canopy folds away.
    if (Transform* canopy = enemy->body ? enemy->body->transform().Find("Parachute") : nullptr)
        canopy->gameObject().SetActive(false);
}

void AirSupport::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("EndLine")) world().Destroy(&gameObject());
}
