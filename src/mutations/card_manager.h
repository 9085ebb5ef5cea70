#pragma once
// The mutation cards: the level-up panel and the abilities cards switch on.
// Only what the run controller calls exists so far; the card table, the panel and the
// abilities come with the mutations work.
#include "engine/engine.h"

#include <vector>

class CardManager : public engine::Component {
public:
    // Set while the rotten-maggot card shields the maggot; only TakeDamage reads it.
    bool rottenMaggotInvincibile = false;
    // The level-up panel; the back key is ignored while it is shown.
    engine::GameObject* cardPanel = nullptr;
    // Not built yet: level-ups open no panel and cards change nothing.
    void ShuffleAndShowCard() { ++shuffleCalls; }
    int shuffleCalls = 0;  // level-up offers so far
    void ActivateSyringe() {}
    // Cards granted so far this run (the worn hat's at the start), in order; they change
    // nothing until the abilities exist.
    std::vector<int> appliedCards;
    void ApplyCardAbility(int num) { appliedCards.push_back(num); }
};
