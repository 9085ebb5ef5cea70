/*
 * Hands out one process-wide tally, built on the first call.
 */
#include "run/run_stats.h"

RunStats& RunStats::Current() {
    static RunStats s;
    return s;
}
