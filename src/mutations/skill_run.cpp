/*
 * Connects the skills to the running game by looking up named scene objects at each call instead
 * of holding pointers to them. The scroll speed is the exception: it is a static member of
 * RunContext and needs no lookup.
 */
#include "mutations/skill_run.h"

#include "run/run_context.h"
#include "run/maggot.h"
#include "enemies/enemy.h"

using namespace engine;

namespace {
RunContext* Run(World* w) {
    GameObject* o = w ? w->Find("GameManager") : nullptr;
    return o ? o->GetComponent<RunContext>() : nullptr;
}
} // namespace

GameSkillRun& GameSkillRun::Of(World& w) {
    static GameSkillRun run;
    // One instance serves all worlds, so a reference obtained earlier also switches to the world
    // of the latest call.
    run.world_ = &w;
    return run;
}

void GameSkillRun::Eat(Edible& food) {
    GameObject* p = world_ ? world_->Find("Player") : nullptr;
    if (Maggot* player = p ? p->GetComponent<Maggot>() : nullptr) player->Eat(food);
}

float GameSkillRun::ScrollSpeed() const { return RunContext::playerMoveSpeed; }

void GameSkillRun::AddFoundBox() {
    if (RunContext* g = Run(world_)) g->getBoxNumber += 1;
}

void GameSkillRun::MotherMaggotPassEnded() {
    if (RunContext* g = Run(world_)) g->MotherMaggotBoostEnd();
}

Enemy* FirstActiveSoldier(World& w) {
    // Soldiers all carry a trigger, so the collider registry (in creation order) is the
    // short list to search.
    for (Collider* c : w.colliders()) {
        GameObject& o = c->gameObject();
        // Objects already marked for destruction are passed over, so a dying soldier is not chosen
        // as a new target.
        if (!o.activeInHierarchy() || o.destroying()) continue;
        if (Enemy* e = o.GetComponent<Enemy>()) return e;
    }
    return nullptr;
}

float SkillRunScrollSpeed(World& w) { return GameSkillRun::Of(w).ScrollSpeed(); }
