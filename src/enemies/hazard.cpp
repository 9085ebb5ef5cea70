/*
 * Moves an obstacle left until it touches the maggot or passes the left edge, either of which
 * destroys it. Awake finds the run controller and the edge, then Start records the sprites'
 * sorting orders, fixes damage and speed, and may launch the bounce task. Update changes x and the
 * task changes y, so the two movements never compete.
 */
#include "enemies/hazard.h"

#include "run/run_context.h"
#include "enemies/threat_common.h"
#include "world/edible.h"

#include <cmath>

using namespace engine;

void Hazard::Awake() {
    gameManager_ = threat::FindGameManager(world());
    leftEdgeX_ = threat::LeftEdgeX(world());
}

void Hazard::Start() {
    InitSortLayerOrder();
    // Overwrites the template value in place, so a second call would scale it twice.
    damage = threat::ScaleByDistance(damage, gameManager_);
    // A speed of 2 becomes something from 1.6 to 2.4.
    leftMoveSpeed = Random::Range(0.8f * leftMoveSpeed, 1.2f * leftMoveSpeed);
    if (upDownMovement) StartTask(MoveUpDown());
}

// Both lists are cleared and refilled together, because index j must mean the same sprite in each.
void Hazard::InitSortLayerOrder() {
    spriteRenderers.clear();
    gameObject().GetComponentsInChildren<SpriteRenderer>(spriteRenderers);
    originalSortLayer.clear();
    for (SpriteRenderer* r : spriteRenderers) originalSortLayer.push_back(r->sortingOrder);
    ChangeSortLayerOrder();
}

void Hazard::ChangeSortLayerOrder() {
    // The offset is added to the recorded order, not the current one, so repeated calls do not
    // pile up. Truncation goes towards zero: -2.7 gives -2.
    int offset = static_cast<int>(std::trunc(transform().position().y * Edible::sortLayerRatio));
    for (size_t j = 0; j < spriteRenderers.size() && j < originalSortLayer.size(); ++j)
        spriteRenderers[j]->sortingOrder = originalSortLayer[j] + offset;
}

void Hazard::Update() {
    transform().Translate({-(RunContext::playerMoveSpeed + leftMoveSpeed) * world().deltaTime(), 0, 0});
    if (transform().position().x < leftEdgeX_) world().Destroy(&gameObject());
}

Task Hazard::MoveUpDown() {
    bool up = Random::Range(0.0f, 1.0f) < 0.5f;
    for (;;) {
        // Read again every frame, so a change of the controller's bounds takes effect during the
        // bounce.
        const float maxY = gameManager_ ? gameManager_->maxY : 1.0f;
        const float minY = gameManager_ ? gameManager_->minY : -2.8f;
        // At most one turn each way per frame: with a band of no height both tests fail,
        // and the hazard waits a frame instead of turning for ever.
        for (int turns = 0; turns < 2; ++turns) {
            float y = transform().position().y;
            if (up && y < maxY) {
                transform().Translate({0, upDownSpeed * world().deltaTime(), 0});
                break;
            }
            if (!up && y > minY) {
                transform().Translate({0, -upDownSpeed * world().deltaTime(), 0});
                break;
            }
            ChangeSortLayerOrder();
            up = !up;
        }
        co_await NextFrame();
    }
}

void Hazard::OnTriggerEnter(Collider& other) {
    if (gameObject().destroying()) return;  // already spent: it hurts once
    GameObject& o = other.gameObject();
    if (o.CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    } else if (o.CompareTag("Player")) {
        if (gameManager_) gameManager_->TakeDamage(damage);
        world().Destroy(&gameObject());
    }
}
