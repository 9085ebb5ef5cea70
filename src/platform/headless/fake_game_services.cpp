/*
 * Each request decides its status when it is called, from signedIn and the failure flags, and
 * hands the callback to Complete, so clearing a flag before Pump() does not change a request
 * already made. Open gives out a numbered handle with a snapshot of the slot, Read returns that
 * snapshot, and Commit writes the slot and retires the handle. The selection screen is the
 * exception: its callback waits in selectDone_ until the test picks or closes.
 */
#include "platform/headless/fake_game_services.h"

namespace platform {

using engine::ServiceStatus;

void FakeGameServices::SignIn(std::function<void(bool)> done) {
    ++signIns;
    // Taken now, while signedIn changes only when the completion runs: a call made between the two
    // still sees the old state. A failed sign-in also sets signedIn to false, even if it was true
    // before.
    bool ok = !failSignIn;
    // Signed in once the completion arrives, as on a real platform.
    Complete([this, done = std::move(done), ok] {
        signedIn = ok;
        if (done) done(ok);
    });
}

void FakeGameServices::Open(std::string_view name, engine::DataSource source, engine::ConflictStrategy strategy,
                            GameFn done) {
    opens.push_back({std::string(name), source, strategy});
    // Being signed out wins over failOpen, so failureStatus shows up only while signed in.
    ServiceStatus status = !signedIn ? ServiceStatus::NotSignedIn : failOpen ? failureStatus : ServiceStatus::Success;
    engine::SavedGame game;
    game.name = std::string(name);
    if (status == ServiceStatus::Success) {
        // Only a successful Open gives a handle. Numbering starts at 1, which leaves 0 to mean no
        // open game.
        game.handle = nextHandle_++;
        auto it = slots.find(game.name);
        if (it != slots.end()) {
            game.description = it->second.metadata.description;
            game.playedTimeMillis = it->second.metadata.playedTimeMillis;
        }
        // A name without a slot opens with empty bytes, and the slot itself appears only at a
        // successful Commit. The bytes are copied, so a later commit to the same name does not
        // change what this handle reads.
        open_[game.handle] = Opened{game.name, it != slots.end() ? it->second.bytes : std::vector<uint8_t>{}};
    }
    Complete([done = std::move(done), status, game] {
        if (done) done(status, game);
    });
}

void FakeGameServices::Commit(const engine::SavedGame& game, const engine::SavedGameUpdate& update,
                              std::vector<uint8_t> bytes, GameFn done) {
    auto it = open_.find(game.handle);
    // The first condition that holds decides: signed out, unknown handle, injected failure, then
    // size. Exactly kMaxSavedGameBytes is still accepted. The size has to be tested here, before
    // the bytes are moved into the slot.
    ServiceStatus status = !signedIn                             ? ServiceStatus::NotSignedIn
                           : it == open_.end()                   ? ServiceStatus::BadRequest
                           : failCommit                          ? failureStatus
                           : bytes.size() > engine::kMaxSavedGameBytes ? ServiceStatus::TooLarge
                                                                 : ServiceStatus::Success;
    engine::SavedGame result = game;
    result.handle = 0;
    if (it != open_.end()) {
        if (status == ServiceStatus::Success) {
            Slot s{std::move(bytes), update};
            // The slot's name comes from the Open, not from the game passed in, so a changed
            // game.name cannot redirect the write.
            slots[it->second.name] = s;
            commits.push_back(s);
            result.description = update.description;
            result.playedTimeMillis = update.playedTimeMillis;
        }
        // The handle is spent whether the commit succeeded or not; another attempt needs a new
        // Open, or it gets BadRequest.
        open_.erase(it);
    }
    Complete([done = std::move(done), status, result] {
        if (done) done(status, result);
    });
}

void FakeGameServices::Read(const engine::SavedGame& game, BytesFn done) {
    ++reads;
    auto it = open_.find(game.handle);
    // Reading leaves the handle open, so the same game can be read again and then committed.
    ServiceStatus status = !signedIn ? ServiceStatus::NotSignedIn
                           : it == open_.end() ? ServiceStatus::BadRequest
                           : failRead ? failureStatus
                                      : ServiceStatus::Success;
    std::vector<uint8_t> bytes;
    if (status == ServiceStatus::Success) bytes = it->second.bytes;
    Complete([done = std::move(done), status, bytes = std::move(bytes)]() mutable {
        if (done) done(status, std::move(bytes));
    });
}

void FakeGameServices::ShowSelectScreen(const engine::SelectScreenRequest& request, SelectFn done) {
    selectScreens.push_back(request);
    // A second request while a screen is open fails by itself and leaves the first one waiting. It
    // has already been recorded in selectScreens by then.
    if (!signedIn || selectDone_) {
        Complete([done = std::move(done)] {
            if (done) done(engine::SelectOutcome::Failed, engine::SavedGame{});
        });
        return;
    }
    selectDone_ = std::move(done);
}

void FakeGameServices::PickInSelectScreen(std::string_view name) {
    if (!selectDone_) return;
    engine::SavedGame picked;
    picked.name = std::string(name);
    Complete([done = std::move(selectDone_), picked] { done(engine::SelectOutcome::Selected, picked); });
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly;
    // otherwise selectScreenOpen() could still report true.
    selectDone_ = nullptr;
}

void FakeGameServices::CloseSelectScreen() {
    if (!selectDone_) return;
    Complete([done = std::move(selectDone_)] { done(engine::SelectOutcome::Closed, engine::SavedGame{}); });
    selectDone_ = nullptr;
}

void FakeGameServices::ReportScore(std::string_view id, int64_t score, StatusFn done) {
    ServiceStatus status = !signedIn ? ServiceStatus::NotSignedIn : failReport ? failureStatus : ServiceStatus::Success;
    // Only accepted scores are recorded, in call order and with repeats kept.
    if (status == ServiceStatus::Success) reportedScores.emplace_back(std::string(id), score);
    Complete([done = std::move(done), status] {
        if (done) done(status);
    });
}

void FakeGameServices::ShowLeaderboard(std::string_view id, StatusFn done) {
    // Recorded even when signed out, unlike a score.
    shownLeaderboards.emplace_back(id);
    ServiceStatus status = signedIn ? ServiceStatus::Success : ServiceStatus::NotSignedIn;
    Complete([done = std::move(done), status] {
        if (done) done(status);
    });
}

} // namespace platform
