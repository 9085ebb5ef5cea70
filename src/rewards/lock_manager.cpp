/*
 * Decides from the gate level which upgrade rows and hats are locked, and turns on their overlays.
 * Start reads the gate level once, so a later change of level does not alter the overlays until it
 * runs again.
 */
#include "rewards/lock_manager.h"

#include "data/data_manager.h"
#include "rewards/boxcard_manager.h"
#include "shop/shop_manager.h"

bool LockManager::UpgradeRowLocked(int g, int row) {
    if (g == 0) return row >= 3 && row <= 9;
    if (g == 1) return row >= 7 && row <= 9;
    return false;
}

bool LockManager::HatLocked(int g, int h, const Bounds& H, const Bounds& G) {
    // At gate 0 one range covers the remaining normal hats and all gold hats up to the last bound.
    if (g == 0) return H[0] <= h && h < G[7];
    if (g < 1 || g > 7) return false;  // gate 8 and above, and a negative level, lock nothing
    const bool normal = H[static_cast<size_t>(g)] <= h && h < H[7];
    // The gold bound lags one level, as in BoxcardManager::SelectHatByGateLevel: gate 1 locks gold
    // hats from G[0] on. At gate 7 the normal range is empty and only gold hats from G[6] stay
    // locked.
    const bool gold = G[static_cast<size_t>(g - 1)] <= h && h < G[7];
    return normal || gold;
}

void LockManager::Start() {
    if (!shopManager || !boxcardManager) return;
    const Bounds& H = boxcardManager->table.hatValueBoundary;
    const Bounds& G = boxcardManager->table.goldHatValueBoundary;
    const int g = DataManager::instance->gateLevel;
    for (size_t n = 0; n < shopManager->upgradeList.size(); ++n)
        if (engine::GameObject* o = shopManager->upgradeList[n].unlockImage; o && UpgradeRowLocked(g, static_cast<int>(n)))
            o->SetActive(true);
    for (size_t i = 0; i < shopManager->normalHatSetInfo.size(); ++i)
        for (size_t j = 0; j < 3; ++j)
            if (engine::GameObject* o = shopManager->normalHatList[i].unlockImage[j];
                o && HatLocked(g, shopManager->normalHatSetInfo[i].hatNum[j], H, G))
                o->SetActive(true);
}
