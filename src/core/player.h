#pragma once
// The maggot: rises while the screen is held and sinks otherwise, eats what it touches,
// applies what eating gives, swallows soldiers whole and runs the launch loops of the three
// projectile skills.
#include "engine/engine.h"
#include "run/maggot.h"
#include "run/run_numbers.h"

#include <string>

class Edible;
struct EdibleBite;
class Enemy;
class GameManager;

// The numbers of run.json's "player" are its MaggotNumbers base (core/run_numbers.h).
class Player : public engine::Component, public MaggotNumbers, public Maggot {
public:
    Player();

    double sumOfGoldThisRound = 0;
    engine::SpriteRenderer* faceSR = nullptr;
    std::string face_eat, face_idle;
    engine::Prefab hedgehogProjectile, scarabProjectile, thirdEyeProjectile;

    // The pilot and a replay play by holding; the toggle setting is the player's alone.
    static bool pilotDriven;
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Eat(Edible& edible) override;
    void Eat(const EdibleBite& bite);
    void StartShootHedgehogProjectile(int number) override;
    void StartShootScarabProjectile(int number) override;
    void StartShootThirdEyeProjectile(float coolTime) override;
    GameManager* gameManager() const { return gameManager_; }
    // Toggle mode: whether the last tap started rising.
    bool toggledRise() const { return toggledRise_; }

private:
    engine::Task SwallowEnemy(engine::Ref<Enemy> enemy);
    engine::Task EatingFace();
    engine::Task HedgehogLoop(int number);
    engine::Task ScarabLoop(int number);
    engine::Task ThirdEyeLoop(float coolTime);
    bool AnyBoost() const;
    bool Rising();

    GameManager* gameManager_ = nullptr;
    float eatMotionTime_ = 0;
    bool heldBefore_ = false, toggledRise_ = false;
    bool eattingState_ = false;
    engine::TaskHandle hedgehogCor_, scarabCor_, thirdEyeCor_;
};
