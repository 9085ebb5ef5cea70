#pragma once
// Lock overlays by gate level: once per scene load, shows the overlay of every upgrade row
// and every hat the player's gate level does not allow yet. Overlays start hidden and are
// only ever shown; ownership, prices and levels are untouched.
//
// The hat bounds are the reward boxes' own (BoxcardManager::table), so a hat shows locked
// exactly while no box can give it.
#include "engine/engine.h"

#include <array>

class BoxcardManager;
class ShopManager;

class LockManager : public engine::Component {
public:
    BoxcardManager* boxcardManager = nullptr;
    ShopManager* shopManager = nullptr;

    void Start() override;

    using Bounds = std::array<int, 8>;
    // What gate level g leaves locked (pure rules, shared with the tests and the pilot).
    static bool UpgradeRowLocked(int g, int row);
    // H: exclusive bounds of the normal hats, G: of the gold hats, by gate level.
    static bool HatLocked(int g, int hat, const Bounds& H, const Bounds& G);
};
