/*
 * Fills each pool with inactive copies at start, then lends by scanning for a copy that is not
 * active. There is no release call: deactivating a copy returns it. The lists hold raw pointers
 * and are not pruned, so a pooled copy must be deactivated, not destroyed, while the pooler is in
 * use.
 */
#include "world/object_pooler.h"

#include "content/load.h"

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
        // A failed instantiation leaves the pool smaller, so the list holds no null for Lend to
        // trip over.
        if (!o) continue;
        o->SetActive(false);
        list.push_back(o);
    }
}

GameObject* ObjectPooler::Lend(const Prefab& p, std::vector<GameObject*>& list) {
    for (GameObject* o : list)
        if (!o->activeInHierarchy()) return o;
    if (!willGrow) return nullptr;
    // A grown copy is handed out without the deactivation Fill does, and stays in the list for
    // later loans.
    GameObject* o = world().Instantiate(p);
    if (o) list.push_back(o);
    return o;
}

void Describe(content::Schema<PoolSettings>& s) {
    using P = PoolSettings;
    s.Field("coinPooledAmount", &P::coinPooledAmount).Range(0, 10000);
    s.Field("projectile0PooledAmount", &P::projectile0PooledAmount).Range(0, 10000);
    s.Field("projectile1PooledAmount", &P::projectile1PooledAmount).Range(0, 10000);
    s.Field("smallMeatPooledAmount", &P::smallMeatPooledAmount).Range(0, 10000);
    s.Field("bigMeatPooledAmount", &P::bigMeatPooledAmount).Range(0, 10000);
    s.Field("willGrow", &P::willGrow);
}
