#pragma once
// The spawn kinds, declared once. The spawner, the content loader (spawns.json, the
// templates in soldiers.json and threats.json), the scene's template building, the checks
// and the run report all walk this list; nothing else names a kind by its index.
//
// - `name` is the kind's key in spawns.json and in the file of its templates, the name of
//   its selection call ("<name>SpawnSetting") and its key in the report's spawned/eaten.
// - `cast` says which table holds the templates and which builder composes them (soldiers
//   in soldiers.json, the rest in threats.json); `family` picks a soldier's drawn looks.
// - The layout is fixed by the schedule: slot capacity, spawn point range (upper end
//   excluded) and, per window, the inclusive template index range it draws from.
// - `selectionLine`: the diagnostic line a window selection writes ("" for none), with the
//   run's distance before it when `lineWithDistance`.
#include <array>
#include <string_view>

enum class SpawnCast { Soldier, Rocket, Tank, AirSupport, Hazard };
enum class SoldierFamily { Normal, Fat, Dog, Giant };

struct SpawnKindDef {
    const char* name;
    SpawnCast cast;
    SoldierFamily family;  // soldiers only
    int capacity, pointStart, pointEnd;
    int windows;
    std::array<std::array<int, 2>, 8> templates;  // the first `windows` entries count
    std::string_view selectionLine;
    bool lineWithDistance;

    // Entries the kind's template array needs: its highest drawn index + 1.
    constexpr int TemplatesNeeded() const {
        int needed = 0;
        for (int i = 0; i < windows; ++i)
            if (templates[static_cast<size_t>(i)][1] + 1 > needed) needed = templates[static_cast<size_t>(i)][1] + 1;
        return needed;
    }
};

namespace spawn_kinds_detail {
using R = std::array<int, 2>;
using W = std::array<R, 8>;
inline constexpr R k0{0, 0};
inline constexpr R k02{0, 2};
inline constexpr W kSoldierWindows{R{0, 0}, R{0, 2}, R{3, 7}, R{8, 13}, R{14, 19}, R{14, 22}, R{14, 22}, R{14, 22}};
} // namespace spawn_kinds_detail

inline constexpr std::array<SpawnKindDef, 9> kSpawnKinds = [] {
    using namespace spawn_kinds_detail;
    using C = SpawnCast;
    using F = SoldierFamily;
    return std::array<SpawnKindDef, 9>{{
        {"normalEnemy", C::Soldier, F::Normal, 15, 0, 11, 8, kSoldierWindows, "normalEnemyspawn", true},
        {"fatEnemy", C::Soldier, F::Fat, 12, 0, 11, 8, kSoldierWindows, "", false},
        {"dogEnemy", C::Soldier, F::Dog, 10, 0, 11, 7, W{R{0, 0}, R{1, 1}, R{1, 2}, R{1, 3}, R{2, 3}, R{2, 3}, R{2, 3}}, "dogspawn", false},
        {"giantEnemy", C::Soldier, F::Giant, 10, 0, 11, 6, W{R{0, 0}, R{1, 3}, R{4, 5}, R{4, 7}, R{5, 7}, R{5, 7}}, "", false},
        {"rocket", C::Rocket, F::Normal, 5, 2, 9, 5, W{k02, k02, k02, k02, k02}, "", false},
        {"tank", C::Tank, F::Normal, 9, 2, 9, 8, W{k0, k0, k0, k0, k0, k0, k0, k0}, "", false},
        {"airSupport", C::AirSupport, F::Normal, 6, 12, 12, 6, W{k0, k0, k0, k0, k0, k0}, "", false},
        {"wire", C::Hazard, F::Normal, 6, 1, 10, 6, W{k0, k0, k0, k0, k0, k0}, "", false},
        {"spikeball", C::Hazard, F::Normal, 6, 2, 8, 5, W{k0, k0, k0, k0, k0}, "", false},
    }};
}();
inline constexpr int kSpawnKindCount = static_cast<int>(kSpawnKinds.size());

// A programming mistake that compiles as a wrong table: two kinds of one name.
consteval bool SpawnKindNamesUnique() {
    for (size_t a = 0; a < kSpawnKinds.size(); ++a)
        for (size_t b = a + 1; b < kSpawnKinds.size(); ++b)
            if (std::string_view(kSpawnKinds[a].name) == kSpawnKinds[b].name) return false;
    return true;
}
static_assert(SpawnKindNamesUnique(), "two spawn kinds share a name");

// The index of a kind by name, or -1.
constexpr int SpawnKindIndex(std::string_view name) {
    for (size_t k = 0; k < kSpawnKinds.size(); ++k)
        if (name == kSpawnKinds[k].name) return static_cast<int>(k);
    return -1;
}
