#pragma once
// The player's comfort settings: how loud, how much the screen moves and flashes, whether
// rising is held or toggled, the language, the HUD's text size, the game's speed, fullscreen
// and the keys and buttons of rise, puff and pause. None of them changes a rule of the game;
// each default leaves the game as it always was. A slower game is the one choice a run
// carries with it: such a run is marked in the report and never reaches the leaderboard.
//
// - Kept in the preference store beside the record, under keys of their own that begin with
//   "settings." (the record's keys begin with a digit or are "SaveString" and "sysString").
// - A stored value of the wrong kind, or one the game cannot use (a volume that is not a
//   number in [0, 1], a speed not offered, a language code it has no texts for, a key that
//   is reserved or already another action's) reads as the default and says so in the log
//   once; the store is left as it is until the next Save.
// - One instance for the process (Settings()), loaded with the record at start-up.
#include "engine/input_bindings.h"
#include "engine/prefs.h"

#include <array>
#include <string>

struct GameSettings {
    // 0..1, multiplied into each source's own level; the on/off switches still win.
    float musicVolume = 1;
    float effectsVolume = 1;
    bool screenShake = true;
    bool reducedFlash = false;
    // Toggle: a tap starts rising, the next tap stops.
    bool riseToggle = false;
    // "" follows the system (or --lang); else "en", "ko", "ro" or "zh".
    std::string language;
    // The HUD's figures (health, gold, distance, puffs) drawn larger.
    bool largeHudText = false;
    // A share of the game's own speed: 1, 0.75 or 0.5.
    float gameSpeed = 1;
    bool fullscreen = false;
    // The key and the controller button the player chose for rise, puff and pause (in
    // engine::BoundAction order); empty keeps the game's own (Space, Up, W; X, Shift;
    // Escape; pad A, X, B). Escape, pad Back and the other reserved keys keep their jobs.
    std::array<std::string, engine::kBoundActions> key, button;

    static constexpr std::array<float, 3> kGameSpeeds{1, 0.75f, 0.5f};
    // The next speed in the list, round to the first.
    static float NextGameSpeed(float speed);
    // The defaults with the player's choices in place.
    engine::InputBindings Bindings() const;

    // The slider's steps.
    static constexpr int kVolumeSteps = 10;
    static float StepVolume(float v, int steps);

    void Load(engine::PreferenceStore& s);
    // Returns true when the values are durably stored.
    bool Save(engine::PreferenceStore& s) const;
};

inline constexpr const char* kSettingsMusicVolumeKey = "settings.musicVolume";
inline constexpr const char* kSettingsEffectsVolumeKey = "settings.effectsVolume";
inline constexpr const char* kSettingsScreenShakeKey = "settings.screenShake";
inline constexpr const char* kSettingsReducedFlashKey = "settings.reducedFlash";
inline constexpr const char* kSettingsRiseToggleKey = "settings.riseToggle";
inline constexpr const char* kSettingsLanguageKey = "settings.language";
inline constexpr const char* kSettingsLargeHudTextKey = "settings.largeHudText";
inline constexpr const char* kSettingsGameSpeedKey = "settings.gameSpeed";
inline constexpr const char* kSettingsFullscreenKey = "settings.fullscreen";
// settings.key.rise, settings.button.pause ...
std::string SettingsBindingKey(bool button, engine::BoundAction action);

// The best distance of the runs played at the game's own speed, which the leaderboard gets.
// Kept under kRankedBestKey only while a slower run holds the record's best; otherwise it is
// the record's farthest distance itself.
inline constexpr const char* kRankedBestKey = "rank.fullSpeedBest";
float RankedBest(engine::PreferenceStore* s, float farthest);
// Credits a run of `distance` played at `gameSpeed` (its slowest) against the record's best
// before it (`farthest`); call before the record's best takes the run in.
void CreditRankedRun(engine::PreferenceStore* s, float farthest, float distance, float gameSpeed);

GameSettings& Settings();
