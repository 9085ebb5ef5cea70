#pragma once
// The shop panel of the menu: the three tabs, the fifteen upgrade rows, the hat grid, the
// supply depot row, lock overlays, the shop button of the menu and the worn hat's looks.
#include "engine/engine.h"
#include "scene/scene.h"

class GameManager;
class Translate;

namespace scene {

void BuildShop(engine::World& w, engine::GameObject* canvas, const Content& content, GameManager* gm, Translate* tr,
               SceneRefs& refs);

} // namespace scene
