#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool autopilot = false;
    bool randomCards = false;  // the pilot's card picks: random instead of its preference
    uint64_t seed = 1;
    bool seedGiven = false;
    double maxSeconds = 0;  // 0: no limit
    int runs = 1;           // runs in a row on one save (autopilot)
    bool runsGiven = false; // the report then lists every run
    bool shop = false;      // autopilot: shop between runs by the stated policy
    std::string report;
    std::string screenshot;
    std::string saveDir;
    bool saveDirGiven = false;
    std::string dataDir;
    std::string lang;       // en, ko, ro, zh or empty
    bool checkData = false;
    bool dumpRecord = false;
    std::string skill = "average";  // the autopilot's: novice, average or expert
    std::string cardPolicy;         // the autopilot's level-ups: preference (default) or spread
    std::string record;             // write the session's inputs to this replay file
    std::string replay;             // play this replay file back instead of the autopilot
    bool ghost = false;             // draw the best run's ghost beside the maggot
    // The balance report: --simulate RUNS --seed S --profile P --out DIR [--workers N].
    int simulate = 0;
    std::string profile = "fresh";
    std::string out;
    int workers = 0;                // 0: one per core
    int sessions = 10;              // progression curve: sessions per simulated player
    std::vector<std::string> compare;  // two report folders or JSON files
};

// Longer than anyone plays in one sitting (a week), short enough to stay exact in frames.
inline constexpr double kMaxSessionSeconds = 7 * 24 * 3600.0;
inline constexpr int kMaxRuns = 100000;

// Parses argv. On a bad or unknown flag or value, prints one error line and the usage to
// stderr and returns nullopt with exitCode 2; on --help prints the usage and returns nullopt
// with 0.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

} // namespace app
