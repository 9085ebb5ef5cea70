/*
 * Carries out the transform arithmetic, the parent links and the component bookkeeping of scene
 * objects. Only local values are stored; world values are worked out through the parent chain on
 * each request, so moving a parent moves its children without touching them. Changes of parent or
 * active state are reported to the World, which also runs the tasks and delayed calls that
 * components start here. Named calls sit in a list per component and are known to the World by
 * their index in it.
 */
#include "engine/object.h"

#include "engine/check.h"
#include "engine/physics.h"
#include "engine/world.h"

#include <algorithm>

namespace engine {

// --- Transform -----------------------------------------------------------------------

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move: local {1, 0} with scale 2, rotation 90 and position {5, 0}
    // becomes {2, 0}, {0, 2} and finally {5, 2}. z is scaled and moved but not turned.
    Vec3 scaled = Vec3::Scale(local, localScale);
    Vec2 r = engine::Rotate(scaled.xy(), localRotation);
    Vec3 p{r.x + localPosition.x, r.y + localPosition.y, scaled.z + localPosition.z};
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse order, so the outermost parent is taken off first.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p -= localPosition;
    Vec2 r = engine::Rotate(p.xy(), -localRotation);
    // A zero scale flattens its axis and the local value cannot be recovered; 0 keeps infinities
    // and NaN out of the positions.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(p.z, localScale.z)};
}

void Transform::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const { return localRotation + (parent_ ? parent_->rotation() : 0.0f); }

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

void Transform::Translate(Vec3 delta, bool selfSpace) {
    if (selfSpace) {
        // The delta is added in world space, so it turns by the whole chain's angle, not just the
        // local one. Scale does not stretch it.
        Vec2 r = engine::Rotate(delta.xy(), rotation());
        delta = Vec3{r.x, r.y, delta.z};
    }
    SetPosition(position() + delta);
}

void Transform::RotateAround(Vec3 worldPoint, float degrees) {
    Vec3 p = position();
    Vec2 r = engine::Rotate((p - worldPoint).xy(), degrees);
    SetPosition({worldPoint.x + r.x, worldPoint.y + r.y, p.z});
    // World angles are sums along the chain, so adding to the local angle turns the world angle
    // equally.
    localRotation += degrees;
}

void Transform::SetParent(Transform* newParent, bool worldStays) {
    if (newParent == parent_) return;
    // Meeting this object on the way up from the new parent means a cycle, which would make every
    // walk up the chain endless. Checked before anything changes, so a refused call leaves the
    // links intact.
    for (Transform* t = newParent; t; t = t->parent_)
        if (!QV_ASSERT(t != this, "SetParent of \"" + owner_.name + "\" under \"" + newParent->owner_.name +
                                      "\" would make a cycle; ignored"))
            return;
    // Read before relinking, since these values go through parent_.
    Vec3 pos = position();
    float rot = rotation();
    Vec3 scale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldStays) {
        // The setters now convert through the new parent. A world scale of 6 under a parent of
        // scale 2 becomes a local 3.
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    // The new parent may be active where the old one was not, so this is reported whether or not
    // the world values stay.
    owner_.world().OnActivationChanged(owner_);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removed first, so the index counts places among the other siblings: moving A to 1 in A, B, C
    // gives B, A, C. The clamp lets SetAsLastSibling pass a huge index.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name, so a dead end below one goes on to the next match.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// --- GameObject ----------------------------------------------------------------------

GameObject::GameObject(World& w, ObjectId id, std::string n)
    : name(std::move(n)), world_(w), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->owner_.name + "/" + p;
    return p;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.OnActivationChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before Register and Wake, because the component reaches its transform and world through
    // it.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (!body_) body_ = dynamic_cast<Body*>(raw);
    if (!effector_) effector_ = dynamic_cast<PointEffector*>(raw);
    world_.Register(raw);
    // A component added while the world is building, or to an inactive or dying object, is not
    // woken here.
    if (!world_.building_ && activeInHierarchy_ && !destroying_) world_.Wake(raw);
}

// --- Component -----------------------------------------------------------------------

Component::~Component() = default;

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before Awake, or on an inactive object, only the flag changes and no hook runs.
    if (!awoken_ || !object_->activeInHierarchy()) return;
    if (e) {
        OnEnable();
        // Start runs once in a lifetime, so later switches skip the queue.
        if (!started_) object_->world().QueueStart(this);
    } else {
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task) { return world().StartTask(*this, std::move(task)); }
void Component::StopTask(TaskHandle h) { world().StopTask(h); }
void Component::StopAllTasks() { world().StopTasksOf(this); }
bool Component::IsRunning(TaskHandle h) const { return world().TaskRunning(h); }

void Component::RegisterCall(std::string name, std::function<void()> fn) {
    // A known name keeps its place and only its function changes, because the world is given
    // indices into this list.
    for (auto& [n, f] : calls_)
        if (n == name) { f = std::move(fn); return; }
    calls_.emplace_back(std::move(name), std::move(fn));
}

namespace {
int FindCall(const pool::Vector<std::pair<std::string, std::function<void()>>>& calls, std::string_view name) {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].first == name) return static_cast<int>(i);
    return -1;
}
} // namespace

bool Component::CallByName(std::string_view method) {
    int i = FindCall(calls_, method);
    if (i < 0) return false;
    auto fn = calls_[static_cast<size_t>(i)].second;  // the call may re-register
    fn();
    return true;
}

void Component::Invoke(std::string_view method, float delay) {
    int i = FindCall(calls_, method);
    // Dropped in release builds: nothing is registered under that name to call.
    if (!QV_ASSERT_GE(i, 0, "Invoke of the unregistered method \"" + std::string(method) + "\" on \"" +
                                object_->name + "\""))
        return;
    world().AddCall(*this, static_cast<uint32_t>(i), delay);
}

void Component::CancelInvoke() { world().CancelCalls(*this, -1); }

void Component::CancelInvoke(std::string_view method) {
    int i = FindCall(calls_, method);
    // An unknown name must stop here: its -1 is what CancelInvoke() passes to cancel every call.
    if (i >= 0) world().CancelCalls(*this, i);
}

bool Component::IsInvoking(std::string_view method) const {
    int i = FindCall(calls_, method);
    return i >= 0 && world().HasCall(*this, static_cast<uint32_t>(i));
}

} // namespace engine
