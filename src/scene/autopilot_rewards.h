#pragma once
// The pilot's hands on the reward panels: it dismisses tutorial steps (the first one through
// its own start button), takes the supply depot's free box in the menu, opens every box,
// turns each card, waits for the turns and closes. Like a finger it presses only buttons
// that are shown.
#include "engine/engine.h"

#include <functional>

namespace scene {
// Acts on at most one panel this frame; true while a reward or tutorial panel needs it
// (the pilot then does nothing else this frame).
bool PilotRewards(engine::World& w, const std::function<bool(engine::Button*)>& press);
} // namespace scene
