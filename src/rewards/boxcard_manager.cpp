/*
 * Runs a series of card boxes from the opening prompt to the save. ShowBox stores the series and
 * shows the prompt, ShuffleCard deals a hidden prize into each slot, and ClickVeiledBoxcard starts
 * one RotateBoxcard task per tapped card. Halfway through its turn that task calls Reveal and then
 * AchieveReward, which read the prize from the slot and write it to the DataManager record.
 * CloseBoxcardPanel ends the box and calls ShowBox again while boxes remain.
 */
#include "rewards/boxcard_manager.h"

#include "run/run_context.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "rewards/tutorial_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using rewards::Prize;

namespace {
// Hats from this number up are gold hats.
constexpr int kFirstGoldHat = 38;

const rewards::PrizeKind& KindOf(Prize p) { return rewards::kPrizeKinds[static_cast<size_t>(p)]; }

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Chinese texts need the font that has the glyphs.
void SetName(Text* t, const std::string& text, FontFace chinese) {
    if (!t) return;
    if (SaveAndLoad::languageNum == 3) t->font = chinese;
    t->text = text;
}
} // namespace

BoxcardManager::BoxcardManager() {}

// Levels below 0 count as 0 and levels above 8 as 8. Both callers add 1 to the result, so gate 0
// multiplies gold by 1.3 and gate 8 by 36.
float BoxcardManager::ReturnGateLevelIncreaseFactor(int level) {
    static constexpr float kFactor[] = {0.3f, 1.8f, 3.7f, 6.0f, 10.0f, 14.0f, 20.0f, 27.0f, 35.0f};
    if (level <= 0) return kFactor[0];
    return kFactor[std::min(level, 8)];
}

// Deals nothing itself: the cards keep their last state until ShuffleCard runs. CloseBoxcardPanel
// calls this again with the remaining count.
void BoxcardManager::ShowBox(int repeatNumber, bool isResult) {
    if (auto* s = Sound()) s->BoxOpenSound();
    openBoxByResult_ = isResult;
    repeatNum_ = repeatNumber;
    Show(showBoxPanel, true);
}

void BoxcardManager::ShuffleCard() {
    Show(showBoxPanel, false);
    Show(boxcardPanel, true);
    // The reset has to come before the deal, on the tutorial path too: it zeroes the tap count,
    // hides the previous prizes and makes the cards tappable again.
    InitCardSetting();
    if (!DataManager::instance->tutorial[0]) {
        CardBoxTutorial();
        return;
    }
    const float gold = table.goldProbability, item = table.consumableItemProbability;
    for (BoxcardList& c : boxcardList) {
        // One draw picks the kind by bands, with hats taking what is left: at gold 0.5 and item
        // 0.3, r = 0.6 is an item and r = 0.9 a hat. Cards are drawn independently, so one box can
        // hold the same hat twice; Reveal sorts that out.
        const float r = Random::value();
        if (r <= gold)
            DealGold(c);
        else if (r <= gold + item)
            DealItem(c, Random::Range(0, static_cast<int>(table.items.size())));
        else
            DealHat(c, SelectHatByGateLevel());
    }
}

void BoxcardManager::InitCardSetting() {
    selectedCardNumber_ = 0;
    for (BoxcardList& c : boxcardList) {
        SetRotation(c, 0);
        if (c.cardButton) c.cardButton->interactable = true;
        if (c.cardItemImage) c.cardItemImage->gameObject().SetActive(false);
        Show(c.goldTextGB, false);
        Show(c.nameTextGB, false);
        if (c.cardBGImage) c.cardBGImage->sprite = table.cardBG[0];
    }
    if (closeButton) closeButton->interactable = false;
}

// Only the kinds are fixed; the gold cards still draw their picture and amount. The places of the
// hat and the item matter, because RotateBoxcard picks the tutorial step by card number.
void BoxcardManager::CardBoxTutorial() {
    DealHat(boxcardList[0], 0);
    DealItem(boxcardList[1], 1);
    DealGold(boxcardList[2]);
    DealGold(boxcardList[3]);
}

void BoxcardManager::DealGold(BoxcardList& c) {
    // The picture index also sets the multiplier below, so the order of goldSprite carries
    // meaning: the first pays least, and the third and any later one pay most.
    const int k = Random::Range(0, static_cast<int>(table.goldSprite.size()));
    if (c.cardItemImage && k < static_cast<int>(table.goldSprite.size()))
        c.cardItemImage->sprite = table.goldSprite[static_cast<size_t>(k)];
    // With a minimum of 100, b = 150, k = 1 and gate 0, the card holds 150 * 2.0 * 1.3 = 390 gold.
    const float b = Random::Range(table.minimumRewardGold, 2 * table.minimumRewardGold);
    const float m = k == 0 ? 1.3f : k == 1 ? 2.0f : 2.7f;
    const float gate = ReturnGateLevelIncreaseFactor(DataManager::instance->gateLevel) + 1;
    c.rewardGold = static_cast<double>(b) * static_cast<double>(m) * static_cast<double>(gate);
    if (c.goldText) c.goldText->text = FormatWhole(c.rewardGold);
    c.selectedNumber = Prize::Gold;
}

// `kind` indexes the item table unchecked, so callers must pass a valid one. The name is written
// now but stays hidden until Reveal shows it.
void BoxcardManager::DealItem(BoxcardList& c, int kind) {
    const rewards::ItemContent& item = table.items[static_cast<size_t>(kind)];
    if (c.cardItemImage) c.cardItemImage->sprite = item.sprite;
    c.consumableItemNumber = kind;
    SetName(c.nameText, item.name.For(SaveAndLoad::languageNum), shopManager ? shopManager->arialFont : FontFace::Chinese);
    c.selectedNumber = Prize::Item;
}

// Whether the player already owns the hat is not looked at here, since a card turned earlier can
// still change that.
void BoxcardManager::DealHat(BoxcardList& c, int hat) {
    if (c.cardItemImage) c.cardItemImage->sprite = HatSprite(hat);
    c.hatNumber = hat;
    c.selectedNumber = Prize::Hat;
}

// Gate 0 draws only normal hats below the first bound. From gate 1 on, half the draws are normal
// hats and half gold, and the gold bound lags one level: gate 1 uses normal bound 1 and gold bound
// 0, gate 8 and above use the last of both. LockManager::HatLocked mirrors these ranges, so change
// both together.
int BoxcardManager::SelectHatByGateLevel() {
    const int g = DataManager::instance->gateLevel;
    if (g <= 0) return Random::Range(0, table.hatValueBoundary[0]);
    if (Random::value() > 0.5f) return Random::Range(0, table.hatValueBoundary[static_cast<size_t>(std::min(g, 7))]);
    return Random::Range(kFirstGoldHat, table.goldHatValueBoundary[static_cast<size_t>(std::min(g - 1, 7))]);
}

// Every call draws anew, so the result must be kept: Reveal stores it in the card, and the same
// amount is shown and paid. With a minimum of 100, b = 150, a hat at or above the first bound and
// gate 1, it is 150 * 1.6 * 2.8 = 672.
double BoxcardManager::ChangeHatToGold(int hatNumber) {
    const float b = Random::Range(table.minimumRewardGold, 2 * table.minimumRewardGold);
    const float m = hatNumber < table.hatValueBoundary[0] ? 1.1f : 1.6f;
    // Single precision on purpose: the hat's gold keeps the rounding of the float product.
    const float gold = b * m * (ReturnGateLevelIncreaseFactor(DataManager::instance->gateLevel) + 1);
    return static_cast<double>(gold);
}

void BoxcardManager::ClickVeiledBoxcard(int number) {
    if (number < 0 || number >= static_cast<int>(boxcardList.size())) return;
    BoxcardList& c = boxcardList[static_cast<size_t>(number)];
    // A card turns once: its button is off from the first tap until the next deal.
    if (c.cardButton && !c.cardButton->interactable) return;
    if (auto* s = Sound()) s->FlipCardSound();
    // Counts taps, not finished turns. As each card's button goes off below, four taps mean four
    // different cards.
    selectedCardNumber_ += 1;
    StartTask(RotateBoxcard(number));
    if (c.cardButton) c.cardButton->interactable = false;
    if (closeButton && selectedCardNumber_ > 3) closeButton->interactable = true;
}

void BoxcardManager::SetRotation(BoxcardList& c, float degrees) {
    // The doubled fmod brings negative angles into range as well: -30 becomes 330, and 370 becomes
    // 10.
    c.rotation = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    // The card is flat in the canvas: turning it about its vertical axis narrows it.
    if (c.boxCard) c.boxCard->transform().localScale.x = std::cos(c.rotation * 3.14159265f / 180.0f);
}

Task BoxcardManager::RotateBoxcard(int number) {
    BoxcardList& c = boxcardList[static_cast<size_t>(number)];
    // A counter rather than a flag, because several cards can be turning at once.
    ++turning_;
    // Turning away, until the card is edge-on.
    while (c.rotation < 90) {
        // The clamp stops the card at exactly 90 however long the frame was, so the face is never
        // swapped past edge-on.
        SetRotation(c, std::min(90.0f, c.rotation + table.rotationSpeed * world().unscaledDeltaTime()));
        co_await NextFrame();
    }
    // Reveal must run before AchieveReward: paying first would mark a new hat as owned, and Reveal
    // would then show it as gold. No wait may come between them either, or another card with the
    // same hat could change the ownership both of them test.
    Reveal(c);
    AchieveReward(number);
    // A short rest edge-on, then the face turns towards the player.
    for (int i = 0; i < 3; ++i) co_await NextFrame();
    // Stops while less than two steps remain and lets the line after the loop set 0. Stepping
    // below 0 would wrap to nearly 360 in SetRotation and keep the loop running. At 6 degrees a
    // frame it ends once the angle is under 12.
    while (c.rotation >= 2 * table.rotationSpeed * world().unscaledDeltaTime()) {
        SetRotation(c, c.rotation - table.rotationSpeed * world().unscaledDeltaTime());
        co_await NextFrame();
    }
    SetRotation(c, 0);
    --turning_;
    if (!DataManager::instance->tutorial[0] && tutorialManager) {
        if (number == 0) tutorialManager->Tutorial_4_Boxcard0();
        if (number == 1) tutorialManager->Tutorial_5_Boxcard1();
    }
}

void BoxcardManager::Reveal(BoxcardList& c) {
    if (c.cardItemImage) c.cardItemImage->gameObject().SetActive(true);
    if (c.cardBGImage) c.cardBGImage->sprite = table.cardBG[static_cast<size_t>(KindOf(c.selectedNumber).face)];
    switch (c.selectedNumber) {
    case Prize::Hat:
        // Ownership is tested at the turn, not at the deal, so the second of two equal hats in a
        // box turns into gold.
        if (DataManager::instance->getNormalHat[static_cast<size_t>(c.hatNumber)]) {
            Show(c.goldTextGB, true);
            c.rewardGold = ChangeHatToGold(c.hatNumber);
            if (c.goldText) c.goldText->text = FormatWhole(c.rewardGold);
        } else {
            Show(c.nameTextGB, true);
            SetName(c.nameText, HatName(c.hatNumber), shopManager ? shopManager->arialFont : FontFace::Chinese);
        }
        break;
    case Prize::Item: Show(c.nameTextGB, true); break;
    case Prize::Gold: Show(c.goldTextGB, true); break;
    }
}

void BoxcardManager::AchieveReward(int number) {
    BoxcardList& c = boxcardList[static_cast<size_t>(number)];
    DataManager& d = *DataManager::instance;
    switch (c.selectedNumber) {
    case Prize::Gold: d.currentGold += c.rewardGold; break;
    case Prize::Item: d.consumableItem[static_cast<size_t>(c.consumableItemNumber)] += 1; break;
    case Prize::Hat:
        // Ownership still reads as it did in Reveal, so an owned hat pays the amount already shown
        // on the card.
        if (d.getNormalHat[static_cast<size_t>(c.hatNumber)])
            d.currentGold += c.rewardGold;
        else
            d.getNormalHat[static_cast<size_t>(c.hatNumber)] = true;
        break;
    }
    // The menu's gold shows what the cards have paid so far.
    if (gameManager) gameManager->SetGoldText();
}

void BoxcardManager::CloseBoxcardPanel() {
    if (selectedCardNumber_ <= 3) return;
    if (auto* s = Sound()) s->ClickSound();
    // Turning a hat card only sets its flag in the record; the shop's view of owned hats and the
    // abilities they give are brought up to date here, once per box.
    if (shopManager) {
        shopManager->SetHatPossess();
        shopManager->IncreaseUpgradeAbilityByHatSetBonus();
        shopManager->UpgradeAbilityApply();
        shopManager->SetUpgradeExplanationText();
    }
    if (gameManager) gameManager->SetGoldText();
    Show(boxcardPanel, false);
    // A closed panel is a finished box: the next tap on close must not close it again.
    selectedCardNumber_ = 0;
    // A series of 3 counts 3, 2, 1, 0: the prompt comes back at 2 and at 1, and at 0 the result
    // panel returns if the series came from there.
    repeatNum_ -= 1;
    if (repeatNum_ > 0)
        ShowBox(repeatNum_, openBoxByResult_);
    else if (openBoxByResult_ && gameManager)
        Show(gameManager->ResultPanel(), true);
    if (gameManager) gameManager->SetConsumableItemText();
    // Saves after each box, so prizes already taken do not wait for the rest of the series.
    if (SaveAndLoad::instance) SaveAndLoad::instance->SaveData();
}

std::string BoxcardManager::HatName(int hat) const {
    if (shopManager && hat >= 0 && hat < static_cast<int>(shopManager->normalHatPro.size())) {
        const auto& h = shopManager->normalHatPro[static_cast<size_t>(hat)];
        const std::string& name = h.name.For(SaveAndLoad::languageNum);
        if (!name.empty()) return name;
    }
    // A hat row without names still tells the player which hat it is.
    return "#" + std::to_string(hat + 1);
}

// Without a shop row or a sprite in it, the card gets a general picture: hat 37 the normal one,
// hat 38 the gold one.
std::string BoxcardManager::HatSprite(int hat) const {
    if (shopManager && hat >= 0 && hat < static_cast<int>(shopManager->normalHatPro.size())) {
        const std::string& s = shopManager->normalHatPro[static_cast<size_t>(hat)].sprite;
        if (!s.empty()) return s;
    }
    return hat >= kFirstGoldHat ? "prize_hat_gold" : "prize_hat";
}
