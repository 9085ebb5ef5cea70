/*
 * Equips a hat, then spends gold through ShopManager, reading hat ownership, levels and gold from
 * the shared DataManager, which must exist before the call. The row scan starts over after each
 * purchase, because the purchase changes what the next scan reads.
 */
#include "scene/shopping_policy.h"

#include "data/data_manager.h"
#include "rewards/lock_manager.h"
#include "shop/shop_manager.h"

namespace scene {

ShoppingResult ShopLikeAPlayer(ShopManager& shop) {
    DataManager& d = *DataManager::instance;
    int bestHat = -1;
    for (int h = 0; h < shop::kHats; ++h)
        if (d.getNormalHat[static_cast<size_t>(h)] &&
            (bestHat < 0 || shop.normalHatPro[static_cast<size_t>(h)].hpEfficient >
                                shop.normalHatPro[static_cast<size_t>(bestHat)].hpEfficient))
            bestHat = h;
    if (bestHat >= 0 && bestHat != d.wearHatNumber) shop.HatEquippedButtonClicked(bestHat);

    ShoppingResult r;
    for (;;) {
        int pick = -1;
        // The second pass runs only if the first found nothing, so an affordable maggot row at 500
        // gold is bought before an item row at 20.
        for (int pass = 0; pass < 2 && pick < 0; ++pass) {
            const int from = pass == 0 ? 0 : 10, to = pass == 0 ? 10 : shop::kUpgradeRows;
            for (int n = from; n < to; ++n) {
                const auto& p = shop.upgradePro[static_cast<size_t>(n)];
                if (LockManager::UpgradeRowLocked(d.gateLevel, n) || d.upgradeLevel[static_cast<size_t>(n)] >= p.maxLevel ||
                    p.currentPrice > d.currentGold)
                    continue;
                if (pick < 0 || p.currentPrice < shop.upgradePro[static_cast<size_t>(pick)].currentPrice) pick = n;
            }
        }
        if (pick < 0) return r;
        const double before = d.currentGold;
        // The loop ends only when no row qualifies, so a purchase has to raise a level or lower
        // the gold.
        shop.PurchaseUpgrade(pick);
        r.goldSpent += before - d.currentGold;
        ++r.levelsBought;
    }
}

} // namespace scene
