/*
 * Moves an object relative to the scrolling world, shifts its sprites' drawing order by height,
 * and removes it at the end line. InitSortLayerOrder stores each sprite's original order, and
 * ChangeSortLayerOrder adds the offset to that stored value. It can therefore run again after a
 * change of height without offsets piling up.
 */
#include "world/edible.h"

#include "content/schema.h"
#include "run/run_context.h"

#include <cmath>

using namespace engine;

float Edible::sortLayerRatio = -1000;

void Describe(content::Schema<EdibleNumbers>& s) {
    using T = EdibleNumbers;
    s.Field("moveSpeed", &T::moveSpeed).Optional().Range(-20, 20);
    s.Field("recoverHealthAmount", &T::recoverHealthAmount).Optional().NonNegative();
    s.Field("increaseExpAmount", &T::increaseExpAmount).Optional().NonNegative();
    s.Field("dropGold", &T::dropGold).Optional().NonNegative();
}

void Edible::InitSortLayerOrder() {
    spriteRenderers.clear();
    gameObject().GetComponentsInChildren<SpriteRenderer>(spriteRenderers);
    originalSortLayer.clear();
    for (SpriteRenderer* r : spriteRenderers) originalSortLayer.push_back(r->sortingOrder);
    ChangeSortLayerOrder();
}

void Edible::ChangeSortLayerOrder() {
    float y = transform().position().y;
    // Truncates toward zero. With the ratio at -1000, y = -2.5 gives +2500 and y = 1 gives -1000,
    // so the lower object is drawn in front.
    int offset = static_cast<int>(std::trunc(y * sortLayerRatio));
    for (size_t j = 0; j < spriteRenderers.size() && j < originalSortLayer.size(); ++j)
        spriteRenderers[j]->sortingOrder = originalSortLayer[j] + offset;
}

void Edible::Update() {
    // With equal speeds the object stands still; a larger moveSpeed carries it to the right.
    transform().Translate({-(RunContext::playerMoveSpeed - moveSpeed) * world().deltaTime(), 0, 0}, true);
}

void Edible::OnTriggerEnter(Collider& other) { LeaveAtLeftEdge(other); }

void Edible::LeaveAtLeftEdge(Collider& other) {
    if (!other.gameObject().CompareTag("EndLine")) return;
    if (isObjectPool) gameObject().SetActive(false);
    else world().Destroy(&gameObject());
}
