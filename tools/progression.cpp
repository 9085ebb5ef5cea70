// The progression curve: N autopilot runs on one save in one process, each credited by its
// restart and the scene reload, with the shopping policy of scene/shopping_policy.h between
// runs. Prints one line per run and, with a second argument, writes the same as JSON.
//   quorvelle_progression RUNS [OUT.json] [--no-shop] [--seed N]
#include "core/game_manager.h"
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "platform/headless/headless_loop.h"
#include "scene/autopilot.h"
#include "scene/scene.h"
#include "scene/shopping_policy.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "world/object_pooler.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// Plays run after run in a single world and tabulates how the save grows. Each pass of the main
// loop shops, lets an autopilot play, runs a few frames for the reload, then reads gold and gate
// level back from DataManager::instance, which carries progress from one run to the next. Bad
// usage or content that fails to load returns 2 before any world exists.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvelle_progression RUNS [OUT.json] [--no-shop] [--seed N]\n");
        return 2;
    }
    // Text that is not a number gives 0, so no run is played and the JSON is an empty array.
    const int runs = std::atoi(argv[1]);
    std::string out;
    bool shopping = true;
    uint64_t seed = 1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-shop") == 0) shopping = false;
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else out = argv[i];
    }
    scene::Content content;
    content::Errors errors;
    scene::RegisterSpriteSizes(QUORVELLE_ASSETS "/sprites");
    if (!scene::LoadContent(QUORVELLE_ASSETS "/data", content, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    SaveAndLoad::SetLanguageOverride("en");
    engine::World world(seed);
    platform::HeadlessLoop loop(world);
    scene::SceneRefs refs;
    world.SetSceneBuilder(scene::MakeSceneBuilder(content, refs));
    world.BuildScene();
    loop.RunFrames(2);
    std::string json = "[\n";
    double earnedTotal = 0, minutes = 0;
    std::printf("run  distance  gold_earned  gold_after  levels_bought  spent  gate  minutes_played\n");
    for (int run = 1; run <= runs; ++run) {
        scene::ShoppingResult bought;
        if (shopping) bought = scene::ShopLikeAPlayer(*refs.gameManager->shopManager);
        // Taken after shopping, so spending does not lower the run's earnings: 500 gold with 200
        // spent starts at 300, and ending at 450 counts as 150 earned.
        const double goldBefore = DataManager::instance->currentGold;
        scene::Autopilot pilot(refs);
        // The script holds pilot by reference, and pilot lives for one pass of the loop, so the
        // script must be cleared before the pass ends.
        loop.script = [&](uint64_t, engine::InputState&) { pilot.Think(world); };
        const double t0 = world.time();
        // Caps a run at 108000 frames, 30 minutes at 60 frames a second; a run cut off here is
        // still reported.
        for (uint64_t f = 0; f < 60ull * 60 * 30 && !pilot.finished(); ++f) loop.RunFrame();
        loop.script = nullptr;
        // Adds up over the runs: 90 seconds, then 150, print as 1.5 and 4.0.
        minutes += (world.time() - t0) / 60;
        loop.RunFrames(3);  // the reload after restart
        const double earned = DataManager::instance->currentGold - goldBefore;
        earnedTotal += earned;
        const auto& r = pilot.report();
        std::printf("%3d  %8.0f  %11.0f  %10.0f  %13d  %5.0f  %4d  %14.1f\n", run, r.distance, earned,
                    DataManager::instance->currentGold, bought.levelsBought, bought.goldSpent,
                    DataManager::instance->gateLevel, minutes);
        // The last run gets no trailing comma, which JSON forbids.
        json += "  {\"run\": " + std::to_string(run) + ", \"distance\": " + std::to_string(r.distance) +
                ", \"gold_earned\": " + std::to_string(earned) + ", \"levels_bought\": " +
                std::to_string(bought.levelsBought) + ", \"gate\": " + std::to_string(DataManager::instance->gateLevel) +
                ", \"minutes\": " + std::to_string(minutes) + "}" + (run < runs ? ",\n" : "\n");
    }
    json += "]\n";
    if (!out.empty()) std::ofstream(out) << json;
    std::printf("levels:");
    // No shopping follows the last run, so its gold is not reflected in these levels.
    for (int n = 0; n < 15; ++n) std::printf(" %d", DataManager::instance->upgradeLevel[static_cast<size_t>(n)]);
    std::printf("\ngold earned in all: %.0f\n", earnedTotal);
    return 0;
}
