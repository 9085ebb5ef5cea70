#pragma once
#include "engine/engine.h"
#include "scene/scene.h"

namespace scene {
// The reward box and its four cards, the supply depot with the promotion buttons and the
// tutorial's panels, wired to BoxcardManager, IAPManager and TutorialManager. Built after the
// run controller's interface: these panels draw above it (and the title above them).
void BuildRewards(engine::World& w, const Content& content, SceneRefs& refs);
} // namespace scene
