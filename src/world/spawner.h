#pragma once
// What enters the world from the right, and when: one chain of window tasks for each of the
// nine spawn kinds, chosen by the distance of the run, plus the gold task and, in half of
// the runs, the box task. Distances and rates are in world units scrolled, so a rate of 20
// means one spawn per 20 units on average whatever the speed.
#include "engine/engine.h"
#include "world/spawn_kinds.h"

#include <array>
#include <string>
#include <vector>

class RunContext;

class Spawner : public engine::Component {
public:
    Spawner();

    // One spawn kind: its templates, window rates and thresholds, and its window tasks.
    struct Kind {
        std::string name;            // e.g. "normalEnemy"
        std::vector<engine::Prefab> templates;
        std::vector<float> spawnRate;
        std::vector<float> spawnDistance;
        // Per window: inclusive template index range (fixed by the schedule).
        std::vector<std::array<int, 2>> templateRange;
        int pointStart = 0, pointEnd = 0;  // spawn point range, upper end excluded
        int capacity = 0;                   // slot table capacity
        std::vector<engine::Task> cor;      // one task per window, each runs at most once
        int spawned = 0;                    // objects created this run (report)
    };
    static constexpr int kKinds = kSpawnKindCount;
    std::array<Kind, kKinds> kinds;

    // The fixed layout of each kind (world/spawn_kinds.h); the content loader checks the
    // designers' tables against it.
    using KindLayout = SpawnKindDef;
    static const std::array<KindLayout, kKinds>& Layout() { return kSpawnKinds; }
    // Entries the kind's template array needs: its highest drawn index + 1.
    static int TemplatesNeeded(int kindIndex) { return kSpawnKinds[static_cast<size_t>(kindIndex)].TemplatesNeeded(); }

    std::vector<engine::Vec3> spawnRight;
    engine::Prefab box;
    float boxSpawnProbability = 0.1f;
    float boxSpawnWaitTime = 10;
    float coinDropTime = 2;
    int coinsSpawned = 0, boxesSpawned = 0;

    // The kind of that name. An unknown name is a programming mistake: it asserts, and a
    // release build gets an empty kind that spawns nothing (never another kind's slot).
    Kind& kind(std::string_view name);
    void Awake() override;
    void Start() override;
    void StartSpawnObject();

private:
    engine::Task ObjSpawn(int kindIndex, int window);
    engine::Task InitSpawnCoroutine(float startDistance, int kindIndex);
    engine::Task SpawnBox(float boxProbability);
    engine::Task SpawnGold();
    void SpawnSetting(int kindIndex);
    RunContext* gameManager_ = nullptr;
};
