#pragma once
// Game services for tests: everything in memory, failures on demand, every request recorded.
//
// - Completions queue like the real ones and arrive at Pump() (the test's loop calls it).
// - Injected failures (failSignIn, failOpen, failCommit, failRead, failReport) hold until
//   cleared; a failing Open/Commit/Read completes with `failureStatus`.
// - Not signed in: saved-game and leaderboard calls complete with NotSignedIn.
// - Saved games live in `slots` by name; Commit stores the bytes and metadata over the slot
//   (no conflicts here), Read gives the slot's bytes as of the Open.
// - The selection screen stays open until the test answers it with Pick / Close.
#include "engine/game_services.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FakeGameServices final : public engine::GameServices {
public:
    struct Slot {
        std::vector<uint8_t> bytes;
        engine::SavedGameUpdate metadata;
    };
    struct OpenCall {
        std::string name;
        engine::DataSource source;
        engine::ConflictStrategy strategy;
    };

    bool failSignIn = false, failOpen = false, failCommit = false, failRead = false, failReport = false;
    engine::ServiceStatus failureStatus = engine::ServiceStatus::Failed;

    bool activated = false;
    bool debugLog = false;
    bool signedIn = false;
    std::map<std::string, Slot> slots;

    int signIns = 0;
    std::vector<OpenCall> opens;
    std::vector<Slot> commits;  // what each successful commit stored
    int reads = 0;
    std::vector<engine::SelectScreenRequest> selectScreens;
    std::vector<std::pair<std::string, int64_t>> reportedScores;
    std::vector<std::string> shownLeaderboards;

    void Activate(bool debug) override { activated = true; debugLog = debug; }
    void SignIn(std::function<void(bool)> done) override;
    bool IsSignedIn() const override { return signedIn; }
    void Open(std::string_view name, engine::DataSource source, engine::ConflictStrategy strategy, GameFn done) override;
    void Commit(const engine::SavedGame& game, const engine::SavedGameUpdate& update, std::vector<uint8_t> bytes,
                GameFn done) override;
    void Read(const engine::SavedGame& game, BytesFn done) override;
    void ShowSelectScreen(const engine::SelectScreenRequest& request, SelectFn done) override;
    void ReportScore(std::string_view leaderboardId, int64_t score, StatusFn done) override;
    void ShowLeaderboard(std::string_view leaderboardId, StatusFn done = {}) override;

    bool selectScreenOpen() const { return static_cast<bool>(selectDone_); }
    // Answers the open selection screen with a game of that name (any name: the fake lists
    // whatever the test says is there).
    void PickInSelectScreen(std::string_view name);
    void CloseSelectScreen();

private:
    struct Opened {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    uint64_t nextHandle_ = 1;
    std::map<uint64_t, Opened> open_;
    SelectFn selectDone_;
};

} // namespace platform
