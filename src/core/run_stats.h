#pragma once
// Moved beneath the game folders, which all share it.
#include "run/run_stats.h"
