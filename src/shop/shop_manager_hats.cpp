// Hats: the equipment grid, possession, wearing and the set bonuses.
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "mutations/card_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

using namespace engine;

namespace {
// Both labels are looked up on each call instead of being stored, so they follow the language of
// the moment.
const char* WearLabel() { return ByLanguage("Wear", "착용", "poartă", "穿"); }
const char* EquippedLabel() { return ByLanguage("Equipped", "착용중", "echipat", "装备"); }
} // namespace

void ShopManager::InitSetHatInfo() {
    for (size_t i = 0; i < normalHatList.size(); ++i)
        for (size_t j = 0; j < 3; ++j) {
            // Hat numbers from the set rows index the hat table directly, so the table must hold
            // only numbers from 0 to kHats - 1.
            const int h = normalHatSetInfo[i].hatNum[j];
            HatSetList& l = normalHatList[i];
            if (l.hatImage[j]) l.hatImage[j]->sprite = normalHatPro[static_cast<size_t>(h)].sprite;
            // The hat number is captured by value, so every button keeps its own; the captured
            // shop must outlive the buttons.
            if (l.equippedButton[j]) l.equippedButton[j]->onClick = [this, h] { HatEquippedButtonClicked(h); };
        }
}

// Walks the grid set by set, counting the owned hats as it fills the three columns. Owned buttons
// get the "Wear" text here, the worn one included; "Equipped" is written by
// HatEquippedButtonClicked.
void ShopManager::SetHatPossess() {
    const DataManager& d = *DataManager::instance;
    const int lang = SaveAndLoad::languageNum;
    for (size_t i = 0; i < normalHatSetInfo.size(); ++i) {
        HatSetInfo& set = normalHatSetInfo[i];
        HatSetList& l = normalHatList[i];
        int owned = 0;
        for (size_t j = 0; j < 3; ++j) {
            const auto h = static_cast<size_t>(set.hatNum[j]);
            const bool has = d.getNormalHat[h];
            if (l.hatImage[j]) l.hatImage[j]->color = has ? Color::White() : Color{0, 0, 0, 1};
            if (has) {
                for (Text* t : {l.titleText[j], l.explanationText[j], l.equippedText[j]}) UseChineseFont(t);
                ++owned;
            }
            if (l.titleText[j]) l.titleText[j]->text = has ? normalHatPro[h].name.For(lang) : "???";
            if (l.explanationText[j]) l.explanationText[j]->text = has ? SetHatExplanationString(static_cast<int>(i), static_cast<int>(j)) : "???";
            if (l.equippedText[j]) l.equippedText[j]->text = has ? WearLabel() : "";
            if (l.equippedButton[j]) l.equippedButton[j]->interactable = has;
        }
        // IncreaseUpgradeAbilityByHatSetBonus reads this flag, so this method has to run first for
        // the bonuses to match the owned hats.
        set.hatSetCollected = owned == 3;
        if (Text* t = l.setBonusLeftText) {
            UseChineseFont(t);
            t->color = set.hatSetCollected ? hatSetActiveColor : hatSetDisabledColor;
            // hatSetBonusNum is the index of the upgrade row the set boosts. With an amount of
            // 0.05 the line ends in " +5% efficiency".
            const auto boosted = static_cast<size_t>(set.hatSetBonusNum);
            t->text = upgradePro[boosted].name.For(lang) + " +" + FormatWhole(set.hatSetBonusAmount * 100) +
                      ByLanguage("% efficiency", "% 효율", "% eficienţă", "% 效率");
        }
        if (l.setBonusRightText) l.setBonusRightText->text = std::to_string(owned) + "/3";
    }
}

// The first line is the health bonus, then one line follows for each card the hat grants; a card
// listed twice gets two lines.
std::string ShopManager::SetHatExplanationString(int i, int j) const {
    const int h = normalHatSetInfo[static_cast<size_t>(i)].hatNum[static_cast<size_t>(j)];
    const HatProperty& hat = normalHatPro[static_cast<size_t>(h)];
    std::string s = std::string(ByLanguage("Health Bonus+", "체력 보너스+", "Viaţă bonus+", "体力福利+")) +
                    FormatWhole(hat.hpEfficient * 100) + "%";
    // These two hats show a fixed line about random mutations in place of their card list.
    if (h == 37 || h == 74) return s + ByLanguage("\nRandom 3 mutation", "\n무작위 3개의 돌연변이", "\nTrei evoluări aleatorii", "\n随机3变异");
    const int lang = SaveAndLoad::languageNum;
    for (int c : hat.cardAbilityNum) {
        // The loader keeps card numbers within the table; a fixture without one names none.
        const bool known = cardManager && c >= 0 && c < static_cast<int>(cardManager->cardProperty.size());
        s += "\n" + (known ? cardManager->cardProperty[static_cast<size_t>(c)].name.For(lang) : std::string()) + " +1";
    }
    return s;
}

void ShopManager::SetWearButton(int i, int j, bool equipped) {
    HatSetList& l = normalHatList[static_cast<size_t>(i)];
    if (Button* b = l.equippedButton[static_cast<size_t>(j)]) {
        // The sprite goes to both the Image and normalSprite, so what is drawn now and the
        // button's normal look agree.
        const std::string& look = wearButtonStateSprite[equipped ? 1 : 0];
        if (auto* img = b->gameObject().GetComponent<Image>()) img->sprite = look;
        b->normalSprite = look;
    }
    if (Text* t = l.equippedText[static_cast<size_t>(j)]) {
        if (equipped) UseChineseFont(t);
        t->text = equipped ? EquippedLabel() : WearLabel();
    }
}

void ShopManager::HatEquippedButtonClicked(int hatNumber) {
    if (notPlaySFXFirst) {
        if (auto* s = Sound()) s->ClickSound();
    }
    notPlaySFXFirst = true;
    // The old button is released before row and column move on, since they are the only record of
    // which one it was. Clicking the worn hat again turns its button off and back on. At -1 no
    // button has been marked yet.
    if (row >= 0) SetWearButton(row, column, false);
    // Must be stored before UpgradeAbilityApply, which reads it to pick the hat's health factor.
    DataManager::instance->wearHatNumber = hatNumber;
    if (hatNumber >= 0 && hatNumber < shop::kHats) {
        const std::string& look = normalHatPro[static_cast<size_t>(hatNumber)].sprite;
        if (playerHatUIImage) {
            playerHatUIImage->sprite = look;
            playerHatUIImage->gameObject().SetActive(true);
        }
        if (playerHatSpriteRenderer) playerHatSpriteRenderer->sprite = look;
    }
    CheckCurrentRowColumn(hatNumber);
    if (row >= 0) SetWearButton(row, column, true);
    UpgradeAbilityApply();
    // Comes after the apply step because the lines are read back from the run controller.
    SetUpgradeExplanationText();
}

// Searches the sets for the hat instead of computing its place, so a set may list hats in any
// order. If set 2 holds 6, 7 and 8, hat 7 gives row 2, column 1.
void ShopManager::CheckCurrentRowColumn(int hatNumber) {
    for (size_t i = 0; i < normalHatSetInfo.size(); ++i)
        for (size_t j = 0; j < 3; ++j)
            if (normalHatSetInfo[i].hatNum[j] == hatNumber) {
                row = static_cast<int>(i);
                column = static_cast<int>(j);
                return;
            }
}

void ShopManager::IncreaseUpgradeAbilityByHatSetBonus() {
    // Clearing first keeps repeated calls from adding up. Two collected sets of 0.05 and 0.1 on
    // one row then give 0.15, which takes effect at the next UpgradeAbilityApply.
    for (UpgradeProperty& p : upgradePro) p.currentHatSetBonusAmount = 0;
    for (const HatSetInfo& set : normalHatSetInfo)
        if (set.hatSetCollected) upgradePro[static_cast<size_t>(set.hatSetBonusNum)].currentHatSetBonusAmount += set.hatSetBonusAmount;
}
