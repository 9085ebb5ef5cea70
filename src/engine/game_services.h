#pragma once
// The online game-services platform as the game sees it: sign-in, named saved games, the
// saved-game selection screen and leaderboards.
//
// Completions:
// - Every operation that takes a `done` callback completes later, never inside the call: the
//   completion is queued and delivered by Pump(), which the platform loop calls once per
//   frame on the main loop, before World::Frame. So callbacks run on the main thread between
//   frames and may call back into the services (their own completions wait for the next
//   Pump).
// - A Pump delivers only what was queued before it began, in the order queued.
// - Each completion carries a status; only Success means the operation happened.
//
// Saved games:
// - Open(name) gives a SavedGame handle of the current version (an unknown name opens an
//   empty game: no payload, played time 0). Commit and Read need a handle from Open; a
//   Commit closes it (a second Commit of the same handle is BadRequest).
// - The conflict strategy decides between two versions of one game (another device, another
//   copy of the game that committed since this Open): LongestPlaytime keeps the one with
//   the longer played time, MostRecentlySaved the later commit.
// - Payloads larger than kMaxSavedGameBytes are refused (TooLarge).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class ServiceStatus { Success, NotSignedIn, NotFound, BadRequest, TooLarge, Failed };
const char* ServiceStatusName(ServiceStatus s);

enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictStrategy { LongestPlaytime, MostRecentlySaved };

inline constexpr std::size_t kMaxSavedGameBytes = 64 * 1024;

struct SavedGame {
    std::string name;
    std::string description;
    int64_t playedTimeMillis = 0;
    int64_t lastModifiedTicks = 0;  // engine clock ticks of the last commit, 0 if never
    uint64_t handle = 0;            // non-zero while open
    bool isOpen() const { return handle != 0; }
};

struct SavedGameUpdate {
    int64_t playedTimeMillis = 0;
    std::string description;
};

struct SelectScreenRequest {
    std::string title;
    int maxDisplayed = 5;
    bool allowCreate = false;
    bool allowDelete = true;
};

enum class SelectOutcome { Selected, CreateNew, Closed, Failed };

struct LeaderboardEntry {
    int rank = 0;
    std::string player;
    int64_t score = 0;
};

class GameServices {
public:
    using StatusFn = std::function<void(ServiceStatus)>;
    using GameFn = std::function<void(ServiceStatus, SavedGame)>;
    using BytesFn = std::function<void(ServiceStatus, std::vector<uint8_t>)>;
    using SelectFn = std::function<void(SelectOutcome, SavedGame)>;

    virtual ~GameServices() = default;

    // Starts the platform (debugLog: its own diagnostic log on). Synchronous, no completion.
    virtual void Activate(bool debugLog) = 0;

    // --- Sign-in ------------------------------------------------------------------------
    virtual void SignIn(std::function<void(bool success)> done) = 0;
    virtual bool IsSignedIn() const = 0;

    // --- Saved games ----------------------------------------------------------------------
    virtual void Open(std::string_view name, DataSource source, ConflictStrategy strategy, GameFn done) = 0;
    virtual void Commit(const SavedGame& game, const SavedGameUpdate& update, std::vector<uint8_t> bytes,
                        GameFn done) = 0;
    virtual void Read(const SavedGame& game, BytesFn done) = 0;
    // Shows the selection screen; `done` gets the player's choice when the screen closes.
    virtual void ShowSelectScreen(const SelectScreenRequest& request, SelectFn done) = 0;

    // --- Leaderboards ---------------------------------------------------------------------
    virtual void ReportScore(std::string_view leaderboardId, int64_t score, StatusFn done) = 0;
    // Shows the leaderboard screen; `done` (optional) when it closes.
    virtual void ShowLeaderboard(std::string_view leaderboardId, StatusFn done = {}) = 0;

    // Delivers the completions queued before this call. The platform loop calls it once per
    // frame; tests call it themselves.
    void Pump() {
        size_t n = queue_.size();
        for (size_t i = 0; i < n && !queue_.empty(); ++i) {
            std::function<void()> fn = std::move(queue_.front());
            queue_.pop_front();
            if (fn) fn();
        }
    }
    size_t PendingCompletions() const { return queue_.size(); }

protected:
    // Queues a completion for the next Pump.
    void Complete(std::function<void()> fn) { queue_.push_back(std::move(fn)); }

private:
    std::deque<std::function<void()>> queue_;
};

inline const char* ServiceStatusName(ServiceStatus s) {
    switch (s) {
    case ServiceStatus::Success: return "success";
    case ServiceStatus::NotSignedIn: return "not signed in";
    case ServiceStatus::NotFound: return "not found";
    case ServiceStatus::BadRequest: return "bad request";
    case ServiceStatus::TooLarge: return "too large";
    case ServiceStatus::Failed: return "failed";
    }
    return "failed";
}

} // namespace engine
