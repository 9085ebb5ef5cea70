#include "engine/physics.h"

#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 Collider::Center() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

float CircleCollider::WorldRadius() const {
    Vec3 s = transform().lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

Collider::Box CircleCollider::Bounds() const {
    Vec2 c = Center();
    float r = WorldRadius();
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

Collider::Box BoxCollider::Bounds() const {
    Vec2 c = Center();
    Vec3 s = transform().lossyScale();
    float hx = std::fabs(size.x * s.x) * 0.5f, hy = std::fabs(size.y * s.y) * 0.5f;
    return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

bool ContactSystem::Overlap(const Entry& a, const Entry& b) {
    if (a.minY > b.maxY || b.minY > a.maxY) return false;
    if (!a.circle && !b.circle) return true;  // boxes: the bounds are the shapes
    auto circle = [](const Entry& e, float& cx, float& cy, float& r) {
        cx = (e.minX + e.maxX) * 0.5f; cy = (e.minY + e.maxY) * 0.5f; r = (e.maxX - e.minX) * 0.5f;
    };
    if (a.circle && b.circle) {
        float ax, ay, ar, bx, by, br;
        circle(a, ax, ay, ar); circle(b, bx, by, br);
        float dx = ax - bx, dy = ay - by, rr = ar + br;
        return dx * dx + dy * dy <= rr * rr;
    }
    const Entry& c = a.circle ? a : b;
    const Entry& box = a.circle ? b : a;
    float cx, cy, r;
    circle(c, cx, cy, r);
    float nx = std::clamp(cx, box.minX, box.maxX), ny = std::clamp(cy, box.minY, box.maxY);
    float dx = cx - nx, dy = cy - ny;
    return dx * dx + dy * dy <= r * r;
}

void ContactSystem::Step(World& w, float dt) {
    entries_.clear();
    for (Collider* c : w.colliders()) {
        if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        Collider::Box b = c->Bounds();
        GameObject& g = c->gameObject();
        entries_.push_back({b.minX, b.minY, b.maxX, b.maxY, c, c->serial_, g.layer, c->mask,
                            c->isCircle(), g.effector(), g.body()});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.minX < b.minX || (a.minX == b.minX && a.serial < b.serial); });

    current_.clear();
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& a = entries_[i];
        for (size_t j = i + 1; j < n && entries_[j].minX <= a.maxX; ++j) {
            const Entry& b = entries_[j];
            if (!(a.layer & b.mask) || !(b.layer & a.mask)) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            if (!Overlap(a, b)) continue;
            uint32_t lo = std::min(a.serial, b.serial), hi = std::max(a.serial, b.serial);
            current_.push_back((uint64_t(lo) << 32) | hi);

            // Effectors act on bodies inside their area.
            for (int side = 0; side < 2; ++side) {
                const Entry& e = side ? b : a;
                const Entry& o = side ? a : b;
                PointEffector* eff = e.effector;
                if (!eff || !eff->enabled() || !(o.layer & eff->colliderMask)) continue;
                Body* body = o.body;
                if (!body || !body->enabled()) continue;
                Vec2 dir = o.collider->Center() - e.collider->Center();
                Vec2 f = dir.Normalized() * eff->forceMagnitude;
                body->velocity += f * (dt / (body->mass > 0 ? body->mass : 1));
                if (eff->drag > 0) body->velocity = body->velocity * (1.0f / (1.0f + eff->drag * dt));
            }
        }
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

    // Bodies move by their velocity.
    for (const Entry& e : entries_) {
        Body* body = e.body;
        if (!body || !body->enabled() || (body->velocity.x == 0 && body->velocity.y == 0)) continue;
        if (body->drag > 0) body->velocity = body->velocity * (1.0f / (1.0f + body->drag * dt));
        body->transform().Translate(Vec3(body->velocity * dt));
    }

    began_.clear();
    std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(began_));
    std::swap(previous_, current_);
    enterEvents_ += began_.size();
    if (began_.empty()) return;

    // Look the colliders up by serial among this pass's entries.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.serial < b.serial; });
    auto find = [&](uint32_t s) -> Collider* {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), s,
                                   [](const Entry& e, uint32_t v) { return e.serial < v; });
        return (it != entries_.end() && it->serial == s) ? it->collider : nullptr;
    };
    deliver_.clear();
    for (uint64_t key : began_) deliver_.push_back({find(uint32_t(key >> 32)), find(uint32_t(key))});

    for (auto [a, b] : deliver_) {
        auto usable = [](Collider* c) {
            return c && c->enabled() && c->gameObject().activeInHierarchy() && !c->gameObject().destroying();
        };
        ObjectId ida = a->gameObject().id(), idb = b->gameObject().id();
        for (int side = 0; side < 2; ++side) {
            if (!w.Alive(ida) || !w.Alive(idb) || !usable(a) || !usable(b)) break;
            Collider* self = side ? b : a;
            Collider* other = side ? a : b;
            auto& comps = self->gameObject().components();
            // Disabled components hear of contacts too, so one can switch itself on in answer.
            for (size_t i = 0; i < comps.size(); ++i) {
                Component* c = comps[i].get();
                c->OnTriggerEnter(*other);
                if (!usable(a) || !usable(b)) break;
            }
        }
    }
}

} // namespace engine
