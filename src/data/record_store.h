#pragma once
// The player record in the preference store: one key per field and per array entry, plus the
// whole record once more as the save string under "SaveString".
//
// Keys: "0" currentGold (double), "1" wearHatNumber (int), "2" farthestDistance (float),
// "3" gateLevel (int), "4" bgmOff, "5" sfxOff (bool), "6" supplyAdsLeftTime (float),
// "7" facebookReward (bool), "8" sumOfPlayTime (float), "9" playNumber (int),
// "11" reviewPanelOpen (bool); array entry i under i followed by the array's name:
// "0upgradeLevel".."14upgradeLevel" (int), "0getNormalHat".."74getNormalHat" (bool),
// "0consumableItem".."4consumableItem" (int), "0inhouseInstalled".."3inhouseInstalled"
// (bool), "0tutorial", "1tutorial" (bool).
//
// Loading (LoadRecord), exactly as the game starts:
// - No key "0" stored: the record comes from "SaveString" (nothing there: it keeps what it
//   has, the defaults on a fresh device).
// - Otherwise every key is read in the order above. An absent key reads as 0 / false. A key
//   stored with another kind than its field's is a failed read: the log gets the reason and
//   the save string is read over what was read so far.
// Saving (WriteRecord) sets every key and "SaveString"; the caller makes it one batch.
#include "data/player_record.h"
#include "engine/prefs.h"

#include <string>

inline constexpr const char* kSaveStringKey = "SaveString";
inline constexpr const char* kTimeStampKey = "sysString";

// Every Set of a save, in order: the per-key entries, then "SaveString".
void WriteRecord(engine::PreferenceStore& store, const PlayerRecord& record);
// WriteRecord inside one batch; true when the batch was durably stored.
bool SaveRecord(engine::PreferenceStore& store, const PlayerRecord& record);

void LoadRecord(engine::PreferenceStore& store, PlayerRecord& record);
// Only the per-key entries; false with the reason in `error` at the first failed read.
bool LoadRecordKeys(engine::PreferenceStore& store, PlayerRecord& record, std::string& error);
// Only "SaveString", with the log lines of a failed read.
void LoadRecordFromSaveString(engine::PreferenceStore& store, PlayerRecord& record);
// The save string read with its log lines: "load error" for an empty text, the reason and
// "load error111" for one that stops early.
void LoadRecordFromText(std::string_view text, PlayerRecord& record);
