/*
 * Decides by run distance what spawns and when, using cooperative tasks. Start builds one idle
 * ObjSpawn task per window, so rates and thresholds must be filled before it. StartSpawnObject
 * launches the gold task, perhaps the box task, and one waiter per kind that calls SpawnSetting at
 * the first threshold. SpawnSetting starts the window holding the current distance; when the run
 * leaves that window, its task schedules SpawnSetting again and ends, which hands over to the next
 * window.
 */
#include "world/spawner.h"

#include "run/run_context.h"
#include "run/run_stats.h"
#include "data/data_manager.h"
#include "engine/check.h"
#include "world/edible.h"
#include "world/object_pooler.h"

#include <algorithm>
#include <cmath>

using namespace engine;

Spawner::Spawner() {
    for (int k = 0; k < kKinds; ++k) {
        const KindLayout& l = kSpawnKinds[static_cast<size_t>(k)];
        kinds[k].name = l.name;
        kinds[k].capacity = l.capacity;
        kinds[k].pointStart = l.pointStart;
        kinds[k].pointEnd = l.pointEnd;
        // Copies just the first l.windows entries: the array has a fixed eight slots, and a
        // rocket, for example, uses five. Start would take the padding for further windows.
        kinds[k].templateRange.assign(l.templates.begin(), l.templates.begin() + l.windows);
        // The name must match the one ObjSpawn passes to Invoke, such as "rocketSpawnSetting", or
        // the handover between windows breaks.
        RegisterCall(kinds[k].name + "SpawnSetting", [this, k] { SpawnSetting(k); });
    }
}

Spawner::Kind& Spawner::kind(std::string_view name) {
    for (Kind& k : kinds)
        if (k.name == name) return k;
    QV_ASSERT(false, "no spawn kind is named \"" + std::string(name) + "\"");
    static Kind unknown;
    // Reset on each call, so whatever an earlier caller wrote into the dummy kind does not carry
    // over.
    unknown = Kind{};
    return unknown;
}

void Spawner::Awake() {
    if (GameObject* g = world().Find("GameManager")) gameManager_ = g->GetComponent<RunContext>();
}

void Spawner::Start() {
    // The window tasks are built once per scene; none runs until the run selects it.
    for (int k = 0; k < kKinds; ++k) {
        Kind& kd = kinds[k];
        kd.cor.clear();
        kd.cor.reserve(static_cast<size_t>(kd.capacity));
        // The content check guarantees N rates and N + 1 thresholds; a short table builds
        // only the windows it can fill.
        int windows = static_cast<int>(std::min(kd.spawnRate.size(), kd.templateRange.size()));
        // Each window needs a start and an end threshold: 3 rates with 3 thresholds build 2
        // windows, and an empty threshold table builds none.
        if (kd.spawnDistance.size() < static_cast<size_t>(windows) + 1)
            windows = std::max(0, static_cast<int>(kd.spawnDistance.size()) - 1);
        for (int i = 0; i < windows && i < kd.capacity; ++i) kd.cor.push_back(ObjSpawn(k, i));
    }
}

void Spawner::StartSpawnObject() {
    // The tasks started here dereference gameManager_, so none may start without it.
    if (!gameManager_ || gameManager_->gameOver) return;
    if (Random::Range(0.0f, 1.0f) < 0.5f) StartTask(SpawnBox(boxSpawnProbability));
    StartTask(SpawnGold());
    // A kind without thresholds has no starting distance and is left out of the run.
    for (int k = 0; k < kKinds; ++k)
        if (!kinds[k].spawnDistance.empty()) StartTask(InitSpawnCoroutine(kinds[k].spawnDistance[0], k));
}

Task Spawner::InitSpawnCoroutine(float startDistance, int k) {
    while (gameManager_->distance < startDistance) co_await Wait(0.5f);
    SpawnSetting(k);
}

void Spawner::SpawnSetting(int k) {
    Kind& kd = kinds[k];
    float d = gameManager_->distance;
    const KindLayout& layout = kSpawnKinds[static_cast<size_t>(k)];
    if (!layout.selectionLine.empty())
        Debug::Log((layout.lineWithDistance ? FormatWhole(d) : std::string()) + std::string(layout.selectionLine));
    // Windows are half-open: with thresholds 0, 100 and 300, a distance of exactly 100 picks
    // window 1. When no window matches, chosen stays 0; if window 0 has already run, nothing
    // starts and the chain ends.
    size_t chosen = 0;
    for (size_t i = 0; i < kd.cor.size(); ++i)
        if (kd.spawnDistance[i] <= d && d < kd.spawnDistance[i + 1]) { chosen = i; break; }
    // A window task that has run once stays used up for the rest of the run.
    if (chosen < kd.cor.size() && kd.cor[chosen].handle()) StartTask(std::move(kd.cor[chosen]));
}

Task Spawner::ObjSpawn(int k, int window) {
    Kind& kd = kinds[k];
    const float startDistance = kd.spawnDistance[static_cast<size_t>(window)];
    const float endDistance = kd.spawnDistance[static_cast<size_t>(window) + 1];
    const float rate = kd.spawnRate[static_cast<size_t>(window)];
    const auto range = kd.templateRange[static_cast<size_t>(window)];
    for (;;) {
        float d = gameManager_->distance;
        // Checked once before each spawn's wait, so a wait begun inside the window still ends in a
        // spawn even if the run crosses endDistance meanwhile.
        if (d < startDistance || d >= endDistance) {
            Invoke(kd.name + "SpawnSetting", 1.0f);
            co_return;
        }
        float counter = 0;
        float factor = Random::Range(0.5f, 1.5f);
        // At least one wait per spawn: a positive rate always waits anyway, and a rate of 0
        // or less (refused by the content check) must not spawn for ever within one frame.
        do {
            // Adds the units scrolled in a tenth of a second. At speed 10 that is 1 unit, so a
            // rate of 20 with a factor from 0.5 to 1.5 spawns after roughly 10 to 30 units, or 1
            // to 3 seconds.
            counter += RunContext::playerMoveSpeed * 0.1f;
            co_await Wait(0.1f);
        } while (counter < factor * rate);
        // The integer Range leaves out its upper end, so the + 1 makes the inclusive template
        // range complete: {3, 7} draws 3 to 7.
        int t = Random::Range(range[0], range[1] + 1);
        int p = Random::Range(kd.pointStart, kd.pointEnd);
        // The content check keeps these in range; a broken table skips the spawn.
        if (t >= 0 && static_cast<size_t>(t) < kd.templates.size() && p >= 0 && static_cast<size_t>(p) < spawnRight.size()) {
            GameObject* o = world().Instantiate(kd.templates[static_cast<size_t>(t)], spawnRight[static_cast<size_t>(p)]);
            // Gives the object the same key that counts its spawn below, so spawned and eaten
            // figures can be matched by kind.
            if (Edible* e = o ? o->GetComponent<Edible>() : nullptr) e->statKind = kd.name;
            ++kd.spawned;
            if (gameManager_) gameManager_->stats.spawned[kd.name] += 1;
        }
    }
}

Task Spawner::SpawnBox(float boxProbability) {
    if (!DataManager::instance->tutorial[0]) co_return;
    float timer = 0;
    for (;;) {
        co_await Wait(0.3f);
        timer += 0.3f;
        // The timer moves in steps of 0.3, so a wait time of 10 is met at about 10.2 seconds.
        if (timer < boxSpawnWaitTime) continue;
        float draw = Random::Range(0.0f, 1.0f);
        // Once the run has collected a box, no further one appears; a failed draw waits out the
        // full time again.
        if (gameManager_->getBoxNumber <= 0 && draw < boxProbability && box) {
            int p = Random::Range(0, 11);
            if (static_cast<size_t>(p) < spawnRight.size()) {
                world().Instantiate(box, spawnRight[static_cast<size_t>(p)]);
                ++boxesSpawned;
                gameManager_->stats.spawned["box"] += 1;
            }
        }
        if (!DataManager::instance->tutorial[0]) co_return;
        timer = 0;
    }
}

Task Spawner::SpawnGold() {
    for (;;) {
        float counter = 0;
        // Each step of multipleIncreaseGoldDropRate multiplies the gap by 0.53. With coinDropTime
        // at 2 the mean target is 2 units at step 0 and about 0.56 units at step 2.
        float gap = Random::Range(0.1f, 1.9f) * std::pow(0.53f, gameManager_->multipleIncreaseGoldDropRate);
        while (counter < gap * coinDropTime) {
            counter += RunContext::playerMoveSpeed * 0.05f;
            co_await Wait(0.05f);
        }
        GameObject* c = ObjectPooler::current ? ObjectPooler::current->GetPooledCoin() : nullptr;
        if (!c) continue;
        if (gameManager_->consumableItemActivate[1]) c->transform().localScale = {1.5f, 1.5f, 1.5f};
        int p = Random::Range(0, 11);
        if (static_cast<size_t>(p) < spawnRight.size()) c->transform().SetPosition(spawnRight[static_cast<size_t>(p)]);
        c->transform().SetRotation(0);
        // Activated last, after scale, position and rotation are set, so the coin does not appear
        // at its previous place. No co_await stands between borrowing and activation, so no other
        // task can be lent the same coin.
        c->SetActive(true);
        ++coinsSpawned;
        gameManager_->stats.spawned["coin"] += 1;
    }
}
