#pragma once
// Trigger contacts.
//
// - Circle and box trigger colliders sit at the object's world position plus `offset`,
//   scaled by the object's lossy scale (boxes stay axis-aligned: rotation is not applied).
// - A pair counts only when each collider's object layer is in the other's `mask`, they
//   belong to different objects, both are enabled and both objects are active.
// - Each contact pass (only in frames with deltaTime > 0) finds the pairs that overlap now
//   and did not at the previous pass, and calls OnTriggerEnter on every component of both
//   objects: first those of the collider that was registered earlier, with the other
//   collider. Pairs are delivered in a fixed order (by collider serial). A pair whose
//   object was deactivated or whose collider was switched off by an earlier event of the
//   same pass is skipped. Switching a collider off and on gives a new enter.
// - A point effector pulls every Body whose collider overlaps the effector's collider,
//   toward (negative force) or away from (positive force) its centre.
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider : public Component {
public:
    Vec2 offset{};
    uint32_t mask = 0xffffffffu;
    uint32_t serial() const { return serial_; }
    // World-space bounds.
    struct Box { float minX, minY, maxX, maxY; };
    virtual Box Bounds() const = 0;
    Vec2 Center() const;
    bool isCircle() const { return circle_; }

protected:
    explicit Collider(bool circle) : circle_(circle) {}

private:
    friend class ComponentRegistry;
    friend class ContactSystem;
    uint32_t serial_ = 0;
    // Place in the contact pass's sorted order at pass `rankPass_`, so the next pass starts
    // from that order and only has to mend it.
    uint32_t rank_ = 0;
    uint64_t rankPass_ = 0;
    bool circle_;
};

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(true) {}
    float radius = 0.5f;
    Box Bounds() const override;
    float WorldRadius() const;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(false) {}
    Vec2 size{1, 1};
    Box Bounds() const override;
};

// A body the effectors can push; it integrates its own velocity every contact pass.
class Body : public Component {
public:
    Vec2 velocity{};
    float mass = 1;
    float drag = 0;  // linear drag per second
};

class PointEffector : public Component {
public:
    float forceMagnitude = 0;  // negative pulls toward the centre
    float drag = 0;            // extra linear drag on bodies inside
    uint32_t colliderMask = 0xffffffffu;  // layers it acts on
};

class ContactSystem {
public:
    // One pass: effectors, bodies, then enter events.
    void Step(World& w, float dt);
    // Pairs overlapping at the last pass, counted once.
    size_t OverlapCount() const { return previousCount_; }
    // Begun pairs delivered so far (each pair once, though both sides hear of it).
    uint64_t enterEvents() const { return enterEvents_; }

private:
    // The sweep runs over small entries that hold all it needs to reject a candidate pair
    // (bounds, filter, owner); the rest is looked up only for pairs that overlap.
    struct Entry {
        float minX, minY, maxX, maxY;
        uint32_t layer, mask;
        uint32_t object;  // slot of the owner's id: unique among live objects
        uint32_t info;    // index into cold_ << 1 | 1 for a circle
    };
    struct Cold {
        float cx, cy, r;  // world centre; radius for circles
        uint32_t serial;
        Collider* collider;
        PointEffector* effector;
        Body* body;
    };
    // A pair overlapping at this pass: its key (lower serial << 32 | higher) and the cold_
    // entries of the lower and the higher serial.
    struct Hit { uint64_t key; uint32_t lo, hi; };
    void Gather(World& w);
    // Gather's steps: this pass's shapes (kept in the last pass's order where they can be),
    // then the sort by left edge that the sweep needs.
    void CollectShapes(World& w, size_t prev);
    void SortByLeftEdge();
    // Step's steps: overlapping pairs (and the effectors' pull on them), the bodies' moves,
    // the pairs new since the last pass, and the enter calls for them.
    void SweepPairs(float dt);
    void MoveBodies(float dt);
    bool NoteBeganContacts();
    void DeliverEnters(World& w);
    std::vector<Entry> entries_, byRank_, fresh_;
    std::vector<Cold> cold_;
    std::vector<uint8_t> ranked_;
    std::vector<Hit> current_, began_;
    // The pairs of the previous pass as an open-addressed hash set of keys (0 = empty; a key
    // is never 0, serials start at 1): finding the begun pairs costs a probe per pair where
    // sorting every overlapping pair each pass cost n log n. Only the begun are sorted.
    std::vector<uint64_t> previous_, building_;
    size_t previousCount_ = 0;
    std::vector<std::pair<Collider*, Collider*>> deliver_;
    uint64_t pass_ = 0;
    uint64_t enterEvents_ = 0;
};

} // namespace engine
