#pragma once
// Scene objects, their transforms and their components.
//
// Lifecycle hooks of a component, in the order the engine calls them:
// - Awake: once, the first time its object is active in the hierarchy (at creation for an
//   object created active; an object created inactive wakes when first shown).
// - OnEnable / OnDisable: each time the object becomes active / inactive in the hierarchy
//   (OnEnable also right after Awake), and when `enabled` changes on an active object.
// - Start: once, before the first Update, on the next frame after the component woke.
// - Update: every frame while enabled and active in the hierarchy.
// - OnTriggerEnter(other): a trigger collider of this object began to overlap `other`.
// - OnApplicationPause(paused): the application went to the background (true) or came back.
// - OnDestroy: once, when the object is destroyed (end of the frame of the Destroy call).
// Deactivating an object (or a parent) stops every task of its components; pending delayed
// calls survive deactivation and die with the object.
#include "engine/block_pool.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/task.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Body;
class Collider;
class Component;
class PointEffector;
class GameObject;
class World;

// Position, rotation about the depth axis and scale, relative to the parent.
// World-space values compose the parent chain: world = parent.pos + R(parent.rot) *
// (parent.scale * local).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{};
    float localRotation = 0;  // degrees
    Vec3 localScale{1, 1, 1};

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }

    // Inline so that the common case, a root, costs a copy (the contact pass reads these for
    // every collider every frame).
    Vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }
    void SetPosition(Vec3 world);
    float rotation() const;          // world angle in degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const { return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale) : localScale; }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Moves by `delta` in world space (selfSpace false) or along the local axes.
    void Translate(Vec3 delta, bool selfSpace = false);
    void Rotate(float degrees) { localRotation += degrees; }
    // Turns the object about a world point, moving its position and rotation together.
    void RotateAround(Vec3 worldPoint, float degrees);

    // Reparents; the world position, rotation and scale stay when worldStays is set.
    // nullptr makes it a root.
    void SetParent(Transform* newParent, bool worldStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A direct child by name, or a path "a/b/c" of children; null when absent.
    Transform* Find(std::string_view path) const;
    const pool::Vector<Transform*>& children() const { return children_; }

private:
    friend class World;
    friend class GameObject;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    pool::Vector<Transform*> children_;
};

class GameObject {
public:
    GameObject(World& w, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    // Contact filter: a pair of colliders is considered only when each one's layer is in
    // the other's mask.
    uint32_t layer = 1;

    World& world() const { return world_; }
    ObjectId id() const { return id_; }
    // The names from the root down, "Canvas/Menu/Start": what messages about it show.
    std::string path() const;
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Marked by Destroy; the object stays readable until the end of the frame.
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // A kind that keeps the base's empty Update (images, texts, colliders: most of a
        // scene) is never visited by the frame's updates.
        raw->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Depth-first: this object, then its children in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children_)
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to `out`: a std::vector, or a pool::Vector that a spawned component keeps.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        AppendComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(pool::Vector<T*>& out, bool includeInactive = false) {
        AppendComponentsInChildren<T>(out, includeInactive);
    }
    const pool::Vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first Body / PointEffector added, kept for the contact pass.
    Body* body() const { return body_; }
    PointEffector* effector() const { return effector_; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    template <class T, class List>
    void AppendComponentsInChildren(List& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.children_)
            ch->gameObject().AppendComponentsInChildren<T>(out, includeInactive);
    }


    World& world_;
    ObjectId id_;
    Transform transform_;
    pool::Vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool surviveReload_ = false;
    uint64_t seq_ = 0;  // creation order, for Find
    Body* body_ = nullptr;
    PointEffector* effector_ = nullptr;
};

class Component {
public:
    virtual ~Component();

    // Components live in the engine's block pool: a destroyed one's memory goes to the
    // next component of its size, so spawning in a steady game does not reach the heap.
    static void* operator new(std::size_t size) { return pool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { pool::Free(p, size); }
    // Over-aligned components keep the heap's aligned path.
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // Tasks (coroutines) owned by this component.
    // - StartTask runs the first step at once and returns a handle for StopTask.
    // - They stop when the object is deactivated or destroyed, or by StopTask/StopAllTasks.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle h);
    void StopAllTasks();
    bool IsRunning(TaskHandle h) const;

    // Delayed calls by name, in game time. The name must be registered with RegisterCall
    // (an unknown name is a programming error). Pending calls survive deactivation; the
    // object's destruction drops them.
    void Invoke(std::string_view method, float delaySeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    // Also what an animation event of that name calls on the components of its object.
    void RegisterCall(std::string name, std::function<void()> fn);
    // Calls the registered method now; false when this component has no such name.
    bool CallByName(std::string_view method);

private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;
    friend class DelayedCalls;
    friend class ComponentRegistry;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint32_t index_ = 0;  // place in the world's update order
    uint32_t updateIndex_ = 0;  // place among the components with an Update of their own
    bool updates_ = true;  // has an Update of its own (AddComponent knows; otherwise assumed)
    pool::Vector<uint32_t> tasks_;  // task slots owned by this component
    pool::Vector<std::pair<std::string, std::function<void()>>> calls_;
};

template <class T>
Ref<T>::Ref(T* p) {
    if (p) {
        ptr_ = p;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            world_ = &p->world();
            id_ = p->id();
        } else {
            world_ = &p->gameObject().world();
            id_ = p->gameObject().id();
        }
    }
}

using ObjectRef = Ref<GameObject>;

} // namespace engine
