#pragma once
// The local save, the time stamps for time spent away, the pause counter and the language
// number. A persistent singleton like DataManager.
//
// Start-up (Awake): the first copy survives scene reloads and becomes `instance`, a later
// copy destroys its object. Once per process (isNotFirst): load the record, pick the
// language, and let the supply depot take off the time spent while the game was closed.
//
// Saving:
// - SaveData() writes every key of the record and the save string as one batch of the store
//   (a crash keeps the old record or the new one); true when it was stored durably.
// - SaveTimeData() stamps "sysString" with the clock in decimal 100-ns ticks.
// - CalculateDifferenceTime(): seconds since that stamp, never below 0; 0 without a stamp or
//   with one that is not a number.
//
// Application reports (game clock = the world's scaled time since start):
// - Paused, game clock past 10 s: stamp; outside a run also SaveData(), in the same batch.
// - Resumed, not the first report and game clock past 10 s: the supply depot takes off the
//   time away, then a new stamp. Every resume report clears isFirst.
// - ExitGame(): SaveForExit(), then quit. SaveForExit() is the same save for a session that
//   ends without the quit button (the window closed, a signal, the end of a headless run):
//   stamp, and SaveData() outside a run, in one batch; true when the batch was stored.
//   exitSaved() tells whether ExitGame already did it, exitStored() how that went.
//
// Pause counter: every stop adds one and sets the time scale to 0; every restore takes one
// off and sets 0 while the counter is above 0, else 1. Not clamped: an unmatched restore
// takes it below 0. It lives on the persistent object, so a scene reload keeps it.
//
// Hooks into parts built elsewhere:
// - runInProgress: whether a run is going on whose record is not yet credited (a run that
//   has reached its result screen is over); none means "no run".
// - The supply depot is the component on the object named "IAPManager" that implements
//   SupplyCountdown; none found means nothing to correct.
// - environment: how the device's language variables are read (tests give a table).
#include "data/language.h"
#include "engine/engine.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the supply depot offers the save: taking the time spent away off its countdown.
class SupplyCountdown {
public:
    virtual ~SupplyCountdown() = default;
    virtual void InitReduceTimerForSupply() = 0;
};

class SaveAndLoad : public engine::Component {
public:
    static int languageNum;
    static bool isNotFirst;
    static SaveAndLoad* instance;

    static std::function<bool()> runInProgress;
    static EnvironmentLookup environment;
    // --lang: "en", "ko", "ro" or "zh" replaces the device's language; "" clears it. False
    // (and nothing changed) for any other code.
    static bool SetLanguageOverride(std::string_view code);
    static std::optional<int> languageOverride;

    bool isFirst = true;
    int64_t currentDate = 0;   // clock ticks of the last elapsed-time calculation
    int64_t difference = 0;    // ticks that calculation found
    int timeScaleZeroNumber = 0;

    ~SaveAndLoad() override;
    void Awake() override;
    void OnApplicationPause(bool paused) override;

    bool SaveData();
    void LoadData();
    void SaveDataByString();
    void LoadDataByString();
    void SaveTimeData();
    float CalculateDifferenceTime();
    void ExitGame();
    bool SaveForExit();
    bool exitSaved() const { return exitSaved_; }
    bool exitStored() const { return exitStored_; }

    void TimeScaleStopController();
    void TimeScaleRestoreController();

    std::string GetSaveString() const;
    void LoadFromString(std::string_view savedData);

    static constexpr double kQuietSeconds = 10;

    // --lang, else the player's stored choice, else the device's language.
    void SetLanguage();

private:
    bool exitSaved_ = false;
    bool exitStored_ = false;
    bool RunInProgress() const { return runInProgress && runInProgress(); }
    void ReduceSupplyTimer();
    engine::PreferenceStore* Store() const;
};
