/*
 * Turns pickup templates and a few fixed effects into objects for the world. The prefab functions
 * build nothing when called: they return a name with a lambda, and running that lambda on a world
 * creates one new object with its components. The lambda holds its own copy of the template, so
 * the caller's may change or go away afterwards. Coins and meat share AddEdible for what a bite
 * gives, while AddSprite and AddBleed act at once on an object the caller already has.
 */
#include "scene/prefabs.h"

#include "core/bg_move.h"
#include "world/box.h"
#include "world/edible.h"
#include "world/meat.h"

using namespace engine;

namespace scene {

SpriteRenderer* AddSprite(GameObject* o, const std::string& sprite, int order, const std::vector<std::string>& frames,
                          float frameSeconds) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = order;
    // One frame or none leaves a still picture without an animator, so a template with a single
    // sprite can pass its whole list.
    if (frames.size() > 1) {
        auto* a = o->AddComponent<Animator>();
        AnimClip clip;
        clip.name = "loop";
        clip.frames = frames;
        // The length follows from the frame count: the level flag's three frames at 0.16 s make a
        // loop of 0.48 s.
        clip.length = frameSeconds * static_cast<float>(frames.size());
        a->clips.push_back(std::move(clip));
        a->target = r;
    }
    return r;
}

namespace {
// Sets what coins and meat have in common; the caller then adds its own flag and statKind.
// isObjectPool goes with the ObjectPoolEdible tag that both give their object.
Edible* AddEdible(GameObject* o, const PickupTemplate& t) {
    auto* e = o->AddComponent<Edible>();
    e->moveSpeed = t.moveSpeed;
    e->recoverHealthAmount = t.recoverHealthAmount;
    e->increaseExpAmount = t.increaseExpAmount;
    e->dropGold = t.dropGold;
    e->isObjectPool = true;
    return e;
}
} // namespace

Prefab CoinPrefab(const PickupTemplate& t) {
    return {"coin", [t](World& w) {
        GameObject* o = w.CreateObject("Coin");
        o->tag = "ObjectPoolEdible";
        o->transform().localPosition = {30, 0, 0};  // out of view until lent
        // The template must list at least one sprite, as front() on an empty list is undefined.
        AddSprite(o, t.sprites.front(), t.sortingOrder, t.sprites, t.frameSeconds);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        o->AddComponent<Body>();  // the magnet pulls it
        Edible* e = AddEdible(o, t);
        e->coin = true;
        e->statKind = "coin";
        return o;
    }};
}

// The lambda keeps the pointer `name`, not the text, so it must stay valid as long as the prefab
// does, as a string literal would.
Prefab MeatPrefab(const PickupTemplate& t, const char* name) {
    return {name, [t, name](World& w) {
        GameObject* o = w.CreateObject(name);
        o->tag = "ObjectPoolEdible";
        o->transform().localPosition = {30, 0, 0};
        SpriteRenderer* r = AddSprite(o, t.sprites.front(), t.sortingOrder);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        o->AddComponent<Body>();
        Edible* e = AddEdible(o, t);
        e->meat = true;
        e->statKind = "meat";
        auto* m = o->AddComponent<Meat>();
        // Meat gets the renderer itself beside its second picture, so it can reach the sprite
        // without searching for it.
        m->spriteR = r;
        m->meatImage = t.meatImage;
        m->splitSpeed = t.splitSpeed;
        return o;
    }};
}

// Unlike coin and meat, a box gets no Edible or Body here and is not parked out of view, so
// whoever creates it has to place it.
Prefab BoxPrefab(const PickupTemplate& t) {
    return {"box", [t](World& w) {
        GameObject* o = w.CreateObject("Box");
        o->tag = "Box";
        AddSprite(o, t.sprites.front(), t.sortingOrder, t.sprites, t.frameSeconds);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        o->AddComponent<Box>();
        return o;
    }};
}

Prefab LevelFlagPrefab() {
    return {"levelFlag", [](World& w) {
        GameObject* o = w.CreateObject("LevelFlag");
        AddSprite(o, "flag_0", -200, {"flag_0", "flag_1", "flag_2"}, 0.16f);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = {0.6f, 10};  // the whole height: the maggot passes it at any y
        o->AddComponent<LevelFlag>();
        return o;
    }};
}

Prefab ExplosionPrefab(int kind) {
    return {"explosion", [kind](World& w) {
        GameObject* o = w.CreateObject("Explosion");
        auto* fire = o->AddComponent<ParticleSystem>();
        fire->sprite = "particle_explosion";
        // Fire and smoke together give 42 particles for kind 0, 28 for kind 1 and 20 for kind 2. A
        // kind outside 0 to 2 looks like kind 2.
        fire->burstCount = kind == 0 ? 28 : (kind == 1 ? 20 : 12);
        fire->speedMin = 2;
        fire->speedMax = kind == 0 ? 7 : 5;
        fire->sizeMin = 0.25f;
        fire->sizeMax = kind == 0 ? 0.8f : 0.55f;
        fire->gravity = {0, 1.5f};
        fire->lifeMin = 0.25f;
        fire->lifeMax = 0.6f;
        fire->playOnEnable = true;
        // Smoke needs a second object for its own particle settings; as a child it moves and is
        // switched on and off with the fire.
        GameObject* smoke = w.CreateObject("Smoke", &o->transform());
        auto* s = smoke->AddComponent<ParticleSystem>();
        s->sprite = "particle_smoke";
        s->burstCount = kind == 0 ? 14 : 8;
        s->speedMin = 0.5f;
        s->speedMax = 2;
        s->sizeMin = 0.3f;
        s->sizeMax = 0.7f;
        s->gravity = {0, 1};
        s->lifeMin = 0.6f;
        s->lifeMax = 1.2f;
        s->colorA = {1, 1, 1, 0.8f};
        s->colorB = {0.7f, 0.7f, 0.7f, 0.6f};
        s->sortingOrder = 2990;
        s->playOnEnable = true;
        return o;
    }};
}

ParticleSystem* AddBleed(GameObject* o) {
    auto* p = o->AddComponent<ParticleSystem>();
    p->sprite = "particle_blood";
    p->burstCount = 14;
    p->speedMin = 1.5f;
    p->speedMax = 4.5f;
    p->sizeMin = 0.08f;
    p->sizeMax = 0.2f;
    // Negative, so the drops fall, where the fire and smoke of an explosion drift upward.
    p->gravity = {0, -9};
    p->lifeMin = 0.3f;
    p->lifeMax = 0.6f;
    return p;
}

} // namespace scene
