#pragma once
// The balance report: many autopilot runs headless on every core, a JSON summary and a
// self-contained HTML page of plots, and the comparison of two reports.
//
// Each run is a process of its own, forked from the loaded game (the game's classes keep
// static state, one run per process keeps runs from ever seeing each other's). Run i plays
// with seed S + i from the profile's record, so a report is the same for any number of
// workers. A "player" of the progression curve plays its sessions in a row on one record
// from a fresh start, and stops when its patience runs out.
#include "app/options.h"
#include "app/paths.h"
#include "scene/scene.h"

#include <string>

namespace app {

int Simulate(const Options& o, const Paths& paths, const scene::Content& content);
int Compare(const Options& o);

// The page for a summary (the summary's JSON text is embedded as it is).
std::string ReportPage(const std::string& summaryJson);

} // namespace app
