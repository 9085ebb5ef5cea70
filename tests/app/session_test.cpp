// The game binary as a player or a script runs it: headless sessions on a save folder, the
// record they leave, --dump-record, one game per folder, signals, a window under Xvfb, and
// the command line's checks. Each process gets an argument list, never a shell.
#include "persistence/temp_folder.h"
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the game binary as a child process and judges it from outside, by its exit status, its
// captured output, the report it writes and the rows in prefs.sqlite. Start spawns and Wait reaps;
// Play does both at once, while tests that signal a running session keep the two apart. Dump asks
// the game for its record, whereas Stored opens the database directly, so one view can check the
// other. Sessions pass state on through the save folder, so a test that chains several depends on
// their order, and Plant has to fill a folder before the session that reads it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using persistence_test::TempFolder;

// The two files are complete only once Wait has reaped the child; until then it may still be
// writing to them.
struct Process {
    pid_t pid = -1;
    fs::path out, err;
};

// Reads raw bytes, so pictures and database files can be compared exactly. A file that cannot be
// opened gives an empty string and no error, which is why EndPicture checks for emptiness.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the game with `args`; `env` entries ("NAME=value", or "NAME=" to remove NAME)
// change the test's own environment for the child.
Process Start(const TempFolder& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    // Shared by all calls in the test program, so several launches in one scratch folder never
    // overwrite each other's output. The err name uses n after the increment: the first launch
    // gets out-1 and err-1.
    static int n = 0;
    Process p;
    p.out = scratch.path / ("out-" + std::to_string(++n));
    p.err = scratch.path / ("err-" + std::to_string(n));
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Compares up to and including the '=', so "LANG=" drops LANG but not LANGUAGE ("LANG="
        // against "LANGU"). An entry must contain '=': without one, npos + 1 is 0, and the empty
        // comparison would match every variable.
        for (const std::string& x : env)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) envs.push_back(entry);
    }
    // An entry that ends in '=' has already done its work by dropping the inherited variable, so
    // the child sees the name unset rather than set to nothing. Entries must not be empty, because
    // back() needs a character.
    for (const std::string& x : env)
        if (x.back() != '=') envs.push_back(x);
    // Both arrays hold bare pointers into args and envs, so those strings must stay in place until
    // posix_spawn returns. The first argument is the program itself, by convention.
    std::vector<char*> argv{const_cast<char*>(QUORVELLE_BINARY)}, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken only now that envs is complete: a later push_back could move the strings and leave
    // these pointers dangling.
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child writes straight to files rather than pipes, so a talkative session cannot block on
    // a full pipe while the test is busy elsewhere.
    posix_spawn_file_actions_addopen(&fa, 1, p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns the error number itself instead of setting errno, so 0 means the child
    // was started.
    EXPECT_EQ(posix_spawn(&p.pid, QUORVELLE_BINARY, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    return p;
}

struct Result {
    int status = -1;  // exit status; 128 + n for a signal
    std::string out, err;
};

// Blocks until the child ends, with no time limit of its own, and reads the files only afterwards.
// Call it once for each started process, since a reaped pid no longer belongs to the test.
Result Wait(const Process& p) {
    int st = 0;
    waitpid(p.pid, &st, 0);
    Result r;
    // A child killed by SIGTERM (15) gives 143, so the tests that expect 0 or 1 after that signal
    // also prove that the game handled it.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = Slurp(p.out);
    r.err = Slurp(p.err);
    return r;
}

Result Play(const TempFolder& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return Wait(Start(scratch, args, env));
}

json Dump(const TempFolder& scratch, const fs::path& saves) {
    Result r = Play(scratch, {"--dump-record", "--save-dir", saves.string()});
    // Not an ASSERT, because gtest allows those only in functions that return void. The parse
    // below is told not to throw, so text that is not JSON comes back as a discarded value.
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out, nullptr, false);
}

// A stored value as text, read straight from the file; nullopt when the key is not there.
std::optional<std::string> Stored(const fs::path& saves, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    // Read-only and without the create flag, so polling a folder before the game has made its file
    // does not create one. A missing file, a missing table and a locked database all end in
    // nullopt too, not just a missing key.
    if (sqlite3_open_v2((saves / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
            // SQLite converts numbers to text here, so a real zero reads "0.0" and an integer zero
            // "0". The text belongs to the statement, so it is copied into out before the
            // finalize.
            if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    // Runs even after a failed open, because SQLite normally hands back a handle then as well. The
    // statement has to be finalized first, or the close would be refused.
    sqlite3_close(db);
    return out;
}

// The tests check only that this row exists, not what it holds.
std::optional<std::string> Stamp(const fs::path& saves) { return Stored(saves, "sysString"); }

// Waits (at most 20 s) until the session has saved its first restart.
void AwaitFirstRestart(const fs::path& saves) {
    // Each turn opens the file anew and so sees whatever the running game has committed by then;
    // 2000 turns of 10 ms make up the 20 s.
    for (int i = 0; i < 2000 && !Stored(saves, "9"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A failed ASSERT leaves only this helper, and the calling test carries on from there.
    ASSERT_TRUE(Stored(saves, "9").has_value()) << "no run was restarted";
}

// Sorted because directory_iterator promises no order, and two listings are compared as vectors.
// It throws when the folder is missing, so callers must know that it exists.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Session, ThreeAutopilotRunsAreCreditedToTheRecordThatTheDumpReadsBack) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves", report = scratch.path / "report.json";
    Result r = Play(scratch, {"--headless", "--autopilot", "--runs", "3", "--seed", "5", "--save-dir", saves.string(),
                             "--report", report.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json rep = json::parse(Slurp(report));
    ASSERT_EQ(rep["runs"].size(), 3u);
    double best = 0, gained = 0, gold = 0;
    for (const json& run : rep["runs"]) {
        // Each run has to end in death, since a run cut short is not credited and the sums below
        // would then not match the record.
        EXPECT_EQ(run["cause"], "death");
        best = std::max(best, run["distance"].get<double>());
        // Two separate sums: gold_gained has to match what the record holds, and gold has to match
        // the report's own total.
        gained += run["gold_gained"].get<double>();
        gold += run["gold"].get<double>();
    }
    EXPECT_EQ(rep["best_distance"].get<double>(), best);
    EXPECT_EQ(rep["gold"].get<double>(), gold);

    // Listing and write time are taken before the first dump, so the comparisons further down
    // cover both dumps.
    const std::vector<std::string> before = Listing(saves);
    const auto written = fs::last_write_time(saves / "prefs.sqlite");
    const json rec = Dump(scratch, saves);
    EXPECT_EQ(rec["playNumber"], 3);
    // The record may keep a fraction that the report rounds away: a stored 412.4 matches a
    // reported 412.
    EXPECT_EQ(std::round(rec["farthestDistance"].get<double>()), best);
    EXPECT_EQ(rec["currentGold"].get<double>(), gained);
    EXPECT_GE(rec["currentGold"].get<double>(), gold) << "the boxes pay on top of the result screens' gold";
    EXPECT_TRUE(rec["tutorial"][0].get<bool>());
    // Only a lower bound: a best of 450 or more demands at least level 1, while a shorter one just
    // rules out a negative level.
    EXPECT_GE(rec["gateLevel"].get<int>(), best >= 450 ? 1 : 0);
    // Another process opening the file reads the same, and reading changed nothing.
    EXPECT_EQ(Dump(scratch, saves), rec);
    EXPECT_EQ(Listing(saves), before);
    EXPECT_EQ(fs::last_write_time(saves / "prefs.sqlite"), written);
    EXPECT_TRUE(Stamp(saves).has_value());

    // The next session goes on from that record.
    ASSERT_EQ(Play(scratch, {"--headless", "--autopilot", "--seed", "6", "--save-dir", saves.string()}).status, 0);
    // Three credited runs and the single run that a session plays without --runs make 4.
    EXPECT_EQ(Dump(scratch, saves)["playNumber"], 4);
}

TEST(Session, ARunCutByTheTimeLimitIsNotCredited) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves", report = scratch.path / "report.json";
    Result r = Play(scratch, {"--headless", "--autopilot", "--max-seconds", "8", "--save-dir", saves.string(), "--report",
                             report.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // This holds only if the autopilot survives the 8 seconds; an earlier death would be reported
    // as the cause instead.
    EXPECT_EQ(json::parse(Slurp(report))["cause"], "time_limit");
    const json rec = Dump(scratch, saves);
    // The dump still succeeds after a session that credited nothing, and shows a play count of 0.
    EXPECT_EQ(rec["playNumber"], 0);
    EXPECT_EQ(rec["currentGold"], 0) << "the gold eaten in a run in progress is not kept";
    EXPECT_TRUE(Stamp(saves).has_value()) << "the time is stamped all the same";
}

TEST(Session, ASecondCopyOnTheSameFolderSaysSoAndNeverWritesOverTheFirst) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves";
    ASSERT_EQ(Play(scratch, {"--headless", "--autopilot", "--save-dir", saves.string()}).status, 0);
    const json first = Dump(scratch, saves);
    ASSERT_EQ(first["playNumber"], 1);
    {
        // This test process plays the first copy: it holds the folder's lock.
        const int fd = open((saves / "quorvelle.lock").c_str(), O_RDWR | O_CLOEXEC);
        // The open has no O_CREAT, so it also proves that the first session left its lock file
        // behind. O_CLOEXEC matters because a flock belongs to the open file: a child that
        // inherited the descriptor could keep the lock alive after the close below.
        ASSERT_GE(fd, 0);
        // The first session has been reaped, so the lock must be free by now. LOCK_NB turns a lock
        // that is still held into a failure instead of a hang.
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        Result second = Play(scratch, {"--headless", "--autopilot", "--runs", "2", "--save-dir", saves.string()});
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_NE(second.err.find("another copy of the game is using " + saves.string() +
                                  "; this one plays without saving\n"),
                  std::string::npos)
            << second.err;
        // Runs while the lock is still held, which is what shows that dumping does not depend on
        // it.
        EXPECT_EQ(Dump(scratch, saves), first) << "the dump needs no lock, and nothing was written";
        // Closing the only descriptor releases the lock. It has to happen before the next session,
        // which is expected to save.
        close(fd);
    }
    ASSERT_EQ(Play(scratch, {"--headless", "--autopilot", "--save-dir", saves.string()}).status, 0);
    // 1 from the first session and 1 from the last; the two runs played without saving in between
    // leave no trace, otherwise this would be 4.
    EXPECT_EQ(Dump(scratch, saves)["playNumber"], 2) << "once the first copy is gone, the folder is free";
}

TEST(Session, SigtermEndsAHeadlessSessionWithItsSave) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves", report = scratch.path / "report.json";
    Process p = Start(scratch, {"--headless", "--autopilot", "--runs", "100000", "--save-dir", saves.string(), "--report",
                                report.string()});
    // The signal waits for a saved restart, so that it meets a session in full play with a record
    // already on disk. The huge run count keeps the session from finishing by itself first.
    AwaitFirstRestart(saves);
    kill(p.pid, SIGTERM);
    Result r = Wait(p);
    // Without a handler the signal would give 143; 0 means that the session wound itself up.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Stamp(saves).has_value());
    const json rep = json::parse(Slurp(report));
    const json rec = Dump(scratch, saves);
    // Every restarted run is counted; the last one may be cut (not counted) or on its result
    // screen (credited, its restart still to come).
    const int listed = static_cast<int>(rep["runs"].size());
    // With 7 runs listed, the record may say 6 (the last one was cut) or 7 (it had reached its
    // result screen).
    EXPECT_GE(rec["playNumber"].get<int>(), listed - 1);
    EXPECT_LE(rec["playNumber"].get<int>(), listed);
}

// The file held by another writer when the session ends: the last save cannot land, and
// the game says so and fails instead of ending as if all were kept.
TEST(Session, AFinalSaveThatFailsIsReportedWithStatusOne) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves";
    Process p = Start(scratch, {"--headless", "--autopilot", "--runs", "100000", "--save-dir", saves.string()});
    AwaitFirstRestart(saves);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((saves / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // The game may be in the middle of a save, so BEGIN EXCLUSIVE waits up to 5 s for its turn
    // instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // The lock must be held before the signal goes out, or the final save could land first and the
    // session would rightly end with 0.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    kill(p.pid, SIGTERM);
    Result r = Wait(p);
    // Released only after the game has been reaped; letting go earlier could let its last save
    // through.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the record could not be saved to " + (saves / "prefs.sqlite").string()), std::string::npos)
        << r.err;
}

// One state of the save folder and what the dump must make of it. prepare is handed a path that
// does not exist yet, and says needs to be only a part of the error output.
struct DumpCase {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    int status;
    const char* says;
};

TEST(Session, TheDumpOnlyReadsAndNamesWhatItCannotRead) {
    const DumpCase cases[] = {
        {"no folder yet", [](const fs::path&) {}, 0, "no record stored in"},
        {"a damaged file",
         [](const fs::path& d) {
             fs::create_directories(d);
             std::ofstream(d / "prefs.sqlite") << "this is no database, only some words on a line\n";
         },
         1, "prefs.sqlite is damaged"},
        {"a folder where the file should be",
         [](const fs::path& d) { fs::create_directories(d / "prefs.sqlite"); }, 1, "cannot read"},
    };
    for (const DumpCase& c : cases) {
        TempFolder scratch;
        const fs::path saves = scratch.path / "saves";
        c.prepare(saves);
        // Noted after prepare and before the dump. In the first case it is false, so the later
        // check proves that a mere dump does not create the folder.
        const bool existed = fs::exists(saves);
        const std::vector<std::string> before = existed ? Listing(saves) : std::vector<std::string>{};
        // Stays empty when there is no folder or when prefs.sqlite is itself a directory, and that
        // switches off the byte comparison below.
        const std::string bytes = existed && fs::is_regular_file(saves / "prefs.sqlite") ? Slurp(saves / "prefs.sqlite") : "";
        Result r = Play(scratch, {"--dump-record", "--save-dir", saves.string()});
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find("load error"), std::string::npos) << c.what << ": no stray log line";
        EXPECT_EQ(fs::exists(saves), existed) << c.what;
        if (existed) {
            EXPECT_EQ(Listing(saves), before) << c.what << ": nothing created or moved aside";
        }
        if (!bytes.empty()) {
            EXPECT_EQ(Slurp(saves / "prefs.sqlite"), bytes) << c.what;
        }
        if (c.status == 0) {
            // With nothing stored, standard output still carries a complete JSON record, while the
            // notice goes to the error stream.
            EXPECT_EQ(json::parse(r.out)["wearHatNumber"], -1) << c.what;
        }
    }
}

TEST(Session, BadValuesOnTheCommandLineGetOneClearLineAndStatusTwo) {
    // Signs, trailing letters, values that are not finite, an empty path and a count of zero. The
    // long seed is past the 64-bit maximum of 18446744073709551615, and 1e999 is past the range of
    // a double.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "-1"},          {"--seed", "99999999999999999999999"}, {"--seed", "12abc"},
        {"--max-seconds", "-1"},   {"--max-seconds", "nan"},              {"--max-seconds", "inf"},
        {"--max-seconds", "1e999"}, {"--save-dir", ""},                   {"--runs", "0"},
        {"--runs", "3"},  // without --autopilot nobody would press restart
    };
    TempFolder scratch;
    for (const auto& args : cases) {
        std::vector<std::string> full = {"--headless"};
        full.insert(full.end(), args.begin(), args.end());
        Result r = Play(scratch, full);
        // If there is no newline, find gives npos and the whole text counts as the first line.
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        // rfind from position 0 can match only at the very start, so the line has to begin with,
        // for example, "quorvelle: --seed".
        EXPECT_EQ(first.rfind("quorvelle: " + args[0], 0), 0u) << first;
        EXPECT_LT(first.size(), 120u) << first;
    }
    // Values at the edges are taken.
    Result ok = Play(scratch, {"--headless", "--seed", "18446744073709551615", "--max-seconds", "0.5", "--save-dir",
                              (scratch.path / "edge").string()});
    // The seed is 2^64 - 1, the largest an unsigned 64-bit number can hold, so the range check
    // must include its upper end.
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(Session, NoDisplayPlaysTheHeadlessAutopilotRun) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves";
    // No --headless here: with both display variables removed and SDL on its offscreen driver, the
    // game has to make the switch itself.
    Result r = Play(scratch, {"--max-seconds", "20", "--save-dir", saves.string()},
                   {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("offscreen video driver shows nothing; playing a headless autopilot run instead"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("quorvelle: "), std::string::npos) << "the run's line";
}

// A window on a virtual X server, closed by SIGTERM as a desktop session ends it: the time
// is stamped and the record (on the menu: no run in progress) saved. Skipped without Xvfb.
TEST(Session, AWindowEndedBySigtermKeepsItsStampAndRecord) {
    TempFolder scratch;
    // Comes before the server is built, since GTEST_SKIP returns from the test on the spot.
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb";
    XvfbServer x(70);
    if (!x.ready()) GTEST_SKIP() << "the X server did not start";
    const fs::path saves = scratch.path / "saves";
    // The X and D-Bus client libraries keep a few allocations to the end, which the leak
    // checker of the sanitizer build would count as the game's; the rest of it stays on.
    Process p = Start(scratch, {"--save-dir", saves.string()},
                      {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    // On the menu no run restarts, so there is no row to poll for as AwaitFirstRestart does, and a
    // fixed pause gives the window time to come up. A signal that arrives before the game handles
    // it would end it with 143.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    kill(p.pid, SIGTERM);
    Result r = Wait(p);
    EXPECT_EQ(r.status, 0) << r.err;
    // Rules out the fallback to a headless run, which also ends with 0 and says "headless" in its
    // message.
    EXPECT_EQ(r.err.find("headless"), std::string::npos) << "it really had a window: " << r.err;
    EXPECT_TRUE(Stamp(saves).has_value());
    EXPECT_EQ(Dump(scratch, saves)["wearHatNumber"], -1);
    // The -1 above is also what a folder without a record gives, so the error output has to show
    // that a record was really there.
    Result dump = Play(scratch, {"--dump-record", "--save-dir", saves.string()});
    EXPECT_EQ(dump.err.find("no record stored"), std::string::npos) << "the record itself was saved";
}

} // namespace

namespace {

// Writes rows into a save folder's preference file as another version of the game would have
// left them: (key, kind, value as SQL text).
void Plant(const fs::path& saves, const std::vector<std::array<std::string, 3>>& rows) {
    // SQLite creates the database file but not the folder around it.
    fs::create_directories(saves);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((saves / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The value column declares no type, so SQLite would keep bound text as text; the cast gives
    // it the right type. A "float" row with "0.75" is stored as the real 0.75 and a "bool" row
    // with "1" as the integer 1. A kind other than string or float is stored as an integer.
    for (const auto& [key, kind, value] : rows) {
        sqlite3_stmt* s = nullptr;
        // The value goes in with the type its kind declares, as the game stores it.
        const std::string sql = "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, " +
                                std::string(kind == "string" ? "?3" : kind == "float" ? "CAST(?3 AS REAL)" : "CAST(?3 AS INTEGER)") + ")";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        // key is the primary key, so planting the same key twice fails here. As an EXPECT it still
        // lets the statement be finalized.
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

// The picture a seeded headless session ends on (the menu after its run), in a system set to
// English.
std::string EndPicture(const TempFolder& scratch, const fs::path& saves, const std::vector<std::string>& extra) {
    static int n = 0;
    const fs::path shot = scratch.path / ("shot-" + std::to_string(++n) + ".png");
    // The fixed seed has to make sessions with equal settings end on the same picture, because
    // callers compare the PNG files byte for byte.
    std::vector<std::string> args{"--headless", "--autopilot", "--seed", "3", "--save-dir", saves.string(),
                                  "--screenshot", shot.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG, so they are removed; otherwise
    // the machine's own locale could decide the language.
    Result r = Play(scratch, args, {"LANG=en_US.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string png = Slurp(shot);
    EXPECT_FALSE(png.empty());
    return png;
}

} // namespace

TEST(Session, TheStoredLanguageBeatsTheSystemsAndLangBeatsTheStored) {
    TempFolder scratch;
    const std::string korean = EndPicture(scratch, scratch.path / "b", {"--lang", "ko"});
    const std::string romanian = EndPicture(scratch, scratch.path / "c", {"--lang", "ro"});
    // If both references looked alike, the comparisons below would pass whatever the language, so
    // the test stops here.
    ASSERT_NE(korean, romanian) << "the picture shows the language";

    const fs::path stored = scratch.path / "stored", overridden = scratch.path / "overridden";
    // Each session gets a folder of its own, so like the references it starts without an earlier
    // run in its record.
    Plant(stored, {{"settings.language", "string", "ko"}});
    Plant(overridden, {{"settings.language", "string", "ko"}});
    EXPECT_EQ(EndPicture(scratch, stored, {}), korean) << "the stored Korean over the system's English";
    EXPECT_EQ(EndPicture(scratch, overridden, {"--lang", "ro"}), romanian) << "--lang over the stored choice";
    EXPECT_EQ(Stored(overridden, "settings.language"), "ko") << "--lang is for this session only";
}

TEST(Session, SettingsRowsSurviveTheRecordsSavesAndASlowerRunIsMarked) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves", report = scratch.path / "report.json";
    const std::vector<std::array<std::string, 3>> rows{
        {"settings.musicVolume", "float", "0.3"},     {"settings.screenShake", "bool", "0"},
        {"settings.language", "string", "ro"},        {"settings.largeHudText", "bool", "1"},
        {"settings.gameSpeed", "float", "0.75"},      {"settings.fullscreen", "bool", "1"},
        {"settings.key.rise", "string", "R"},         {"settings.button.puff", "string", "leftshoulder"},
    };
    Plant(saves, rows);
    // Read back through Stored instead of taken from rows, so that both sides of the later
    // comparison went through the same conversion to text.
    std::vector<std::optional<std::string>> before;
    for (const auto& row : rows) before.push_back(Stored(saves, row[0].c_str()));
    Result r = Play(scratch, {"--headless", "--autopilot", "--runs", "1", "--seed", "5", "--save-dir", saves.string(),
                             "--report", report.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Rows left alone by a session that saved nothing would prove nothing, so the save itself is
    // checked first.
    ASSERT_TRUE(Stored(saves, "9").has_value()) << "the record was saved";
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Stored(saves, rows[i][0].c_str()), before[i]) << rows[i][0];

    const json rep = json::parse(Slurp(report));
    // 0.75 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(rep["game_speed"], 0.75);
    for (const json& run : rep["runs"]) EXPECT_EQ(run["game_speed"], 0.75);
    // The record's best is the slow run's, but the leaderboard's stays where full speed left it.
    EXPECT_GT(Dump(scratch, saves)["farthestDistance"].get<double>(), 0);
    // "0.0" is how SQLite writes a real zero: the row exists and holds a float, although the run
    // itself went some distance.
    EXPECT_EQ(Stored(saves, "rank.fullSpeedBest"), "0.0");
}
