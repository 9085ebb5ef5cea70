// What SaveAndLoad::SaveData costs with durability on: the full player record (113 keys and
// the save string) in one batch of the SQLite store (WAL, synchronous=FULL), on the real disk.
// The folder is $QUORVELLE_BENCH_DIR, else a scratch folder under the current folder (not
// /tmp, which may be memory-backed and would hide the cost of fdatasync).
//
// Count the syncs of a save: the difference between 100 saves and one save, each after the
// store's open and followed by its close:
//   strace -f -c -e trace=fdatasync,fsync build/bench/savedata_bench --benchmark_filter=BM_HundredSaves
//   strace -f -c -e trace=fdatasync,fsync build/bench/savedata_bench --benchmark_filter=BM_OneSave
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "scratch_dir.h"

#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "data/save_string.h"
#include "engine/engine.h"
#include "platform/common/sqlite_store.h"
#include "platform/headless/headless_loop.h"

namespace {

namespace fs = std::filesystem;



void FillRecord(PlayerRecord& r, int n) {
    r.currentGold = 123456.5 + n;
    r.wearHatNumber = n % 75;
    r.farthestDistance = 4321.25f + static_cast<float>(n);
    r.gateLevel = 3;
    r.bgmOff = (n & 1) != 0;
    r.supplyAdsLeftTime = 1799.5f;
    r.sumOfPlayTime = 10000.0f + static_cast<float>(n);
    r.playNumber = n;
    for (size_t i = 0; i < r.upgradeLevel.size(); ++i) r.upgradeLevel[i] = static_cast<int32_t>(i) + n % 7;
    for (size_t i = 0; i < r.getNormalHat.size(); ++i) r.getNormalHat[i] = ((i + static_cast<size_t>(n)) % 3) == 0;
    for (size_t i = 0; i < r.consumableItem.size(); ++i) r.consumableItem[i] = n % 5;
    r.tutorial = {true, true};
}

// The persistent objects of the game in a headless world, saving into `store`.
struct SaveWorld {
    explicit SaveWorld(engine::PreferenceStore* store) : loop(world) {
        world.prefs = store;
        world.SetSceneBuilder([](engine::World& w) {
            w.CreateObject("DataManager")->AddComponent<DataManager>();
            w.CreateObject("SaveAndLoad")->AddComponent<SaveAndLoad>();
        });
        world.BuildScene();
    }
    ~SaveWorld() {
        DataManager::instance = nullptr;
        SaveAndLoad::instance = nullptr;
        SaveAndLoad::isNotFirst = false;
    }
    engine::World world;
    platform::HeadlessLoop loop;
};

void SaveOnSqlite(benchmark::State& state) {
    ScratchDir dir("savedata-bench");
    auto opened = platform::SqliteStore::Open(dir.path());
    if (!opened.store->Writable()) {
        state.SkipWithError(("store not writable: " + opened.status.error).c_str());
        return;
    }
    SaveWorld w(opened.store.get());
    int n = 0;
    for (auto _ : state) {
        FillRecord(*DataManager::instance, ++n);
        if (!SaveAndLoad::instance->SaveData()) {
            state.SkipWithError("commit failed");
            return;
        }
    }
}

// The save a session ends with (the window closed, a signal, the end of a headless run) and
// the one of leaving on the result screen: the time stamp and the record in one batch.
void BM_SaveForExitSqlite(benchmark::State& state) {
    ScratchDir dir("savedata-bench");
    auto opened = platform::SqliteStore::Open(dir.path());
    if (!opened.store->Writable()) {
        state.SkipWithError(("store not writable: " + opened.status.error).c_str());
        return;
    }
    SaveWorld w(opened.store.get());
    int n = 0;
    for (auto _ : state) {
        FillRecord(*DataManager::instance, ++n);
        w.loop.clock.Advance(1);
        if (!SaveAndLoad::instance->SaveForExit()) {
            state.SkipWithError("commit failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveForExitSqlite)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
void BM_OneExitSave(benchmark::State& state) { BM_SaveForExitSqlite(state); }
BENCHMARK(BM_OneExitSave)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(1);

// --dump-record's look at a saved file: opened read-only, checked, loaded, closed.
void BM_OpenForReading(benchmark::State& state) {
    ScratchDir dir("savedata-bench");
    {
        auto opened = platform::SqliteStore::Open(dir.path());
        SaveWorld w(opened.store.get());
        FillRecord(*DataManager::instance, 1);
        SaveAndLoad::instance->SaveData();
    }
    for (auto _ : state) {
        auto read = platform::SqliteStore::OpenForReading(dir.path(), {});
        if (read.kind != platform::SqliteStore::ReadResult::Kind::Read) {
            state.SkipWithError(("not read: " + read.error).c_str());
            return;
        }
        benchmark::DoNotOptimize(read.store->GetDouble("0"));
    }
}
BENCHMARK(BM_OpenForReading)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SaveDataSqlite(benchmark::State& state) { SaveOnSqlite(state); }
BENCHMARK(BM_SaveDataSqlite)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// A fixed number of saves, for counting system calls per save.
void BM_HundredSaves(benchmark::State& state) { SaveOnSqlite(state); }
BENCHMARK(BM_HundredSaves)->Unit(benchmark::kMicrosecond)->Iterations(100)->Repetitions(1);
void BM_OneSave(benchmark::State& state) { SaveOnSqlite(state); }
BENCHMARK(BM_OneSave)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(1);

// The same save into the in-memory store: what the record, its keys and the save string cost
// without the disk.
void BM_SaveDataMemory(benchmark::State& state) {
    platform::MemoryStore store;
    SaveWorld w(&store);
    int n = 0;
    for (auto _ : state) {
        FillRecord(*DataManager::instance, ++n);
        SaveAndLoad::instance->SaveData();
    }
}
BENCHMARK(BM_SaveDataMemory)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SaveStringRoundTrip(benchmark::State& state) {
    PlayerRecord r;
    FillRecord(r, 7);
    for (auto _ : state) {
        std::string s = WriteSaveString(r);
        PlayerRecord back;
        benchmark::DoNotOptimize(ReadSaveString(s, back));
    }
}
BENCHMARK(BM_SaveStringRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
