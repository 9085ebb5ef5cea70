#pragma once
// The player's comfort settings: how loud, how much the screen moves and flashes, and whether
// rising is held or toggled. None of them changes a rule of the game; each default leaves the
// game as it always was.
//
// - Kept in the preference store beside the record, under keys of their own that begin with
//   "settings." (the record's keys begin with a digit or are "SaveString" and "sysString").
// - A stored value of the wrong kind, or a volume that is not a number in [0, 1], reads as
//   the default and says so in the log once; the store is left as it is until the next Save.
// - One instance for the process (Settings()), loaded with the record at start-up.
#include "engine/prefs.h"

struct GameSettings {
    // 0..1, multiplied into each source's own level; the on/off switches still win.
    float musicVolume = 1;
    float effectsVolume = 1;
    bool screenShake = true;
    bool reducedFlash = false;
    // Toggle: a tap starts rising, the next tap stops.
    bool riseToggle = false;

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

GameSettings& Settings();
