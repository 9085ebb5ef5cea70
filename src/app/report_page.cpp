// The balance report's page and the comparison of two reports.
#include "app/chartjs_source.h"
#include "app/simulate.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace app {

namespace {

// The page's own script: one chart per question a designer asks of the tables.
constexpr const char* kPageScript = R"js(
const S = JSON.parse(document.getElementById('summary').textContent);
const C = {blue: '#3b6fb6', red: '#c2413b', green: '#3a8f4b', gold: '#c99a1e', grey: '#888'};
document.getElementById('head').textContent =
  `${S.runs} runs, profile ${S.profile}, pilot ${S.skill}, seed ${S.seed}; median ${S.distance.median} m ` +
  `(10 % of runs below ${S.distance.p10} m, 10 % above ${S.distance.p90} m; best ${S.distance.best} m).`;
if (S.failed && S.failed.length) {
  const p = document.getElementById('failed');
  p.textContent = `${S.failed.length} runs or players failed (a crash of the game): ` +
    S.failed.slice(0, 10).map(f => `${f.what} ${f.index} seed ${f.seed} (${f.how})`).join(', ');
}
function chart(id, type, labels, datasets, opts) {
  const el = document.getElementById(id);
  if (!labels.length) { el.replaceWith(Object.assign(document.createElement('p'), {className: 'none', textContent: el.dataset.none})); return; }
  new Chart(el, {type, data: {labels, datasets}, options: Object.assign({animation: false, responsive: true,
    plugins: {legend: {display: datasets.length > 1}}}, opts || {})});
}
const axis = (x, y) => ({scales: {x: {title: {display: true, text: x}}, y: {title: {display: true, text: y}, beginAtZero: true}}});
chart('distance', 'bar', S.distance.histogram.map(b => `${b.from}`),
  [{label: 'runs', data: S.distance.histogram.map(b => b.count), backgroundColor: C.blue}], axis('distance (m, bins of 25)', 'runs'));
chart('causes', 'bar', S.killed_by.map(c => c.cause),
  [{label: 'runs', data: S.killed_by.map(c => c.runs), backgroundColor: C.red}], Object.assign({indexAxis: 'y'}, axis('runs', '')));
chart('gates', 'bar', S.gates.map(g => `gate ${g.gate} (${g.distance} m)`),
  [{label: 'share of runs', data: S.gates.map(g => 100 * g.share), backgroundColor: C.green}], axis('', '% of runs reaching it'));
chart('gold', 'bar', S.gold.histogram.map(b => `${b.from}`),
  [{label: 'runs', data: S.gold.histogram.map(b => b.count), backgroundColor: C.gold}], axis(`gold of the run (bins of ${S.gold.bin})`, 'runs'));
chart('upgrades', 'bar', S.upgrades.map(u => u.name),
  [{label: 'runs', data: S.upgrades.map(u => u.runs_needed), backgroundColor: C.gold}], axis('', 'runs of a new player'));
chart('cards', 'bar', S.cards.map(c => `${c.key || 'card ' + c.card} (${c.runs} runs)`),
  [{label: 'with it', data: S.cards.map(c => c.mean_with), backgroundColor: C.green},
   {label: 'without it', data: S.cards.map(c => c.mean_without), backgroundColor: C.grey}], axis('', 'mean distance (m)'));
const P = S.progression.curve;
chart('progression', 'line', P.map(p => p.session), [
  {label: 'median run (m)', data: P.map(p => p.median_distance), borderColor: C.blue, yAxisID: 'y'},
  {label: 'median best so far (m)', data: P.map(p => p.median_best), borderColor: C.green, yAxisID: 'y'},
  {label: 'still playing (%)', data: P.map(p => 100 * p.still_playing), borderColor: C.grey, borderDash: [4, 4], yAxisID: 'y2'}],
  {scales: {x: {title: {display: true, text: `session (run) of a new player; ${S.progression.players} players`}},
            y: {beginAtZero: true, title: {display: true, text: 'metres'}},
            y2: {position: 'right', min: 0, max: 100, grid: {drawOnChartArea: false}, title: {display: true, text: '% still playing'}}}});
)js";

// The element ids here are the ones the page script looks up, so the two must change together. A
// canvas whose chart has no labels is replaced by a paragraph holding its data-none text. The body
// is left open, because ReportPage appends the scripts and the closing tags.
constexpr const char* kPageHead = R"html(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Quorvelle balance report</title>
<style>
body{font:15px/1.45 system-ui,sans-serif;max-width:1100px;margin:2em auto;padding:0 1em;color:#222}
h1{font-size:1.5em}h2{font-size:1.1em;margin-top:2em}.grid{display:grid;grid-template-columns:1fr 1fr;gap:1.5em}
.none{color:#888;font-style:italic}canvas{max-height:340px}
</style></head><body>
<h1>Quorvelle balance report</h1>
<p id="head"></p>
<p id="failed" style="color:#c2413b"></p>
<div class="grid">
<section><h2>Distance of the runs</h2><canvas id="distance" data-none="No runs."></canvas></section>
<section><h2>What killed the maggot (what hit it last; drain when nothing hit it in its last 3 s)</h2><canvas id="causes" data-none="No runs."></canvas></section>
<section><h2>Gates reached</h2><canvas id="gates" data-none="No gates in the content."></canvas></section>
<section><h2>Gold per run</h2><canvas id="gold" data-none="No runs."></canvas></section>
<section><h2>Runs a new player needs to buy each upgrade</h2><canvas id="upgrades" data-none="The content has no upgrade prices yet: nothing to buy."></canvas></section>
<section><h2>Cards picked and the distance of the runs that took them</h2><canvas id="cards" data-none="No card was taken in these runs."></canvas></section>
</div>
<section><h2>Progression of a new player</h2><canvas id="progression" data-none="No players simulated."></canvas></section>
)html";

// JSON allows a slash to be escaped, so "<\/" parses back to the same two characters and the page
// script reads the text unchanged. In valid JSON the pair can occur only inside a string, where
// the escape is legal. A name such as "a</b" is written as "a<\/b".
std::string EscapeForScript(const std::string& json) {
    // The summary sits in a script element: "</" must not close it early.
    std::string out;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            out += "<\\/";
            // The slash has already been written with its escape, so it is stepped over.
            ++i;
        } else {
            out += json[i];
        }
    }
    return out;
}

// Accepts either a report folder or the JSON file itself. On failure it returns no value and fills
// error with one line that names the path.
std::optional<nlohmann::json> ReadSummary(const std::string& where, std::string& error) {
    std::filesystem::path p(where);
    if (std::filesystem::is_directory(p)) p /= "summary.json";
    std::ifstream in(p);
    if (!in) {
        error = "cannot read " + p.string();
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // catches.
    auto j = nlohmann::json::parse(in, nullptr, false);
    // These two keys tell a balance summary from other valid JSON; the remaining keys are not
    // checked here.
    if (j.is_discarded() || !j.is_object() || !j.contains("distance") || !j.contains("killed_by")) {
        error = p.string() + " is not a balance report summary";
        return std::nullopt;
    }
    return j;
}

} // namespace

// Builds one page that carries its data, the chart library and its own script inside it. The order
// matters: the page script runs as soon as it is reached, so the summary element and the library
// must both stand before it.
std::string ReportPage(const std::string& summaryJson) {
    std::ostringstream o;
    o << kPageHead << "<script id=\"summary\" type=\"application/json\">" << EscapeForScript(summaryJson)
      << "</script>\n<script>/* Chart.js, MIT licence */\n"
      << ChartJsSource() << "\n</script>\n<script>" << kPageScript << "</script>\n</body></html>\n";
    return o.str();
}

// Prints B against A as a table on stdout. It reads the first two entries of o.compare, so the
// caller must have made sure there are two. Returns 2 when either summary cannot be read and 0
// once the table is printed.
int Compare(const Options& o) {
    std::string error;
    auto a = ReadSummary(o.compare[0], error);
    // B is read only if A was, so the error printed below belongs to the first report that failed.
    auto b = a ? ReadSummary(o.compare[1], error) : std::nullopt;
    if (!a || !b) {
        std::cerr << "quorvelle: " << error << "\n";
        return 2;
    }
    // The change and its percentage are both relative to A: 200 against 250 prints +50.0 and +25.0
    // %.
    auto row = [](const char* what, double x, double y, const char* unit) {
        // There is no percentage of zero, so a row whose A value is 0 shows 0 %, whatever B holds.
        const double pct = x != 0 ? 100.0 * (y - x) / x : 0;
        std::printf("%-34s %10.1f %10.1f %+10.1f %s (%+.1f %%)\n", what, x, y, y - x, unit, pct);
    };
    std::printf("%-34s %10s %10s %10s\n", "", "A", "B", "B - A");
    std::printf("%-34s %10s %10s\n", "profile / pilot", ((*a)["profile"].get<std::string>() + "/" + (*a)["skill"].get<std::string>()).c_str(),
                ((*b)["profile"].get<std::string>() + "/" + (*b)["skill"].get<std::string>()).c_str());
    row("runs", (*a)["runs"].get<double>(), (*b)["runs"].get<double>(), "");
    // These are the keys that Stats in simulate.cpp writes; renaming one there breaks this loop.
    for (const char* k : {"median", "mean", "p10", "p90", "best"}) {
        std::string label = std::string("distance ") + k;
        row(label.c_str(), (*a)["distance"][k].get<double>(), (*b)["distance"][k].get<double>(), "m");
    }
    row("gold per run, mean", (*a)["gold"]["mean"].get<double>(), (*b)["gold"]["mean"].get<double>(), "");
    // Turns the counts per cause into percentages of that report's own runs, so reports of
    // different sizes can be compared: 30 deaths in 200 runs become 15.
    auto shares = [](const nlohmann::json& s) {
        std::map<std::string, double> m;
        // At least 1, so a report with no runs does not divide by zero.
        const double runs = std::max(1.0, s["runs"].get<double>());
        for (const auto& c : s["killed_by"]) m[c["cause"].get<std::string>()] = 100.0 * c["runs"].get<double>() / runs;
        return m;
    };
    auto sa = shares(*a), sb = shares(*b);
    // Gives A a zero for each cause that only B has, so the loop over A's map below covers the
    // causes of both. emplace leaves the shares A already has as they are.
    for (auto& [k, v] : sb) sa.emplace(k, 0.0);
    // The map is ordered by key, so the rows come out sorted by cause name and not by share.
    for (auto& [k, v] : sa) {
        std::string label = "killed by " + k + " (% of runs)";
        // Both values are percentages already, so their difference is in points: 10 % against 15 %
        // is +5.0 pts, and the relative change in brackets is +50.0 %.
        row(label.c_str(), v, sb.count(k) ? sb[k] : 0.0, "pts");
    }
    const auto& ga = (*a)["gates"];
    const auto& gb = (*b)["gates"];
    // Gates are matched by position, and the loop stops at the end of the shorter list when the
    // two reports have different numbers of them.
    for (size_t g = 0; g < ga.size() && g < gb.size(); ++g) {
        std::string label = "gate " + std::to_string(g + 1) + " reached (% of runs)";
        row(label.c_str(), 100 * ga[g]["share"].get<double>(), 100 * gb[g]["share"].get<double>(), "pts");
    }
    return 0;
}

} // namespace app
