#pragma once
// Lock overlays by gate level: once per scene load, shows the overlay of every upgrade row
// and every hat the player's gate level does not allow yet. Overlays start hidden and are
// only ever shown; ownership, prices and levels are untouched.
//
// The hat bounds are the ones reward boxes draw hats by, so a hat shows locked exactly
// while no box can give it.
#include "engine/engine.h"
#include "shop/shop_tables.h"

class ShopManager;

class LockManager : public engine::Component {
public:
    ShopManager* shopManager = nullptr;
    shop::HatBounds bounds;

    void Start() override;

    // What gate level g leaves locked (pure rules, shared with the tests).
    static bool UpgradeRowLocked(int g, int row);
    static bool HatLocked(int g, int hat, const shop::HatBounds& b);
};
