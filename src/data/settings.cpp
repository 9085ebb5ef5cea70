/*
 * Moves the player's settings between memory and the preference store, and keeps the best distance
 * run at full speed. Loading starts from the defaults, and each reader overwrites its field only
 * when the stored row has the right kind and a usable value, so a refused or absent row leaves the
 * default in place. Saving writes the rows inside one batch. Chosen keys and buttons are stored
 * apart from the game's own bindings and laid over them on request. The ranked best has a row only
 * while it is below the record's best.
 */
#include "data/settings.h"

#include "engine/log.h"

#include "data/language.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::PrefKind;
using engine::PreferenceStore;

namespace {

// An absent key returns false without a word, since a setting that was never saved is normal; only
// a row of another kind is logged. Callers leave their output untouched on false.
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
    // NaN compares false with both bounds, so without the finiteness test it would pass as a
    // volume.
    if (!std::isfinite(v) || v < 0 || v > 1) {
        engine::Debug::LogAlways(std::string("settings: \"") + key + "\" is out of range; the default is used");
        return;
    }
    out = v;
}

void ReadBool(PreferenceStore& s, const char* key, bool& out) {
    if (Readable(s, key, PrefKind::Bool)) out = s.GetBool(key);
}

void Refuse(const std::string& key, const std::string& why) {
    engine::Debug::LogAlways("settings: \"" + key + "\" " + why + "; the default is used");
}

void ReadSpeed(PreferenceStore& s, float& out) {
    if (!Readable(s, kSettingsGameSpeedKey, PrefKind::Float)) return;
    float v = s.GetFloat(kSettingsGameSpeedKey);
    // Exact comparison is enough because 1, 0.75 and 0.5 have exact float values; a stored 0.7 is
    // refused, not moved to the nearest speed.
    if (std::find(GameSettings::kGameSpeeds.begin(), GameSettings::kGameSpeeds.end(), v) == GameSettings::kGameSpeeds.end())
        return Refuse(kSettingsGameSpeedKey, "is not a speed the game offers");
    out = v;
}

void ReadLanguage(PreferenceStore& s, std::string& out) {
    if (!Readable(s, kSettingsLanguageKey, PrefKind::String)) return;
    std::string v = s.GetString(kSettingsLanguageKey);
    // The empty string skips the lookup because it is a valid choice: follow the system's
    // language.
    if (!v.empty() && !LanguageNumberOfCode(v)) return Refuse(kSettingsLanguageKey, "names no language of the game");
    out = v;
}

// A key or button that is reserved, or that an action read before already has, is refused.
void ReadBindings(PreferenceStore& s, GameSettings& g) {
    // Keys are read first, then buttons, each in action order, so when two rows claim the same key
    // the earlier action keeps it.
    for (bool button : {false, true}) {
        auto& chosen = button ? g.button : g.key;
        for (size_t i = 0; i < engine::kBoundActions; ++i) {
            const std::string k = SettingsBindingKey(button, static_cast<engine::BoundAction>(i));
            if (!Readable(s, k.c_str(), PrefKind::String)) continue;
            std::string v = s.GetString(k);
            if (button ? engine::InputBindings::ReservedButton(v) : engine::InputBindings::ReservedKey(v)) {
                Refuse(k, "is a key the game keeps for itself");
                continue;
            }
            // Rebuilt for each row, so the check sees the choices accepted so far laid over the
            // defaults.
            engine::InputBindings so_far = g.Bindings();
            auto other = button ? so_far.ActionOfButton(v) : so_far.ActionOfKey(v);
            // An action may name a key it already holds; only a different holder is a conflict.
            if (other && static_cast<size_t>(*other) != i) {
                Refuse(k, "is already another action's");
                continue;
            }
            chosen[i] = v;
        }
    }
}

} // namespace

// Rounds to the nearest tenth before stepping: 0.34 with one step up becomes 3, then 4, and
// returns 0.4. A step past either end stays at 0 or 1.
float GameSettings::StepVolume(float v, int steps) {
    // Whole steps, so ten presses of "+" from silence land on full volume exactly.
    long step = std::lround(v * kVolumeSteps) + steps;
    if (step < 0) step = 0;
    if (step > kVolumeSteps) step = kVolumeSteps;
    return static_cast<float>(step) / kVolumeSteps;
}

// The reset comes first so that a field without a usable row returns to its default instead of
// keeping its value from before the call.
void GameSettings::Load(PreferenceStore& s) {
    *this = GameSettings{};
    ReadVolume(s, kSettingsMusicVolumeKey, musicVolume);
    ReadVolume(s, kSettingsEffectsVolumeKey, effectsVolume);
    ReadBool(s, kSettingsScreenShakeKey, screenShake);
    ReadBool(s, kSettingsReducedFlashKey, reducedFlash);
    ReadBool(s, kSettingsRiseToggleKey, riseToggle);
    ReadLanguage(s, language);
    ReadBool(s, kSettingsLargeHudTextKey, largeHudText);
    ReadSpeed(s, gameSpeed);
    ReadBool(s, kSettingsFullscreenKey, fullscreen);
    ReadBindings(s, *this);
}

bool GameSettings::Save(PreferenceStore& s) const {
    engine::PrefBatch batch(s);
    s.SetFloat(kSettingsMusicVolumeKey, musicVolume);
    s.SetFloat(kSettingsEffectsVolumeKey, effectsVolume);
    s.SetBool(kSettingsScreenShakeKey, screenShake);
    s.SetBool(kSettingsReducedFlashKey, reducedFlash);
    s.SetBool(kSettingsRiseToggleKey, riseToggle);
    s.SetString(kSettingsLanguageKey, language);
    s.SetBool(kSettingsLargeHudTextKey, largeHudText);
    s.SetFloat(kSettingsGameSpeedKey, gameSpeed);
    s.SetBool(kSettingsFullscreenKey, fullscreen);
    for (size_t i = 0; i < engine::kBoundActions; ++i) {
        // An untouched binding leaves no row, so a later version's defaults still reach it.
        for (bool isButton : {false, true}) {
            const std::string k = SettingsBindingKey(isButton, static_cast<engine::BoundAction>(i));
            const std::string& v = isButton ? button[i] : key[i];
            if (!v.empty()) s.SetString(k, v);
            else if (s.HasKey(k)) s.DeleteKey(k);
        }
    }
    return batch.Commit();
}

// Built on the first call and shared afterwards; it holds the defaults until Load runs.
GameSettings& Settings() {
    static GameSettings settings;
    return settings;
}

// From 0.5, index 2, the next index is 3 % 3 = 0, so the speed returns to 1. A speed not in the
// list also gives 1.
float GameSettings::NextGameSpeed(float speed) {
    for (size_t i = 0; i < kGameSpeeds.size(); ++i)
        if (kGameSpeeds[i] == speed) return kGameSpeeds[(i + 1) % kGameSpeeds.size()];
    return kGameSpeeds[0];
}

// A choice replaces the action's whole default list: with "K" chosen for rise, its default keys no
// longer work.
engine::InputBindings GameSettings::Bindings() const {
    engine::InputBindings b = engine::InputBindings::Defaults();
    for (size_t i = 0; i < engine::kBoundActions; ++i) {
        if (!key[i].empty()) b.keys[i] = {key[i]};
        if (!button[i].empty()) b.buttons[i] = {button[i]};
    }
    return b;
}

// The names are indexed by the action's number, so they must stay in BoundAction order and grow
// with it. They are part of the stored keys; renaming one orphans saved rows.
std::string SettingsBindingKey(bool button, engine::BoundAction action) {
    static constexpr const char* kNames[] = {"rise", "puff", "pause"};
    return std::string(button ? "settings.button." : "settings.key.") + kNames[static_cast<size_t>(action)];
}

float RankedBest(PreferenceStore* s, float farthest) {
    if (!s || s->KindOf(kRankedBestKey) != PrefKind::Float) return farthest;
    float v = s->GetFloat(kRankedBestKey);
    // Never above the record's own best: a damaged value posts nothing it did not earn.
    return std::isfinite(v) && v >= 0 && v < farthest ? v : farthest;
}

// After a best of 500, a slow run of 800 stores 500 here. A full-speed run of 900 then raises the
// ranked best to 900, level with the overall best, and the row is deleted because RankedBest falls
// back to the record.
void CreditRankedRun(PreferenceStore* s, float farthest, float distance, float gameSpeed) {
    if (!s) return;
    float ranked = RankedBest(s, farthest);
    if (gameSpeed == 1 && distance > ranked) ranked = distance;
    const float best = std::max(farthest, distance);
    if (ranked >= best) {
        if (s->HasKey(kRankedBestKey)) s->DeleteKey(kRankedBestKey);
    } else {
        s->SetFloat(kRankedBestKey, ranked);
    }
}
