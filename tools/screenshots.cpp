// Draws the README's screenshots off-screen: the menu in three languages, a run with meat
// and coins on screen, the card panel in English and Korean, a run with many skills, the
// death zoom, the result panel counting up and with a best record, and a passed gate's banner.
//   quorvelle_screenshots OUT_DIR
#include "app/services_panels.h"
#include "core/game_manager.h"
#include "mutations/companions.h"
#include "mutations/card_manager.h"
#include "rewards/boxcard_manager.h"
#include "rewards/tutorial_manager.h"
#include "data/gpgs_manager.h"
#include "platform/common/local_game_services.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "sound/sound_manager.h"
#include "world/object_pooler.h"
#include "platform/headless/headless_loop.h"
#include "platform/sdl/offscreen.h"
#include "scene/autopilot.h"
#include "core/player.h"
#include "core/run_feedback.h"
#include "core/settings_page.h"
#include "scene/process_state.h"
#include "scene/scene.h"
#include "shop/shop_panel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A launch of the game with --lang: the process's state as a new launch has it, and the
// language given.
void Launch(const char* lang) {
    scene::ResetProcessState();
    SaveAndLoad::SetLanguageOverride(lang);
}

struct Launched {
    explicit Launched(const char* lang) { Launch(lang); }
};

// One launch of the game and its scene.
struct Session {
    Session(const scene::Content& c, uint64_t seed, const char* lang = "en") : launched(lang), world(seed), loop(world) {
        world.SetSceneBuilder(scene::MakeSceneBuilder(c, refs));
        world.BuildScene();
    }
    Launched launched;
    engine::World world;
    platform::HeadlessLoop loop;
    scene::SceneRefs refs;
};

// The guided first run and the menu's steps over: a shot that is not about them shows what a
// returning player sees, not the tutorial or the tutorial's box over it.
void MarkGuidedRunDone() { DataManager::instance->tutorial = {true, true}; }

bool Shot(const engine::World& w, const std::string& path) {
    std::string error;
    if (platform::RenderScreenshot(w, path, 1280, 720, QUORVELLE_ASSETS "/sprites", &error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool MeatOnScreen(engine::World& w) {
    int meat = 0;
    for (engine::Collider* c : w.colliders()) {
        auto& o = c->gameObject();
        if (o.activeInHierarchy() && (o.name == "SmallMeat" || o.name == "BigMeat") && c->Center().x < 7 && c->Center().x > -7)
            ++meat;
    }
    return meat >= 1;
}

} // namespace

int main(int argc, char** argv) {
    // A flag is never a folder: `--help` once filled a folder named "--help".
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: quorvelle_screenshots OUT_DIR\n");
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    const std::string out = argv[1];
    scene::Content content;
    content::Errors errors;
    if (!scene::LoadContent(QUORVELLE_ASSETS "/data", content, errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    scene::RegisterSpriteSizes(QUORVELLE_ASSETS "/sprites");
    bool ok = true;

    for (auto [code, name] : {std::pair{"en", "menu"}, {"ko", "menu_ko"}, {"zh", "menu_zh"}, {"ro", "menu_ro"}}) {
        Session s(content, 1, code);
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        s.loop.RunFrames(20);
        ok &= Shot(s.world, out + "/" + name + ".png");
    }
    // The shop's three tabs, for a player a few sessions in: gold to spend, a few levels,
    // the first gate passed, some hats with one set complete and one hat worn.
    for (auto [code, suffix] : {std::pair{"en", ""}, {"ko", "_ko"}}) {
        Session s(content, 1, code);
        s.loop.RunFrames(2);
        DataManager& d = *DataManager::instance;
        d.tutorial = {true, true};
        d.currentGold = 4210;
        d.gateLevel = 1;
        for (auto [row, level] : {std::pair{0, 6}, {1, 3}, {2, 4}, {6, 2}, {10, 1}}) d.upgradeLevel[row] = level;
        for (int h : {0, 1, 2, 4, 5, 9}) d.getNormalHat[static_cast<size_t>(h)] = true;
        d.wearHatNumber = 4;
        // What a scene load does with such a record.
        s.world.LoadScene();
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        s.refs.shopButton->Click();
        s.refs.shopPanel->Update();
        s.loop.RunFrames(30);
        const char* tabs[3] = {"shop_upgrades", "shop_hats", "shop_supply"};
        for (int k = 0; k < 3; ++k) {
            s.refs.shopTabButtons[static_cast<size_t>(k)]->Click();
            s.loop.RunFrames(3);
            ok &= Shot(s.world, out + "/" + tabs[k] + suffix + ".png");
        }
        s.refs.shopCloseButton->Click();
        s.loop.RunFrames(30);
        ok &= Shot(s.world, out + "/menu_hat" + suffix + ".png");
    }
    // The settings' second and third pages, with a player's choices on them rather than the
    // defaults; Romanian for its long words.
    struct Page { const char* code; const char* name; int page; };
    for (Page p : {Page{"en", "settings_more", 1}, Page{"zh", "settings_more_zh", 1}, Page{"ro", "settings_more_ro", 1},
                   Page{"en", "settings_controls", 2}, Page{"ko", "settings_controls_ko", 2},
                   Page{"ro", "settings_controls_ro", 2}}) {
        Session s(content, 1, p.code);
        MarkGuidedRunDone();
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        s.refs.settingButton->Click();
        s.refs.settingsMoreButton->Click();
        if (p.page == 1) {
            for (int i = 0; i < 3; ++i) s.refs.effectsDownButton->Click();
            s.refs.shakeButton->Click();
            s.refs.riseModeButton->Click();
            s.refs.gameSpeedButton->Click();
        } else {
            s.refs.settingsControlsButton->Click();
            // Rise moved to R, then an attempt to give puff the same key, which is refused.
            s.refs.rebindButtons[0]->Click();
            s.world.bindings.capturedKey = "R";
            s.loop.RunFrames(1);
            s.refs.rebindButtons[1]->Click();
            s.world.bindings.capturedKey = "R";
        }
        s.loop.RunFrames(10);
        ok &= Shot(s.world, out + "/" + p.name + ".png");
    }
    // The keyboard focus on the menu: the first key shows the ring on the start button, an
    // arrow up takes it to the shop's door.
    {
        Session s(content, 1);
        MarkGuidedRunDone();
        s.world.LoadScene();
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        s.loop.RunFrames(20);
        for (int i = 0; i < 2; ++i) {
            s.world.input().navigateY = 1;
            s.loop.RunFrames(1);
        }
        s.loop.RunFrames(20);
        ok &= Shot(s.world, out + "/menu_focus.png");
    }

    {
        // The settings panel of the menu, and the leaderboard of the local services.
        auto dir = std::filesystem::temp_directory_path() / "quorvelle-shots";
        std::filesystem::remove_all(dir);
        Launch("en");
        platform::LocalGameServices services(dir);
        engine::World world(2);
        platform::HeadlessLoop loop(world);
        world.services = &services;
        scene::SceneRefs refs;
        auto build = scene::MakeSceneBuilder(content, refs);
        world.SetSceneBuilder([&](engine::World& w) { build(w); app::AddServicesPanels(w, &services); });
        world.BuildScene();
        MarkGuidedRunDone();
        loop.RunFrames(2);
        refs.gameManager->gameTitlePanel->SetActive(false);
        refs.settingButton->Click();
        loop.RunFrames(10);
        ok &= Shot(world, out + "/settings.png");
        refs.resumeButton->Click();
        GPGSManager::instance->LoginGPGS();
        loop.RunFrames(2);
        for (int score : {1234, 987, 560})
            services.ReportScore("quorvelle_best_distance", score, [](engine::ServiceStatus) {});
        loop.RunFrames(2);
        DataManager::instance->farthestDistance = 812;
        refs.gameManager->PostRank();
        loop.RunFrames(10);
        ok &= Shot(world, out + "/leaderboard.png");
    }

    // A gate passed, its banner slid in; the words differ most in length between languages.
    for (auto [code, name] : {std::pair{"en", "gate"}, {"ko", "gate_ko"}}) {
        Session s(content, 2, code);
        MarkGuidedRunDone();
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        s.refs.startButton->Click();
        s.loop.RunUntil([] { return GameManager::gameStart; }, 600);
        s.loop.RunRealSeconds(3);
        GameManager* gm = s.refs.gameManager;
        gm->invincibleState = true;  // nothing should end the run before the flag
        gm->distance = gm->nextGateDistance[0] - 16;
        s.loop.RunUntil([&] { return s.refs.feedback->bannerShown(); }, 60 * 6);
        s.loop.RunRealSeconds(0.6);
        ok &= Shot(s.world, out + "/" + name + ".png");
    }
    // The result counting up, and a moment later with a new best record popped in.
    for (auto [code, suffix] : {std::pair{"en", ""}, {"ro", "_ro"}}) {
        Session s(content, 2, code);
        MarkGuidedRunDone();
        DataManager::instance->farthestDistance = 180;
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        s.refs.startButton->Click();
        s.loop.RunUntil([] { return GameManager::gameStart; }, 600);
        s.loop.RunRealSeconds(2);
        GameManager* gm = s.refs.gameManager;
        gm->distance = 427.6f;
        s.refs.player->sumOfGoldThisRound = 86;
        gm->getBoxNumber = 0;
        gm->ClickGiveUpButton();
        s.loop.RunRealSeconds(0.45);
        if (suffix[0] == '\0') ok &= Shot(s.world, out + "/result_count.png");
        s.loop.RunRealSeconds(0.75);
        ok &= Shot(s.world, out + "/result_best" + suffix + ".png");
    }

    // The level-up panel, a few seconds into a run.
    for (auto [code, name] : {std::pair{"en", "cards"}, {"ko", "cards_ko"}}) {
        Session c(content, 5, code);
        MarkGuidedRunDone();
        c.loop.RunFrames(2);
        c.refs.gameManager->gameTitlePanel->SetActive(false);
        c.refs.startButton->Click();
        c.loop.RunRealSeconds(4);
        c.refs.cardManager->ShuffleAndShowCard();
        c.loop.RunRealSeconds(0.4);
        ok &= Shot(c.world, out + "/" + name + ".png");
    }

    {
        // A run well stocked with skills, as the pilot plays it.
        Session c(content, 6);
        MarkGuidedRunDone();
        scene::Autopilot skilled(c.refs);
        c.loop.script = [&](uint64_t, engine::InputState&) { skilled.Think(c.world); };
        c.loop.RunFrames(2);
        c.refs.gameManager->gameTitlePanel->SetActive(false);
        for (int f = 0; f < 600 && !GameManager::gameStart; ++f) c.loop.RunFrame();
        for (int card : {0, 0, 5, 6, 6, 6, 7, 9, 9, 11, 12, 12, 13, 13, 13, 14, 15, 15, 16, 16})
            c.refs.cardManager->ApplyCardAbility(card);
        for (int f = 0; f < 60 * 30; ++f) {
            c.refs.gameManager->currentHealth = c.refs.gameManager->maxHealth;
            c.loop.RunFrame();
            Overseer* o = c.refs.cardManager->overseer;
            // Wait for the laser's moment, once the companions have wandered out.
            if (f > 60 * 12 && o && o->laser && o->laser->activeSelf()) break;
        }
        ok &= Shot(c.world, out + "/skills.png");
    }

    {
        // A box being opened: two cards turned, one turning, one still face down.
        Session s(content, 3);
        MarkGuidedRunDone();
        DataManager::instance->gateLevel = 2;
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        BoxcardManager* bm = s.refs.gameManager->boxcardManager;
        bm->ShowBox(1, false);
        s.loop.RunFrames(2);
        bm->ShuffleCard();
        for (int i : {0, 1}) bm->ClickVeiledBoxcard(i);
        s.loop.RunUntil([&] { return !bm->turning(); }, 600);
        bm->ClickVeiledBoxcard(2);
        s.loop.RunFrames(4);
        ok &= Shot(s.world, out + "/box.png");
    }
    for (auto [code, name, step] : {std::tuple{"en", "tutorial", 1}, std::tuple{"ko", "tutorial_ko", 3}}) {
        // The guided first run: a step in the run, in English and in Korean.
        Session s(content, 5, code);
        s.loop.RunFrames(2);
        s.refs.gameManager->gameTitlePanel->SetActive(false);
        auto* tm = s.world.Find("TutorialManager")->GetComponent<TutorialManager>();
        tm->tutorialList[0].button->Click();
        tm->tutorialStartButton->GetComponent<engine::Button>()->Click();
        for (int shown = 1; shown <= step; ++shown) {
            s.loop.RunUntil([&] { return tm->ShownStep() == shown; }, 60 * 10);
            if (shown < step) tm->tutorialList[static_cast<size_t>(shown)].button->Click();
        }
        s.loop.RunRealSeconds(0.5);
        ok &= Shot(s.world, out + "/" + name + ".png");
    }

    Session s(content, 4);
    MarkGuidedRunDone();  // a regular run, past the guided first one
    scene::Autopilot pilot(s.refs);
    s.loop.script = [&](uint64_t, engine::InputState&) { pilot.Think(s.world); };
    bool run = false, death = false;
    for (int f = 0; f < 60 * 600 && !pilot.finished(); ++f) {
        s.loop.RunFrame();
        GameManager* gm = s.refs.gameManager;
        // Meat comes from soldiers that skills cut down; without them, a busy moment will do.
        if (!run && GameManager::gameStart && ((gm->distance > 80 && MeatOnScreen(s.world)) || gm->distance > 260)) {
            ok &= Shot(s.world, out + "/run.png");
            run = true;
        }
        if (!death && gm->gameOver) {
            // The result shot is the result panel with its unlock confetti: no box found on
            // this run (its offer would come first), and the first gate passed.
            gm->getBoxNumber = 0;
            if (!gm->nextGateDistance.empty()) gm->distance = std::max(gm->distance, gm->nextGateDistance[0] + 10);
            s.loop.RunRealSeconds(0.5);
            ok &= Shot(s.world, out + "/death.png");
            death = true;
            // The player looks at the result before tapping restart; the shot is taken while
            // the unlock confetti falls back across the view, before it fades.
            s.loop.script = nullptr;
            s.loop.RunUntil([&] { return gm->resultPanel && gm->resultPanel->activeInHierarchy(); }, 60 * 5);
            s.loop.RunRealSeconds(1.5);
            ok &= Shot(s.world, out + "/result.png");
            break;
        }
    }
    if (!run || !death) std::fprintf(stderr, "the run ended before every moment was caught\n");
    return ok && run && death ? 0 : 1;
}
