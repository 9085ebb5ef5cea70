#include "world/object_pooler.h"

using namespace engine;

ObjectPooler* ObjectPooler::current = nullptr;

void ObjectPooler::Start() {
    Fill(coin, coinPooledAmount, coinPooledObjects);
    Fill(projectile0, projectile0PooledAmount, projectile0PooledObjects);
    Fill(projectile1, projectile1PooledAmount, projectile1PooledObjects);
    Fill(smallMeat, smallMeatPooledAmount, smallMeatPooledObjects);
    Fill(bigMeat, bigMeatPooledAmount, bigMeatPooledObjects);
}

void ObjectPooler::Fill(const Prefab& p, int amount, std::vector<GameObject*>& list) {
    list.clear();
    for (int i = 0; i < amount; ++i) {
        GameObject* o = world().Instantiate(p);
        if (!o) continue;
        o->SetActive(false);
        list.push_back(o);
    }
}

GameObject* ObjectPooler::Lend(const Prefab& p, std::vector<GameObject*>& list) {
    for (GameObject* o : list)
        if (!o->activeInHierarchy()) return o;
    if (!willGrow) return nullptr;
    GameObject* o = world().Instantiate(p);
    if (o) list.push_back(o);
    return o;
}
