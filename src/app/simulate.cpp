/*
 * Plays many autopilot runs in forked worker processes and condenses them into a summary and a web
 * page. Simulate first makes the starting record if the profile needs one, then plays single runs
 * from that record, then follows new players through a series of runs. RunJobs hands each Job to a
 * child, which calls PlayJob and sends its result back through a pipe as JSON text. Summarise
 * turns the collected results into tables. The game keeps static state, so worlds are built only
 * in the children and the parent's copy stays unused.
 */
#include "app/simulate.h"
#include "app/report_stats.h"

#include "app/chartjs_source.h"
#include "app/pilot_settings.h"
#include "app/replay_files.h"
#include "core/game_manager.h"
#include "core/player.h"
#include "data/data_manager.h"
#include "mutations/card_list.h"
#include "data/gpgs_manager.h"
#include "data/player_record.h"
#include "data/record_store.h"
#include "data/save_and_load.h"
#include "data/save_string.h"
#include "engine/engine.h"
#include "platform/headless/headless_loop.h"
#include "rewards/tutorial_manager.h"
#include "scene/autopilot.h"
#include "scene/card_pick.h"
#include "scene/process_state.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "world/object_pooler.h"

#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

namespace app {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A run longer than this is cut (cause "time_limit"): ten simulated minutes.
constexpr uint64_t kRunFrameCap = 10 * 60 * 60;
// How many simulated new players the progression curve follows.
constexpr int kProgressionPlayers = 24;

// One task for a worker process. A child gets it through the memory it inherits at the fork, so
// nothing has to be encoded on the way in.
struct Job {
    // Profile: plays runs to make a record; Maxed: reads the shop's tables to make one.
    enum class Kind { Run, Player, Profile, Maxed } kind = Kind::Run;
    // Names the job in messages and in its result; RunJobs files results by position in the job
    // list, not by this number.
    int index = 0;
    uint64_t seed = 0;
    int runs = 1;
    std::string startRecord;  // save string; empty for a new install
};

PlayerRecord RecordFrom(const std::string& saveString) {
    PlayerRecord r;
    if (!saveString.empty()) LoadRecordFromText(saveString, r);
    return r;
}

std::string MaxedRecord(const scene::Content& content);

// Plays a job's runs in this process; the result as one JSON text.
std::string PlayJob(const Job& job, const Options& o, const scene::Content& content) {
    // A worker plays as a new launch of the game would, whatever its parent holds.
    scene::ResetProcessState();
    // Affects only this child, since each worker has its own copy of the flag.
    engine::Debug::SetLogEnabled(false);
    // MaxedRecord builds a world of its own, so this job leaves before the one below is made.
    if (job.kind == Job::Kind::Maxed) return Json{{"index", 0}, {"record", MaxedRecord(content)}}.dump();
    engine::World world(job.seed);
    platform::HeadlessLoop loop(world);
    // The record must be in the loop's prefs before BuildScene, so that the scene starts out with
    // it.
    if (!job.startRecord.empty()) WriteRecord(loop.prefs, RecordFrom(job.startRecord));
    scene::SceneRefs refs;
    world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    // PilotSettingsFor takes the seed from the options, so a copy carries the job's seed;
    // otherwise the pilots of all jobs would share one.
    Options forRun = o;
    forRun.seed = job.seed;
    scene::CardPick::random = o.randomCards;
    scene::Autopilot::Settings settings = PilotSettingsFor(forRun);
    scene::Autopilot pilot(refs, settings);
    Player::pilotDriven = true;
    loop.script = [&](uint64_t, engine::InputState&) { pilot.Think(world); };
    world.BuildScene();

    Json out;
    out["index"] = job.index;
    bool quit = false;
    uint64_t runStart = 0;
    size_t done = 0;
    float best = 0;
    int sinceBest = 0;
    // Each pass plays one frame. The loop ends when the pilot has reported enough runs, when a
    // player gives up, or when a run goes over the frame cap.
    while (pilot.runs().size() < static_cast<size_t>(job.runs)) {
        loop.RunFrame();
        if (pilot.runs().size() > done) {
            done = pilot.runs().size();
            // The cap applies to each run by itself, so its count starts again whenever a run
            // finishes.
            runStart = world.frameCount();
            const float d = pilot.runs().back().distance;
            // Only a strictly longer run counts as a new best. With a patience of 3, distances of
            // 100, 120, 110, 120 and 90 end the player after the fifth run, since the equal 120
            // does not reset the count.
            if (d > best) {
                best = d;
                sinceBest = 0;
            } else if (job.kind == Job::Kind::Player && ++sinceBest >= settings.skill.patienceRuns) {
                quit = true;  // no new best for too long: this player stops here
                break;
            }
        }
        // Ends the whole job, not just the run: a player or profile with runs still to come does
        // not play them.
        if (world.frameCount() - runStart > kRunFrameCap) break;
    }
    std::vector<scene::RunReport> runs = pilot.runs();
    // A run cut by the cap is not in the pilot's list yet, so it is reported here with its own
    // cause. A player who gave up has just finished a run and has nothing to add.
    if (runs.size() < static_cast<size_t>(job.runs) && !quit && GameManager::gameStart) {
        pilot.Snapshot(world, "time_limit");
        runs.push_back(pilot.report());
    }
    // Let the last restart's save and reload happen before the record is read.
    loop.script = nullptr;
    loop.RunFrames(3);
    Json list = Json::array();
    for (scene::RunReport& r : runs) {
        // Real time differs from one execution to the next; zeroing it keeps it out of the
        // results.
        r.wallSeconds = 0;
        list.push_back(Json::parse(r.ToJson()));
    }
    out["runs"] = list;
    out["quit"] = quit;
    // Read while the world still exists. For a profile job this text is the product: Simulate
    // starts the runs from it.
    if (DataManager::instance) out["record"] = WriteSaveString(*DataManager::instance);
    return out.dump();
}

// Every upgrade at its highest level, every hat owned and the one that adds the most health
// worn, the guided run and the tutorial done, every gate open. Read from the scene the shop
// builds, so it follows the shop's tables; it builds a world, so it runs in a worker.
std::string MaxedRecord(const scene::Content& content) {
    struct {
        std::vector<int> maxLevels;
        // Stays -1 when no hat adds health.
        int bestHat = -1;
    } in;
    engine::World world(1);
    platform::HeadlessLoop loop(world);
    scene::SceneRefs refs;
    world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    world.BuildScene();
    for (engine::GameObject* root : world.Roots()) {
        if (ShopManager* shop = root->GetComponentInChildren<ShopManager>(true)) {
            for (const auto& row : shop->upgradePro) in.maxLevels.push_back(row.maxLevel);
            float bestHp = 0;
            // Starting from 0 with a strict comparison skips hats that add nothing, and the first
            // of several equally good hats wins.
            for (size_t h = 0; h < shop->normalHatPro.size(); ++h)
                if (shop->normalHatPro[h].hpEfficient > bestHp) {
                    bestHp = shop->normalHatPro[h].hpEfficient;
                    in.bestHat = static_cast<int>(h);
                }
            break;
        }
    }
    PlayerRecord r;
    // Stops at the shorter of the two lists, so upgrades without a shop row keep the level of a
    // new record.
    for (size_t n = 0; n < r.upgradeLevel.size() && n < in.maxLevels.size(); ++n) r.upgradeLevel[n] = in.maxLevels[n];
    r.getNormalHat.fill(true);
    r.wearHatNumber = in.bestHat;
    r.tutorial.fill(true);
    r.gateLevel = content.run.gameManager.gateMaxLevel;
    r.playNumber = 100;
    return WriteSaveString(r);
}

// Runs every job on `workers` processes at a time; results by job index. Draws a progress
// bar on a terminal. False when a worker failed (its line is printed).
bool RunJobs(const std::vector<Job>& jobs, int workers, const Options& o, const scene::Content& content,
             std::vector<Json>& results, const char* what, Json* failures = nullptr) {
    // A worker under way: its process, the read end of its pipe, its position in the job list and
    // the text received so far.
    struct Running {
        pid_t pid;
        int fd;
        size_t job;
        std::string text;
    };
    // Each slot starts as null and a failed job leaves it so. Summarise skips such slots because
    // they hold no "runs".
    results.assign(jobs.size(), Json());
    std::vector<Running> running;
    size_t next = 0, finished = 0, failed = 0;
    bool ok = true;
    const bool bar = isatty(STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    auto draw = [&] {
        if (!bar) return;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Integer division rounds down, so the bar is full only at the end: 12 of 48 jobs fill 7
        // of the 30 places.
        const int width = 30, filled = static_cast<int>(width * finished / std::max<size_t>(1, jobs.size()));
        std::fprintf(stderr, "\r%s [%s%s] %zu/%zu  %.0f/s ", what, std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), finished, jobs.size(), s > 0 ? finished / s : 0.0);
    };
    // Text still buffered at the fork would be copied into each child and could be printed more
    // than once.
    std::fflush(stdout);
    // Each round starts workers up to the limit, waits until at least one pipe has something, then
    // reads from the pipes that are ready.
    while (finished < jobs.size()) {
        while (next < jobs.size() && running.size() < static_cast<size_t>(workers)) {
            // The pipe has to exist before the fork so that both processes hold its ends.
            int fds[2];
            if (pipe(fds) != 0) {
                std::cerr << "quorvelle: cannot start a worker (pipe)\n";
                return false;
            }
            const pid_t pid = fork();
            if (pid < 0) {
                std::cerr << "quorvelle: cannot start a worker (fork)\n";
                return false;
            }
            if (pid == 0) {
                close(fds[0]);
                // next has not moved on yet, so the child's copy still points at its own job.
                const std::string text = PlayJob(jobs[next], o, content);
                size_t at = 0;
                // A pipe may take fewer bytes than offered, so the rest is sent in further writes.
                while (at < text.size()) {
                    const ssize_t n = write(fds[1], text.data() + at, text.size() - at);
                    // The non-zero status makes the parent count the job as failed and drop the
                    // partial text.
                    if (n <= 0) _exit(3);
                    at += static_cast<size_t>(n);
                }
                close(fds[1]);
                // Leave without the exit-time destructors and leak checks of the parent's copy.
                _exit(0);
            }
            // The parent must give up its copy of the write end. While it stayed open the pipe
            // would never report its end, and the worker would never count as finished.
            close(fds[1]);
            running.push_back({pid, fds[0], next++, {}});
        }
        // Built anew each round in the order of running, so polls[i] belongs to running[i].
        std::vector<pollfd> polls;
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        // Waits without a time limit. An error, such as a signal interrupting the wait, just
        // starts another round.
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        // Goes backwards because finished workers are erased on the way: the entries that move
        // down have been handled already, and the lower indexes still match polls.
        for (size_t i = running.size(); i-- > 0;) {
            // A worker that has closed its end may show up as a hang-up without data. It must
            // still go on to the read, which is where its end is noticed.
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            // One read per worker and round; a longer result arrives over several rounds and is
            // joined in text.
            const ssize_t n = read(running[i].fd, buf, sizeof buf);
            if (n > 0) {
                running[i].text.append(buf, static_cast<size_t>(n));
                continue;
            }
            close(running[i].fd);
            int status = 0;
            // Collects the exit status, which also removes the finished child from the process
            // table. The child has closed its pipe by now, so the wait is short.
            waitpid(running[i].pid, &status, 0);
            const Job& job = jobs[running[i].job];
            // Both a crash by signal and a non-zero exit count as failures. The other jobs carry
            // on, and only the final return value tells the caller.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                const std::string how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                                            : "status " + std::to_string(WEXITSTATUS(status));
                // The first few by name; the rest are counted in the report.
                if (failed++ < 3)
                    std::cerr << (bar ? "\n" : "") << "quorvelle: " << what << " " << job.index << " (seed " << job.seed
                              << ") failed: " << how << "\n";
                if (failures) failures->push_back({{"what", what}, {"index", job.index}, {"seed", job.seed}, {"how", how}});
                ok = false;
            } else {
                // Parsing without exceptions: text that is not JSON gives a discarded value, and
                // one bad result does not stop the batch.
                results[running[i].job] = Json::parse(running[i].text, nullptr, false);
            }
            running.erase(running.begin() + static_cast<long>(i));
            ++finished;
            draw();
        }
    }
    if (bar) std::fprintf(stderr, "\n");
    if (failed > 3) std::cerr << "quorvelle: " << failed << " " << what << " failed in all\n";
    return ok;
}

// Takes the nearest actual value and does not interpolate. With 11 values and q = 0.1 the index is
// floor(1.0 + 0.5) = 1, the second smallest. q must lie between 0 and 1, and an empty list gives
// 0.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::floor(q * static_cast<double>(v.size() - 1) + 0.5))];
}
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}
// Rounded to `digits` decimals, so the summary reads 499.71 and not 499.71000000000004.
double Round(double x, int digits = 2) {
    const double scale = std::pow(10.0, digits);
    return std::round(x * scale) / scale;
}

// A bin width of 1, 2 or 5 times a power of ten giving about twenty bins over the values.
double NiceBin(const std::vector<double>& v) {
    if (v.empty()) return 1;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    // The lower limit of 1 keeps the width from falling below one unit when the values lie close
    // together or are all equal.
    const double raw = std::max(1.0, (*hi - *lo) / 20);
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // Values from 0 to 900 give raw = 45 and p = 10; widths 10 and 20 are too small, so the result
    // is 50. A raw width of 70 passes all three and gets 100 from the line below.
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

// Counts the values per bin and lists each bin by its lower edge. A value on an edge belongs to
// the bin that starts there: with width 25, both 50 and 60 are counted under 50. The width must be
// above zero.
Json Histogram(const std::vector<double>& v, double bin) {
    std::map<long, int> counts;
    for (double x : v) counts[static_cast<long>(std::floor(x / bin))] += 1;
    Json h = Json::array();
    if (counts.empty()) return h;
    // Walks every bin from the lowest to the highest, so empty ones in between appear with a count
    // of 0 and the chart's axis has no gaps.
    for (long b = counts.begin()->first; b <= counts.rbegin()->first; ++b)
        h.push_back({{"from", static_cast<double>(b) * bin}, {"count", counts.count(b) ? counts[b] : 0}});
    return h;
}

// The page script and Compare read these keys by name. An empty list gives zeros throughout.
Json Stats(const std::vector<double>& v) {
    return {{"mean", Round(Mean(v))}, {"median", Round(Median(v))}, {"p10", Round(Quantile(v, 0.1))},
            {"p90", Round(Quantile(v, 0.9))}, {"best", v.empty() ? 0 : *std::max_element(v.begin(), v.end())}};
}

// Builds the summary from two separate sets of games. Distances, gold, causes, gates and cards
// come from the single runs in runResults; the progression curve and the upgrade prices come from
// the players.
Json Summarise(const Options& o, const scene::Content& content, const std::vector<Json>& runResults,
               const std::vector<Json>& players, const std::string& profileRecord) {
    std::vector<double> distance, gold;
    std::map<std::string, int> killedBy;
    std::map<int, std::vector<double>> withCard;
    std::vector<std::vector<int>> cardLists;
    for (const Json& r : runResults) {
        // Failed jobs are left out here, so the run count below is that of the runs in the tables,
        // not of those asked for.
        if (!r.contains("runs") || r["runs"].empty()) continue;
        const Json& run = r["runs"][0];
        distance.push_back(run["distance"].get<double>());
        gold.push_back(run["gold"].get<double>());
        std::string cause = run["cause"].get<std::string>();
        std::string who = run.value("killed_by", "");
        // A death is filed under what caused it, or under "drain" when no killer is named. Any
        // other cause, such as time_limit, is kept as it is.
        killedBy[cause == "death" ? (who.empty() ? "drain" : who) : cause] += 1;
        std::vector<int> cards = run["cards"].get<std::vector<int>>();
        // A card picked several times in a run counts once. The sorting serves unique here and the
        // binary search in the card table further down.
        std::sort(cards.begin(), cards.end());
        cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
        for (int c : cards) withCard[c].push_back(run["distance"].get<double>());
        // Pushed once per run just like distance, so cardLists[i] and distance[i] describe the
        // same run.
        cardLists.push_back(cards);
    }
    Json s;
    s["title"] = "Quorvelle balance report";
    s["simulation"] = kSimulationVersion;
    s["seed"] = o.seed;
    s["profile"] = o.profile;
    s["skill"] = o.skill;
    s["runs"] = distance.size();
    const scene::Autopilot::Settings settings = PilotSettingsFor(o);
    // The workers set this in their own memory, which the parent does not see.
    scene::CardPick::random = o.randomCards;
    s["policies"] = {{"cards", settings.policies.cards->name()},
                     {"shop", settings.policies.shop->name()},
                     {"boxes", settings.policies.boxes->name() + ", and every box panel, tutorial step and free supply box"}};
    s["start_record"] = profileRecord;
    s["distance"] = Stats(distance);
    s["distance"]["bin"] = 25;
    s["distance"]["histogram"] = Histogram(distance, 25);
    s["gold"] = Stats(gold);
    s["gold"]["bin"] = NiceBin(gold);
    s["gold"]["histogram"] = Histogram(gold, NiceBin(gold));
    Json causes = Json::array();
    std::vector<std::pair<std::string, int>> sorted(killedBy.begin(), killedBy.end());
    // The pairs arrive in name order from the map, and a stable sort keeps that order among causes
    // with equal counts.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
    for (auto& [k, n] : sorted) causes.push_back({{"cause", k}, {"runs", n}});
    s["killed_by"] = causes;
    // The gates: share of runs that reached each one's distance.
    Json gates = Json::array();
    const auto& gateDistances = content.run.gameManager.nextGateDistance;
    // The last distance in the list gets no row: five entries give gates 1 to 4.
    for (size_t g = 0; g + 1 < gateDistances.size(); ++g) {
        const double at = gateDistances[g];
        const double reached = static_cast<double>(std::count_if(distance.begin(), distance.end(), [&](double d) { return d >= at; }));
        gates.push_back({{"gate", g + 1}, {"distance", at}, {"share", distance.empty() ? 0 : Round(reached / static_cast<double>(distance.size()), 3)}});
    }
    s["gates"] = gates;
    // Cards: the mean distance of the runs that took a card against those that did not.
    Json cards = Json::array();
    // Only cards taken at least once have an entry. When every run took a card, the comparison
    // list is empty and its mean is 0.
    for (auto& [card, ds] : withCard) {
        std::vector<double> without;
        for (size_t i = 0; i < cardLists.size(); ++i)
            if (!std::binary_search(cardLists[i].begin(), cardLists[i].end(), card)) without.push_back(distance[i]);
        // A number outside the card table gets an empty key, and the page then labels it by
        // number.
        const std::string key = card >= 0 && card < cards::kCardCount ? std::string(cards::kCardKinds[static_cast<size_t>(card)].key) : "";
        cards.push_back({{"card", card}, {"key", key}, {"runs", ds.size()}, {"mean_with", Round(Mean(ds))}, {"mean_without", Round(Mean(without))}});
    }
    s["cards"] = cards;
    // Progression: each new player's runs in order; by session, the median of the runs, the
    // median best so far, the median gold banked so far and the share still playing.
    Json curve = Json::array();
    std::vector<std::vector<double>> byPlayerDistance, byPlayerGold;
    for (const Json& p : players) {
        std::vector<double> d, g;
        if (p.contains("runs"))
            for (const Json& run : p["runs"]) {
                d.push_back(run["distance"].get<double>());
                g.push_back(run["gold_gained"].get<double>());
            }
        byPlayerDistance.push_back(d);
        byPlayerGold.push_back(g);
    }
    for (int session = 0; session < o.sessions; ++session) {
        std::vector<double> here, best, banked;
        for (size_t p = 0; p < byPlayerDistance.size(); ++p) {
            const auto& d = byPlayerDistance[p];
            // Players who stopped earlier drop out, so the medians of late sessions describe only
            // those who kept playing.
            if (static_cast<size_t>(session) >= d.size()) continue;
            here.push_back(d[session]);
            // The end of the range is exclusive; the plus 1 takes in the current session.
            // Distances of 100, 80, 130 give bests of 100, 100, 130.
            best.push_back(*std::max_element(d.begin(), d.begin() + session + 1));
            double sum = 0;
            for (int i = 0; i <= session; ++i) sum += byPlayerGold[p][static_cast<size_t>(i)];
            banked.push_back(sum);
        }
        curve.push_back({{"session", session + 1}, {"median_distance", Round(Median(here))},
                         {"median_best", Round(Median(best))}, {"median_gold_banked", Round(Median(banked))},
                         {"still_playing", players.empty() ? 0 : Round(static_cast<double>(here.size()) / static_cast<double>(players.size()), 3)}});
    }
    s["progression"] = {{"players", players.size()}, {"sessions", o.sessions}, {"curve", curve}};
    Json upgrades = Json::array();
    for (const shop::UpgradeRow& row : content.upgrades.upgrades) {
        // Each upgrade is judged alone, as if all the gold a player gained went towards it.
        const Affordability a = RunsToAfford(row.basicPrice, byPlayerGold);
        upgrades.push_back({{"name", row.name.eng},
                            {"price", row.basicPrice},
                            {"runs_needed", a.runsNeeded ? Json(Round(*a.runsNeeded)) : Json(nullptr)},
                            {"players_reaching", Round(a.playersReaching, 3)}});
    }
    s["upgrades"] = upgrades;
    return s;
}

bool WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test so that a failure in the final flush is noticed too.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

// Returns 0 when every job succeeded and the report was written, and 1 otherwise. When runs or
// players fail, the report is still written, and the result is 1.
int Simulate(const Options& o, const Paths& paths, const scene::Content& content) {
    std::error_code ec;
    fs::create_directories(o.out, ec);
    // An existing folder is no error for create_directories; the second test makes sure the path
    // really is a folder.
    if (ec || !fs::is_directory(o.out)) {
        std::cerr << "quorvelle: cannot make the report folder " << o.out << "\n";
        return 1;
    }
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the minimum of
    // one.
    const int workers = o.workers > 0 ? o.workers : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const auto start = std::chrono::steady_clock::now();
    (void)paths;

    // The record every run starts from.
    std::string profileRecord;
    // Made in a worker too: building a scene here would leave the game's static state
    // pointing into a world gone, in every worker forked after it.
    if (o.profile != "fresh") {
        std::vector<Json> prep;
        // The seed is altered so that the profile is not made from the seed the first run uses. A
        // profile job plays ten runs on one save; a maxed one ignores both values.
        const Job j{o.profile == "maxed" ? Job::Kind::Maxed : Job::Kind::Profile, 0, o.seed ^ 0x5EED5EED5EEDull, 10, ""};
        // Without a starting record the runs would not match the chosen profile, so the whole
        // simulation stops here.
        if (!RunJobs({j}, 1, o, content, prep, "profile") || !prep[0].contains("record")) return 1;
        profileRecord = prep[0]["record"].get<std::string>();
    }

    std::vector<Job> jobs;
    // Each run's seed follows from its index: seed 5 with three runs uses 5, 6 and 7. The number
    // of workers therefore has no influence on which games are played.
    for (int i = 0; i < o.simulate; ++i) jobs.push_back({Job::Kind::Run, i, o.seed + static_cast<uint64_t>(i), 1, profileRecord});
    std::vector<Json> runResults, players;
    Json failures = Json::array();
    bool ok = RunJobs(jobs, workers, o, content, runResults, "run", &failures);
    const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<Job> playerJobs;
    // No more players than runs, at most 24 and at least one: 10 runs give 10 players, 500 give
    // 24.
    const int playerCount = std::min(kProgressionPlayers, std::max(1, o.simulate));
    // Players start from an empty record whatever the profile is, since they stand for new ones.
    // The first gets o.seed + 1000003, which keeps clear of the runs' seeds as long as there are
    // no more than 1000003 runs.
    for (int p = 0; p < playerCount; ++p)
        playerJobs.push_back({Job::Kind::Player, p, o.seed + 1000003ull * static_cast<uint64_t>(p + 1), o.sessions, ""});
    // RunJobs stands before the &&, so the players are simulated even if a run has failed.
    ok = RunJobs(playerJobs, workers, o, content, players, "player", &failures) && ok;

    // A run that crashed is a finding too: the report names it, and the status says so.
    Json summary = Summarise(o, content, runResults, players, profileRecord);
    // The page script lists these entries above the charts, so they must be in the summary before
    // it becomes text.
    summary["failed"] = failures;
    const std::string text = summary.dump(2) + "\n";
    // The page embeds the very text that goes into summary.json, so the two show the same figures.
    if (!WriteFile(fs::path(o.out) / "summary.json", text) || !WriteFile(fs::path(o.out) / "report.html", ReportPage(text))) {
        std::cerr << "quorvelle: cannot write the report into " << o.out << "\n";
        return 1;
    }
    std::printf("quorvelle: %d runs in %.2f s on %d workers (%.1f runs/s); median %.0f m; report in %s\n", o.simulate,
                runSeconds, workers, runSeconds > 0 ? o.simulate / runSeconds : 0.0,
                summary["distance"]["median"].get<double>(), (fs::path(o.out) / "report.html").string().c_str());
    return ok ? 0 : 1;
}

} // namespace app
