#pragma once
// Rendered sound kept on disk between runs, so a start does not synthesise every clip again.
//
// - One file per key in the cache folder, `sounds-<key as 16 hex digits>.bin`. The key is a
//   fingerprint of everything the bytes depend on: the sound files' names and texts, the
//   device format they were converted to, and the build of the program (a new build may
//   synthesise differently). A different key is a different file; writing one removes the
//   other sounds-*.bin files (and temporary files older than ten minutes, left by a run that
//   ended mid-write) so the folder does not grow.
// - A file is trusted only when its header, key, length and checksum all hold; anything else
//   (truncated, flipped bytes, an older layout, another key) reads as a miss with a reason,
//   and the caller renders afresh and writes over it.
// - Writes go to a temporary file renamed into place: a run killed mid-write leaves the old
//   file or none, never half of one.
// - The folder comes from the environment: $XDG_CACHE_HOME/quorvelle, else
//   $HOME/.cache/quorvelle; relative values are ignored (the XDG rule). Empty when neither
//   gives one: no cache, nothing written anywhere.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// 64-bit FNV-1a over what is fed to it, in order.
class Fingerprint {
public:
    void Add(std::string_view bytes);
    void Add(std::uint64_t value);
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Feeds every *.json of `dir` (name and text, in name order). False when the folder cannot
// be listed or a file cannot be read: such a folder is never cached.
bool FingerprintSoundDir(const std::filesystem::path& dir, Fingerprint& fp);

// A fingerprint of this program's build: the executable's GNU build id when it has one,
// else the time this file was compiled.
std::string ProgramBuildId();

std::filesystem::path SoundCacheDir(const std::function<const char*(const char*)>& getenv);

struct CachedClip {
    std::string key;        // the player's name for it: "click", "pistol_2"
    bool loop = false;
    double seconds = 0;
    std::vector<std::uint8_t> bytes;  // in the device's format
};

struct SoundCacheEntry {
    std::uint64_t key = 0;
    std::vector<std::string> errors;  // what loading the sound files reported, kept to repeat
    std::vector<CachedClip> clips;
};

std::filesystem::path SoundCacheFile(const std::filesystem::path& dir, std::uint64_t key);
// Reads the file of `key` in `dir` into `out`; false (and `why`) on a miss or a damaged file.
bool ReadSoundCache(const std::filesystem::path& dir, std::uint64_t key, SoundCacheEntry& out, std::string& why);
// Writes `entry` under its key; false (and `why`) when the folder or file cannot be written.
bool WriteSoundCache(const std::filesystem::path& dir, const SoundCacheEntry& entry, std::string& why);

}  // namespace audio
