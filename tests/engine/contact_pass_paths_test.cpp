// The contact pass keeps last frame's order and mends it: frame after frame of churn
// (moves, jumps across the world, colliders switched off and on, objects destroyed and made)
// it must still find exactly the overlaps a brute force finds, and begin each pair once.
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using namespace engine;
using testing_support::HeadlessWorld;

namespace {

// The pairs that overlap now, by the rules of physics.h, computed the slow way.
std::set<std::pair<uint32_t, uint32_t>> BruteOverlaps(World& w) {
    std::vector<Collider*> live;
    for (Collider* c : w.colliders())
        if (c->enabled() && c->gameObject().activeInHierarchy()) live.push_back(c);
    std::set<std::pair<uint32_t, uint32_t>> out;
    auto circle = [](Collider* c) { return dynamic_cast<CircleCollider*>(c); };
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider* a = live[i];
            Collider* b = live[j];
            if (&a->gameObject() == &b->gameObject()) continue;
            auto ba = a->Bounds(), bb = b->Bounds();
            if (!(ba.minX <= ba.maxX) || !(bb.minX <= bb.maxX)) continue;  // NaN: nothing
            if (ba.maxX < bb.minX || bb.maxX < ba.minX || ba.maxY < bb.minY || bb.maxY < ba.minY) continue;
            if (circle(a) && circle(b)) {
                Vec2 d = a->Center() - b->Center();
                float rr = circle(a)->WorldRadius() + circle(b)->WorldRadius();
                if (d.x * d.x + d.y * d.y > rr * rr) continue;
            } else if (circle(a) || circle(b)) {
                CircleCollider* c = circle(a) ? circle(a) : circle(b);
                auto box = circle(a) ? bb : ba;
                Vec2 p = c->Center();
                float nx = std::clamp(p.x, box.minX, box.maxX), ny = std::clamp(p.y, box.minY, box.maxY);
                float dx = p.x - nx, dy = p.y - ny, r = c->WorldRadius();
                if (dx * dx + dy * dy > r * r) continue;
            }
            out.insert({std::min(a->serial(), b->serial()), std::max(a->serial(), b->serial())});
        }
    return out;
}

} // namespace

TEST(ContactPassPaths, FrameAfterFrameOfChurnItFindsWhatABruteForceFinds) {
    HeadlessWorld w(5);
    RandomSource r(17);
    std::vector<GameObject*> objs;
    auto make = [&]() {
        GameObject* o = w.world.CreateObject("o");
        o->transform().localPosition = {r.Range(-8.0f, 8.0f), r.Range(-3.0f, 3.0f), 0};
        if (r.Range(0, 2)) o->AddComponent<CircleCollider>()->radius = r.Range(0.1f, 0.7f);
        else o->AddComponent<BoxCollider>()->size = {r.Range(0.2f, 1.4f), r.Range(0.2f, 1.4f)};
        objs.push_back(o);
    };
    for (int i = 0; i < 150; ++i) make();
    // One shape spends a while at a NaN position: it must meet nothing and hide nothing.
    GameObject* lost = w.world.CreateObject("lost");
    lost->AddComponent<BoxCollider>()->size = {1, 1};

    std::set<std::pair<uint32_t, uint32_t>> before;
    uint64_t begun = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (GameObject* o : objs) {
            Vec3& p = o->transform().localPosition;
            p.x -= r.Range(0.0f, 0.15f);  // drift, overtaking one another
            if (p.x < -8) p.x += 16;      // jump across the whole world
        }
        for (int k = 0; k < 3; ++k) {
            GameObject* o = objs[static_cast<size_t>(r.Range(0, static_cast<int>(objs.size())))];
            Collider* c = o->GetComponent<Collider>();
            if (r.Range(0, 2)) c->SetEnabled(!c->enabled());
            else o->SetActive(!o->activeSelf());
        }
        if (frame % 10 == 5) {
            size_t i = static_cast<size_t>(r.Range(0, static_cast<int>(objs.size())));
            w.world.Destroy(objs[i]);
            objs.erase(objs.begin() + static_cast<long>(i));
            make();
        }
        const bool nan = frame >= 50 && frame < 60;
        lost->transform().localPosition.x = nan ? std::numeric_limits<float>::quiet_NaN() : 0.0f;

        // The pass sees the world as it is now (an object destroyed above still takes part:
        // it goes at the end of the frame).
        auto now = BruteOverlaps(w.world);
        w.frames(1);
        ASSERT_EQ(w.world.contacts().OverlapCount(), now.size()) << "frame " << frame;
        for (auto& pair : now) begun += before.count(pair) ? 0 : 1;
        ASSERT_EQ(w.world.contacts().enterEvents(), begun) << "frame " << frame;
        before = now;
    }
    EXPECT_GT(begun, 200u) << "the churn must make and break many pairs";
}
