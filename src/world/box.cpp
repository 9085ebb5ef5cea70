/*
 * Drifts the box left with the scrolling ground and destroys it on contact with the player or the
 * end line; only the player's touch counts toward the run and its statistics.
 */
#include "world/box.h"

#include "run/run_context.h"
#include "sound/sound_manager.h"

using namespace engine;

void Box::Update() { transform().Translate({-RunContext::playerMoveSpeed * world().deltaTime(), 0, 0}); }

void Box::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) {
        if (auto* s = Sound()) s->SuccessSound();
        if (RunContext* run = FindRun(world())) {
            run->getBoxNumber += 1;
            run->stats.eaten["box"] += 1;
        }
        world().Destroy(&gameObject());
    } else if (other.gameObject().CompareTag("EndLine")) {
        world().Destroy(&gameObject());
    }
}
