#pragma once
// Everything the maggot can eat, and the base of soldiers, rockets and tanks: what eating
// gives, the drift with the scrolling world, the depth order by height, and the left edge.
#include "content/types.h"
#include "engine/engine.h"

#include <string>
#include <vector>

// What eating gives, as values: a swallow takes it when it begins, so the bite still lands
// if the object is gone (its life ran out, a skill took it) before the swallow ends.
struct EdibleBite {
    std::string statKind;
    bool notEatable = false;
    float recoverHealthAmount = 0;
    float increaseExpAmount = 0;
    double dropGold = 0;
};

// The numbers of what can be eaten, as the templates of soldiers, rockets and tanks give them.
struct EdibleNumbers {
    float moveSpeed = 2;  // own speed to the right over the ground
    float recoverHealthAmount = 5;
    float increaseExpAmount = 1;
    double dropGold = 1;
};
void Describe(content::Schema<EdibleNumbers>& s);

class Edible : public engine::Component, public EdibleNumbers {
public:
    // Sorting-order change per world unit of height: lower objects are drawn in front.
    static float sortLayerRatio;
    bool notEatable = false;
    bool isObjectPool = false;
    bool coin = false;
    bool meat = false;
    // The spawn kind it counts as in the run's statistics ("coin", "meat", "normalEnemy"...).
    std::string statKind;
    // Filled by every soldier that spawns: pooled, so that a spawn does not reach the heap.
    engine::pool::Vector<int> originalSortLayer;
    engine::pool::Vector<engine::SpriteRenderer*> spriteRenderers;

    // What eating this gives, as values (see EdibleBite).
    EdibleBite TakeBite() const { return {statKind, notEatable, recoverHealthAmount, increaseExpAmount, dropGold}; }

    // The creation and start hooks subclasses override; the base starts the depth order.
    void Awake() override { OnCreated(); }
    void Start() override { OnStarted(); }
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void InitSortLayerOrder();
    void ChangeSortLayerOrder();

protected:
    virtual void OnCreated() {}
    virtual void OnStarted() { InitSortLayerOrder(); }
    // The left-edge rule: pooled copies go back to the pool, others are destroyed.
    void LeaveAtLeftEdge(engine::Collider& other);
};
