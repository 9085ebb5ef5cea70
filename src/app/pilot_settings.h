#pragma once
// The autopilot as the command line sets it up.
#include "app/options.h"
#include "scene/autopilot.h"

namespace app {

// The skill named by --skill; the pilot's dice follow the run's seed.
scene::Autopilot::Settings PilotSettingsFor(const Options& o);

} // namespace app
