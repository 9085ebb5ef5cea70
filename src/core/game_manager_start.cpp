// The start extras: consumable items used at the start button, the icon animation of the
// head start, and the worn hat's cards.
#include "core/game_manager.h"

#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "mutations/card_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"

using namespace engine;

// Uses up one of each item in stock per run: 3 of an item leave 2, and an item at 0 is passed
// over.
void GameManager::ApplyConsumableItem() {
    DataManager& d = *DataManager::instance;
    for (int k = 0; k < 5; ++k) {
        if (d.consumableItem[k] < 1) continue;
        d.consumableItem[k] -= 1;
        consumableItemActivate[static_cast<size_t>(k)] = true;
        if (consumableItemImage[static_cast<size_t>(k)]) consumableItemImage[static_cast<size_t>(k)]->SetActive(true);
        switch (k) {
        // Only added up here; CheckStartBoostOn turns the sum into a boost once the run begins.
        // Item 1 has no case because its effect is worked out after the loop.
        case 0: sumOfStartBoostDistance_ += consumableStartFurtherDistance; break;
        case 2: activateVoodoo = true; break;
        case 3: maxPuffNumber += consumableMaxPuffIncrease; break;
        case 4: reviveNumber += 1; break;
        default: break;
        }
    }
    // Every run sets its gold factor here, with or without the gold item.
    sumOfGetGoldAmount = increaseGetGoldAmount + (consumableItemActivate[1] ? consumableIncreaseGetGoldAmount : 0.0f);
}

// Stop and restore sit behind the same condition so that they pair up; the wait between them is in
// real time, since scaled time stands still. Without the item the icon is just hidden after a
// second.
Task GameManager::TriggerAnimationConsumableItemInStart() {
    if (consumableItemActivate[0]) {
        SaveAndLoad::instance->TimeScaleStopController();
        if (auto* s = Sound()) s->ItemUseSound();
        if (consumableItemImage[0])
            if (auto* a = consumableItemImage[0]->GetComponent<Animator>()) a->SetTrigger("use");
    }
    co_await WaitRealtime(1.0f);
    if (consumableItemImage[0]) consumableItemImage[0]->SetActive(false);
    if (consumableItemActivate[0]) SaveAndLoad::instance->TimeScaleRestoreController();
}

void GameManager::SetConsumableItemText() {
    const DataManager& d = *DataManager::instance;
    for (size_t i = 0; i < consumableItemText.size(); ++i)
        if (consumableItemText[i]) consumableItemText[i]->text = FormatWhole(d.consumableItem[i]);
}

void GameManager::ApplyHatCardAbility() {
    int hat = DataManager::instance->wearHatNumber;
    if (hat < 0 || !cardManager_) return;
    // These two hats draw three cards independently, so one card can come up more than once; other
    // hats apply the fixed list from normalHatPro.
    if (hat == 37 || hat == 74) {
        for (int i = 0; i < 3; ++i) cardManager_->ApplyCardAbility(Random::Range(0, 17));
        return;
    }
    if (!shopManager || hat >= static_cast<int>(shopManager->normalHatPro.size())) return;
    for (int card : shopManager->normalHatPro[static_cast<size_t>(hat)].cardAbilityNum) cardManager_->ApplyCardAbility(card);
}
