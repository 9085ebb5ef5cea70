#pragma once
// The supply depot and the promotion buttons. The depot gives one free reward box every
// interval: the countdown lives in the record (supplyAdsLeftTime) and goes down once per
// second of real time while the depot object exists, also during a run and a pause (only
// the text waits for the menu). Time spent away is taken off when the game comes back.
// Each of the five promotion buttons opens another game's store page and, the first time,
// gives one box; a rewarded button is hidden for good, and so is one without an address.
//
// - Clock: the countdown task waits in real time (WaitRealtime).
// - Countdowns never go below 0; a clock stamp in the future counts as no time away.
// - Store pages are opened through the platform (Host::OpenURL), https addresses only.
#include "data/save_and_load.h"
#include "engine/engine.h"
#include "rewards/reward_content.h"

#include <array>

class ShopManager;
class BoxcardManager;

class IAPManager : public engine::Component, public SupplyCountdown {
public:
    ShopManager* shopManager = nullptr;
    BoxcardManager* boxcardManager = nullptr;
    engine::Button* supplyAdsButton = nullptr;
    engine::Text* statusText = nullptr;  // the depot row's status text
    std::array<engine::GameObject*, 5> inhouseInstallButtonGB{};
    int hours = 0, minutes = 0, seconds = 0;
    // The interval, the depot's texts and the five promoted games.
    rewards::SupplyTable table;

    void Start() override;

    void InitReduceTimerForSupply() override;
    void ChangeSupplyAdsText();
    void SeeSupplyAds();
    void ClickInhouseButton(int num);

private:
    engine::Task Countdown();
    void ChangeButtonState();
    bool& RewardFlag(int num);
};
