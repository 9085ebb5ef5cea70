#pragma once
// The files of the local game services: the saved-game format, name rules and the atomic
// whole-file write. Kept apart from the services so the fuzzer can reach the decoder alone.
#include "engine/game_services.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What one .qsave file holds.
struct SavedGameFile {
    uint64_t revision = 0;
    int64_t playedTimeMillis = 0;
    int64_t lastModifiedTicks = 0;
    std::string description;
    std::vector<uint8_t> payload;
};

inline constexpr std::size_t kMaxDescriptionBytes = 1024;
// Header lines, the description and the payload together stay below this.
inline constexpr std::size_t kMaxSavedGameFileBytes = engine::kMaxSavedGameBytes + kMaxDescriptionBytes + 512;

// Text header, then the two byte blocks with their lengths:
//   quorvelle saved game 1\nrevision R\nplayed-ms P\nmodified T\n
//   description N\n<N bytes>\npayload M\n<M bytes>\n
std::string EncodeSavedGameFile(const SavedGameFile& file);
// nullopt with the reason for anything else (cut, extra bytes, numbers out of range, blocks
// over their caps).
std::optional<SavedGameFile> DecodeSavedGameFile(std::string_view bytes, std::string* error = nullptr);

bool ValidServiceName(std::string_view name);

// Writes a whole file atomically (temporary file, fsync, rename, folder fsync).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file of at most `cap` bytes. nullopt when it does not exist; otherwise the
// bytes, or an empty text with `error` set when it cannot be read or is larger than the cap
// (`tooLarge` tells that case apart).
std::optional<std::string> ReadFileCapped(const std::filesystem::path& path, std::size_t cap, std::string& error,
                                          bool* tooLarge = nullptr);

// fsync of a folder, so a rename in it is durable; false when it could not be done.
bool SyncFolder(const std::filesystem::path& dir);

} // namespace platform
