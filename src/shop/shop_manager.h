#pragma once
// The shop between runs: fifteen permanent upgrades bought with gold, 75 hats in 25 sets of
// three, the shop's three tabs and their texts in four languages. It also writes the run's
// numbers into the run controller before every run.
//
// The member functions live in several files by concern:
//   shop_manager_upgrades.cpp  prices, buying, the upgrade results and their lines
//   shop_manager_hats.cpp      the hat grid, possession, wearing, set bonuses
//   shop_manager.cpp           start-up order and the tabs
//
// - Every call reads the player record through DataManager::instance and the language
//   number through SaveAndLoad::languageNum; no call saves. Buying changes gold and levels
//   in the record; they reach storage at the next save moment.
// - Missing UI references (a fixture without the panel) are skipped, never dereferenced.
// - Sounds go through Sound(), which may be absent: then nothing plays.
#include "engine/engine.h"
#include "shop/shop_tables.h"

#include <array>
#include <string>

class RunContext;
class CardManager;

class ShopManager : public engine::Component {
public:
    // One upgrade row: the designers' row as it is, and what the shop computes from it.
    struct UpgradeProperty : shop::UpgradeRow {
        double currentPrice = 0;              // price of the next level
        float currentHatSetBonusAmount = 0;  // sum of the collected sets boosting this row
    };
    // The UI row of one upgrade.
    struct UpgradeList {
        engine::Text* titleText = nullptr;
        engine::Text* explanationText = nullptr;
        engine::Text* currentPriceText = nullptr;
        engine::GameObject* unlockImage = nullptr;  // lock overlay, shown by LockManager
    };
    struct HatProperty : shop::HatRow {};
    struct HatSetInfo : shop::HatSetRow {
        bool hatSetCollected = false;  // all three owned; recomputed, never saved
    };
    // The grid row of one set; three entries per array, one per column.
    struct HatSetList {
        engine::GameObject* root = nullptr;
        std::array<engine::Image*, 3> hatImage{};
        std::array<engine::Text*, 3> titleText{}, explanationText{}, equippedText{};
        std::array<engine::Button*, 3> equippedButton{};
        engine::Text* setBonusLeftText = nullptr;
        engine::Text* setBonusRightText = nullptr;
        std::array<engine::GameObject*, 3> unlockImage{};
    };
    // The supply depot row of the third tab: its title and explanation.
    struct IapProperty {
        content::Text title, explanation;
    };
    struct IapList {
        engine::Text* titleText = nullptr;
        engine::Text* explanationText = nullptr;
        engine::Text* currentPriceText = nullptr;  // the depot's status text
    };

    RunContext* gameManager = nullptr;
    CardManager* cardManager = nullptr;
    std::array<engine::GameObject*, 3> shopPanel{};  // 0 upgrades, 1 equipment, 2 supply depot
    std::array<UpgradeProperty, shop::kUpgradeRows> upgradePro{};
    std::array<UpgradeList, shop::kUpgradeRows> upgradeList{};
    std::array<IapProperty, 1> iapPro{};
    std::array<IapList, 1> iapList{};
    std::array<HatProperty, shop::kHats> normalHatPro{};
    std::array<HatSetList, shop::kHatSets> normalHatList{};
    std::array<HatSetInfo, shop::kHatSets> normalHatSetInfo{};
    std::array<std::string, 2> wearButtonStateSprite{};  // [0] wear, [1] equipped
    engine::Image* playerHatUIImage = nullptr;
    engine::SpriteRenderer* playerHatSpriteRenderer = nullptr;
    engine::Color hatSetDisabledColor{0.5f, 0.46f, 0.5f, 1};
    engine::Color hatSetActiveColor{0.16f, 0.5f, 0.12f, 1};
    engine::Text* shopTitleText = nullptr;
    // The font switched in for Chinese texts.
    engine::FontFace arialFont = engine::FontFace::Chinese;
    int row = -1, column = -1;  // grid position of the worn hat's button
    bool notStartShopTap = false;
    bool notPlaySFXFirst = false;

    // Copies the designers' tables into the rows (scene assembly).
    void SetTables(const shop::UpgradeTable& upgrades, const shop::HatTable& hats);

    // Prices are known from the moment the shop exists, so nothing can buy at price 0
    // before its start-up has run.
    void Awake() override;
    // Start-up: the upgrades tab (silently), prices, titles, explanation lines, the hat
    // grid, then the worn hat again (silently).
    void Start() override;

    // --- Upgrades -----------------------------------------------------------------------
    // The buy button of row `num`: buys one level when the gold covers the price and the
    // row is below its maximum (buy sound), otherwise the error sound and no change.
    void PurchaseUpgrade(int num);
    // The tab buttons: 0 upgrades, 1 equipment, 2 supply depot. Another slot number shows
    // no panel and leaves the title.
    void ClickShopTap(int slotNum);
    // Writes the fifteen upgrade results into the run controller, in row order, then its
    // health text. Rebuilt from scratch every call.
    void UpgradeAbilityApply();
    // The fifteen explanation lines from the run controller's current values.
    void SetUpgradeExplanationText();
    // The price of the level after `level` (the level being left).
    static double PriceAtLevel(const shop::UpgradeRow& row, int level);

    // --- Hats ---------------------------------------------------------------------------
    // The grid from the owned flags; which sets are collected.
    void SetHatPossess();
    // Each row's bonus: the sum of the collected sets that name it.
    void IncreaseUpgradeAbilityByHatSetBonus();
    // The wear button of a hat (and the shop's start-up): wears it, shows it on the maggot
    // and in the menu, marks its button "Equipped", applies its health at once.
    void HatEquippedButtonClicked(int hatNumber);
    // The explanation of the hat in column j of set row i.
    std::string SetHatExplanationString(int i, int j) const;

private:
    void CalculateCurrentUpgradePrice();
    void InitShopText();
    void InitSetHatInfo();
    void CheckCurrentRowColumn(int hatNumber);
    void SetWearButton(int i, int j, bool equipped);
    void UseChineseFont(engine::Text* t) const;
};
