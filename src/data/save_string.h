#pragma once
// The save string: the whole player record as one line of text, the local copy kept under
// "SaveString" and the payload of the cloud saved game.
//
// Format: 113 fields in a fixed order, each followed by "%":
//   0 currentGold, 1 wearHatNumber, 2 farthestDistance, 3 gateLevel, 4 bgmOff, 5 sfxOff,
//   6 supplyAdsLeftTime, 7 facebookReward, 8 sumOfPlayTime, 9 playNumber, 10 reserved
//   (written "True", ignored when read), 11 reviewPanelOpen, 12-26 upgradeLevel,
//   27-101 getNormalHat, 102-106 consumableItem, 107-110 inhouseInstalled, 111-112 tutorial.
// - Numbers: integers in plain decimal; floating values in the shortest text that reads back
//   as the same value ("NaN", "Infinity", "-Infinity" for the non-finite ones).
// - Booleans: "True" / "False" (read without regard to case).
//
// Reading (ReadSaveString):
// - An empty text changes nothing and fails with "load error".
// - Fields are assigned in order, position 10 skipped. At the first missing or unreadable
//   piece reading stops: the fields before it keep their new values, the rest their old
//   ones, and the error names the position. Pieces after position 112 are ignored.
// - A number is read only in the forms the writer writes: an optional "-", digits, an
//   optional fraction and exponent (no spaces, no "+" in front, no hex); an integer must fit
//   in 32 bits and a floating value in its type (a text that overflows does not parse).
#include "data/player_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kSaveStringFields = 113;
// The largest cloud payload the game accepts; a save string is about 600 bytes.
inline constexpr std::size_t kMaxCloudPayloadBytes = 64 * 1024;

std::string WriteSaveString(const PlayerRecord& record);

struct SaveStringRead {
    bool complete = false;     // every field was read
    int fieldsRead = 0;        // positions assigned before the stop (position 10 not counted)
    std::string error;         // why reading stopped; empty when complete
};
SaveStringRead ReadSaveString(std::string_view text, PlayerRecord& record);

// The cloud payload: the save string as ASCII bytes.
std::vector<uint8_t> EncodeCloudPayload(std::string_view saveString);
// The text of a payload; nullopt (with the reason in `error`) when it is larger than
// kMaxCloudPayloadBytes or holds a byte outside ASCII.
std::optional<std::string> DecodeCloudPayload(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
