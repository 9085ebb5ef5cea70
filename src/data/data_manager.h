#pragma once
// The player record on the scene: a persistent singleton that every part reads and writes
// through DataManager::instance. It has no logic besides its start-up rule.
//
// Start-up (Awake), for every copy:
// - switches the diagnostic log off for the whole application;
// - sets the target frame rate to 60;
// - the first copy survives scene reloads and becomes `instance`; a later copy (made by a
//   scene reload) destroys its own object and leaves the first one untouched.
// It must be created before SaveAndLoad, which loads into it while it wakes.
#include "data/player_record.h"
#include "engine/engine.h"

class DataManager : public engine::Component, public PlayerRecord {
public:
    static DataManager* instance;

    ~DataManager() override;
    void Awake() override;
};
