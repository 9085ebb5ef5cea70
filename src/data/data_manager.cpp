#include "data/data_manager.h"

DataManager* DataManager::instance = nullptr;

DataManager::~DataManager() {
    // The world going away (a test, the end of the process) must not leave a dangling record.
    if (instance == this) instance = nullptr;
}

void DataManager::Awake() {
    engine::Debug::SetLogEnabled(false);
    world().targetFrameRate = 60;
    if (instance && instance != this) {
        world().Destroy(&gameObject());
        return;
    }
    world().DontDestroyOnLoad(&gameObject());
    instance = this;
}
