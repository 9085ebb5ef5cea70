#pragma once
// The shop alone: the player record, a run controller that never wakes (only its numbers
// are written) and a ShopManager with text widgets for every line, on a headless world.
// Rows get the numbers each test gives, not the shipped ones.
#include "core/game_manager.h"
#include "data/data_manager.h"
#include "mutations/card_manager.h"
#include "shop/shop_manager.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"

namespace testing_support {

struct ShopRig {
    ShopRig() {
        ResetGameStatics();
        hw.world.CreateObject("DataManager")->AddComponent<DataManager>();
        gm = hw.world.CreateObject("GameManager", nullptr, false)->AddComponent<GameManager>();
        gm->basicMaxHealth = 300;
        gm->basicDefensePoint = 10;
        // Inactive, so its start-up runs only when a test calls it.
        shopObject = hw.world.CreateObject("ShopManager", nullptr, false);
        shop = shopObject->AddComponent<ShopManager>();
        shop->gameManager = gm;
        for (auto& l : shop->upgradeList) {
            l.titleText = Text();
            l.explanationText = Text();
            l.currentPriceText = Text();
        }
        for (auto& row : shop->normalHatList) {
            for (size_t j = 0; j < 3; ++j) {
                auto* img = hw.world.CreateObject("HatImage")->AddComponent<engine::Image>();
                row.hatImage[j] = img;
                row.titleText[j] = Text();
                row.explanationText[j] = Text();
                row.equippedText[j] = Text();
                row.equippedButton[j] = hw.world.CreateObject("Wear")->AddComponent<engine::Button>();
                row.equippedButton[j]->gameObject().AddComponent<engine::Image>();
            }
            row.setBonusLeftText = Text();
            row.setBonusRightText = Text();
        }
        // Sets 0..24 hold hats 3i, 3i+1, 3i+2 and boost row 0 by 10% unless a test says else.
        for (int i = 0; i < shop::kHatSets; ++i) {
            auto& s = shop->normalHatSetInfo[static_cast<size_t>(i)];
            s.hatNum = {3 * i, 3 * i + 1, 3 * i + 2};
            s.hatSetBonusNum = 0;
            s.hatSetBonusAmount = 0.1f;
        }
        for (int n = 0; n < shop::kUpgradeRows; ++n) {
            auto& p = shop->upgradePro[static_cast<size_t>(n)];
            p.name = {"Row" + std::to_string(n), "행" + std::to_string(n), "Rând" + std::to_string(n),
                      "行" + std::to_string(n)};
            p.basicPrice = 100;
            p.increasePrice = 50;
            p.increasePriceRatio = 1;
            p.maxLevel = 3;
        }
        for (int h = 0; h < shop::kHats; ++h) shop->normalHatPro[static_cast<size_t>(h)].sprite = "hat_" + std::to_string(h);
        shop->wearButtonStateSprite = {"wear_look", "equipped_look"};
        shop->playerHatUIImage = hw.world.CreateObject("WornHatUI")->AddComponent<engine::Image>();
        shop->playerHatSpriteRenderer = hw.world.CreateObject("WornHat")->AddComponent<engine::SpriteRenderer>();
    }
    ~ShopRig() { ResetGameStatics(); }

    // A card table whose card c is named "Card<c>" in English and "카드<c>" in Korean.
    void NameCards() {
        cards = hw.world.CreateObject("CardManager", nullptr, false)->AddComponent<CardManager>();
        for (int c = 0; c < shop::kCards; ++c) {
            CardProperty p;
            p.name = {"Card" + std::to_string(c), "카드" + std::to_string(c), "Carte" + std::to_string(c),
                      "卡" + std::to_string(c)};
            cards->cardProperty.push_back(p);
        }
        shop->cardManager = cards;
    }

    engine::Text* Text() { return hw.world.CreateObject("Text")->AddComponent<engine::Text>(); }
    DataManager& record() { return *DataManager::instance; }
    // The shop's start-up, as its scene start runs it.
    void StartShop() { shopObject->SetActive(true); hw.frames(1); }
    // What every scene load does before a run.
    void Rebuild() {
        shop->SetHatPossess();
        shop->IncreaseUpgradeAbilityByHatSetBonus();
        shop->UpgradeAbilityApply();
        shop->SetUpgradeExplanationText();
    }
    std::string Line(int n) const { return shop->upgradeList[static_cast<size_t>(n)].explanationText->text; }

    HeadlessWorld hw;
    GameManager* gm = nullptr;
    engine::GameObject* shopObject = nullptr;
    ShopManager* shop = nullptr;
    CardManager* cards = nullptr;
};

} // namespace testing_support
