#pragma once
// The run's tuning numbers as the components hold them: GameManager and Player are built on
// these structs, and run.json's "gameManager" and "player" objects are read straight into
// them. A new number is a member here and one line in its Describe (run_numbers.cpp); the
// loader's rules, its errors, --check-data and the component all see it from there.
#include "content/types.h"

#include <vector>

// run.json "gameManager": the run controller's numbers (defaults as the component has them).
struct RunNumbers {
    float shakeDuration = 0.2f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    std::vector<float> nextGateDistance;  // metres of each gate, by gate level
    int gateMaxLevel = 5;
    float moveSpeed = 8;
    float puffTime = 5;
    float initExp = 10;
    float basicHealthDecreaseAmount = 1;
    float puffChargeTime = 20;
    float basicMaxHealth = 300;
    float basicDefensePoint = 10;
    float boosterSpeed = 50;
    float healthDecreaseAmountIncreaseSpeed = 0.005f;
    float enemyDamageRate = 0.005f;
    float maxY = 1;
    float minY = -2.8f;
    float multipleDefencePoint = 1, multipleDecreaseHpDownSpeed = 1;
};
void Describe(content::Schema<RunNumbers>& s);

// run.json "player": the maggot's numbers.
struct MaggotNumbers {
    float knockbackPower = 30;
    float upDownSpeed = 6.5f;
    float maxY = 3;
    float minY = -2.4f;
    float hedgehogCoolTime = 3.5f;
    float scarabCoolTime = 6.5f;
    // Read by the scene when it builds the maggot.
    content::Vec2 startPosition{-7, -0.5f};
    float colliderRadius = 0.55f;
    float wriggleSeconds = 0.5f;
};
void Describe(content::Schema<MaggotNumbers>& s);
