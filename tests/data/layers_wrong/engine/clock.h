#pragma once
// An engine header that reaches up into the game.
#include "core/run.h"
