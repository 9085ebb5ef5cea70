#pragma once
// Reward boxes dealt as four face-down cards. Only the hand-over to the result panel exists
// so far; dealing and paying the cards come with the box-card work.
#include "engine/engine.h"

class GameManager;

class BoxcardManager : public engine::Component {
public:
    GameManager* gameManager = nullptr;
    // Not built yet: no cards are dealt; with isResult the result panel is shown at once.
    void ShowBox(int repeatNumber, bool isResult);
    int boxesShown = 0;  // boxes handed to this panel so far (tests, report)
    int showCalls = 0;
};
