#pragma once
// The player record as JSON, for `quorvelle --dump-record`: one object, every field under its
// field name in record order, arrays whole. Floating values in their shortest round-trip
// text; a NaN or an infinity (which JSON cannot hold) as null.
#include "data/player_record.h"
#include "engine/prefs.h"

#include <string>

std::string RecordToJson(const PlayerRecord& record);

// The record the game would start with from this store (per-key entries, else the save
// string, else the defaults), as JSON followed by a newline.
std::string DumpStoredRecord(engine::PreferenceStore& store);
