/*
 * Ties the saved record, the time stamp, the pause counter and the language to the life of the
 * application. The first Awake loads the record into DataManager::instance, which has to exist by
 * then, and after that the settings, the language and the supply countdown. Pausing and exiting
 * write a new stamp, and the record too when no run is going on; resuming takes the time away off
 * the countdown before stamping again. The static members are shared by all copies of the
 * component and outlive scene reloads, while the counter and flags belong to one object.
 */
#include "data/save_and_load.h"

#include "data/data_manager.h"
#include "data/record_store.h"
#include "data/save_string.h"
#include "data/settings.h"

#include <charconv>
#include <cstdint>
#include <limits>

using namespace engine;

int SaveAndLoad::languageNum = 0;
bool SaveAndLoad::isNotFirst = false;
SaveAndLoad* SaveAndLoad::instance = nullptr;
std::function<bool()> SaveAndLoad::runInProgress;
EnvironmentLookup SaveAndLoad::environment = ProcessEnvironment();
std::optional<int> SaveAndLoad::languageOverride;

bool SaveAndLoad::SetLanguageOverride(std::string_view code) {
    if (code.empty()) {
        languageOverride.reset();
        return true;
    }
    // Looked up before anything is assigned, so an unknown code leaves an earlier override in
    // force.
    std::optional<int> n = LanguageNumberOfCode(code);
    if (!n) return false;
    languageOverride = n;
    return true;
}

SaveAndLoad::~SaveAndLoad() {
    // A duplicate destroyed by Awake also comes through here and must not clear the pointer to the
    // surviving copy.
    if (instance == this) instance = nullptr;
}

void SaveAndLoad::Awake() {
    if (!instance) {
        world().DontDestroyOnLoad(&gameObject());
        instance = this;
    } else if (instance != this) {
        world().Destroy(&gameObject());
    }
    // After a scene reload this stops a new copy from loading the stored record over the live one.
    if (isNotFirst) return;
    LoadData();
    // Settings come before SetLanguage, which reads the player's stored language from them.
    if (PreferenceStore* s = world().prefs) Settings().Load(*s);
    SetLanguage();
    isNotFirst = true;
    ReduceSupplyTimer();
}

PreferenceStore* SaveAndLoad::Store() const {
    PreferenceStore* s = world().prefs;
    if (!s) Debug::LogAlways("save: no preference store; the record is not stored");
    return s;
}

// --- Record -------------------------------------------------------------------------------

bool SaveAndLoad::SaveData() {
    PreferenceStore* s = Store();
    // Without a DataManager there is nothing to save, and writing defaults instead would wipe the
    // stored record.
    if (!s || !DataManager::instance) return false;
    bool stored = SaveRecord(*s, *DataManager::instance);
    if (!stored) Debug::Log("save: the record could not be stored");
    return stored;
}

void SaveAndLoad::LoadData() {
    PreferenceStore* s = Store();
    if (!s) return;
    if (!DataManager::instance) {
        Debug::LogAlways("save: the player record must exist before the save loads into it");
        return;
    }
    LoadRecord(*s, *DataManager::instance);
}

void SaveAndLoad::SaveDataByString() {
    if (PreferenceStore* s = Store()) s->SetString(kSaveStringKey, GetSaveString());
}

void SaveAndLoad::LoadDataByString() {
    if (PreferenceStore* s = Store()) LoadFromString(s->GetString(kSaveStringKey));
}

std::string SaveAndLoad::GetSaveString() const {
    return DataManager::instance ? WriteSaveString(*DataManager::instance) : WriteSaveString(PlayerRecord{});
}

void SaveAndLoad::LoadFromString(std::string_view savedData) {
    if (!DataManager::instance) return;
    LoadRecordFromText(savedData, *DataManager::instance);
}

// --- Time away ----------------------------------------------------------------------------

void SaveAndLoad::SaveTimeData() {
    PreferenceStore* s = Store();
    if (!s || !world().clock) return;
    s->SetString(kTimeStampKey, std::to_string(world().clock->Now()));
}

float SaveAndLoad::CalculateDifferenceTime() {
    PreferenceStore* s = Store();
    // These early exits leave `difference` from the previous calculation in place; just the return
    // value says 0.
    if (!s || !s->HasKey(kTimeStampKey) || !world().clock) return 0;
    currentDate = world().clock->Now();
    // A stamp that is not a number (a damaged or foreign value) counts as no stamp at all.
    const std::string text = s->GetString(kTimeStampKey);
    int64_t stamp = 0;
    // The whole text has to be a decimal number: "123x" parses up to the x, so `end` falls short
    // and the stamp is rejected.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stamp, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Debug::Log("save: the time stamp \"" + text.substr(0, 40) + "\" is not a number");
        difference = 0;
        return 0;
    }
    // Subtraction can overflow with an extreme stamp. A negative stamp means the true result is
    // too large, so it is capped at the maximum; otherwise it is too small and becomes the
    // minimum, which the next check turns into 0.
    if (__builtin_sub_overflow(currentDate, stamp, &difference))
        difference = stamp < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    if (difference <= 0) return 0;
    // Divided as double and narrowed last, to keep precision: 36,000,000,000 ticks of 100 ns give
    // 3600 seconds.
    return static_cast<float>(static_cast<double>(difference) / static_cast<double>(kTicksPerSecond));
}

void SaveAndLoad::ReduceSupplyTimer() {
    GameObject* depot = world().FindIncludingInactive("IAPManager");
    if (!depot) return;
    for (const auto& c : depot->components())
        if (auto* countdown = dynamic_cast<SupplyCountdown*>(c.get())) {
            countdown->InitReduceTimerForSupply();
            return;
        }
}

void SaveAndLoad::OnApplicationPause(bool paused) {
    if (instance != this) return;
    const bool quiet = world().time() <= kQuietSeconds;
    if (paused) {
        // A pause this early writes nothing, so the stamp of the previous session survives.
        if (quiet) return;
        // The stamp and the record land together: the system may end a paused game at once.
        PreferenceStore* s = Store();
        if (!s) return;
        PrefBatch batch(*s);
        SaveTimeData();
        // During a run just the stamp is written, and the stored record stays as it was before.
        if (!RunInProgress()) SaveData();
        batch.Commit();
        return;
    }
    if (!isFirst && !quiet) {
        // The countdown has to be corrected first: a new stamp would replace the one the time away
        // is measured from.
        ReduceSupplyTimer();
        SaveTimeData();
    }
    isFirst = false;
}

bool SaveAndLoad::SaveForExit() {
    PreferenceStore* s = Store();
    if (!s) return false;
    PrefBatch batch(*s);
    SaveTimeData();
    if (!RunInProgress()) SaveData();
    return batch.Commit();
}

void SaveAndLoad::ExitGame() {
    // The save has to finish before Quit is asked for. exitSaved_ records that it was tried,
    // exitStored_ whether it succeeded.
    exitStored_ = SaveForExit();
    exitSaved_ = true;
    world().Quit();
}

// --- Pauses -------------------------------------------------------------------------------

void SaveAndLoad::TimeScaleStopController() {
    // Counting lets several pauses overlap: after two stops, the first restore leaves 1 and time
    // stays at 0, and the second brings the game speed back.
    ++timeScaleZeroNumber;
    world().SetTimeScale(0);
}

void SaveAndLoad::TimeScaleRestoreController() {
    --timeScaleZeroNumber;
    // Back to the player's game speed, which is the game's own unless they chose a slower one.
    world().SetTimeScale(timeScaleZeroNumber > 0 ? 0.0f : Settings().gameSpeed);
}

// --- Language -----------------------------------------------------------------------------

void SaveAndLoad::SetLanguage() {
    // A stored language that is no known code counts as no choice and falls through to the
    // device's language.
    if (languageOverride) languageNum = *languageOverride;
    else if (auto stored = LanguageNumberOfCode(Settings().language)) languageNum = *stored;
    else languageNum = DeviceLanguageNumber(environment, world().host);
}
