#pragma once
// The five pools of short-lived world objects: coins, the two bullet kinds and the two
// meat-piece sizes. A copy is free while it is not active in the hierarchy; a getter lends
// the free copy of lowest index and neither activates nor places it; callers activate
// what they get before asking again.
#include "content/types.h"
#include "engine/engine.h"

#include <vector>

// pools.json: the copies made at scene start, and whether a dry pool grows. The pooler is
// built on it, and the file is read straight into it.
struct PoolSettings {
    int coinPooledAmount = 1;
    int projectile0PooledAmount = 5;
    int projectile1PooledAmount = 5;
    int smallMeatPooledAmount = 1;
    int bigMeatPooledAmount = 1;
    bool willGrow = true;
};
void Describe(content::Schema<PoolSettings>& s);

class ObjectPooler : public engine::Component, public PoolSettings {
public:
    static ObjectPooler* current;

    engine::Prefab coin;
    std::vector<engine::GameObject*> coinPooledObjects;
    engine::Prefab projectile0;
    std::vector<engine::GameObject*> projectile0PooledObjects;
    engine::Prefab projectile1;
    std::vector<engine::GameObject*> projectile1PooledObjects;
    engine::Prefab smallMeat;
    std::vector<engine::GameObject*> smallMeatPooledObjects;
    engine::Prefab bigMeat;
    std::vector<engine::GameObject*> bigMeatPooledObjects;

    void Awake() override { current = this; }
    void Start() override;
    void OnDestroy() override { if (current == this) current = nullptr; }

    // Null only when every copy is in use and willGrow is off.
    engine::GameObject* GetPooledCoin() { return Lend(coin, coinPooledObjects); }
    engine::GameObject* GetPooledProjectile0() { return Lend(projectile0, projectile0PooledObjects); }
    engine::GameObject* GetPooledProjectile1() { return Lend(projectile1, projectile1PooledObjects); }
    engine::GameObject* GetPooledSmallMeat() { return Lend(smallMeat, smallMeatPooledObjects); }
    engine::GameObject* GetPooledBigMeat() { return Lend(bigMeat, bigMeatPooledObjects); }

private:
    void Fill(const engine::Prefab& p, int amount, std::vector<engine::GameObject*>& list);
    engine::GameObject* Lend(const engine::Prefab& p, std::vector<engine::GameObject*>& list);
};
