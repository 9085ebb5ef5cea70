#pragma once
// The guided first run. Only the flag the puff button reads exists so far.
#include "engine/engine.h"

class TutorialManager : public engine::Component {
public:
    // While set, the tutorial holds the puff back.
    static bool puffTutorial;
};
