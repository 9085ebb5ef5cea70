/*
 * Decides whether two player records are the same, by comparing field after field and stopping at
 * the first difference.
 */
#include "data/player_record.h"

#include <cmath>
#include <cstring>

namespace {
template <class T>
bool SameBits(T a, T b) {
    // NaN has many bit patterns, so the byte comparison below could call two NaNs different.
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

bool PlayerRecord::SameAs(const PlayerRecord& o) const {
    // A field added to PlayerRecord must be added here too, or records differing just in it
    // compare equal.
    return SameBits(currentGold, o.currentGold) && wearHatNumber == o.wearHatNumber &&
           SameBits(farthestDistance, o.farthestDistance) && gateLevel == o.gateLevel && bgmOff == o.bgmOff &&
           sfxOff == o.sfxOff && reviewPanelOpen == o.reviewPanelOpen &&
           SameBits(supplyAdsLeftTime, o.supplyAdsLeftTime) && facebookReward == o.facebookReward &&
           SameBits(sumOfPlayTime, o.sumOfPlayTime) && playNumber == o.playNumber && upgradeLevel == o.upgradeLevel &&
           getNormalHat == o.getNormalHat && consumableItem == o.consumableItem &&
           inhouseInstalled == o.inhouseInstalled && tutorial == o.tutorial;
}
