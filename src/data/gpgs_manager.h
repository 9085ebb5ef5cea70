#pragma once
// The cloud side of the save: sign-in, the one cloud saved game, the play-time counter and the
// leaderboard. A persistent singleton; it talks to world().services (engine::GameServices),
// whose completions arrive on the main loop between frames.
//
// - Start-up (first copy only): survives scene reloads, starts the play-time counter (+1 to
//   sumOfPlayTime at once, then after every second of real time) and activates the services
//   with their debug log on. A later copy destroys its object and does nothing else.
// - LoginGPGS(): signs in; isLogin takes the result ("Login Fail" logged on failure).
// - SaveCloud() / LoadCloud() / ShowSelectUI(): not signed in means sign-in and nothing else.
//   Both open the slot "QuorvelleSave" (cache or network, longest played time wins); isSaving,
//   read when the open completes, picks the write or the read.
// - A write commits the save string as ASCII with the played time set to the time of day and
//   the description "Saved Game at <date and time>".
// - A read loads the payload into the record (a payload over 64 KiB or with a non-ASCII byte
//   changes nothing), puts a stopped time scale back to 1, reloads the scene and 2 s of game
//   time later saves and quits (SaveAndLoad::ExitGame). A failed read does none of that.
// - Picking any game in the selection screen loads "QuorvelleSave".
// - PostRankScoreToLeaderBoard(): needs isLogin; a best distance above 5000 m is posted only
//   once sumOfPlayTime reaches 10800 s; posts the distance cut to whole metres and shows the
//   leaderboard when the post succeeds. A distance that is not a finite number >= 0 is not
//   posted.
// Failures are only logged: "Error", "Error Writing game", "Error reading game".
#include "engine/engine.h"
#include "engine/game_services.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GPGSManager : public engine::Component {
public:
    static GPGSManager* instance;
    static constexpr const char* kSavedGameName = "QuorvelleSave";
    static constexpr float kRankPlayTimeSeconds = 10800;
    static constexpr float kRankFreeDistance = 5000;

    bool isLogin = false;
    bool isSaving = false;
    // Configuration: the leaderboard of best distances.
    std::string leaderboardId = "quorvelle_best_distance";

    GPGSManager();
    ~GPGSManager() override;
    void Awake() override;

    void LoginGPGS();
    void SaveCloud();
    void LoadCloud();
    void ShowSelectUI();
    void PostRankScoreToLeaderBoard();
    void ExitGameByCloudLoad();

    // The slot's description and played time for a clock reading: "Saved Game at
    // MM/dd/yyyy HH:mm:ss" and the time since midnight, both of the clock's day (UTC).
    static std::string SavedGameDescription(int64_t ticks);
    static int64_t TimeOfDayMillis(int64_t ticks);

private:
    engine::Task CountPlayTime();
    void OpenSlot();
    void SavedGameOpened(engine::ServiceStatus status, const engine::SavedGame& game);
    void SavedGameWritten(engine::ServiceStatus status, const engine::SavedGame& game);
    void SavedGameLoaded(engine::ServiceStatus status, const std::vector<uint8_t>& bytes);
    void OnSavedGameSelected(engine::SelectOutcome outcome, const engine::SavedGame& game);
    engine::GameServices* Services() const;
    // Completions hold a weak copy: one that arrives after this component is gone does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
