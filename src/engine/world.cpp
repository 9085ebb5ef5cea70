#include "engine/world.h"

#include "engine/check.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

bool IsAlive(const World* w, ObjectId id) { return w && w->Alive(id); }

World::World(uint64_t seed)
    : contacts_(std::make_unique<ContactSystem>()), random_(seed), cosmeticRandom_(seed ^ 0x9e3779b97f4a7c15ULL) {
    slots_.emplace_back();  // slot 0 is the null id
    current_ = this;
}

World::~World() {
    // Coroutine frames refer to their owners: end them before any object goes.
    scheduler_.EndAll();
    for (auto& s : slots_) {
        if (!s.obj) continue;
        for (auto& c : s.obj->components_) c->object_ = s.obj.get();
    }
    // Children first is not needed: nothing runs, objects just go.
    for (auto& s : slots_) s.obj.reset();
    if (current_ == this) current_ = nullptr;
}

// --- Objects ----------------------------------------------------------------------------

std::unique_ptr<GameObject> World::NewObject(ObjectId id, std::string_view name) {
    if (spareObjects_.empty()) return std::make_unique<GameObject>(*this, id, std::string(name));
    // Built anew in the memory of a destroyed object, handing its name's buffer over.
    std::unique_ptr<GameObject> o = std::move(spareObjects_.back());
    spareObjects_.pop_back();
    std::string keep = std::move(o->name);
    keep.assign(name);
    GameObject* raw = o.release();
    raw->~GameObject();
    return std::unique_ptr<GameObject>(new (raw) GameObject(*this, id, std::move(keep)));
}

GameObject* World::CreateObject(std::string_view name, Transform* parent, bool active) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.obj = NewObject(ObjectId{slot, s.gen}, name);
    GameObject* o = s.obj.get();
    o->seq_ = ++nextSeq_;
    o->activeSelf_ = active;
    o->activeInHierarchy_ = active && (!parent || parent->gameObject().activeInHierarchy_);
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
    }
    ++liveObjects_;
    if (building_) buildLists_[buildTop_ - 1].push_back(o->id_);
    return o;
}

GameObject* World::Instantiate(const Prefab& prefab, Vec3 position, float rotation, Transform* parent) {
    if (!QV_ASSERT(prefab.build, "Instantiate of an empty template \"" + prefab.name + "\"")) return nullptr;
    BeginBuild();
    GameObject* root = prefab.build(*this);
    if (root) {
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    }
    EndBuild();
    return root;
}

GameObject* World::Instantiate(const Prefab& prefab) {
    // Quiet on an empty template: pools fill every slot through here and may hold
    // templates that a scene leaves unset.
    if (!prefab.build) return nullptr;
    BeginBuild();
    GameObject* root = prefab.build(*this);
    EndBuild();
    return root;
}

void World::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroying_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({obj->id_, clock_.time + delay});
        return;
    }
    obj->destroying_ = true;
    pendingDestroy_.push_back(obj->id_);
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    obj->transform().SetParent(nullptr);
    obj->surviveReload_ = true;
}

GameObject* World::Get(ObjectId id) const {
    if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return (s.gen == id.gen) ? s.obj.get() : nullptr;
}

bool World::Alive(ObjectId id) const { return Get(id) != nullptr; }

GameObject* World::Find(std::string_view name) const {
    GameObject* best = nullptr;
    for (const Slot& s : slots_) {
        GameObject* o = s.obj.get();
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->name == name && (!best || o->seq_ < best->seq_))
            best = o;
    }
    return best;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
    GameObject* best = nullptr;
    for (const Slot& s : slots_) {
        GameObject* o = s.obj.get();
        if (o && !o->destroying_ && o->name == name && (!best || o->seq_ < best->seq_)) best = o;
    }
    return best;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    RootsInto(out);
    return out;
}

void World::RootsInto(std::vector<GameObject*>& out) const {
    out.clear();
    for (const Slot& s : slots_)
        if (s.obj && !s.obj->transform_.parent_) out.push_back(s.obj.get());
    std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->seq_ < b->seq_; });
}

void World::CanvasRootsInto(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : components_.canvases()) {
        GameObject& o = c->gameObject();
        if (!o.transform_.parent_ && o.GetComponent<Canvas>() == c) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->gameObject().seq_ < b->gameObject().seq_; });
}

void World::BeginBuild() {
    if (building_++ != 0) return;
    if (buildTop_ == buildLists_.size()) buildLists_.emplace_back();
    buildLists_[buildTop_++].clear();
}

void World::EndBuild() {
    if (building_ <= 0) return;
    if (--building_ > 0) return;  // nested builds wake with the outermost
    // By index: a hook may start another build, which takes the next list (and may move
    // the lists about).
    const size_t mine = buildTop_ - 1;
    for (size_t k = 0; k < buildLists_[mine].size(); ++k) {
        GameObject* o = Get(buildLists_[mine][k]);
        if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) break;
            Wake(o->components_[i].get());
        }
    }
    buildLists_[mine].clear();
    --buildTop_;
}

// --- Components -------------------------------------------------------------------------

void World::Wake(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && c->object_->activeInHierarchy_ && !c->object_->destroying_) {
        c->OnEnable();
        QueueStart(c);
    }
}

void World::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back({c, c->object_->id_});
}

void World::OnActivationChanged(GameObject& root) {
    bool parentActive = !root.transform_.parent_ || root.transform_.parent_->gameObject().activeInHierarchy_;
    // Flags first for the whole subtree, hooks after, so a hook sees a settled hierarchy.
    // The changed objects go on a stack shared by nested calls (a hook may switch other
    // objects): each call works on its own top part and pops it, so pooling (SetActive
    // every frame) does not allocate once the stack has grown.
    const size_t base = activationStack_.size();
    ApplyActivation(root, parentActive, activationStack_);
    const size_t top = activationStack_.size();
    for (size_t k = base; k < top; ++k) {
        GameObject* o = activationStack_[k];  // by index: nested calls may move the stack
        if (Alive(o->id_)) RunActivationHooks(*o);
    }
    activationStack_.resize(base);
}

void World::RunActivationHooks(GameObject& o) {
    const bool nowActive = o.activeInHierarchy_;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.activeInHierarchy_ != nowActive) break;  // a hook changed it again
        Component* c = o.components_[i].get();
        if (nowActive) {
            if (!c->awoken_) {
                if (building_ || o.destroying_) continue;
                Wake(c);
            } else if (c->enabled_) {
                c->OnEnable();
                QueueStart(c);
            }
        } else {
            StopTasksOf(c);
            if (c->awoken_ && c->enabled_) c->OnDisable();
        }
    }
}

void World::ApplyActivation(GameObject& o, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;  // children depend only on this flag
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (Transform* ch : o.transform_.children_) ApplyActivation(ch->gameObject(), now, changed);
}

Camera* World::mainCamera() const {
    for (Camera* c : components_.cameras())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// --- Scene ------------------------------------------------------------------------------

void World::BuildScene() {
    BeginBuild();
    if (sceneBuilder_) sceneBuilder_(*this);
    EndBuild();
    ++sceneLoads_;
}

void World::Reload() {
    reloadRequested_ = false;
    for (GameObject* root : Roots())
        if (!root->surviveReload_) DestroyNow(root);
    // Whatever OnDestroy asked to destroy goes too.
    RunDestruction();
    BuildScene();
}

// --- Frame ------------------------------------------------------------------------------

void World::Frame(float realDt) {
    MakeCurrent();
    clock_.Advance(realDt, maximumDeltaTime);
    scheduler_.BeginFrame();

    RunStarts();
    if (clock_.deltaTime > 0) contacts_->Step(*this, clock_.deltaTime);
    RunUpdates();
    scheduler_.RunDue();
    calls_.RunDue();
    RunDestruction();
    if (reloadRequested_) Reload();
    input_.backDown = false;
    input_.navigateX = input_.navigateY = input_.tabStep = 0;
    input_.pointerMoved = false;
    input_.confirmDown = input_.shopDown = input_.puffDown = false;
    input_.wheel = 0;
}

void World::RunStarts() {
    startWork_.swap(startQueue_);
    for (auto [c, id] : startWork_) {
        if (!Alive(id)) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    startWork_.clear();
}

void World::RunUpdates() {
    const std::vector<Component*>& all = components_.updaters();
    const size_t n = all.size();  // components added now wait for their Start
    for (size_t i = 0; i < n; ++i) {
        Component* c = all[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->Update();
    }
}

void World::ReportApplicationPause(bool paused) {
    MakeCurrent();
    const std::vector<Component*>& all = components_.all();
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = all[i];
        if (c && c->awoken_ && c->object_->activeInHierarchy_) c->OnApplicationPause(paused);
    }
}

// --- Tasks ------------------------------------------------------------------------------

TaskHandle World::StartTask(Component& owner, Task task) {
    if (!task.handle()) return {};
    const GameObject& o = *owner.object_;
    // An object destroyed this frame still runs its own tasks until the frame ends, and they
    // may start more (a knock-back ending in a wander): nothing to report, nothing to start.
    if (o.destroying_) return {};
    if (!QV_ASSERT(o.activeInHierarchy_, "a task cannot start on an inactive object: " + o.name)) return {};
    return scheduler_.Start(owner, std::move(task));
}

// --- Destruction ------------------------------------------------------------------------

void World::RunDestruction() {
    DestroyDue();
    while (!pendingDestroy_.empty()) {
        destroyWork_.swap(pendingDestroy_);
        for (ObjectId id : destroyWork_)
            if (GameObject* o = Get(id)) DestroyNow(o);
        destroyWork_.clear();
    }
    components_.Compact();
}

// Delayed destructions whose time has come join this frame's.
void World::DestroyDue() {
    if (delayedDestroy_.empty()) return;
    size_t keep = 0;
    for (size_t i = 0; i < delayedDestroy_.size(); ++i) {
        DelayedDestroy d = delayedDestroy_[i];
        GameObject* o = Get(d.id);
        if (!o) continue;
        if (clock_.time >= d.due) Destroy(o);
        else delayedDestroy_[keep++] = d;
    }
    delayedDestroy_.resize(keep);
}

void World::DestroyNow(GameObject* root) {
    // Every frame destroys something: the one list keeps its buffer. A destruction begun
    // from inside another one's hooks takes a list of its own.
    std::vector<GameObject*> nested;
    std::vector<GameObject*>& list = destroyDepth_++ == 0 ? destroyList_ : nested;
    list.clear();
    CollectSubtree(root, list);
    for (GameObject* o : list) o->destroying_ = true;
    DisableForDestruction(list);
    RunOnDestroy(list);
    FreeObjects(root, list);
    list.clear();
    --destroyDepth_;
}

// The root, then its children depth first in sibling order.
void World::CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* ch : root->transform_.children_) CollectSubtree(&ch->gameObject(), out);
}

void World::DisableForDestruction(const std::vector<GameObject*>& list) {
    for (GameObject* o : list)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            StopTasksOf(c);
            if (o->activeInHierarchy_ && c->awoken_ && c->enabled_) c->OnDisable();
        }
}

void World::RunOnDestroy(const std::vector<GameObject*>& list) {
    for (GameObject* o : list)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) c->OnDestroy();
            StopTasksOf(c);  // OnDestroy may not start work that outlives the object
        }
}

void World::FreeObjects(GameObject* root, const std::vector<GameObject*>& list) {
    if (Transform* p = root->transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::find(sib.begin(), sib.end(), &root->transform_));
        root->transform_.parent_ = nullptr;
    }
    for (GameObject* o : list) {
        for (auto& c : o->components_) Unregister(c.get());
        uint32_t slot = o->id_.slot;
        Slot& s = slots_[slot];
        ++s.gen;
        freeSlots_.push_back(slot);
        --liveObjects_;
        // The components go now, as they always did, and the lists give their blocks back
        // to the pool; the emptied object, with its name's buffer, waits for the next
        // CreateObject.
        decltype(o->components_)().swap(s.obj->components_);
        decltype(o->transform_.children_)().swap(s.obj->transform_.children_);
        spareObjects_.push_back(std::move(s.obj));
    }
}

} // namespace engine
