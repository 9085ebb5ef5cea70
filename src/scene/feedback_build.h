#pragma once
// The run's feedback on screen: rising numbers, the crunch burst, the health warning, the
// puff glint and the gate banner over the HUD; the title's hint; the result's count and the
// names of its buttons.
#include "engine/engine.h"
#include "scene/scene.h"

class GameManager;

namespace scene {
// Right after the HUD, so the numbers and the banner stay under every panel.
void BuildFeedbackHud(engine::World& w, engine::GameObject* canvas, GameManager* gm, SceneRefs& refs);
// Once the title and result panels exist.
void BuildFeedbackPanels(engine::World& w, GameManager* gm, SceneRefs& refs);
} // namespace scene
