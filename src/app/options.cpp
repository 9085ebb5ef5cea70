/*
 * Turns the command line into an Options value, or into a message and an exit code. CLI11 collects
 * the flags and texts first. The numeric ones are kept as strings and then go through the small
 * parsers, which accept a text only when the whole of it is a number in range. Checks that involve
 * two flags, or an empty file or folder name, follow once the values are known. A failed parser or
 * check throws, and the catch blocks at the end are the one place where errors are printed and the
 * exit code is chosen.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>

namespace app {

namespace {

// One clear line for a value that does not fit; CLI11's own range texts print the whole
// range of a double, hundreds of digits long.
struct BadValue {
    // The message without the program's name; the catch in ParseOptions puts that in front and
    // prints the help after it.
    std::string line;
};

// Accepts plain decimal digits over the whole unsigned 64-bit range. "12x" fails because the parse
// stops at the x, short of the end, and "+5" fails because from_chars takes no plus sign.
uint64_t ParseSeed(const std::string& text) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    // Tested before the result code: for an unsigned type from_chars reports "-5" merely as
    // invalid, which would end in the vaguer message below.
    if (!text.empty() && text[0] == '-') throw BadValue{"--seed " + text + ": a seed is a whole number from 0 up"};
    if (ec == std::errc::result_out_of_range)
        throw BadValue{"--seed " + text + ": a seed is at most " + std::to_string(std::numeric_limits<uint64_t>::max())};
    if (text.empty() || ec != std::errc() || p != end) throw BadValue{"--seed " + text + ": not a whole number"};
    return v;
}

// Takes fractions and exponents, as in "1.5" or "2e3"; zero passes.
double ParseSeconds(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec == std::errc::invalid_argument || p != end)
        throw BadValue{"--max-seconds " + text + ": not a number of seconds"};
    // from_chars reads "inf" and "nan" as valid numbers, so they need a test of their own. NaN has
    // to be caught here, because both comparisons below are false for it. "1e999" also ends here:
    // its text is well formed, but the value does not fit a double.
    if (ec == std::errc::result_out_of_range || std::isnan(v) || std::isinf(v))
        throw BadValue{"--max-seconds " + text + ": must be a finite number of seconds"};
    if (v < 0) throw BadValue{"--max-seconds " + text + ": must not be negative"};
    if (v > kMaxSessionSeconds)
        throw BadValue{"--max-seconds " + text + ": at most " + std::to_string(static_cast<long>(kMaxSessionSeconds)) +
                       " (a week)"};
    return v;
}

// One message covers every failure. "3.5" is refused because parsing stops at the point, and a
// number too big for an int is refused through the error code, with v still 0.
int ParseRuns(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    if (text.empty() || ec != std::errc() || p != end || v < 1 || v > kMaxRuns)
        throw BadValue{"--runs " + text + ": a whole number from 1 to " + std::to_string(kMaxRuns)};
    return v;
}

// Both bounds are inclusive, and the flag's name goes into the message: "--workers 0" with bounds
// 1 and 256 gives "--workers 0: a whole number from 1 to 256".
int ParseCount(const char* flag, const std::string& text, int lo, int hi) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi)
        throw BadValue{std::string(flag) + " " + text + ": a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi)};
    return v;
}

} // namespace

// An empty result means the program should end at once with exitCode, which is 0 after a request
// for help and 2 after a bad command line; main returns it as it is.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    // CLI11 keeps references to these and to the fields of o, and writes through them during
    // parse, so they must all stay in place until it returns.
    std::string seed, maxSeconds, runs, simulate, workers, sessions;
    CLI::App cli{"Quorvelle: a side-scrolling maggot that eats its way through an army.", "quorvelle"};
    cli.add_flag("--headless", o.headless, "run without a window");
    cli.add_flag("--autopilot", o.autopilot, "let the built-in pilot play (headless, or in the window)");
    cli.add_option("--seed", seed, "random seed of the run (a whole number from 0 up)");
    cli.add_option("--max-seconds", maxSeconds, "stop after this many seconds; a run still going is not credited");
    cli.add_option("--runs", runs, "autopilot: this many runs in a row on one save, each credited by its restart");
    cli.add_flag("--shop", o.shop, "autopilot: spend the gold before every run (scene/shopping_policy.h)");
    cli.add_flag("--random-cards", o.randomCards, "the pilot takes random cards instead of its preference");
    cli.add_option("--report", o.report, "write a JSON report of the run to this file");
    cli.add_option("--screenshot", o.screenshot, "draw the last frame to this PNG file");
    cli.add_option("--save-dir", o.saveDir, "folder of the saved game");
    cli.add_option("--data-dir", o.dataDir, "folder of the content files");
    // A value outside the list makes parse throw a ValidationError, which the ParseError catch
    // below handles. The other lists work the same way.
    cli.add_option("--lang", o.lang, "language of the texts instead of the device's")
        ->check(CLI::IsMember({"en", "ko", "ro", "zh"}));
    cli.add_flag("--check-data", o.checkData, "check the content files and exit");
    cli.add_flag("--dump-record", o.dumpRecord, "print the stored player record as JSON and exit (reads only)");
    cli.add_option("--skill", o.skill, "autopilot: how well it plays")
        ->check(CLI::IsMember({"novice", "average", "expert"}));
    cli.add_option("--card-policy", o.cardPolicy,
                   "autopilot: preference (its order of the cards), or spread (the card taken least so far)")
        ->check(CLI::IsMember({"preference", "spread"}));
    cli.add_option("--record", o.record, "record the session's inputs to this replay file");
    cli.add_option("--replay", o.replay, "play a recorded replay file back exactly (headless or in a window)");
    cli.add_flag("--ghost", o.ghost, "draw the best run of this save as a translucent maggot");
    cli.add_option("--simulate", simulate, "balance report: play this many autopilot runs on every core");
    cli.add_option("--profile", o.profile, "balance report: the player record the runs start from")
        ->check(CLI::IsMember({"fresh", "after-10-sessions", "maxed"}));
    cli.add_option("--out", o.out, "balance report: folder for summary.json and report.html");
    cli.add_option("--workers", workers, "balance report: worker processes (default: one per core)");
    cli.add_option("--sessions", sessions, "balance report: sessions of each simulated new player (default 10)");
    // Exactly two values are required; a single one is a parse error.
    cli.add_option("--compare", o.compare, "compare two balance reports (folders or summary files)")->expected(2);
    try {
        cli.parse(argc, argv);
        // The counts tell a flag that was given from a default of the same value. It matters for
        // the runs: with "--runs 1" main.cpp reports a list of runs, without the flag a single
        // run.
        o.seedGiven = cli.count("--seed") > 0;
        o.runsGiven = cli.count("--runs") > 0;
        o.saveDirGiven = cli.count("--save-dir") > 0;
        // Parsed only when given, since the empty text of an absent flag would be refused;
        // otherwise the default in Options stands.
        if (o.seedGiven) o.seed = ParseSeed(seed);
        if (cli.count("--max-seconds") > 0) o.maxSeconds = ParseSeconds(maxSeconds);
        if (o.runsGiven) o.runs = ParseRuns(runs);
        // Only the pilot presses restart, so without it the runs after the first would never come.
        if (o.runsGiven && !o.autopilot) throw BadValue{"--runs: counts the autopilot's runs; add --autopilot"};
        if (o.saveDirGiven && o.saveDir.empty()) throw BadValue{"--save-dir: the folder name is empty"};
        if (cli.count("--simulate") > 0) o.simulate = ParseCount("--simulate", simulate, 1, kMaxRuns);
        if (cli.count("--workers") > 0) o.workers = ParseCount("--workers", workers, 1, 256);
        if (cli.count("--sessions") > 0) o.sessions = ParseCount("--sessions", sessions, 1, 1000);
        // ParseCount lets nothing below 1 through, so a positive count here means that the flag
        // was given.
        if (o.simulate > 0 && o.out.empty()) throw BadValue{"--simulate: --out DIR names the report's folder"};
        if (cli.count("--out") > 0 && o.out.empty()) throw BadValue{"--out: the folder name is empty"};
        // This looks at the names, not the counts, so an empty name beside a real one passes here
        // and gets its own message from the two checks below.
        if (!o.record.empty() && !o.replay.empty()) throw BadValue{"--record and --replay: one at a time"};
        if (cli.count("--record") > 0 && o.record.empty()) throw BadValue{"--record: the file name is empty"};
        if (cli.count("--replay") > 0 && o.replay.empty()) throw BadValue{"--replay: the file name is empty"};
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its catch has to come first; otherwise asking
        // for help would print an error and exit with 2.
        std::cout << cli.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        std::cerr << "quorvelle: " << what << "\n" << cli.help();
        exitCode = 2;
        return std::nullopt;
    } catch (const BadValue& e) {
        std::cerr << "quorvelle: " << e.line << "\n" << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

} // namespace app
