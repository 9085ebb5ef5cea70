#include "run/run_context.h"
#include "data/data_manager.h"
#include "shop/shop_manager.h"

void ShopManager::UpgradeAbilityApply() {
    RunContext& g = *gameManager;
    const DataManager& d = *DataManager::instance;
    auto sl = [&](int n) { return upgradePro[n].increaseStatsAmount * static_cast<float>(d.upgradeLevel[n]); };
    auto bonus = [&](int n) { return 1 + upgradePro[n].currentHatSetBonusAmount; };

    g.maxHealth = (g.basicMaxHealth + sl(0)) * bonus(0);
    if (d.wearHatNumber >= 0 && d.wearHatNumber < 75) g.maxHealth *= 1 + normalHatPro[d.wearHatNumber].hpEfficient;
    g.decreaseHpDownSpeed = bonus(1) * sl(1);
    g.defensePoint = (g.basicDefensePoint + sl(2)) * bonus(2);
    g.increaseAdditionalHp = bonus(3) * sl(3);
    g.increaseAdditionalExp = bonus(4) * sl(4);
    g.startFurtherDistance = bonus(5) * sl(5);
    g.increaseGetGoldAmount = bonus(6) * sl(6);
    g.increasePuffScale = bonus(7) * sl(7);
    g.increasePuffTime = bonus(8) * sl(8);
    g.maxPuffNumber = static_cast<int>(bonus(9) * (sl(9) + 1));
    g.consumableStartFurtherDistance = sl(10) + 150;
    g.consumableIncreaseGetGoldAmount = sl(11) + 2;
    g.consumableEternityIncreaseHp = sl(12) + 0.5f;
    g.consumableMaxPuffIncrease = static_cast<int>(sl(13) + 1);
    g.consumableBonusLifeRecoverAmout = sl(14) + 0.3f;
    g.SetHealthText();
}
