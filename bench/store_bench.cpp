// What one save costs: a batch of ~120 sets committed (one SaveData), against the SQLite
// store on the real disk and against the in-memory store for the overhead of the cache.
// The folder is $QUORVELLE_BENCH_DIR, else a scratch folder under the current folder (not
// /tmp, which may be memory-backed and would hide the cost of fdatasync).
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "scratch_dir.h"

#include "engine/prefs.h"
#include "platform/common/sqlite_store.h"
#include "platform/headless/memory_store.h"

namespace {

namespace fs = std::filesystem;



// The shape of the player record's save: scalars, arrays by index, and the save string.
std::vector<std::string> RecordKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) keys.push_back(std::to_string(i));
    for (int i = 0; i < 15; ++i) keys.push_back(std::to_string(i) + "upgradeLevel");
    for (int i = 0; i < 75; ++i) keys.push_back(std::to_string(i) + "getNormalHat");
    for (int i = 0; i < 5; ++i) keys.push_back(std::to_string(i) + "consumableItem");
    for (int i = 0; i < 4; ++i) keys.push_back(std::to_string(i) + "inhouseInstalled");
    for (int i = 0; i < 2; ++i) keys.push_back(std::to_string(i) + "tutorial");
    return keys; // 113, plus "SaveString" and "sysString" below
}

void SaveOnce(engine::PreferenceStore& s, const std::vector<std::string>& keys, int n) {
    engine::PrefBatch b(s);
    for (size_t i = 0; i < keys.size(); ++i) {
        switch (i % 4) {
        case 0: s.SetInt(keys[i], n + static_cast<int>(i)); break;
        case 1: s.SetBool(keys[i], ((n + i) & 1) != 0); break;
        case 2: s.SetFloat(keys[i], static_cast<float>(n) * 0.5f); break;
        default: s.SetDouble(keys[i], n * 1.25); break;
        }
    }
    s.SetString("SaveString", std::string(600, static_cast<char>('0' + n % 10)));
    s.SetString("sysString", std::to_string(638'000'000'000'000'000LL + n));
    if (!b.Commit()) throw std::runtime_error("commit failed");
}

void BM_SqliteSaveBatch(benchmark::State& state) {
    ScratchDir dir("store-bench");
    auto r = platform::SqliteStore::Open(dir.path());
    if (!r.store->Writable()) {
        state.SkipWithError(("store not writable: " + r.status.error).c_str());
        return;
    }
    const auto keys = RecordKeys();
    int n = 0;
    for (auto _ : state) SaveOnce(*r.store, keys, ++n);
    state.counters["keys"] = static_cast<double>(keys.size() + 2);
}
BENCHMARK(BM_SqliteSaveBatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MemorySaveBatch(benchmark::State& state) {
    platform::MemoryStore s;
    const auto keys = RecordKeys();
    int n = 0;
    for (auto _ : state) SaveOnce(s, keys, ++n);
}
BENCHMARK(BM_MemorySaveBatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Start-up: open, integrity check and load of a store holding one saved record.
void BM_SqliteOpen(benchmark::State& state) {
    ScratchDir dir("store-bench");
    const auto keys = RecordKeys();
    SaveOnce(*platform::SqliteStore::Open(dir.path()).store, keys, 1);
    for (auto _ : state) {
        auto r = platform::SqliteStore::Open(dir.path());
        benchmark::DoNotOptimize(r.store->GetInt("3"));
    }
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
