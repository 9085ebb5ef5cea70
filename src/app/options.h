#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool autopilot = false;
    bool randomCards = false;  // the pilot's card picks: random instead of its preference
    uint64_t seed = 1;
    bool seedGiven = false;
    double maxSeconds = 0;  // 0: no limit
    std::string report;
    std::string screenshot;
    std::string saveDir;
    std::string dataDir;
    std::string lang;       // en, ko, ro, zh or empty
    bool checkData = false;
    bool dumpRecord = false;
};

// Parses argv. On a bad or unknown flag, prints one error line and the usage to stderr and
// returns nullopt with exitCode 2; on --help prints the usage and returns nullopt with 0.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

} // namespace app
