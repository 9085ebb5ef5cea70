/*
 * Slides floor, walls and gate flags left by playerMoveSpeed times the frame time, which keeps
 * them in step. Start caches the wall renderers and floor width that the endless Scroll task
 * reads, so StartScrollingBG must come after it. A flag moves itself in Update, reports its gate
 * when the player touches it and is destroyed at the end line.
 */
#include "core/bg_move.h"

#include "core/game_manager.h"
#include "core/run_feedback.h"
#include "sound/sound_manager.h"

using namespace engine;

void BGMove::Start() {
    wallSpriteRenderer_.clear();
    // One entry per wall, even a null one, because Scroll indexes both lists with the same i.
    for (Transform* t : wallTransform) wallSpriteRenderer_.push_back(t->gameObject().GetComponent<SpriteRenderer>());
    floorBounds_ = floorSpriteRenderer ? floorSpriteRenderer->bounds().extents.x * 2 : 0;
}

void BGMove::StartScrollingBG() { StartTask(Scroll()); }

Task BGMove::Scroll() {
    for (;;) {
        float step = GameManager::playerMoveSpeed * world().deltaTime();
        for (Transform* f : floorTransform) {
            f->Translate({-step, 0, 0});
            // Shifting by two widths, not to a fixed spot, keeps the overshoot: with width 20,
            // -20.5 becomes 19.5.
            if (f->position().x <= -floorBounds_) f->Translate({2 * floorBounds_, 0, 0});
        }
        for (size_t i = 0; i < wallTransform.size(); ++i) {
            Transform* w = wallTransform[i];
            w->Translate({-step, 0, 0});
            if (w->position().x <= wallMinX) {
                w->Translate({22, 0, 0});
                if (SpriteRenderer* r = wallSpriteRenderer_[i]) {
                    if (!wallSprite.empty())
                        r->sprite = wallSprite[static_cast<size_t>(
                            world().cosmeticRandom().Range(0, static_cast<int>(wallSprite.size())))];
                    // With four walls ordered 0 to 3, the first one recycled goes from 0 to 4,
                    // above the rest.
                    r->sortingOrder += static_cast<int>(wallTransform.size());
                }
            }
        }
        co_await NextFrame();
    }
}

void LevelFlag::Update() { transform().Translate({-GameManager::playerMoveSpeed * world().deltaTime(), 0, 0}); }

void LevelFlag::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        if (auto* s = Sound()) s->BarricadePassSound();
        if (GameObject* g = world().Find("GameManager"))
            if (auto* gm = g->GetComponent<GameManager>(); gm && gm->feedback && gate > 0) gm->feedback->GatePassed(gate);
    } else if (other.gameObject().CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}
