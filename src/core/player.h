#pragma once
// The maggot: rises while the screen is held and sinks otherwise, eats what it touches,
// applies what eating gives, swallows soldiers whole and runs the launch loops of the three
// projectile skills.
#include "engine/engine.h"

#include <string>

class Edible;
struct EdibleBite;
class Enemy;
class GameManager;

class Player : public engine::Component {
public:
    Player();

    float knockbackPower = 30;
    float upDownSpeed = 6.5f;
    float maxY = 3;
    float minY = -2.4f;
    double sumOfGoldThisRound = 0;
    engine::SpriteRenderer* faceSR = nullptr;
    std::string face_eat, face_idle;
    engine::Prefab hedgehogProjectile, scarabProjectile, thirdEyeProjectile;
    float hedgehogCoolTime = 3.5f;
    float scarabCoolTime = 6.5f;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Eat(Edible& edible);
    void Eat(const EdibleBite& bite);
    void StartShootHedgehogProjectile(int number);
    void StartShootScarabProjectile(int number);
    void StartShootThirdEyeProjectile(float coolTime);
    GameManager* gameManager() const { return gameManager_; }

private:
    engine::Task SwallowEnemy(engine::Ref<Enemy> enemy);
    engine::Task EatingFace();
    engine::Task HedgehogLoop(int number);
    engine::Task ScarabLoop(int number);
    engine::Task ThirdEyeLoop(float coolTime);
    bool AnyBoost() const;

    GameManager* gameManager_ = nullptr;
    float eatMotionTime_ = 0;
    bool eattingState_ = false;
    engine::TaskHandle hedgehogCor_, scarabCor_, thirdEyeCor_;
};
