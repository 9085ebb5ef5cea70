#pragma once
// Every sound of the game, rendered once at start from assets/sounds/*.json.
//
// - A name maps to one or more variants: "pistol" has several, picked at random by the
//   player of sounds; "booster" and "result" are indexed (booster[0] the puff, booster[1]
//   the start boost; result[0] the normal result, result[1] the one with an unlock).
// - Loading never throws: each problem is one line in `errors` (file, JSON path, value,
//   rule). A file with any problem contributes nothing, so a broken file is loud in the
//   error list and silent in the game, never half-loaded.
// - Find and Variants return nullptr / an empty span for unknown names; pointers stay
//   valid as long as the library lives and is not loaded into again.
#include <cstddef>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/synth.h"

namespace audio {

struct RenderedClip {
    std::string name;
    std::size_t variant = 0;
    std::vector<float> samples;  // mono, within [-kCeiling, kCeiling]
    int sampleRate = kDefaultSampleRate;
    bool loop = false;  // the music: plays round and round without a seam

    double Seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// A clip the game plays, and how many variants it needs at least.
struct ClipRequirement {
    const char* name;
    std::size_t minVariants;
    bool loop;
};

// The clips the sound operations of the game use, one per operation; the effect names are
// the clip fields of the sound player without their "Clip" suffix.
inline constexpr ClipRequirement kGameClips[] = {
    {"musicMenu", 1, true},        {"musicGame", 1, true},
    {"click", 1, false},         {"error", 1, false},          {"buy", 1, false},
    {"success", 1, false},       {"playerDeath", 1, false},    {"booster", 2, false},
    {"boxOpen", 1, false},       {"menuChange", 1, false},     {"start", 1, false},
    {"focusMove", 1, false},
    {"pistol", 1, false},        {"launcher", 1, false},       {"rocketStart", 1, false},
    {"barricadePass", 1, false}, {"enemyAttacked", 1, false},  {"reborn", 1, false},
    {"tongue", 1, false},        {"flipCard", 1, false},       {"itemUse", 1, false},
    {"motherMaggot", 1, false},  {"playerShoot", 1, false},    {"explosion", 1, false},
    {"eatMeat", 1, false},       {"result", 2, false},         {"rottenMaggot", 1, false},
    {"syringe", 1, false},       {"laser", 1, false},          {"charge", 1, false},
    {"pickGold", 1, false},      {"airSupport", 1, false},
    {"crunch", 1, false},        {"lowHealth", 1, false},      {"puffReady", 1, false},
    {"gateBanner", 1, false},    {"countTick", 1, false},      {"bestRecord", 1, false},
};

class ClipLibrary {
public:
    // Parses and renders every *.json in `dir`, in file-name order. A name defined in two
    // files is an error naming both.
    static ClipLibrary LoadDir(const std::filesystem::path& dir, std::vector<std::string>& errors,
                               int sampleRate = kDefaultSampleRate);

    explicit ClipLibrary(int sampleRate = kDefaultSampleRate) : sampleRate_(sampleRate) {}

    // Parses and renders one file's text; `fileName` only names it in errors.
    // Returns false (and adds nothing) when the text has any problem.
    bool AddFile(std::string_view text, std::string_view fileName, std::vector<std::string>& errors);

    const RenderedClip* Find(std::string_view name, std::size_t variant = 0) const;
    // The same by one text key: "pistol" is variant 0, "pistol_2" variant 2 (clip names
    // never contain "_"). The WAV files are named by the same keys.
    const RenderedClip* FindKey(std::string_view key) const;
    static std::string Key(const RenderedClip& clip, bool hasVariants);
    std::span<const RenderedClip> Variants(std::string_view name) const;
    const std::map<std::string, std::vector<RenderedClip>, std::less<>>& All() const { return clips_; }
    int SampleRate() const { return sampleRate_; }

    // One error line per requirement that the loaded clips do not meet.
    void CheckRequired(std::span<const ClipRequirement> required, std::vector<std::string>& errors) const;

private:
    int sampleRate_;
    std::map<std::string, std::vector<RenderedClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> origin_;  // clip name -> file
};

}  // namespace audio
