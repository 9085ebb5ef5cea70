#pragma once
// The mutations in the scene: the card panel with its 21 cards, and every skill object
// the cards switch on, wired into the card manager.
#include "engine/engine.h"
#include "scene/scene.h"

class CardManager;

namespace scene {
void BuildMutations(engine::World& w, const Content& content, CardManager* cards, SceneRefs& refs);
} // namespace scene
