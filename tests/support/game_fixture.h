#pragma once
// The whole scene, headless: the shipped content, a fixed seed, fixed 1/60 s frames and an
// in-memory store. Helpers drive a run the way the scene and a player would.
#include "core/game_manager.h"
#include "core/player.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "world/spawner.h"
#include "scene/scene.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

inline const scene::Content& ShippedContent() {
    static scene::Content c = [] {
        scene::Content out;
        content::Errors errors;
        // Sizes as the window and the headless app know them, for bounds-based rules.
        scene::RegisterSpriteSizes(QUORVELLE_ASSETS "/sprites");
        if (!scene::LoadContent(QUORVELLE_ASSETS "/data", out, errors))
            for (auto& e : errors) ADD_FAILURE() << e;
        return out;
    }();
    return c;
}

struct GameFixture {
    // `firstRunDone`: the guided first run is over (tutorial[0]), as for most players.
    // `beforeBuild` runs before the scene exists, as the start of a process would find things
    // (a store left by an earlier process, say).
    explicit GameFixture(uint64_t seed = 1, bool firstRunDone = true,
                         const std::function<void(HeadlessWorld&)>& beforeBuild = nullptr)
        : hw(seed) {
        ResetGameStatics();
        if (beforeBuild) beforeBuild(hw);
        content = ShippedContent();
        hw.world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
        hw.world.BuildScene();
        if (firstRunDone) DataManager::instance->tutorial[0] = true;
        hw.frames(1);
    }
    ~GameFixture() { ResetGameStatics(); }

    GameManager& gm() { return *refs.gameManager; }
    Player& player() { return *refs.player; }
    DataManager& record() { return *DataManager::instance; }
    void frames(int n) { hw.frames(n); }
    void seconds(double s) { hw.advanceRealSeconds(s); }

    // An empty world: no coins and no spawn kind, for rules that food or foes would blur.
    void NoSpawns() {
        refs.spawner->coinDropTime = 1e9f;
        for (auto& k : refs.spawner->kinds) k.spawnDistance.clear();
    }

    // Start button, then the scene's start sequence, until the run is under way.
    void StartRun() {
        if (gm().gameTitlePanel && gm().gameTitlePanel->activeSelf()) gm().gameTitlePanel->SetActive(false);
        refs.startButton->Click();
        for (int i = 0; i < 600 && !GameManager::gameStart; ++i) frames(1);
        ASSERT_TRUE(GameManager::gameStart);
    }

    HeadlessWorld hw;
    scene::Content content;
    scene::SceneRefs refs;
};

} // namespace testing_support
