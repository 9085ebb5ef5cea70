#pragma once
// Puts the game's static fields back as a fresh process has them, so each test starts like a
// new launch of the game. Static fields survive scene reloads by design; between tests they
// must not. Subsystems with statics of their own add their resets here.
#include "core/game_manager.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "core/player.h"
#include "engine/log.h"
#include "rewards/tutorial_manager.h"
#include "sound/sound_manager.h"
#include "world/object_pooler.h"

namespace testing_support {

inline void ResetGameStatics() {
    // Player data and persistence.
    DataManager::instance = nullptr;
    SaveAndLoad::instance = nullptr;
    SaveAndLoad::languageNum = 0;
    SaveAndLoad::isNotFirst = false;
    SaveAndLoad::runInProgress = nullptr;
    SaveAndLoad::environment = ProcessEnvironment();
    SaveAndLoad::languageOverride.reset();
    Settings() = GameSettings{};
    Player::pilotDriven = false;
    GPGSManager::instance = nullptr;
    // The run, its pools and the tutorial flag.
    GameManager::ResetStatics();
    ObjectPooler::current = nullptr;
    TutorialManager::puffTutorial = false;
    RunStats::Current().Reset();
    // Sound.
    SoundManager::instance = nullptr;
    SoundManager::bgmVolumeScale = 0.65f;
    SoundManager::sfxVolumeScale = 1.0f;
    // DataManager switches the log off for the whole process.
    engine::Debug::SetLogEnabled(true);
    engine::Debug::SetSink(nullptr);
}

} // namespace testing_support
