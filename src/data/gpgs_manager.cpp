/*
 * Carries the cloud save and the leaderboard post through asynchronous service calls, and counts
 * play time. A save or load opens the slot first; the open's completion then commits the record's
 * text or reads it back, as isSaving says. A finished read fills the record, reloads the scene and
 * schedules the quit by name. Completions run later than the call that asked for them, so each
 * tests alive_ before touching this object, and the services are looked up afresh.
 */
#include "data/gpgs_manager.h"

#include "data/data_manager.h"
#include "data/record_store.h"
#include "data/save_and_load.h"
#include "data/save_string.h"
#include "data/settings.h"

#include <cmath>
#include <cstdio>
#include <limits>

using namespace engine;

GPGSManager* GPGSManager::instance = nullptr;

GPGSManager::GPGSManager() { RegisterCall("ExitGameByCloudLoad", [this] { ExitGameByCloudLoad(); }); }

GPGSManager::~GPGSManager() {
    if (instance == this) instance = nullptr;
}

void GPGSManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(&gameObject());
        return;
    }
    world().DontDestroyOnLoad(&gameObject());
    instance = this;
    StartTask(CountPlayTime());
    if (GameServices* s = world().services) s->Activate(true);
}

GameServices* GPGSManager::Services() const {
    GameServices* s = world().services;
    if (!s) Debug::Log("Game services are not available");
    return s;
}

Task GPGSManager::CountPlayTime() {
    for (;;) {
        // The record is looked up every round, so a second without one is skipped and the count
        // goes on.
        if (DataManager* d = DataManager::instance) d->sumOfPlayTime += 1;
        co_await WaitRealtime(1.0f);
    }
}

// --- Sign-in --------------------------------------------------------------------------------

void GPGSManager::LoginGPGS() {
    GameServices* s = Services();
    if (!s) return;
    std::weak_ptr<int> alive = alive_;
    s->SignIn([this, alive](bool success) {
        if (alive.expired()) return;
        isLogin = success;
        if (!success) Debug::Log("Login Fail");
    });
}

// --- Cloud slot -----------------------------------------------------------------------------

void GPGSManager::SaveCloud() {
    GameServices* s = Services();
    if (!s) return;
    if (!s->IsSignedIn()) {
        LoginGPGS();
        return;
    }
    isSaving = true;
    OpenSlot();
}

void GPGSManager::LoadCloud() {
    GameServices* s = Services();
    if (!s) return;
    if (!s->IsSignedIn()) {
        LoginGPGS();
        return;
    }
    isSaving = false;
    OpenSlot();
}

// Needs world().services to be set; both callers have tested it through Services().
void GPGSManager::OpenSlot() {
    std::weak_ptr<int> alive = alive_;
    world().services->Open(kSavedGameName, DataSource::ReadCacheOrNetwork, ConflictStrategy::LongestPlaytime,
                           [this, alive](ServiceStatus status, SavedGame game) {
                               if (!alive.expired()) SavedGameOpened(status, game);
                           });
}

void GPGSManager::SavedGameOpened(ServiceStatus status, const SavedGame& game) {
    GameServices* s = world().services;
    if (status != ServiceStatus::Success || !s) {
        Debug::Log("Error");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    if (isSaving) {
        // Without a clock the reading is 0, which the description shows as 01/01/0001 00:00:00.
        const int64_t now = world().clock ? world().clock->Now() : 0;
        SavedGameUpdate update{TimeOfDayMillis(now), SavedGameDescription(now)};
        std::vector<uint8_t> bytes = EncodeCloudPayload(WriteSaveString(DataManager::instance ? *DataManager::instance : PlayerRecord{}));
        s->Commit(game, update, std::move(bytes), [this, alive](ServiceStatus st, SavedGame written) {
            if (!alive.expired()) SavedGameWritten(st, written);
        });
    } else {
        s->Read(game, [this, alive](ServiceStatus st, std::vector<uint8_t> bytes) {
            if (!alive.expired()) SavedGameLoaded(st, bytes);
        });
    }
}

void GPGSManager::SavedGameWritten(ServiceStatus status, const SavedGame&) {
    if (status != ServiceStatus::Success) Debug::Log("Error Writing game");
}

void GPGSManager::SavedGameLoaded(ServiceStatus status, const std::vector<uint8_t>& bytes) {
    if (status != ServiceStatus::Success) {
        Debug::Log("Error reading game");
        return;
    }
    // The payload is outside input: anything but a small ASCII text leaves the record alone,
    // and the reload and quit follow as for an unreadable save string.
    std::string why;
    std::optional<std::string> text = DecodeCloudPayload(bytes, &why);
    if (!text) {
        Debug::Log(why);
        Debug::Log("load error");
    } else if (SaveAndLoad::instance) {
        SaveAndLoad::instance->LoadFromString(*text);
    } else if (DataManager::instance) {
        LoadRecordFromText(*text, *DataManager::instance);
    }
    // The quit below waits in game time and would not come with the scale at 0. A stopped game
    // takes the speed from the settings; a running one keeps its scale.
    if (world().timeScale() == 0) world().SetTimeScale(Settings().gameSpeed);
    world().LoadScene();
    // The pending call outlives the scene reload because Awake marked this object
    // DontDestroyOnLoad.
    Invoke("ExitGameByCloudLoad", 2.0f);
}

void GPGSManager::ExitGameByCloudLoad() {
    if (SaveAndLoad::instance) SaveAndLoad::instance->ExitGame();
    else world().Quit();
}

// --- Selection screen -----------------------------------------------------------------------

void GPGSManager::ShowSelectUI() {
    GameServices* s = Services();
    if (!s) return;
    if (!s->IsSignedIn()) {
        LoginGPGS();
        return;
    }
    std::weak_ptr<int> alive = alive_;
    SelectScreenRequest request{"Select saved game", 5, false, true};
    s->ShowSelectScreen(request, [this, alive](SelectOutcome outcome, SavedGame game) {
        if (!alive.expired()) OnSavedGameSelected(outcome, game);
    });
}

void GPGSManager::OnSavedGameSelected(SelectOutcome outcome, const SavedGame&) {
    // Whatever was picked, the game reads its one fixed slot.
    if (outcome == SelectOutcome::Selected) LoadCloud();
}

// --- Leaderboard ----------------------------------------------------------------------------

void GPGSManager::PostRankScoreToLeaderBoard() {
    // Goes by isLogin, the result of the last sign-in made here, while the slot functions ask the
    // service itself through IsSignedIn().
    if (!isLogin) {
        LoginGPGS();
        return;
    }
    const DataManager* d = DataManager::instance;
    GameServices* s = Services();
    if (!d || !s) return;
    // Holds back only a distance above 5000 with under 10800 s played: 5001 at 10799 s stops here,
    // while 5000 at 10 s or 5001 at 10800 s goes on.
    if (d->sumOfPlayTime < kRankPlayTimeSeconds && d->farthestDistance > kRankFreeDistance) return;
    // A best set by a slower run stays off the board; the best at the game's own speed goes.
    const float best = RankedBest(world().prefs, d->farthestDistance);
    // A NaN or a negative best (a damaged record) is no score; a float beyond int64 cannot be
    // converted without undefined behaviour.
    if (!(best >= 0) || !std::isfinite(best)) {
        Debug::Log("rank: the best distance is not a score");
        return;
    }
    // Cuts 1234.9 to 1234. The limit 9.2e18 lies just under the largest int64_t, about 9.22e18, so
    // every value that reaches the cast fits and a larger one is posted as the maximum.
    const double whole = std::trunc(static_cast<double>(best));
    const int64_t score = whole >= 9.2e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(whole);
    std::weak_ptr<int> alive = alive_;
    std::string board = leaderboardId;
    s->ReportScore(board, score, [this, alive, board](ServiceStatus status) {
        if (alive.expired() || status != ServiceStatus::Success) return;
        if (GameServices* sv = world().services) sv->ShowLeaderboard(board);
    });
}

// --- Slot metadata --------------------------------------------------------------------------

namespace {
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Rounds down where C++ division rounds toward zero: FloorDiv(-1, 10) is -1, not 0. This keeps the
// time within the day from going negative for a negative reading. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
} // namespace

int64_t GPGSManager::TimeOfDayMillis(int64_t ticks) {
    // A tick is 100 ns, 10,000 to the millisecond, so 01:00:00 gives 3,600,000.
    int64_t inDay = ticks - FloorDiv(ticks, kTicksPerDay) * kTicksPerDay;
    return inDay / 10'000;
}

std::string GPGSManager::SavedGameDescription(int64_t ticks) {
    // Days since 0001-01-01 to a civil date (proleptic Gregorian), by 400-year eras.
    int64_t days = FloorDiv(ticks, kTicksPerDay);
    int64_t secs = (ticks - days * kTicksPerDay) / kTicksPerSecond;
    // Years run from March here, so that a leap day is the last day of its year. Day 719162
    // (1970-01-01) gives z 719468, era 4, doe 135080, yoe 369 and doy 306, then mp 10, day 1 and
    // month 1.
    int64_t z = days + 306;  // counted from 0000-03-01
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era, 0
    // to 399.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Five months from March have 153 days, and the pattern repeats; mp is 0 for March up to 11
    // for February.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t dd = doy - (153 * mp + 2) / 5 + 1;
    int64_t mm = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so the calendar year is one higher: 1969
    // becomes 1970 in the example.
    if (mm <= 2) ++y;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Saved Game at %02lld/%02lld/%04lld %02lld:%02lld:%02lld", static_cast<long long>(mm),
                  static_cast<long long>(dd), static_cast<long long>(y), static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return buf;
}
