#pragma once
// Recording and playing back sessions from the command line: the checks that keep a replay
// to the content and build it was made with.
#include "platform/headless/replay.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Raised whenever a change alters what the same inputs do (rules, frame order, the pilot's
// choices when it records): a replay made before then is refused, not half played.
inline constexpr uint32_t kSimulationVersion = 1;

// A hash of every content file of the folder (names and bytes, in name order).
uint64_t ContentHash(const std::string& dataDir);

// Reads and checks a replay for this content and build. On a problem, nullopt and one line
// saying what is wrong.
std::optional<platform::Replay> LoadReplay(const std::string& file, uint64_t contentHash, std::string& error);

bool SaveReplay(const std::string& file, const platform::Replay& r, std::string& error);

} // namespace app
