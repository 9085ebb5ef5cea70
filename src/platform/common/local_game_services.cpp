/*
 * Provides saved games and leaderboards from files below the save folder. SignIn prepares the
 * folders, and the calls that check for it report NotSignedIn until it has succeeded. Open loads a
 * game and keeps a snapshot under a handle; Read serves that snapshot, and Commit compares its
 * revision with the file's to notice a commit made in between. The two screens keep their request
 * state and callback in members until a pick or a close ends them. Results for callbacks go
 * through Complete.
 */
#include "platform/common/local_game_services.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;
using engine::ServiceStatus;

namespace {

// Compared byte for byte when a board is read, so changing this text makes existing board files
// count as damaged.
constexpr std::string_view kBoardMagic = "quorvelle leaderboard 1\n";
constexpr std::size_t kMaxBoardFileBytes = 256 * 1024;

// Tabs and line breaks separate the fields and rows of a board file, so they are dropped from
// names, as are null characters. The rest is cut to 64 bytes, and an empty result becomes "Player"
// because DecodeBoard refuses a row without a name.
std::string CleanPlayerName(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '\t' && c != '\n' && c != '\r' && c != '\0') out += c;
    if (out.size() > 64) out.resize(64);
    return out.empty() ? std::string("Player") : out;
}

// One player's best score, with the value of Now() at the time it was stored.
struct BoardRow {
    int64_t score = 0;
    int64_t ticks = 0;
    std::string player;
};

std::string EncodeBoard(const std::vector<BoardRow>& rows) {
    std::string out(kBoardMagic);
    for (const BoardRow& r : rows)
        out += std::to_string(r.score) + "\t" + std::to_string(r.ticks) + "\t" + r.player + "\n";
    return out;
}

// All or nothing: one malformed row makes the whole file count as no board. The header alone is
// valid and gives an empty list.
std::optional<std::vector<BoardRow>> DecodeBoard(std::string_view s) {
    if (s.substr(0, kBoardMagic.size()) != kBoardMagic) return std::nullopt;
    std::vector<BoardRow> rows;
    size_t pos = kBoardMagic.size();
    while (pos < s.size()) {
        size_t nl = s.find('\n', pos);
        // Each row has to end in a newline, so a file cut off inside a row is refused.
        if (nl == std::string_view::npos) return std::nullopt;
        std::string_view line = s.substr(pos, nl - pos);
        pos = nl + 1;
        size_t t1 = line.find('\t');
        // Passes npos on when the first tab is missing, so the single test below covers both tabs.
        size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos) return std::nullopt;
        BoardRow r;
        auto num = [](std::string_view v, int64_t& out) {
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out, 10);
            // from_chars stops at the first character that does not fit, so the end pointer must
            // reach the end of the field: "12x" yields 12 but is refused. Numbers too large for
            // int64_t fail through ec.
            return ec == std::errc() && p == v.data() + v.size() && !v.empty();
        };
        if (!num(line.substr(0, t1), r.score) || !num(line.substr(t1 + 1, t2 - t1 - 1), r.ticks)) return std::nullopt;
        r.player = std::string(line.substr(t2 + 1));
        if (r.player.empty()) return std::nullopt;
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

// --- Services -------------------------------------------------------------------------------

LocalGameServices::LocalGameServices(fs::path saveDir) : LocalGameServices(std::move(saveDir), Options{}) {}

LocalGameServices::LocalGameServices(fs::path saveDir, Options options)
    : root_(std::move(saveDir) / "services"), options_(std::move(options)) {
    // ReportScore stores this name and later searches for it in the rows read back, so it must
    // have a form that survives the board format.
    options_.playerName = CleanPlayerName(options_.playerName);
    // Calling an empty std::function throws; the do-nothing logger spares the other methods a
    // test.
    if (!options_.log) options_.log = [](const std::string&) {};
}

void LocalGameServices::Activate(bool debugLog) { debug_ = debugLog; }

void LocalGameServices::Debug(const std::string& line) {
    if (debug_) options_.log("services: " + line);
}

fs::path LocalGameServices::SavedGamePath(std::string_view name) const {
    return root_ / "saved-games" / (std::string(name) + ".qsave");
}

fs::path LocalGameServices::LeaderboardPath(std::string_view id) const {
    return root_ / "leaderboards" / (std::string(id) + ".board");
}

void LocalGameServices::SignIn(std::function<void(bool)> done) {
    std::error_code ec;
    fs::create_directories(root_ / "saved-games", ec);
    // Skipped after a failure, because a successful second call would clear ec and hide the first
    // error.
    if (!ec) fs::create_directories(root_ / "leaderboards", ec);
    const bool ok = !ec && fs::is_directory(root_ / "saved-games") && fs::is_directory(root_ / "leaderboards");
    if (!ok) options_.log("services: cannot use " + root_.string() + (ec ? ": " + ec.message() : std::string()));
    // Takes the result either way, so a failed attempt also ends an earlier sign-in.
    signedIn_ = ok;
    Debug(ok ? "signed in as " + options_.playerName : "sign-in failed");
    Complete([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

// Renames a damaged file to the first free numbered name, which keeps its bytes and frees the
// original path. If ".damaged-1" exists, ".damaged-2" is tried. Only one rename is attempted; when
// it fails, the file stays where it is and the log says so.
void LocalGameServices::SetAside(const fs::path& path, const std::string& why) {
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = path.string() + ".damaged-" + std::to_string(n);
        std::error_code ec;
        // A name that is taken or cannot be checked is passed over, since renaming onto it could
        // replace a copy kept earlier.
        if (fs::exists(aside, ec) || ec) continue;
        fs::rename(path, aside, ec);
        if (!ec) {
            options_.log("services: " + path.string() + " was damaged (" + why + "); kept it as " + aside.string());
            return;
        }
        break;
    }
    options_.log("services: " + path.string() + " was damaged (" + why + ") and could not be moved aside");
}

// Returns nullopt only for a read error that says nothing about the content, with its text in
// `error`. A file that does not exist and a damaged one both give an empty game, so callers can
// start afresh from those but must not write after nullopt.
std::optional<SavedGameFile> LocalGameServices::LoadGame(std::string_view name, std::string* error) {
    const fs::path path = SavedGamePath(name);
    std::string readError;
    bool tooLarge = false;
    std::optional<std::string> bytes = ReadFileCapped(path, kMaxSavedGameFileBytes, readError, &tooLarge);
    if (!bytes && readError.empty()) return SavedGameFile{};  // never saved: an empty game
    // A file over the size cap is treated as damaged further down, not as a passing read error.
    if (!readError.empty() && !tooLarge) {
        if (error) *error = readError;
        return std::nullopt;  // unreadable now (permissions, I/O): leave the file alone
    }
    // For an oversized file this already holds the reason, and decoding is skipped.
    std::string why = readError;
    std::optional<SavedGameFile> f;
    if (why.empty()) f = DecodeSavedGameFile(*bytes, &why);
    if (f) return f;
    SetAside(path, why);
    return SavedGameFile{};
}

engine::SavedGame LocalGameServices::Describe(std::string_view name, const SavedGameFile& f, uint64_t handle) const {
    engine::SavedGame g;
    g.name = std::string(name);
    g.description = f.description;
    g.playedTimeMillis = f.playedTimeMillis;
    g.lastModifiedTicks = f.lastModifiedTicks;
    g.handle = handle;
    return g;
}

// The data source has no effect here. The conflict strategy is only stored with the snapshot and
// comes into play when Commit finds a changed revision.
void LocalGameServices::Open(std::string_view name, engine::DataSource, engine::ConflictStrategy strategy, GameFn done) {
    ServiceStatus status = ServiceStatus::Success;
    engine::SavedGame game;
    if (!signedIn_) {
        status = ServiceStatus::NotSignedIn;
    } else if (!ValidServiceName(name)) {
        status = ServiceStatus::BadRequest;
    } else {
        std::string error;
        std::optional<SavedGameFile> f = LoadGame(name, &error);
        if (!f) {
            options_.log("services: cannot read saved game " + std::string(name) + ": " + error);
            status = ServiceStatus::Failed;
        } else {
            // Each successful open gets its own handle and snapshot, so the same game can be open
            // more than once.
            uint64_t h = nextHandle_++;
            game = Describe(name, *f, h);
            open_[h] = OpenGame{std::string(name), strategy, std::move(*f)};
        }
    }
    Debug("open " + std::string(name) + ": " + engine::ServiceStatusName(status));
    Complete([done = std::move(done), status, game] {
        if (done) done(status, game);
    });
}

// Writes the bytes as the game's next revision unless a conflict is settled in favour of the file.
// A commit that loses this way still reports Success; the returned game then describes the version
// that was kept, so a caller who needs to know must look at it.
void LocalGameServices::Commit(const engine::SavedGame& game, const engine::SavedGameUpdate& update,
                               std::vector<uint8_t> bytes, GameFn done) {
    ServiceStatus status = ServiceStatus::Success;
    engine::SavedGame result = game;
    // The result carries no open handle, whatever the outcome.
    result.handle = 0;
    auto it = open_.find(game.handle);
    if (!signedIn_) {
        status = ServiceStatus::NotSignedIn;
    } else if (it == open_.end()) {
        status = ServiceStatus::BadRequest;
    } else if (bytes.size() > engine::kMaxSavedGameBytes) {
        status = ServiceStatus::TooLarge;
        // A refusal for size uses up the handle as well, so trying again needs a new Open. One for
        // a missing sign-in leaves it in place.
        open_.erase(it);
    } else {
        // Moved out first, because erasing destroys the map entry.
        OpenGame og = std::move(it->second);
        open_.erase(it);
        SavedGameFile ours;
        // A negative play time is stored as 0.
        ours.playedTimeMillis = std::max<int64_t>(0, update.playedTimeMillis);
        ours.lastModifiedTicks = Now();
        ours.description = update.description.substr(0, kMaxDescriptionBytes);
        ours.payload = std::move(bytes);
        std::string error;
        // Read again instead of using the snapshot, since a commit through another handle may have
        // replaced the file.
        std::optional<SavedGameFile> current = LoadGame(og.name, &error);
        if (!current) {
            options_.log("services: cannot read saved game " + og.name + ": " + error);
            status = ServiceStatus::Failed;
        } else {
            // Stays true in a conflict unless the strategy is LongestPlaytime and the file has the
            // longer play time; a tie goes to this commit.
            bool oursWins = true;
            // Two handles opened at revision 4 show the case: the first commit writes 5, and the
            // second then finds 5 against its own 4.
            if (current->revision != og.snapshot.revision) {
                // Someone else committed since our Open: settle the conflict now.
                if (og.strategy == engine::ConflictStrategy::LongestPlaytime)
                    oursWins = ours.playedTimeMillis >= current->playedTimeMillis;
                Debug("conflict on " + og.name + ": " + (oursWins ? "this" : "the other") + " version kept");
            }
            if (oursWins) {
                // Goes above both numbers, so the revision also rises when the file has fallen
                // behind the snapshot: with 2 on disk and 7 in the snapshot, 8 is written.
                ours.revision = std::max(current->revision, og.snapshot.revision) + 1;
                if (!WriteFileAtomically(SavedGamePath(og.name), EncodeSavedGameFile(ours), &error)) {
                    options_.log("services: cannot write saved game " + og.name + ": " + error);
                    status = ServiceStatus::Failed;
                } else {
                    result = Describe(og.name, ours, 0);
                }
            } else {
                result = Describe(og.name, *current, 0);
            }
        }
    }
    Debug("commit " + game.name + ": " + engine::ServiceStatusName(status));
    Complete([done = std::move(done), status, result] {
        if (done) done(status, result);
    });
}

// Serves the copy taken by Open, so commits through other handles do not change what this one
// returns. The handle stays open for further reads and a commit.
void LocalGameServices::Read(const engine::SavedGame& game, BytesFn done) {
    ServiceStatus status = ServiceStatus::Success;
    std::vector<uint8_t> bytes;
    auto it = open_.find(game.handle);
    if (!signedIn_) status = ServiceStatus::NotSignedIn;
    else if (it == open_.end()) status = ServiceStatus::BadRequest;
    else bytes = it->second.snapshot.payload;
    Debug("read " + game.name + ": " + engine::ServiceStatusName(status));
    // The lambda is mutable so that the captured bytes can be moved into the callback; in a const
    // closure they would be copied.
    Complete([done = std::move(done), status, bytes = std::move(bytes)]() mutable {
        if (done) done(status, std::move(bytes));
    });
}

// --- Selection screen -----------------------------------------------------------------------

std::vector<engine::SavedGame> LocalGameServices::ListGames(int max) {
    std::vector<engine::SavedGame> games;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends.
    for (fs::directory_iterator it(root_ / "saved-games", ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".qsave") continue;
        std::string name = p.stem().string();
        // Open would refuse such a name, so the file is not offered.
        if (!ValidServiceName(name)) continue;
        std::string error;
        std::optional<std::string> bytes = ReadFileCapped(p, kMaxSavedGameFileBytes, error);
        if (!bytes || !error.empty()) continue;
        // Listing never moves files; a damaged game is set aside when it is opened.
        if (std::optional<SavedGameFile> f = DecodeSavedGameFile(*bytes)) games.push_back(Describe(name, *f, 0));
    }
    std::sort(games.begin(), games.end(), [](const engine::SavedGame& a, const engine::SavedGame& b) {
        // Newest first. Equal times are ordered by name, so neither the order nor what the cut
        // below removes depends on how the folder is enumerated.
        return a.lastModifiedTicks != b.lastModifiedTicks ? a.lastModifiedTicks > b.lastModifiedTicks : a.name < b.name;
    });
    // A negative max means no limit, while 0 gives an empty list.
    if (max >= 0 && games.size() > static_cast<size_t>(max)) games.resize(static_cast<size_t>(max));
    return games;
}

// Shows one screen at a time. The list is taken here and stays as it is while the screen is open,
// except that DeleteSavedGame builds it anew.
void LocalGameServices::ShowSelectScreen(const engine::SelectScreenRequest& request, SelectFn done) {
    if (!signedIn_ || select_) {
        // The refusal goes to the new caller's callback; a screen already open keeps its own.
        Complete([done = std::move(done)] {
            if (done) done(engine::SelectOutcome::Failed, engine::SavedGame{});
        });
        return;
    }
    select_ = SelectScreen{request, ListGames(request.maxDisplayed)};
    selectDone_ = std::move(done);
    Debug("selection screen \"" + request.title + "\" with " + std::to_string(select_->games.size()) + " games");
}

// Accepts only names on the displayed list, so a game cut off by maxDisplayed is refused and the
// screen stays open. The picked game has handle 0 and has to go through Open before it can be
// read.
bool LocalGameServices::PickSavedGame(std::string_view name) {
    if (!select_) return false;
    auto it = std::find_if(select_->games.begin(), select_->games.end(),
                           [&](const engine::SavedGame& g) { return g.name == name; });
    if (it == select_->games.end()) return false;
    engine::SavedGame picked = *it;
    // The callback is moved out and the screen reset before Complete is called, so the callback
    // can ask for a new screen without being refused because of this one.
    SelectFn done = std::move(selectDone_);
    select_.reset();
    Complete([done = std::move(done), picked] {
        if (done) done(engine::SelectOutcome::Selected, picked);
    });
    return true;
}

bool LocalGameServices::PickCreateNew() {
    if (!select_ || !select_->request.allowCreate) return false;
    SelectFn done = std::move(selectDone_);
    select_.reset();
    Complete([done = std::move(done)] {
        if (done) done(engine::SelectOutcome::CreateNew, engine::SavedGame{});
    });
    return true;
}

// Leaves the screen open and runs no callback; the outcome is the return value alone.
bool LocalGameServices::DeleteSavedGame(std::string_view name) {
    if (!select_ || !select_->request.allowDelete) return false;
    auto it = std::find_if(select_->games.begin(), select_->games.end(),
                           [&](const engine::SavedGame& g) { return g.name == name; });
    if (it == select_->games.end()) return false;
    std::error_code ec;
    // A file that is already gone sets no error, so the call goes on to refresh the list and
    // returns true.
    fs::remove(SavedGamePath(name), ec);
    if (ec) {
        options_.log("services: cannot delete saved game " + std::string(name) + ": " + ec.message());
        return false;
    }
    SyncFolder(root_ / "saved-games");
    // Listed anew from the folder, so a game previously cut off by maxDisplayed can move into the
    // freed place.
    select_->games = ListGames(select_->request.maxDisplayed);
    return true;
}

void LocalGameServices::CloseSelectScreen() {
    if (!select_) return;
    SelectFn done = std::move(selectDone_);
    select_.reset();
    Complete([done = std::move(done)] {
        if (done) done(engine::SelectOutcome::Closed, engine::SavedGame{});
    });
}

// --- Leaderboards ---------------------------------------------------------------------------

namespace {
// The stored rows of a board; a damaged file is handed to `setAside` and reads as empty.
std::vector<BoardRow> LoadBoard(const fs::path& path, const std::function<void(const std::string&)>& setAside) {
    std::string error;
    std::optional<std::string> bytes = ReadFileCapped(path, kMaxBoardFileBytes, error);
    if (!bytes) return {};
    std::optional<std::vector<BoardRow>> rows;
    if (error.empty()) rows = DecodeBoard(*bytes);
    if (rows) return *rows;
    // A file that was read but did not decode leaves `error` empty, so it gets a reason of its
    // own.
    setAside(error.empty() ? "not a leaderboard file" : error);
    return {};
}
} // namespace

// Ranks are worked out at each call and not stored. The sort is stable, so equal scores keep their
// file order but still get successive ranks: 50, 80, 80 becomes 80 at rank 1, 80 at rank 2 and 50
// at rank 3.
std::vector<engine::LeaderboardEntry> LocalGameServices::Leaderboard(std::string_view id) {
    std::vector<engine::LeaderboardEntry> out;
    if (!ValidServiceName(id)) return out;
    const fs::path path = LeaderboardPath(id);
    std::vector<BoardRow> rows = LoadBoard(path, [&](const std::string& why) { SetAside(path, why); });
    std::stable_sort(rows.begin(), rows.end(), [](const BoardRow& a, const BoardRow& b) { return a.score > b.score; });
    int rank = 0;
    for (const BoardRow& r : rows) out.push_back({++rank, r.player, r.score});
    return out;
}

// Keeps one row per player name with the best score. After 100, a report of 90 or another 100
// leaves the file and its stored time alone and still ends in Success.
void LocalGameServices::ReportScore(std::string_view id, int64_t score, StatusFn done) {
    ServiceStatus status = ServiceStatus::Success;
    if (!signedIn_) {
        status = ServiceStatus::NotSignedIn;
    } else if (!ValidServiceName(id)) {
        status = ServiceStatus::BadRequest;
    } else {
        const fs::path path = LeaderboardPath(id);
        std::vector<BoardRow> rows = LoadBoard(path, [&](const std::string& why) { SetAside(path, why); });
        auto mine = std::find_if(rows.begin(), rows.end(), [&](const BoardRow& r) { return r.player == options_.playerName; });
        bool changed = false;
        if (mine == rows.end()) {
            rows.push_back({score, Now(), options_.playerName});
            changed = true;
        } else if (score > mine->score) {
            *mine = {score, Now(), options_.playerName};
            changed = true;
        }
        std::string error;
        if (changed && !WriteFileAtomically(path, EncodeBoard(rows), &error)) {
            options_.log("services: cannot write leaderboard " + std::string(id) + ": " + error);
            status = ServiceStatus::Failed;
        }
    }
    Debug("score " + std::to_string(score) + " to " + std::string(id) + ": " + engine::ServiceStatusName(status));
    Complete([done = std::move(done), status] {
        if (done) done(status);
    });
}

void LocalGameServices::ShowLeaderboard(std::string_view id, StatusFn done) {
    ServiceStatus status = !signedIn_ ? ServiceStatus::NotSignedIn
                           : !ValidServiceName(id) ? ServiceStatus::BadRequest
                           : board_ ? ServiceStatus::Failed
                                    : ServiceStatus::Success;
    // Only refusals are answered here. On success the callback is kept and hears nothing until
    // CloseLeaderboard.
    if (status != ServiceStatus::Success) {
        Complete([done = std::move(done), status] {
            if (done) done(status);
        });
        return;
    }
    board_ = LeaderboardScreen{std::string(id), Leaderboard(id)};
    boardDone_ = std::move(done);
    Debug("leaderboard screen " + std::string(id));
}

void LocalGameServices::CloseLeaderboard() {
    if (!board_) return;
    // Same order as for the selection screen: the members are free before the callback can run.
    StatusFn done = std::move(boardDone_);
    board_.reset();
    Complete([done = std::move(done)] {
        if (done) done(ServiceStatus::Success);
    });
}

} // namespace platform
