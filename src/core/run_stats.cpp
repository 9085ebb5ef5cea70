/*
 * Hands out one shared RunStats, built on the first call.
 */
#include "core/run_stats.h"

RunStats& RunStats::Current() {
    static RunStats s;
    return s;
}
