#pragma once
// Puts the game's process-wide state back as a fresh process has it, so each test starts like
// a new launch of the game. That state survives scene reloads by design; between tests it
// must not.
#include "scene/process_state.h"

namespace testing_support {

inline void ResetGameStatics() { scene::ResetProcessState(); }

} // namespace testing_support
