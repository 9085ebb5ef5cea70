/*
 * Files each component into one list of all, a second if it updates, and at most one list for its
 * kind. The first two lists keep their order by nulling a removed slot, which Compact later
 * squeezes out; the kind lists are erased from at once. A component carries its own index into the
 * first two, set by Add and rewritten by Compact, so Remove finds those slots without a search.
 */
#include "engine/component_registry.h"

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

#include <algorithm>

namespace engine {

void ComponentRegistry::Add(Component* c) {
    c->index_ = static_cast<uint32_t>(all_.size());
    all_.push_back(c);
    if (c->updates_) {
        c->updateIndex_ = static_cast<uint32_t>(updaters_.size());
        updaters_.push_back(c);
    }
    if (auto* col = dynamic_cast<Collider*>(c)) {
        // Starts at 1 and keeps counting through removals.
        col->serial_ = ++nextColliderSerial_;
        colliders_.push_back(col);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
        sprites_.push_back(sr);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        particles_.push_back(ps);
    } else if (auto* g = dynamic_cast<Graphic*>(c)) {
        graphics_.push_back(g);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
        cameras_.push_back(cam);
    } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        canvases_.push_back(canvas);
    }
}

void ComponentRegistry::Remove(Component* c) {
    // The slot must still hold this pointer, so a second Remove does nothing here.
    if (c->index_ < all_.size() && all_[c->index_] == c) {
        all_[c->index_] = nullptr;
        holes_ = true;
    }
    if (c->updateIndex_ < updaters_.size() && updaters_[c->updateIndex_] == c) updaters_[c->updateIndex_] = nullptr;
    auto drop = [](auto& v, auto* p) {
        auto it = std::find(v.begin(), v.end(), p);
        if (it != v.end()) v.erase(it);
    };
    if (auto* col = dynamic_cast<Collider*>(c)) drop(colliders_, col);
    else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) drop(sprites_, sr);
    else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) drop(particles_, ps);
    else if (auto* g = dynamic_cast<Graphic*>(c)) drop(graphics_, g);
    else if (auto* cam = dynamic_cast<Camera*>(c)) drop(cameras_, cam);
    else if (auto* canvas = dynamic_cast<Canvas*>(c)) drop(canvases_, canvas);
}

void ComponentRegistry::Compact() {
    if (!holes_) return;
    size_t k = 0;
    // Writing in place works because k never passes the read position: [A, null, C] becomes [A,
    // C], and C's index goes from 2 to 1.
    for (Component* c : all_)
        if (c) { c->index_ = static_cast<uint32_t>(k); all_[k++] = c; }
    all_.resize(k);
    k = 0;
    for (Component* c : updaters_)
        if (c) { c->updateIndex_ = static_cast<uint32_t>(k); updaters_[k++] = c; }
    updaters_.resize(k);
    holes_ = false;
}

} // namespace engine
