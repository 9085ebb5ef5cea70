/*
 * Finds the scene's run by its object's name and holds the process-wide run state.
 */
#include "run/run_context.h"

using namespace engine;

RunContext* FindRun(World& w) {
    GameObject* g = w.Find("GameManager");
    return g ? g->GetComponent<RunContext>() : nullptr;
}

float RunContext::playerMoveSpeed = 8;
bool RunContext::gameStart = false;
