// What outlives a scene reload lives for the process; a reset gives a new launch's values, and
// the run's counts belong to the scene.
#include "core/game_manager.h"
#include "core/player.h"
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "engine/log.h"
#include "rewards/tutorial_manager.h"
#include "scene/card_pick.h"
#include "scene/process_state.h"
#include "sound/sound_manager.h"
#include "support/game_fixture.h"
#include "world/object_pooler.h"

#include <gtest/gtest.h>

using testing_support::GameFixture;

TEST(ProcessState, AResetLeavesNothingOfTheLastLaunch) {
    int sunk = 0;
    {
        // A launch with --lang ko that played a run, took the guided puff, turned the sound
        // down and handed the maggot to the pilot with random cards.
        GameFixture g(3, true, [](testing_support::HeadlessWorld&) { SaveAndLoad::SetLanguageOverride("ko"); });
        g.StartRun();
        g.seconds(1);
        TutorialManager::puffTutorial = true;
        Settings().musicVolume = 0.3f;
        Settings().riseToggle = true;
        SoundManager::bgmVolumeScale = 0.1f;
        SoundManager::sfxVolumeScale = 0.2f;
        Player::pilotDriven = true;
        scene::CardPick::random = true;
        GameManager::resultCredited = true;
        GameManager::unlockPanelOpen = true;
        GameManager::playerMoveSpeed = 30;
        SaveAndLoad::environment = [](const char*) { return std::optional<std::string>("ro_RO.UTF-8"); };
        engine::Debug::SetLogEnabled(false);
        engine::Debug::SetSink([&sunk](std::string_view) { ++sunk; });
        ASSERT_NE(DataManager::instance, nullptr);
        ASSERT_EQ(SaveAndLoad::languageNum, 1);
        scene::ResetProcessState();
    }
    EXPECT_EQ(DataManager::instance, nullptr);
    EXPECT_EQ(SaveAndLoad::instance, nullptr);
    EXPECT_EQ(GPGSManager::instance, nullptr);
    EXPECT_EQ(SoundManager::instance, nullptr);
    EXPECT_EQ(ObjectPooler::current, nullptr);
    EXPECT_EQ(SaveAndLoad::languageNum, 0);
    EXPECT_FALSE(SaveAndLoad::languageOverride.has_value());
    EXPECT_FALSE(SaveAndLoad::isNotFirst);
    EXPECT_FALSE(SaveAndLoad::runInProgress);
    EXPECT_EQ(SaveAndLoad::environment("QUORVELLE_NOT_SET_ANYWHERE"), std::nullopt);
    EXPECT_FALSE(TutorialManager::puffTutorial);
    EXPECT_EQ(Settings().musicVolume, 1.0f);
    EXPECT_FALSE(Settings().riseToggle);
    EXPECT_EQ(SoundManager::bgmVolumeScale, 0.65f);
    EXPECT_EQ(SoundManager::sfxVolumeScale, 1.0f);
    EXPECT_FALSE(Player::pilotDriven);
    EXPECT_FALSE(scene::CardPick::random);
    EXPECT_FALSE(GameManager::gameStart);
    EXPECT_FALSE(GameManager::resultCredited);
    EXPECT_FALSE(GameManager::unlockPanelOpen);
    EXPECT_EQ(GameManager::playerMoveSpeed, 8.0f);
    // The log speaks again, to the standard error rather than the last launch's sink.
    const int before = sunk;
    engine::Debug::Log("after the reset");
    EXPECT_EQ(sunk, before);

}

TEST(ProcessState, EachSceneLoadCountsItsRunFromZero) {
    GameFixture g(5);
    g.StartRun();
    g.seconds(6);
    ASSERT_GT(g.gm().stats.spawned["coin"], 0);
    g.gm().stats.cause = "give_up";
    g.hw.world.LoadScene();
    g.frames(2);
    EXPECT_TRUE(g.gm().stats.spawned.empty());
    EXPECT_TRUE(g.gm().stats.eaten.empty());
    EXPECT_TRUE(g.gm().stats.cards.empty());
    EXPECT_EQ(g.gm().stats.cause, "");
}
