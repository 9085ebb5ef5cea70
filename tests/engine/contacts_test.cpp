/*
 * Runs a headless world frame by frame and checks which overlaps its contact pass reports. Most
 * tests place shapes, step a frame, then move, scale or switch something and step again, because a
 * change shows up as an event when a later frame runs. Events reach a string log that the
 * listening components share, so both their number and their order can be compared. The last two
 * tests look at other evidence: positions under a point effector, and the pass's own counters
 * against a brute-force count.
 */
#include "support/headless_world.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HeadlessWorld;
using Log = std::vector<std::string>;

namespace {
// Hears only contacts.
class HookLog : public Component {
public:
    HookLog(Log* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    // Writes the listener's own tag first and the other object's name second, so "a.Enter:b" means
    // a was told about b.
    void OnTriggerEnter(Collider& other) override { log_->push_back(tag_ + ".Enter:" + other.gameObject().name); }
private:
    Log* log_;
    std::string tag_;
};

// With a null log the circle still takes part in contacts but has no listener, so a pair with one
// such circle adds one log entry instead of two.
GameObject* Circle(World& w, const char* name, Vec3 pos, float r, Log* log) {
    GameObject* o = w.CreateObject(name);
    o->transform().localPosition = pos;
    o->AddComponent<CircleCollider>()->radius = r;
    if (log) o->AddComponent<HookLog>(log, name);
    return o;
}
} // namespace

TEST(Contacts, EnterFiresOncePerBeginOfOverlapOnBothSides) {
    HeadlessWorld w;
    Log log;
    GameObject* a = Circle(w.world, "a", {0, 0, 0}, 0.5f, &log);
    Circle(w.world, "b", {3, 0, 0}, 0.5f, &log);
    w.frames(1);
    log.clear();
    // The centres are now 0.5 apart and the radii add up to 1, so the pair overlaps; at the start
    // they were 3 apart.
    a->transform().localPosition.x = 2.5f;  // overlaps now
    w.frames(5);
    EXPECT_EQ(log, (Log{"a.Enter:b", "b.Enter:a"}) ) << "stays overlapping: one event per side";
    a->transform().localPosition.x = 0;
    // The pass needs a frame in which the pair is apart. Without it the circle would be back
    // before anyone looked, and no second begin would follow.
    w.frames(1);
    a->transform().localPosition.x = 2.5f;
    w.frames(1);
    EXPECT_EQ(log.size(), 4u);
}

TEST(Contacts, NoEventsWhilePausedThenTheBeginIsDeliveredOnResume) {
    HeadlessWorld w;
    Log log;
    GameObject* a = Circle(w.world, "a", {0, 0, 0}, 0.5f, &log);
    Circle(w.world, "b", {3, 0, 0}, 0.5f, nullptr);
    w.frames(1);
    log.clear();
    w.pause();
    // The circle lands exactly on b during the pause. The overlap must not be swallowed there: it
    // counts as a begin in the first frame after resume.
    a->transform().localPosition.x = 3;
    w.frames(10);
    EXPECT_TRUE(log.empty());
    w.resume();
    w.frames(1);
    EXPECT_EQ(log, (Log{"a.Enter:b"}));
}

TEST(Contacts, SwitchingAColliderOffAndOnGivesANewEnter) {
    HeadlessWorld w;
    Log log;
    GameObject* a = Circle(w.world, "a", {0, 0, 0}, 0.5f, &log);
    Circle(w.world, "b", {0.2f, 0, 0}, 0.5f, nullptr);
    // The circles overlap from the outset, 0.2 apart with radii adding up to 1, and the first
    // frame treats that as a begin.
    w.frames(1);
    EXPECT_EQ(log.size(), 1u);
    auto* col = a->GetComponent<CircleCollider>();
    col->SetEnabled(false);
    // The frame with the collider off ends the pair, which is what makes the next frame a new
    // begin. The object's own switch below works the same way.
    w.frames(1);
    col->SetEnabled(true);
    w.frames(1);
    EXPECT_EQ(log.size(), 2u);
    a->SetActive(false);
    w.frames(1);
    a->SetActive(true);
    w.frames(1);
    EXPECT_EQ(log.size(), 3u);
}

TEST(Contacts, ShapesOffsetsScaleAndMasks) {
    HeadlessWorld w;
    Log log;
    GameObject* box = w.world.CreateObject("box");
    auto* bc = box->AddComponent<BoxCollider>();
    bc->size = {2, 1};
    bc->offset = {1, 0};
    box->AddComponent<HookLog>(&log, "box");
    // Box spans x 0..2, y -0.5..0.5. A circle at the corner diagonal must not touch.
    GameObject* c = Circle(w.world, "c", {2.4f, 0.9f, 0}, 0.45f, nullptr);
    // The nearest corner is (2, 0.5), so the circle's centre is about 0.57 away and a radius of
    // 0.45 falls short. The bounding boxes do overlap, at x 1.95 and y 0.45, so a test on bounds
    // alone would report a false contact.
    w.frames(1);
    EXPECT_TRUE(log.empty());
    c->transform().localScale = {2, 2, 1};  // radius 0.9 reaches the corner
    w.frames(1);
    EXPECT_EQ(log, (Log{"box.Enter:c"}));
    GameObject* d = Circle(w.world, "d", {1, 0, 0}, 0.3f, nullptr);
    d->layer = 4;
    // The layer is used as a bit value, not as an index: clearing bit 4 from the mask shuts out
    // layer 4. Circle d lies inside the box, so only the mask keeps it silent.
    bc->mask = ~4u;
    w.frames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Contacts, AnObjectDeactivatedByAnEarlierEventGetsNoLaterOne) {
    HeadlessWorld w;
    struct Eater : Component {
        int eaten = 0;
        void OnTriggerEnter(Collider& other) override { ++eaten; other.gameObject().SetActive(false); }
    };
    GameObject* player = w.world.CreateObject("player");
    player->AddComponent<CircleCollider>()->radius = 1;
    auto* eater = player->AddComponent<Eater>();
    Log log;
    // The player hears of the pair first and switches the meat off, so the meat's own half of the
    // same pair must be dropped.
    Circle(w.world, "meat", {0.1f, 0, 0}, 0.2f, &log);
    w.frames(1);
    EXPECT_EQ(eater->eaten, 1);
    EXPECT_TRUE(log.empty());
}

TEST(Contacts, PointEffectorPullsBodiesInsideTowardItsCentre) {
    HeadlessWorld w;
    GameObject* magnet = w.world.CreateObject("magnet");
    magnet->AddComponent<CircleCollider>()->radius = 3;
    // A negative magnitude pulls. The coin at 2 is inside the radius of 3; the far circle begins
    // at 5.8 and must not move at all, though it has a body too.
    magnet->AddComponent<PointEffector>()->forceMagnitude = -100;
    GameObject* coin = Circle(w.world, "coin", {2, 0, 0}, 0.2f, nullptr);
    coin->AddComponent<Body>();
    GameObject* far = Circle(w.world, "far", {6, 0, 0}, 0.2f, nullptr);
    far->AddComponent<Body>();
    w.frames(5);
    EXPECT_LT(coin->transform().position().x, 2.0f);
    EXPECT_FLOAT_EQ(far->transform().position().x, 6.0f);
}

TEST(Contacts, ManyObjectsAgreeWithAllPairsOverlap) {
    HeadlessWorld w(7);
    std::vector<GameObject*> objs;
    RandomSource r(99);
    for (int i = 0; i < 200; ++i) {
        GameObject* o = w.world.CreateObject("o");
        o->transform().localPosition = {r.Range(-10.0f, 10.0f), r.Range(-3.0f, 3.0f), 0};
        if (i % 2) o->AddComponent<CircleCollider>()->radius = r.Range(0.1f, 0.6f);
        else o->AddComponent<BoxCollider>()->size = {r.Range(0.2f, 1.2f), r.Range(0.2f, 1.2f)};
        objs.push_back(o);
    }
    w.frames(1);
    // Brute force the same overlaps through bounds + exact tests on a copy of the rules.
    size_t brute = 0;
    for (size_t i = 0; i < objs.size(); ++i)
        for (size_t j = i + 1; j < objs.size(); ++j) {
            auto* a = objs[i]->GetComponent<Collider>();
            auto* b = objs[j]->GetComponent<Collider>();
            auto ba = a->Bounds(), bb = b->Bounds();
            // The comparisons are strict, so shapes that merely touch count as overlapping.
            if (ba.maxX < bb.minX || bb.maxX < ba.minX || ba.maxY < bb.minY || bb.maxY < ba.minY) continue;
            auto circ = [](Collider* c) { return dynamic_cast<CircleCollider*>(c); };
            if (circ(a) && circ(b)) {
                float d = (a->Center() - b->Center()).Length();
                if (d > circ(a)->WorldRadius() + circ(b)->WorldRadius()) continue;
            } else if (circ(a) || circ(b)) {
                CircleCollider* c = circ(a) ? circ(a) : circ(b);
                auto box = circ(a) ? bb : ba;
                Vec2 p = c->Center();
                // Clamping the centre to the box gives the box's nearest point. A centre inside
                // the box is its own nearest point, so the distance is zero and the pair counts.
                float nx = std::clamp(p.x, box.minX, box.maxX), ny = std::clamp(p.y, box.minY, box.maxY);
                if ((p - Vec2{nx, ny}).Length() > c->WorldRadius()) continue;
            }
            ++brute;
        }
    EXPECT_EQ(w.world.contacts().OverlapCount(), brute);
    // After a single frame each overlap is also a begin, and the counter goes up once per pair,
    // not once per side.
    EXPECT_EQ(w.world.contacts().enterEvents(), brute);
}
