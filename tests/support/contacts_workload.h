#pragma once
// One seeded contact workload fed to our contact pass and, where Box2D 2.4 is installed, to
// Box2D's sensors, so the two can be compared event for event (tests/engine/
// contacts_oracle_test.cpp) and timed side by side (bench/contacts_bench.cpp).
//
// - N shapes (even index: circle, odd: box) scroll left through a strip 10 units high and
//   max(20, N / 8) long, each at its own speed, so they overtake one another; one that
//   leaves at the left comes back at the right at a fresh height.
// - A circular player sits near the left and moves up and down.
// - Player mode: only pairs with the player count (layers and masks on our side, category
//   and mask bits on Box2D's). All-pairs mode: every pair counts.
// - Box2D rounds every polygon with a 0.01 skin (b2_polygonRadius). Shapes::Skinned keeps
//   it and makes our boxes that much larger on each side: the sides then agree but Box2D's
//   corners are round where ours are square, so a pass that only grazes a corner counts on
//   our side alone (a few in ten thousand pairs). Shapes::Exact sets Box2D's skin to 0
//   (sensors only use it in the overlap test), so both worlds hold the very same shapes:
//   that is the comparison the oracle test holds to.
// - Box2D 2.4 reports sensor contacts only when one body is dynamic and awake: every body
//   is dynamic, without gravity, never sleeps, and is placed with SetTransform each step.
// - Lag: Box2D finds new broad-phase pairs at the end of Step, after it has updated the
//   contacts, which would deliver a begin one step late; SetTransform (2.4.1) asks the next
//   Step to look for new pairs first, so with positions set before Step the begins fall on
//   the same step as ours (measured: all but one in 20,000 at N = 1000, and that one a step
//   early, at Box2D's touching tolerance). Run() still ends with one more step at the same
//   positions on both sides, so a begin held back by one step is counted all the same.
#include "engine/engine.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if __has_include(<box2d/box2d.h>)
#include <box2d/box2d.h>
#define QUORVELLE_HAVE_BOX2D 1
#endif

namespace contacts_workload {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr float kSkin = 0.01f;  // b2_polygonRadius in Box2D 2.4

enum class Mode { Player, AllPairs };
enum class Shapes { Exact, Skinned };

struct Item {
    bool circle;
    float radius, halfX, halfY;  // radius for circles, half extents for boxes
    float x, y, speed;
};

class Workload {
public:
    Workload(int n, uint64_t seed) : rng_(seed), height_(10), width_(std::max(20.0f, n / 8.0f)) {
        items.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Item it{};
            it.circle = (i % 2) == 0;
            it.radius = Uniform(0.15f, 0.5f);
            it.halfX = Uniform(0.15f, 0.5f);
            it.halfY = Uniform(0.15f, 0.5f);
            it.x = Uniform(-width_ / 2, width_ / 2);
            it.y = Uniform(-height_ / 2, height_ / 2);
            it.speed = Uniform(2.0f, 6.0f);
            items.push_back(it);
        }
        playerX = -width_ / 2 + 4;
        playerY = 0;
    }

    // Moves everything by one step of kStep seconds.
    void Advance() {
        ++step;
        float margin = 1.0f;
        for (Item& it : items) {
            it.x -= it.speed * kStep;
            if (it.x < -width_ / 2 - margin) {
                it.x += width_ + 2 * margin;
                it.y = Uniform(-height_ / 2, height_ / 2);
            }
        }
        playerY = (height_ / 2 - 1) * std::sin(static_cast<float>(step) * kStep * 2.0f);
    }

    std::vector<Item> items;
    float playerX, playerY;
    static constexpr float playerRadius = 0.5f;
    int step = 0;

private:
    float Uniform(float a, float b) {
        // splitmix64: the workload must not depend on the engine's random source.
        uint64_t z = (rng_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return a + (b - a) * static_cast<float>(z >> 40) / static_cast<float>(1 << 24);
    }
    uint64_t rng_;
    float height_, width_;
};

// Our side: one object with one trigger collider per item, plus the player.
class Ours {
public:
    Ours(const Workload& wl, Mode mode, Shapes shapes) : world_(1) {
        world_.MakeCurrent();
        const uint32_t itemLayer = 1, playerLayer = 2;
        const uint32_t itemMask = mode == Mode::Player ? playerLayer : 0xffffffffu;
        for (const Item& it : wl.items) {
            engine::GameObject* o = world_.CreateObject("item");
            o->layer = itemLayer;
            o->transform().localPosition = {it.x, it.y, 0};
            engine::Collider* c;
            if (it.circle) {
                auto* cc = o->AddComponent<engine::CircleCollider>();
                cc->radius = it.radius;
                c = cc;
            } else {
                auto* bc = o->AddComponent<engine::BoxCollider>();
                float s = shapes == Shapes::Skinned ? kSkin : 0;
                bc->size = {2 * (it.halfX + s), 2 * (it.halfY + s)};
                c = bc;
            }
            c->mask = itemMask;
            objects_.push_back(o);
        }
        player_ = world_.CreateObject("player");
        player_->layer = playerLayer;
        player_->transform().localPosition = {wl.playerX, wl.playerY, 0};
        player_->AddComponent<engine::CircleCollider>()->radius = Workload::playerRadius;
        counter_ = player_->AddComponent<Counter>();
    }

    // Places everything where the workload says, then runs one frame.
    void Step(const Workload& wl) {
        for (size_t i = 0; i < objects_.size(); ++i)
            objects_[i]->transform().localPosition = {wl.items[i].x, wl.items[i].y, 0};
        player_->transform().localPosition = {wl.playerX, wl.playerY, 0};
        world_.Frame(kStep);
    }

    uint64_t playerEvents() const { return counter_->count; }
    uint64_t totalEvents() { return world_.contacts().enterEvents(); }
    engine::World& world() { return world_; }
    // The object of item i; the player is item items.size().
    engine::GameObject* object(size_t i) const { return i < objects_.size() ? objects_[i] : player_; }

private:
    struct Counter : engine::Component {
        uint64_t count = 0;
        void OnTriggerEnter(engine::Collider&) override { ++count; }
    };
    engine::World world_;
    std::vector<engine::GameObject*> objects_;
    engine::GameObject* player_;
    Counter* counter_;
};

struct Totals {
    uint64_t player = 0, all = 0;
};

// Steps a fresh workload `steps` times on one side, then once more at the same positions.
template <class Side>
Totals Run(Side& side, Workload& wl, int steps) {
    for (int i = 0; i < steps; ++i) {
        wl.Advance();
        side.Step(wl);
    }
    side.Step(wl);
    return {side.playerEvents(), side.totalEvents()};
}

#ifdef QUORVELLE_HAVE_BOX2D
// Box2D's side: one dynamic sensor body per item, plus the player.
class Box2D {
public:
    Box2D(const Workload& wl, Mode mode, Shapes shapes) : world_(b2Vec2(0, 0)) {
        world_.SetContactListener(&listener_);
        const uint16_t itemCat = 1, playerCat = 2;
        const uint16_t itemMask = mode == Mode::Player ? playerCat : 0xffff;
        for (const Item& it : wl.items) {
            b2Body* b = MakeBody(it.x, it.y);
            b2FixtureDef fd;
            b2CircleShape cs;
            b2PolygonShape ps;
            if (it.circle) {
                cs.m_radius = it.radius;
                fd.shape = &cs;
            } else {
                ps.SetAsBox(it.halfX, it.halfY);
                if (shapes == Shapes::Exact) ps.m_radius = 0;
                fd.shape = &ps;
            }
            fd.isSensor = true;
            fd.filter.categoryBits = itemCat;
            fd.filter.maskBits = itemMask;
            b->CreateFixture(&fd);
            bodies_.push_back(b);
        }
        player_ = MakeBody(wl.playerX, wl.playerY);
        b2CircleShape cs;
        cs.m_radius = Workload::playerRadius;
        b2FixtureDef fd;
        fd.shape = &cs;
        fd.isSensor = true;
        fd.filter.categoryBits = playerCat;
        fd.filter.maskBits = 0xffff;
        listener_.player = player_->CreateFixture(&fd);
    }

    void Step(const Workload& wl) {
        for (size_t i = 0; i < bodies_.size(); ++i)
            bodies_[i]->SetTransform(b2Vec2(wl.items[i].x, wl.items[i].y), 0);
        player_->SetTransform(b2Vec2(wl.playerX, wl.playerY), 0);
        world_.Step(stepSeconds, 8, 3);
    }
    // 0 skips Box2D's solver (and its time of impact pass) but not the contact update:
    // sensors, which the solver never touches, give the same events.
    float stepSeconds = kStep;

    uint64_t playerEvents() const { return listener_.player_count; }
    uint64_t totalEvents() const { return listener_.count; }
    b2World& world() { return world_; }

private:
    struct Listener : b2ContactListener {
        const b2Fixture* player = nullptr;
        uint64_t count = 0, player_count = 0;
        void BeginContact(b2Contact* c) override {
            ++count;
            if (c->GetFixtureA() == player || c->GetFixtureB() == player) ++player_count;
        }
    };
    b2Body* MakeBody(float x, float y) {
        b2BodyDef bd;
        bd.userData.pointer = bodies_.size() + 1;  // item index + 1; the player is N + 1
        bd.type = b2_dynamicBody;
        bd.gravityScale = 0;
        bd.allowSleep = false;
        bd.awake = true;
        bd.position.Set(x, y);
        return world_.CreateBody(&bd);
    }
    b2World world_;
    Listener listener_;
    std::vector<b2Body*> bodies_;
    b2Body* player_;
};
#endif

} // namespace contacts_workload
