/*
 * Hands out single reward boxes, either on a timer or for a first visit to a promoted page. The
 * timer is supplyAdsLeftTime in the DataManager record: Countdown lowers it,
 * InitReduceTimerForSupply takes off time away, and SeeSupplyAds refills it. ChangeSupplyAdsText
 * derives both the status text and the button state from it, so it has to run after a change that
 * should show at once.
 */
#include "rewards/iap_manager.h"

#include "run/run_context.h"
#include "data/data_manager.h"
#include "rewards/boxcard_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <string>

using namespace engine;

namespace {
std::string D2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
} // namespace

void IAPManager::Start() {
    ChangeSupplyAdsText();
    StartTask(Countdown());
    ChangeButtonState();
}

Task IAPManager::Countdown() {
    for (;;) {
        co_await WaitRealtime(1);
        // Fetched anew after each wait, so no reference into the record is held while the task
        // sleeps.
        float& left = DataManager::instance->supplyAdsLeftTime;
        left -= 1;
        if (left < 0) left = 0;
        if (!RunContext::gameStart) ChangeSupplyAdsText();
    }
}

void IAPManager::InitReduceTimerForSupply() {
    float& left = DataManager::instance->supplyAdsLeftTime;
    if (SaveAndLoad::instance) left -= SaveAndLoad::instance->CalculateDifferenceTime();
    // Time away can exceed what was left; the box is then simply due, and the surplus earns
    // nothing. The text is not refreshed here.
    if (left < 0) left = 0;
}

void IAPManager::ChangeSupplyAdsText() {
    const float left = DataManager::instance->supplyAdsLeftTime;
    if (left > 0) {
        // Fractions are cut off: 0.4 seconds left reads 0:00 with the button still off. 3599 reads
        // 59:59 and 3725 reads 1:02:05.
        const int s = static_cast<int>(left);
        hours = s / 3600;
        minutes = (s % 3600) / 60;
        seconds = s % 60;
        if (statusText)
            statusText->text = s < 3600 ? std::to_string(minutes) + ":" + D2(seconds)
                                        : std::to_string(hours) + ":" + D2(minutes) + ":" + D2(seconds);
        if (supplyAdsButton) supplyAdsButton->interactable = false;
    } else {
        SetLocalized(statusText, "Get!", "획득!", "obține!", "得到!", shopManager ? shopManager->arialFont : FontFace::Chinese);
        if (supplyAdsButton) supplyAdsButton->interactable = true;
    }
}

void IAPManager::SeeSupplyAds() {
    // The button is the only way here; a call while the box is not due changes nothing.
    if (DataManager::instance->supplyAdsLeftTime > 0) return;
    if (auto* s = Sound()) s->ClickSound();
    // The wait is added before the box opens and the refresh turns the button off at once, so a
    // second tap finds the box not due.
    DataManager::instance->supplyAdsLeftTime += table.supplyAdsWaitTime;
    ChangeSupplyAdsText();
    if (boxcardManager) boxcardManager->ShowBox(1, false);
}

// Returns a reference so that the caller can set the flag in the record. Numbers 0 to 3 have their
// own entries, and 4 uses a separate flag.
bool& IAPManager::RewardFlag(int num) {
    DataManager& d = *DataManager::instance;
    return num < 4 ? d.inhouseInstalled[static_cast<size_t>(num)] : d.facebookReward;
}

void IAPManager::ClickInhouseButton(int num) {
    if (num < 0 || num >= static_cast<int>(table.promotions.size())) return;
    const auto& url = table.promotions[static_cast<size_t>(num)].url;
    if (!url) return;  // its button is hidden: nothing to open, nothing to give
    if (world().host) world().host->OpenURL(*url);
    bool& rewarded = RewardFlag(num);
    // The page opens on every call, but the box is given only while the flag is unset.
    if (!rewarded) {
        if (auto* s = Sound()) s->SuccessSound();
        rewarded = true;
        if (boxcardManager) boxcardManager->ShowBox(1, false);
    }
    ChangeButtonState();
}

void IAPManager::ChangeButtonState() {
    for (int i = 0; i < static_cast<int>(inhouseInstallButtonGB.size()); ++i) {
        GameObject* b = inhouseInstallButtonGB[static_cast<size_t>(i)];
        if (!b) continue;
        const bool hasPage = table.promotions[static_cast<size_t>(i)].url.has_value();
        b->SetActive(hasPage && !RewardFlag(i));
    }
}
