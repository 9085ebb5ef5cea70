#pragma once
// How the autopilot spends its gold between runs, so the economy can be checked with the
// same shop a player uses (through PurchaseUpgrade, which plays the sounds and checks the
// gold and the maximum level).
//
// The policy, in one paragraph: wear the owned hat with the largest health bonus; then buy,
// again and again, the cheapest level among the upgrade rows the gate level leaves open,
// maggot rows (0..9) before item rows (10..14), until no open row is affordable. Ties go to
// the lower row number. It never looks at a row's lock overlay, only at the same gate rule
// the overlays follow.
class ShopManager;

namespace scene {

struct ShoppingResult {
    int levelsBought = 0;
    double goldSpent = 0;
};

ShoppingResult ShopLikeAPlayer(ShopManager& shop);

} // namespace scene
