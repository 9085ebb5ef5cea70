#pragma once
// Upgrades, hats and hat sets. So far: the upgrade table and UpgradeAbilityApply, which
// writes the run numbers into the run controller; buying, hats and texts come later.
#include "engine/engine.h"

#include <array>
#include <string>
#include <vector>

class GameManager;
class CardManager;

class ShopManager : public engine::Component {
public:
    struct UpgradeProperty {
        std::string korName, engName, romName, chsName;
        float increaseStatsAmount = 0;
        double basicPrice = 0;
        double increasePrice = 0;
        float increasePriceRatio = 0;
        double currentPrice = 0;
        int maxLevel = 0;
        float currentHatSetBonusAmount = 0;
    };
    struct HatProperty {
        std::string korName, engName, romName, chsName;
        std::string hatSprite;
        std::vector<int> cardAbilityNum;
        float hpEfficient = 0;
    };

    GameManager* gameManager = nullptr;
    CardManager* cardManager = nullptr;
    std::array<UpgradeProperty, 15> upgradePro{};
    std::array<HatProperty, 75> normalHatPro{};
    // The font switched in for Chinese texts.
    engine::FontFace arialFont = engine::FontFace::Chinese;

    // Not built yet: hats are neither shown nor worn, sets give no bonus.
    void SetHatPossess() {}
    void IncreaseUpgradeAbilityByHatSetBonus() {}
    void SetUpgradeExplanationText() {}
    // Writes the fifteen upgrade results into the run controller, in row order.
    void UpgradeAbilityApply();
};
