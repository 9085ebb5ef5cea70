#pragma once
// Everything the player keeps between runs, as plain public fields in their fixed order.
//
// - The array lengths are fixed (15, 75, 5, 4, 2): the save string reads the arrays at fixed
//   positions that follow from exactly these lengths, so they never change size.
// - Defaults: no hat worn (-1); every other number 0, every flag false.
// - DataManager is the live component that carries this record; the save code works on the
//   plain record so that tools (the record dump, the fuzzers) need no world.
#include <array>
#include <cstdint>

struct PlayerRecord {
    static constexpr int kUpgrades = 15;
    static constexpr int kHats = 75;
    static constexpr int kConsumables = 5;
    static constexpr int kPromotions = 4;
    static constexpr int kTutorialStages = 2;

    double currentGold = 0;
    int32_t wearHatNumber = -1;
    float farthestDistance = 0;
    int32_t gateLevel = 0;
    bool bgmOff = false;
    bool sfxOff = false;
    bool reviewPanelOpen = false;
    float supplyAdsLeftTime = 0;
    bool facebookReward = false;
    float sumOfPlayTime = 0;
    int32_t playNumber = 0;
    std::array<int32_t, kUpgrades> upgradeLevel{};
    std::array<bool, kHats> getNormalHat{};
    std::array<int32_t, kConsumables> consumableItem{};
    std::array<bool, kPromotions> inhouseInstalled{};
    std::array<bool, kTutorialStages> tutorial{};

    // Field by field, as the save string keeps them: floating values compare by bits (0 is not
    // -0), except that any NaN equals any NaN (the text "NaN" keeps no sign or payload).
    bool SameAs(const PlayerRecord& o) const;
};
