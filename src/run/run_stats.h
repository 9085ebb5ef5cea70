#pragma once
// Counts of one run for the headless report: objects spawned and eaten per spawn kind
// ("normalEnemy" ... "spikeball"), plus "coin", "meat" and "box". The run's own data (a
// member of RunContext): every scene load builds a fresh run, so each run counts from zero.
#include <map>
#include <string>
#include <vector>

struct RunStats {
    std::map<std::string, int> spawned, eaten;
    std::vector<int> cards;  // card numbers in the order taken
    int revivesUsed = 0;
    std::string cause;  // how the run ended: "death" or "give_up"; "" while it goes on
    float gameSpeed = 1;  // the slowest game speed any part of the run was played at
};
