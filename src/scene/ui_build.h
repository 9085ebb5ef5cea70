#pragma once
#include "engine/engine.h"
#include "scene/scene.h"

class GameManager;
class StartAnimation;

namespace scene {
// The HUD, the menu and every panel of the run controller, wired to its handlers.
void BuildInterface(engine::World& w, const Content& content, GameManager* gm, StartAnimation* start, SceneRefs& refs);
} // namespace scene
