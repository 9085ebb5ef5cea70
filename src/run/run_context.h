#pragma once
// What the folders the run drives (world, enemies, mutations, shop, rewards) see of the run:
// the state they read or tune, and the few things they ask of it. GameManager stands behind
// it in the scene; nothing below core needs GameManager's whole class.
#include "engine/engine.h"
#include "run/run_numbers.h"
#include "run/run_stats.h"

#include <array>

class RunContext : public RunNumbers {
public:
    virtual ~RunContext() = default;

    // --- Shared by every moving thing -----------------------------------------------------
    // The world's scroll speed, units per second (the cards' dashes change it).
    static float playerMoveSpeed;
    static bool gameStart;
    float distance = 0;
    bool gameOver = false;
    // The maggot's dashes: while one lasts, threats neither hit it nor fire.
    bool puffState = false;
    bool boostState = false;
    bool motherMaggotSummonState = false;
    // This run's counts for the report.
    RunStats stats;

    // --- Set by the cards -----------------------------------------------------------------
    int maxPuffNumber = 1;
    int getBoxNumber = 0;
    int tempChoiceCardNumber = 0;
    int currentPuffNumber = 0;
    float currentPuffChargeTime = 0;
    int reviveNumber = 0;
    float multipleIncreaseAdditionalHp = 0, multipleIncreaseAdditionalExp = 0, multipleIncreaseGoldDropRate = 0;
    float syringeDefencePoint = 0;

    // --- Set by the shop's upgrades and the items taken at the start ------------------------
    float maxHealth = 0;
    float decreaseHpDownSpeed = 0;
    float defensePoint = 0;
    float increaseAdditionalHp = 0, increaseAdditionalExp = 0;
    float startFurtherDistance = 0;
    float increaseGetGoldAmount = 0;
    float increasePuffScale = 0, increasePuffTime = 0;
    float consumableStartFurtherDistance = 0, consumableIncreaseGetGoldAmount = 0,
          consumableEternityIncreaseHp = 0;
    int consumableMaxPuffIncrease = 0;
    float consumableBonusLifeRecoverAmout = 0;
    std::array<bool, 5> consumableItemActivate{};

    // --- Asked of the run -----------------------------------------------------------------
    virtual void TakeDamage(float damage) = 0;
    virtual void ActiveBleedEffect(engine::Vec3 position) = 0;
    virtual void ActiveExplosionEffect(engine::Vec3 position, int explosionNum) = 0;
    virtual void MotherMaggotBoostStart() = 0;
    virtual void MotherMaggotBoostEnd() = 0;
    virtual void SetHealthText() = 0;
    virtual void SetGoldText() = 0;
    virtual void SetPuffNumberText() = 0;
    virtual void SetConsumableItemText() = 0;
    // True while a panel of the run (the give-up question, the result) keeps the settings
    // and the shop closed.
    virtual bool cantOpenSetting() const = 0;
    // The result screen, shown again when a box opened from it is closed.
    virtual engine::GameObject* ResultPanel() const = 0;
};

// The scene's run (the object named "GameManager"); null in a scene without one.
RunContext* FindRun(engine::World& w);
