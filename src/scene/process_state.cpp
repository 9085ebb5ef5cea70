#include "scene/process_state.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "engine/log.h"
#include "rewards/tutorial_manager.h"
#include "scene/card_pick.h"
#include "sound/sound_manager.h"
#include "world/object_pooler.h"

namespace scene {

void ResetProcessState() {
    // The record and its persistence.
    DataManager::instance = nullptr;
    SaveAndLoad::instance = nullptr;
    SaveAndLoad::languageNum = 0;
    SaveAndLoad::isNotFirst = false;
    SaveAndLoad::runInProgress = nullptr;
    SaveAndLoad::environment = ProcessEnvironment();
    SaveAndLoad::languageOverride.reset();
    Settings() = GameSettings{};
    GPGSManager::instance = nullptr;
    // The run, its pools, the tutorial's puff and who holds the maggot.
    GameManager::ResetStatics();
    ObjectPooler::current = nullptr;
    TutorialManager::puffTutorial = false;
    Player::pilotDriven = false;
    CardPick::random = false;
    // Sound.
    SoundManager::instance = nullptr;
    SoundManager::bgmVolumeScale = 0.65f;
    SoundManager::sfxVolumeScale = 1.0f;
    // DataManager switches the game's log off for the whole process.
    engine::Debug::SetLogEnabled(true);
    engine::Debug::SetSink(nullptr);
}

} // namespace scene
