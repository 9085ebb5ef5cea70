#pragma once
// The local game services' two screens, drawn with the game's own interface: the saved-game
// selection screen and the leaderboard. They follow the services' state every frame: shown
// while the services hold a screen open, and the player's taps answer it.
#include "engine/engine.h"

namespace platform {
class LocalGameServices;
}

namespace app {

// Adds the two panels to the scene being built; call after the scene builder.
void AddServicesPanels(engine::World& w, platform::LocalGameServices* services);

} // namespace app
