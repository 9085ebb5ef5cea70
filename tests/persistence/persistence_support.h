#pragma once
// Shared pieces of the persistence tests: a full record, a log capture and a small game
// world with just the persistent objects (record, save, cloud) and a supply depot stand-in.
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "engine/engine.h"
#include "platform/headless/fake_game_services.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace persistence_test {

// A record where every field differs from its default, with values that are hard to print.
inline PlayerRecord FullRecord() {
    PlayerRecord r;
    r.currentGold = 123456789.125;
    r.wearHatNumber = 41;
    r.farthestDistance = 5000.25f;
    r.gateLevel = 3;
    r.bgmOff = true;
    r.sfxOff = true;
    r.reviewPanelOpen = true;
    r.supplyAdsLeftTime = 0.1f;
    r.facebookReward = true;
    r.sumOfPlayTime = 10799.5f;
    r.playNumber = 2147483647;
    for (int i = 0; i < PlayerRecord::kUpgrades; ++i) r.upgradeLevel[static_cast<size_t>(i)] = i * 7 - 3;
    for (int i = 0; i < PlayerRecord::kHats; ++i) r.getNormalHat[static_cast<size_t>(i)] = (i % 3) != 1;
    for (int i = 0; i < PlayerRecord::kConsumables; ++i) r.consumableItem[static_cast<size_t>(i)] = 100 + i;
    r.inhouseInstalled = {true, false, true, true};
    r.tutorial = {true, true};
    return r;
}

// The record as a launch leaves it: the play-time counter adds its first second at once.
inline PlayerRecord AfterLaunch(PlayerRecord r) {
    r.sumOfPlayTime += 1;
    return r;
}

struct LogCapture {
    LogCapture() {
        engine::Debug::SetLogEnabled(true);
        engine::Debug::SetSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { engine::Debug::SetSink(nullptr); }
    bool Has(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
};

// Stands in for the supply depot: takes the time away off the countdown, as it does.
class SupplyDepotStub : public engine::Component, public SupplyCountdown {
public:
    int corrections = 0;
    float lastAway = -1;
    void InitReduceTimerForSupply() override {
        ++corrections;
        lastAway = SaveAndLoad::instance->CalculateDifferenceTime();
        float& left = DataManager::instance->supplyAdsLeftTime;
        left = std::max(0.0f, left - lastAway);
    }
};

// One launch of the game on a store disk that outlives it (a second Game on the same disk
// is the next launch). The persistent objects come first in the scene, as in the game.
struct Game {
    using Disk = platform::MemoryStore::Disk;

    explicit Game(std::shared_ptr<Disk> d = std::make_shared<Disk>(), std::map<std::string, std::string> env = {{"LANG", "en_US.UTF-8"}})
        : disk(std::move(d)), store(disk) {
        testing_support::ResetGameStatics();
        SaveAndLoad::environment = [env](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        SaveAndLoad::runInProgress = [this] { return inRun; };
        world().prefs = &store;
        world().services = &services;
        world().SetSceneBuilder([this](engine::World& w) {
            ++builds;
            w.CreateObject("DataManager")->AddComponent<DataManager>();
            w.CreateObject("SaveAndLoad")->AddComponent<SaveAndLoad>();
            w.CreateObject("GPGSManager")->AddComponent<GPGSManager>();
            depot = w.CreateObject("IAPManager")->AddComponent<SupplyDepotStub>();
        });
    }
    ~Game() { testing_support::ResetGameStatics(); }

    // Builds the scene as the game's start does; the log is on again for the test to read.
    void Launch() {
        world().BuildScene();
        engine::Debug::SetLogEnabled(true);
    }
    engine::World& world() { return hw.world; }
    DataManager& record() { return *DataManager::instance; }
    SaveAndLoad& save() { return *SaveAndLoad::instance; }
    GPGSManager& cloud() { return *GPGSManager::instance; }
    // Runs frames until the game clock has passed `seconds` (time scale 1).
    void RunGameSeconds(double seconds) {
        double end = world().time() + seconds;
        while (world().time() < end) hw.frames(1);
    }

    std::shared_ptr<Disk> disk;
    platform::MemoryStore store;
    platform::FakeGameServices services;
    testing_support::HeadlessWorld hw;
    SupplyDepotStub* depot = nullptr;
    bool inRun = false;
    int builds = 0;
};

} // namespace persistence_test
