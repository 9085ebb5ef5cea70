// The shop's start-up order and its three tabs.
#include "shop/shop_manager.h"

#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

using namespace engine;

// Assigning through the base type replaces only the designers' columns; computed members such as
// currentPrice and hatSetCollected keep their values. The shorter side ends each loop, so surplus
// rows stay as they were.
void ShopManager::SetTables(const shop::UpgradeTable& upgrades, const shop::HatTable& hats) {
    for (size_t n = 0; n < upgradePro.size() && n < upgrades.upgrades.size(); ++n)
        static_cast<shop::UpgradeRow&>(upgradePro[n]) = upgrades.upgrades[n];
    for (size_t h = 0; h < normalHatPro.size() && h < hats.hats.size(); ++h)
        static_cast<shop::HatRow&>(normalHatPro[h]) = hats.hats[h];
    for (size_t i = 0; i < normalHatSetInfo.size() && i < hats.sets.size(); ++i)
        static_cast<shop::HatSetRow&>(normalHatSetInfo[i]) = hats.sets[i];
}

void ShopManager::Awake() {
    if (DataManager::instance) CalculateCurrentUpgradePrice();
}

void ShopManager::Start() {
    // This must be the first tab call: notStartShopTap is still false, which keeps it silent.
    ClickShopTap(0);
    CalculateCurrentUpgradePrice();
    InitShopText();
    SetUpgradeExplanationText();
    InitSetHatInfo();
    const int worn = DataManager::instance->wearHatNumber;
    // Wearing the hat again also applies the upgrades and rewrites the explanation lines, this
    // time with the hat's health included. A negative number means no hat is worn.
    if (worn >= 0) HatEquippedButtonClicked(worn);
}

void ShopManager::ClickShopTap(int slotNum) {
    if (notStartShopTap) {
        if (auto* s = Sound()) s->MenuChangeSound();
    }
    for (size_t k = 0; k < shopPanel.size(); ++k)
        if (shopPanel[k]) shopPanel[k]->SetActive(static_cast<int>(k) == slotNum);
    struct Title { const char *eng, *kor, *rom, *chs; };
    static constexpr Title kTitles[3] = {
        {"UPGRADE", "업그레이드", "ÎMBUNĂTĂŢIRI", "升级"},
        {"EQUIPMENT", "장비", "ECHIPAMENT", "设备"},
        {"SUPPLY DEPOT", "서플라이 디팟", "DEPOZIT DE PROVIZII", "补给仓库"},
    };
    if (shopTitleText && slotNum >= 0 && slotNum < 3) {
        const Title& t = kTitles[slotNum];
        SetLocalized(shopTitleText, t.eng, t.kor, t.rom, t.chs, arialFont);
    }
    notStartShopTap = true;
}

// Language 3 is Chinese. A null text is accepted, and for the other languages the font stays as it
// is.
void ShopManager::UseChineseFont(Text* t) const {
    if (t && SaveAndLoad::languageNum == 3) t->font = arialFont;
}
