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

namespace {

// The exact test once the bounds overlap, for pairs with a circle; boxes are their bounds.
inline bool ShapesOverlap(float acx, float acy, float ar, bool aCircle, float bcx, float bcy, float br,
                          bool bCircle, float minX, float minY, float maxX, float maxY) {
    if (aCircle && bCircle) {
        float dx = acx - bcx, dy = acy - bcy, rr = ar + br;
        return dx * dx + dy * dy <= rr * rr;
    }
    // One circle against the other's box (minX.. are the box's bounds).
    float cx = aCircle ? acx : bcx, cy = aCircle ? acy : bcy, r = aCircle ? ar : br;
    float nx = std::clamp(cx, minX, maxX), ny = std::clamp(cy, minY, maxY);
    float dx = cx - nx, dy = cy - ny;
    return dx * dx + dy * dy <= r * r;
}

// The key set's probe sequence: Fibonacci hashing into a power-of-two table, then linear.
inline size_t Bucket(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9e3779b97f4a7c15ULL) >> 32) & mask; }

bool Contains(const std::vector<uint64_t>& set, uint64_t key) {
    if (set.empty()) return false;
    const size_t mask = set.size() - 1;
    for (size_t b = Bucket(key, mask);; b = (b + 1) & mask) {
        if (set[b] == key) return true;
        if (set[b] == 0) return false;
    }
}

void Insert(std::vector<uint64_t>& set, uint64_t key) {
    const size_t mask = set.size() - 1;
    size_t b = Bucket(key, mask);
    while (set[b] != 0) b = (b + 1) & mask;
    set[b] = key;
}

} // namespace

void ContactSystem::Gather(World& w) {
    // The entries start in the order of the previous pass (colliders new to the pass at the
    // end) and an insertion sort mends it: from one frame to the next few colliders pass one
    // another, so this costs about one comparison per collider where sorting afresh cost
    // N log N. A big upheaval (a scene build) falls back to std::sort.
    const size_t prev = entries_.size();
    CollectShapes(w, prev);
    SortByLeftEdge();
}

void ContactSystem::CollectShapes(World& w, size_t prev) {
    byRank_.resize(prev);
    ranked_.assign(prev, 0);
    fresh_.clear();
    cold_.clear();
    for (Collider* c : w.colliders()) {
        if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        GameObject& g = c->gameObject();
        // Bounds() and Center() without the virtual call and with one walk of the parents;
        // the arithmetic is theirs, so the shapes are the same to the bit.
        const Transform& t = g.transform();
        Vec3 p = t.position(), sc = t.lossyScale();
        Cold k;
        k.cx = p.x + c->offset.x * sc.x;
        k.cy = p.y + c->offset.y * sc.y;
        float hx, hy;
        if (c->circle_) {
            k.r = hx = hy = static_cast<CircleCollider*>(c)->radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
        } else {
            Vec2 size = static_cast<BoxCollider*>(c)->size;
            k.r = 0;
            hx = std::fabs(size.x * sc.x) * 0.5f;
            hy = std::fabs(size.y * sc.y) * 0.5f;
        }
        k.serial = c->serial_;
        k.collider = c;
        k.effector = g.effector();
        k.body = g.body();
        Entry e{k.cx - hx, k.cy - hy, k.cx + hx, k.cy + hy, g.layer, c->mask, g.id().slot,
                static_cast<uint32_t>(cold_.size() << 1) | (c->circle_ ? 1u : 0u)};
        // A shape at a NaN position or of negative radius covers nothing; kept out, it
        // cannot break the ordering that the sort and the sweep rely on either.
        if (!(e.minX <= e.maxX && e.minY <= e.maxY)) continue;
        cold_.push_back(k);
        if (c->rankPass_ + 1 == pass_ && c->rank_ < prev && !ranked_[c->rank_]) {
            byRank_[c->rank_] = e;
            ranked_[c->rank_] = 1;
        } else {
            fresh_.push_back(e);
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < prev; ++i)
        if (ranked_[i]) byRank_[kept++] = byRank_[i];
    byRank_.resize(kept);
    byRank_.insert(byRank_.end(), fresh_.begin(), fresh_.end());
    entries_.swap(byRank_);
}

void ContactSystem::SortByLeftEdge() {
    auto less = [this](const Entry& a, const Entry& b) {
        return a.minX < b.minX || (a.minX == b.minX && cold_[a.info >> 1].serial < cold_[b.info >> 1].serial);
    };
    const size_t n = entries_.size();
    size_t moves = 0;
    const size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        if (!less(entries_[i], entries_[i - 1])) continue;
        Entry e = entries_[i];
        size_t j = i;
        for (; j > 0 && less(e, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
        entries_[j] = e;
        moves += i - j;
        if (moves > budget) {
            std::sort(entries_.begin(), entries_.end(), less);
            break;
        }
    }
    for (size_t r = 0; r < n; ++r) {
        Collider* c = cold_[entries_[r].info >> 1].collider;
        c->rank_ = static_cast<uint32_t>(r);
        c->rankPass_ = pass_;
    }
}

void ContactSystem::Step(World& w, float dt) {
    ++pass_;
    Gather(w);
    SweepPairs(dt);
    MoveBodies(dt);
    if (NoteBeganContacts()) DeliverEnters(w);
}

void ContactSystem::SweepPairs(float dt) {
    current_.clear();
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry a = entries_[i];
        for (size_t j = i + 1; j < n && entries_[j].minX <= a.maxX; ++j) {
            const Entry& b = entries_[j];
            // One branch for all the cheap rejections: most candidates fail one of them, in
            // no order a branch predictor could learn.
            bool candidate = (a.minY <= b.maxY) & (b.minY <= a.maxY) & ((a.layer & b.mask) != 0) &
                             ((b.layer & a.mask) != 0) & (a.object != b.object);
            if (!candidate) continue;
            const Cold& ca = cold_[a.info >> 1];
            const Cold& cb = cold_[b.info >> 1];
            bool aCircle = a.info & 1, bCircle = b.info & 1;
            if (aCircle || bCircle) {
                const Entry& box = aCircle ? b : a;
                if (!ShapesOverlap(ca.cx, ca.cy, ca.r, aCircle, cb.cx, cb.cy, cb.r, bCircle, box.minX, box.minY,
                                   box.maxX, box.maxY))
                    continue;
            }
            bool aFirst = ca.serial < cb.serial;
            uint32_t lo = aFirst ? ca.serial : cb.serial, hi = aFirst ? cb.serial : ca.serial;
            current_.push_back({(uint64_t(lo) << 32) | hi, aFirst ? a.info >> 1 : b.info >> 1,
                                aFirst ? b.info >> 1 : a.info >> 1});

            // Effectors act on bodies inside their area.
            for (int side = 0; side < 2; ++side) {
                const Cold& e = side ? cb : ca;
                const Cold& o = side ? ca : cb;
                uint32_t otherLayer = side ? a.layer : b.layer;
                PointEffector* eff = e.effector;
                if (!eff || !eff->enabled() || !(otherLayer & eff->colliderMask)) continue;
                Body* body = o.body;
                if (!body || !body->enabled()) continue;
                Vec2 dir = Vec2{o.cx, o.cy} - Vec2{e.cx, e.cy};
                Vec2 f = dir.Normalized() * eff->forceMagnitude;
                body->velocity += f * (dt / (body->mass > 0 ? body->mass : 1));
                if (eff->drag > 0) body->velocity = body->velocity * (1.0f / (1.0f + eff->drag * dt));
            }
        }
    }
}

// Bodies move by their velocity.
void ContactSystem::MoveBodies(float dt) {
    for (const Entry& e : entries_) {
        Body* body = cold_[e.info >> 1].body;
        if (!body || !body->enabled() || (body->velocity.x == 0 && body->velocity.y == 0)) continue;
        if (body->drag > 0) body->velocity = body->velocity * (1.0f / (1.0f + body->drag * dt));
        body->transform().Translate(Vec3(body->velocity * dt));
    }
}

// True when some pair touches that did not in the last pass (in began_, in key order).
bool ContactSystem::NoteBeganContacts() {
    // Each pair of entries is visited once and serials are unique, so keys are too.
    began_.clear();
    for (const Hit& h : current_)
        if (!Contains(previous_, h.key)) began_.push_back(h);
    size_t buckets = 16;
    while (buckets < 2 * current_.size()) buckets *= 2;
    building_.assign(buckets, 0);
    for (const Hit& h : current_) Insert(building_, h.key);
    previous_.swap(building_);
    previousCount_ = current_.size();
    enterEvents_ += began_.size();
    if (began_.empty()) return false;
    std::sort(began_.begin(), began_.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
    return true;
}

void ContactSystem::DeliverEnters(World& w) {
    deliver_.clear();
    for (const Hit& h : began_) deliver_.push_back({cold_[h.lo].collider, cold_[h.hi].collider});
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
