// The designer's tools of the binary, run as a designer runs them: a recorded session played
// back exactly, replays of other content or damaged files refused, a replay that goes its own
// way stopped at its first differing frame, and the balance report alike on any number of
// workers. Each process gets an argument list, never a shell.
#include "app/report_stats.h"
#include "persistence/temp_folder.h"
#include "platform/common/sqlite_store.h"
#include "platform/headless/replay.h"
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using persistence_test::TempFolder;

// A file that cannot be opened reads as an empty string, not as an error, so callers check the
// exit status or parse the content as well.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What one finished process left behind: its exit code, or 128 plus the signal number if a signal
// ended it, and everything it wrote to the two output streams.
struct Result {
    int status = -1;
    std::string out, err;
};

// `env` entries "NAME=value" are added to (or replace) the test's own environment.
Result Game(const TempFolder& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    // Counts calls across the whole test process, so several games run in one scratch folder keep
    // separate output files. The first declarator below raises n and the second reuses it, giving
    // both files of a call the same number.
    static int n = 0;
    const fs::path out = scratch.path / ("out-" + std::to_string(++n)), err = scratch.path / ("err-" + std::to_string(n));
    // posix_spawn wants non-const pointers but leaves the strings alone. They point into args,
    // which outlives the call, and the list must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(QUORVELLE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Output goes to files, not pipes: the test waits for the process before it reads, and a full
    // pipe would block both sides for ever.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Compares up to and including the '=', so "DISPLAY=:5" replaces the inherited DISPLAY but
        // not a longer name that begins the same way. Every entry of env must therefore contain an
        // '='.
        for (const std::string& x : env) replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced) envs.push_back(entry);
    }
    for (const std::string& x : env) envs.push_back(x);
    // Pointers are taken only once envs is complete; a later push_back could move the strings and
    // leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, QUORVELLE_BINARY, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    waitpid(pid, &st, 0);
    // Both files are read after waitpid, when the process can no longer add to them. A process
    // killed by signal 11 gives status 139, which cannot be mistaken for the statuses 0, 1 and 2
    // the tests expect.
    return {WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st), Slurp(out), Slurp(err)};
}

// The report without its wall times, which no replay can repeat.
json Comparable(const fs::path& report) {
    // Parsing throws on an empty or broken report, so a report that was not written fails the test
    // instead of comparing equal to another missing one.
    json j = json::parse(Slurp(report));
    j.erase("wall_seconds");
    if (j.contains("runs"))
        for (json& r : j["runs"]) r.erase("wall_seconds");
    return j;
}

// Two credited runs recorded on a fresh save; the report and the replay file.
struct Recorded {
    // Must stay the first member: the paths below are initialized from it, and members are built
    // in order of declaration.
    TempFolder scratch;
    fs::path replay = scratch.path / "two.qvr", report = scratch.path / "recorded.json";
    Result result;
    Recorded() {
        // A constructor cannot use the ASSERT macros, so the result is stored and each test checks
        // its status before relying on the files.
        result = Game(scratch, {"--headless", "--autopilot", "--runs", "2", "--seed", "9", "--save-dir",
                               (scratch.path / "saves").string(), "--record", replay.string(), "--report", report.string()});
    }
};

} // namespace

// Records a session, plays it back into a second report and compares the two as JSON, leaving out
// wall times. The run count is checked separately, since two equally incomplete reports would also
// match.
TEST(Replays, ARecordedSessionPlaysBackToTheSameReportInUnderAKilobyteAMinute) {
    Recorded rec;
    ASSERT_EQ(rec.result.status, 0) << rec.result.err;
    const fs::path again = rec.scratch.path / "replayed.json";
    Result r = Game(rec.scratch, {"--replay", rec.replay.string(), "--headless", "--report", again.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json a = Comparable(rec.report), b = Comparable(again);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["run_count"], 2);
    // Counts 3600 frames to the minute, or 60 a second. A session of 7200 frames may therefore
    // take less than 2048 bytes.
    const double minutes = a["frames"].get<double>() / 3600.0;
    EXPECT_LT(static_cast<double>(fs::file_size(rec.replay)), 1024 * minutes);
    // The replay played on a record of its own: the save folder still holds two runs.
    Result dump = Game(rec.scratch, {"--dump-record", "--save-dir", (rec.scratch.path / "saves").string()});
    EXPECT_EQ(json::parse(dump.out)["playNumber"], 2);
}

// The speed is written into the save before recording, and the playback gets no save folder. Equal
// reports thus show that the replay itself brings the speed along.
TEST(Replays, ASessionAtASlowerGameSpeedPlaysBackAtThatSpeed) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves", replay = scratch.path / "slow.qvr", report = scratch.path / "slow.json";
    fs::create_directories(saves);
    {
        // The inner block closes the store before the game process opens the same folder.
        auto opened = platform::SqliteStore::Open(saves);
        ASSERT_TRUE(opened.store);
        opened.store->SetFloat("settings.gameSpeed", 0.5f);
    }
    ASSERT_EQ(Game(scratch, {"--headless", "--autopilot", "--seed", "9", "--save-dir", saves.string(), "--record",
                             replay.string(), "--report", report.string()})
                  .status,
              0);
    const fs::path again = scratch.path / "again.json";
    Result r = Game(scratch, {"--replay", replay.string(), "--headless", "--report", again.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json a = Comparable(report);
    // 0.5 has an exact binary form, so comparing for equality is sound. This check also proves the
    // setting took effect; without it, two sessions at normal speed would pass.
    EXPECT_EQ(a["game_speed"], 0.5);
    EXPECT_EQ(a, Comparable(again));
}

// Prepares one replay against changed tables, one with another simulation version and one cut in
// half, then adds a path that does not exist. Each must be refused with its own message.
TEST(Replays, OtherContentOrABuildOrADamagedFileIsRefusedAtOnce) {
    Recorded rec;
    ASSERT_EQ(rec.result.status, 0) << rec.result.err;
    // The same tables with one number changed.
    const fs::path data = rec.scratch.path / "data";
    // The two literals join at compile time, so QUORVELLE_ASSETS has to be a string literal.
    fs::copy(QUORVELLE_ASSETS "/data", data);
    std::string run = Slurp(data / "run.json");
    const size_t at = run.find("\"basicHealthDecreaseAmount\": 1");
    ASSERT_NE(at, std::string::npos);
    // 30 is the length of the text searched for, so the digit alone changes and the table stays
    // valid JSON. The assertion above matters because replace throws when given npos.
    run.replace(at, 30, "\"basicHealthDecreaseAmount\": 2");
    Spit(data / "run.json", run);

    std::string error;
    auto replay = platform::Replay::Decode(Slurp(rec.replay), error);
    ASSERT_TRUE(replay) << error;
    // Decoding, changing one field and encoding again keeps the file well formed, so the refusal
    // must come from the version and not from damage.
    replay->simulationVersion += 1;
    const fs::path otherBuild = rec.scratch.path / "other-build.qvr";
    Spit(otherBuild, replay->Encode());
    const fs::path cut = rec.scratch.path / "cut.qvr";
    const std::string whole = Slurp(rec.replay);
    Spit(cut, whole.substr(0, whole.size() / 2));

    struct Case { std::vector<std::string> args; std::string says; };
    for (const Case& c : {Case{{"--replay", rec.replay.string(), "--data-dir", data.string()}, "other content files"},
                          Case{{"--replay", otherBuild.string()}, "another build"},
                          Case{{"--replay", cut.string()}, "damaged or cut short"},
                          Case{{"--replay", (rec.scratch.path / "none.qvr").string()}, "cannot read"}}) {
        std::vector<std::string> args = c.args;
        args.push_back("--headless");
        Result r = Game(rec.scratch, args);
        // Status 2 means refused before playing; a playback that starts and then diverges ends
        // with 1.
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "refused before the first frame";
    }
}

// Moves one recorded finger change by a single frame and expects the playback to stop at the next
// state hash after it. Each hash entry carries its frame number in first.
TEST(Replays, APlaybackThatGoesItsOwnWayNamesTheFirstFrameWhoseStateDiffers) {
    Recorded rec;
    ASSERT_EQ(rec.result.status, 0) << rec.result.err;
    std::string error;
    auto replay = platform::Replay::Decode(Slurp(rec.replay), error);
    ASSERT_TRUE(replay) << error;
    // Makes sure the entries at index 1 and 2 exist before they are read.
    ASSERT_GE(replay->hashes.size(), 4u);
    // The finger lifted a frame late just after the second hash: the third one differs.
    const uint64_t second = replay->hashes[1].first, third = replay->hashes[2].first;
    auto late = std::find_if(replay->fingerChanges.begin(), replay->fingerChanges.end(), [&](uint64_t f) { return f > second + 2; });
    ASSERT_NE(late, replay->fingerChanges.end());
    // The shifted change has to fall before the third hash, or that hash could not show its
    // effect.
    ASSERT_LT(*late, third);
    // The next change must lie beyond the new frame. With changes at 500 and 501, moving the first
    // would put two on frame 501 and spoil the order of the list.
    ASSERT_TRUE(late + 1 == replay->fingerChanges.end() || *(late + 1) > *late + 1);
    *late += 1;
    const fs::path shifted = rec.scratch.path / "shifted.qvr";
    Spit(shifted, replay->Encode());
    Result r = Game(rec.scratch, {"--replay", shifted.string(), "--headless"});
    EXPECT_EQ(r.status, 1);
    // The colon ends the number, so an expected frame 120 is not satisfied by a message about
    // frame 1200.
    EXPECT_NE(r.err.find("diverges at frame " + std::to_string(third) + ":"), std::string::npos) << r.err;
}

// Records headless, then plays the replay in a real window on a virtual X server and expects the
// same report, so drawing must not influence the simulation. Without Xvfb the test is skipped, not
// failed.
TEST(Replays, AReplayWatchedInAWindowPlaysAsItDidHeadless) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb";
    TempFolder scratch;
    const fs::path replay = scratch.path / "short.qvr", recorded = scratch.path / "recorded.json", watched = scratch.path / "watched.json";
    ASSERT_EQ(Game(scratch, {"--headless", "--autopilot", "--seed", "12", "--max-seconds", "4", "--save-dir",
                             (scratch.path / "saves").string(), "--record", replay.string(), "--report", recorded.string()}).status, 0);
    // Lives until the test ends, so the display outlasts the game using it. The environment below
    // points the game at this server, makes SDL use X11 even on a Wayland desktop, and picks the
    // dummy audio driver so that no sound device is needed.
    XvfbServer x(300);
    if (!x.ready()) GTEST_SKIP() << "the X server did not start";
    // The X and D-Bus client libraries keep a few allocations to the end, which the sanitizer
    // build's leak checker would count as the game's.
    Result r = Game(scratch, {"--replay", replay.string(), "--report", watched.string()},
                    {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                     "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("headless"), std::string::npos) << "it really had a window: " << r.err;
    EXPECT_EQ(Comparable(recorded), Comparable(watched));
}

// Runs the same simulation with one worker and with three, then checks the figures, the page and
// the comparison of two reports.
TEST(BalanceReport, TheSameOnOneWorkerAsOnThreeAndASelfContainedPage) {
    TempFolder scratch;
    const fs::path one = scratch.path / "one", three = scratch.path / "three";
    Result a = Game(scratch, {"--simulate", "4", "--seed", "40", "--profile", "fresh", "--sessions", "2", "--workers", "1", "--out", one.string()});
    Result b = Game(scratch, {"--simulate", "4", "--seed", "40", "--profile", "fresh", "--sessions", "2", "--workers", "3", "--out", three.string()});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // Compares the raw bytes, so even the order of entries may not depend on which worker finishes
    // first.
    EXPECT_EQ(Slurp(one / "summary.json"), Slurp(three / "summary.json"));
    const json s = json::parse(Slurp(one / "summary.json"));
    EXPECT_EQ(s["runs"], 4);
    // Adds the runs over all causes: a run counted twice or left out would make the sum differ
    // from 4.
    int causes = 0;
    for (const json& c : s["killed_by"]) causes += c["runs"].get<int>();
    EXPECT_EQ(causes, 4) << "every run has one cause";
    EXPECT_EQ(s["gates"][0]["distance"], 450);
    // Two sessions per player give a curve of two points.
    EXPECT_EQ(s["progression"]["curve"].size(), 2u);
    EXPECT_GE(s["distance"]["p90"].get<double>(), s["distance"]["median"].get<double>());
    EXPECT_GE(s["distance"]["median"].get<double>(), s["distance"]["p10"].get<double>());
    const std::string page = Slurp(one / "report.html");
    EXPECT_NE(page.find("Chart.js v4"), std::string::npos) << "the library is inlined";
    EXPECT_EQ(page.find("<script src"), std::string::npos) << "nothing is fetched";
    EXPECT_NE(page.find("\"profile\": \"fresh\""), std::string::npos) << "the summary is in the page";

    // A different seed changes the runs; the comparison says by how much.
    const fs::path other = scratch.path / "other";
    ASSERT_EQ(Game(scratch, {"--simulate", "4", "--seed", "41", "--sessions", "1", "--out", other.string()}).status, 0);
    // One side is given as a report folder and the other as the summary file itself, so both forms
    // of argument are covered.
    Result cmp = Game(scratch, {"--compare", one.string(), (other / "summary.json").string()});
    ASSERT_EQ(cmp.status, 0) << cmp.err;
    EXPECT_NE(cmp.out.find("distance median"), std::string::npos) << cmp.out;
    EXPECT_NE(cmp.out.find("gate 1 reached"), std::string::npos) << cmp.out;
}

// Simulates briefly from each profile and reads the starting record back from the summary, to see
// that the profile name really selected a different save.
TEST(BalanceReport, EachProfileStartsItsRunsFromItsOwnRecord) {
    TempFolder scratch;
    // A playNumber of -1 marks the profile that must start from an empty record; hats says whether
    // both ends of the hat range must be owned.
    struct Case { const char* profile; int playNumber; bool hats; };
    for (const Case& c : {Case{"fresh", -1, false}, Case{"after-10-sessions", 10, false}, Case{"maxed", 100, true}}) {
        const fs::path out = scratch.path / c.profile;
        Result r = Game(scratch, {"--simulate", "2", "--seed", "2", "--sessions", "1", "--profile", c.profile, "--out", out.string()});
        ASSERT_EQ(r.status, 0) << c.profile << ": " << r.err;
        const json s = json::parse(Slurp(out / "summary.json"));
        EXPECT_EQ(s["runs"], 2) << c.profile;
        EXPECT_TRUE(s["failed"].empty()) << c.profile;
        const std::string record = s["start_record"].get<std::string>();
        if (c.playNumber < 0) {
            EXPECT_EQ(record, "") << "a new install";
            continue;
        }
        // The save string: field 9 is playNumber, fields 27 to 101 the hats owned.
        std::vector<std::string> fields;
        std::stringstream in(record);
        // Splits at '%' and keeps empty fields in between, so the positions stay true; indexes
        // count from 0.
        for (std::string f; std::getline(in, f, '%');) fields.push_back(f);
        // Guards the reads below, the highest of which is index 101.
        ASSERT_GE(fields.size(), 113u) << c.profile;
        EXPECT_EQ(fields[9], std::to_string(c.playNumber)) << c.profile;
        // Looks at the first and last hat only. For the profile without hats this proves that not
        // both are owned, not that none is.
        EXPECT_EQ(fields[27] == "True" && fields[101] == "True", c.hats) << c.profile;
    }
}

// Each case breaks one rule, so the expected words show which check answered. The files named for
// --record and --replay need not exist, because the conflict between the flags has to be reported
// first.
TEST(BalanceReport, BadFlagsGetOneClearLineAndStatusTwo) {
    TempFolder scratch;
    struct Case { std::vector<std::string> args; std::string says; };
    for (const Case& c : {Case{{"--simulate", "0", "--out", "x"}, "--simulate 0"},
                          Case{{"--simulate", "5"}, "--out DIR"},
                          Case{{"--simulate", "5", "--out", "x", "--profile", "veteran"}, "--profile"},
                          Case{{"--headless", "--autopilot", "--skill", "godlike"}, "--skill"},
                          Case{{"--simulate", "5", "--out", "x", "--workers", "0"}, "--workers 0"},
                          Case{{"--record", "a", "--replay", "b"}, "one at a time"},
                          Case{{"--compare", (scratch.path / "nothing").string(), (scratch.path / "nothing").string()}, "cannot read"}}) {
        Result r = Game(scratch, c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Plays several sessions on one save to follow when the ghost file is rewritten, then repeats
// identical runs with and without the ghost shown and compares their reports.
TEST(Ghost, TheSaveKeepsItsFarthestRunAndShowingItChangesNothingOfTheRun) {
    TempFolder scratch;
    const fs::path saves = scratch.path / "saves", ghost = saves / "ghost.qvg";
    std::string kept;
    double farthest = 0;
    // Sessions on one save: the ghost file changes exactly when the record's farthest grows.
    for (const char* seed : {"3", "4", "5", "6"}) {
        Result r = Game(scratch, {"--headless", "--autopilot", "--seed", seed, "--save-dir", saves.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const double now = json::parse(Game(scratch, {"--dump-record", "--save-dir", saves.string()}).out)["farthestDistance"].get<double>();
        ASSERT_TRUE(fs::exists(ghost));
        const std::string bytes = Slurp(ghost);
        EXPECT_EQ(bytes.substr(0, 4), "QVGH");
        // Both sides are true or false, so this fails if the file changes without a new record and
        // also if a record leaves it alone. In the first round kept is empty and farthest is 0, so
        // a run of any length must count as a change.
        EXPECT_EQ(bytes != kept, now > farthest) << "seed " << seed << ": farthest " << farthest << " -> " << now;
        kept = bytes;
        farthest = now;
    }
    // The same runs with the ghost drawn, on a copy of the save: the same report.
    fs::copy(saves, scratch.path / "copy", fs::copy_options::recursive);
    // The recursive copy takes the lock file along, and the copied folder should start without
    // one.
    fs::remove(scratch.path / "copy" / "quorvelle.lock");
    const fs::path plain = scratch.path / "plain.json", shown = scratch.path / "shown.json";
    ASSERT_EQ(Game(scratch, {"--headless", "--autopilot", "--runs", "2", "--seed", "8", "--save-dir", saves.string(), "--report", plain.string()}).status, 0);
    ASSERT_EQ(Game(scratch, {"--headless", "--autopilot", "--runs", "2", "--seed", "8", "--save-dir", (scratch.path / "copy").string(),
                             "--ghost", "--report", shown.string()}).status, 0);
    EXPECT_EQ(Comparable(plain), Comparable(shown));
}

// Calls the calculation directly on small tables of gold per player and session. In the first case
// the players reach 100 in session 2, in session 1 and not at all: the median of 1 and 2 is 1.5,
// and two of three get there. Players who fall short count in the share but not in the median.
TEST(BalanceReport, RunsToAffordAnUpgradeCountTheSessionWhoseBankedGoldFirstReachesItsPrice) {
    struct Case {
        const char* what;
        double price;
        std::vector<std::vector<double>> gold;  // per player, per session
        // Empty when no player reaches the price, as there is then nothing to take a median of.
        std::optional<double> runsNeeded;
        double reaching;
    };
    const std::vector<Case> cases = {
        {"gold adds up over sessions; exactly the price is enough", 100, {{50, 50}, {100}, {99}}, 1.5, 2.0 / 3.0},
        {"the median of an odd count is the middle one", 30, {{10, 10, 10}, {30}, {5, 5, 5, 5, 10}}, 3, 1},
        {"nobody gets there", 1000, {{10, 10}, {20}}, std::nullopt, 0},
        {"no players", 10, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const app::Affordability a = app::RunsToAfford(c.price, c.gold);
        EXPECT_EQ(a.runsNeeded, c.runsNeeded) << c.what;
        // Shares such as 2/3 have no exact binary form, so this comparison allows for rounding;
        // the medians used here are exact.
        EXPECT_DOUBLE_EQ(a.playersReaching, c.reaching) << c.what;
    }
}
