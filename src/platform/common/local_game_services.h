#pragma once
// Game services on this machine: a local account, saved games and leaderboards kept as files
// in the save folder. The default when no online platform is plugged in.
//
// Files, under <save folder>/services/:
// - saved-games/<name>.qsave: one saved game (see EncodeSavedGameFile).
// - leaderboards/<id>.board: the best score of each player of one leaderboard.
// Every write goes to a temporary file in the same folder, is flushed with fsync and renamed
// over the old file (then the folder is synced), so a crash leaves the old file or the new
// one. A file that does not decode is renamed aside to <file>.damaged-<n> (never replacing
// an earlier one), logged once, and the game or board starts empty.
//
// Names of saved games and leaderboard ids are 1 to 64 characters of A-Z a-z 0-9 _ . - and do
// not start with '.'; any other name is refused (BadRequest) and never reaches a path.
//
// Behaviour:
// - SignIn succeeds when the services folders exist or can be made; until then every saved
//   game and leaderboard operation completes with NotSignedIn.
// - Open reads the current version and keeps it as the handle's snapshot; Read gives the
//   snapshot's payload; Commit writes a new version and closes the handle. When another
//   writer committed since the Open (a second copy of the game on the same folder), the
//   strategy decides: LongestPlaytime keeps whichever of the two has the longer played time
//   (ours on a tie), MostRecentlySaved keeps ours. Commit reports the version that won.
// - Payloads over kMaxSavedGameBytes are refused (TooLarge); so is a file holding one.
// - ReportScore keeps a player's best score only.
// - The selection and leaderboard screens are state the presentation layer draws: while one
//   is open, selectScreen() / leaderboardScreen() describe it and the operations below are
//   the player's answers; each answer completes the request once. Showing a screen while the
//   same kind is open completes the new request with Failed.
#include "engine/clock.h"
#include "engine/game_services.h"
#include "platform/common/service_files.h"
#include "platform/common/sqlite_store.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LocalGameServices final : public engine::GameServices {
public:
    struct Options {
        std::string playerName = "Local player";
        engine::Clock* clock = nullptr;  // stamps of commits and scores; none: 0
        LogFn log = LogToStderr;
    };

    explicit LocalGameServices(std::filesystem::path saveDir);
    LocalGameServices(std::filesystem::path saveDir, Options options);

    void Activate(bool debugLog) override;
    void SignIn(std::function<void(bool)> done) override;
    bool IsSignedIn() const override { return signedIn_; }

    void Open(std::string_view name, engine::DataSource source, engine::ConflictStrategy strategy, GameFn done) override;
    void Commit(const engine::SavedGame& game, const engine::SavedGameUpdate& update, std::vector<uint8_t> bytes,
                GameFn done) override;
    void Read(const engine::SavedGame& game, BytesFn done) override;
    void ShowSelectScreen(const engine::SelectScreenRequest& request, SelectFn done) override;

    void ReportScore(std::string_view leaderboardId, int64_t score, StatusFn done) override;
    void ShowLeaderboard(std::string_view leaderboardId, StatusFn done = {}) override;

    // --- The selection screen -------------------------------------------------------------
    struct SelectScreen {
        engine::SelectScreenRequest request;
        std::vector<engine::SavedGame> games;  // most recent first, at most maxDisplayed
    };
    const std::optional<SelectScreen>& selectScreen() const { return select_; }
    // The player picks a listed game: completes Selected with it. False if it is not listed.
    bool PickSavedGame(std::string_view name);
    // "New game", when the request allows it: completes CreateNew.
    bool PickCreateNew();
    // Deletes a listed game when the request allows it; the screen stays open, relisted.
    bool DeleteSavedGame(std::string_view name);
    void CloseSelectScreen();

    // --- The leaderboard screen -----------------------------------------------------------
    struct LeaderboardScreen {
        std::string leaderboardId;
        std::vector<engine::LeaderboardEntry> entries;  // best first
    };
    const std::optional<LeaderboardScreen>& leaderboardScreen() const { return board_; }
    void CloseLeaderboard();

    const std::filesystem::path& folder() const { return root_; }
    std::filesystem::path SavedGamePath(std::string_view name) const;
    std::filesystem::path LeaderboardPath(std::string_view id) const;
    // The entries of a leaderboard as stored, best first.
    std::vector<engine::LeaderboardEntry> Leaderboard(std::string_view id);

private:
    struct OpenGame {
        std::string name;
        engine::ConflictStrategy strategy;
        SavedGameFile snapshot;
    };

    std::optional<SavedGameFile> LoadGame(std::string_view name, std::string* error);
    std::vector<engine::SavedGame> ListGames(int max);
    void SetAside(const std::filesystem::path& path, const std::string& why);
    void Debug(const std::string& line);
    int64_t Now() const { return options_.clock ? options_.clock->Now() : 0; }
    engine::SavedGame Describe(std::string_view name, const SavedGameFile& f, uint64_t handle) const;

    std::filesystem::path root_;
    Options options_;
    bool debug_ = false;
    bool signedIn_ = false;
    uint64_t nextHandle_ = 1;
    std::map<uint64_t, OpenGame> open_;
    std::optional<SelectScreen> select_;
    SelectFn selectDone_;
    std::optional<LeaderboardScreen> board_;
    StatusFn boardDone_;
};

} // namespace platform
