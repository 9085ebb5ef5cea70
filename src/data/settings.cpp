#include "data/settings.h"

#include "engine/log.h"

#include <cmath>
#include <string>

using engine::PrefKind;
using engine::PreferenceStore;

namespace {

bool Readable(PreferenceStore& s, const char* key, PrefKind want) {
    std::optional<PrefKind> kind = s.KindOf(key);
    if (!kind) return false;
    if (*kind == want) return true;
    engine::Debug::LogAlways(std::string("settings: \"") + key + "\" holds a " + engine::PrefKindName(*kind) +
                             ", not a " + engine::PrefKindName(want) + "; the default is used");
    return false;
}

void ReadVolume(PreferenceStore& s, const char* key, float& out) {
    if (!Readable(s, key, PrefKind::Float)) return;
    float v = s.GetFloat(key);
    if (!std::isfinite(v) || v < 0 || v > 1) {
        engine::Debug::LogAlways(std::string("settings: \"") + key + "\" is out of range; the default is used");
        return;
    }
    out = v;
}

void ReadBool(PreferenceStore& s, const char* key, bool& out) {
    if (Readable(s, key, PrefKind::Bool)) out = s.GetBool(key);
}

} // namespace

float GameSettings::StepVolume(float v, int steps) {
    // Whole steps, so ten presses of "+" from silence land on full volume exactly.
    long step = std::lround(v * kVolumeSteps) + steps;
    if (step < 0) step = 0;
    if (step > kVolumeSteps) step = kVolumeSteps;
    return static_cast<float>(step) / kVolumeSteps;
}

void GameSettings::Load(PreferenceStore& s) {
    *this = GameSettings{};
    ReadVolume(s, kSettingsMusicVolumeKey, musicVolume);
    ReadVolume(s, kSettingsEffectsVolumeKey, effectsVolume);
    ReadBool(s, kSettingsScreenShakeKey, screenShake);
    ReadBool(s, kSettingsReducedFlashKey, reducedFlash);
    ReadBool(s, kSettingsRiseToggleKey, riseToggle);
}

bool GameSettings::Save(PreferenceStore& s) const {
    engine::PrefBatch batch(s);
    s.SetFloat(kSettingsMusicVolumeKey, musicVolume);
    s.SetFloat(kSettingsEffectsVolumeKey, effectsVolume);
    s.SetBool(kSettingsScreenShakeKey, screenShake);
    s.SetBool(kSettingsReducedFlashKey, reducedFlash);
    s.SetBool(kSettingsRiseToggleKey, riseToggle);
    return batch.Commit();
}

GameSettings& Settings() {
    static GameSettings settings;
    return settings;
}
