#include "engine/world.h"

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
    tasks_.emplace_back();  // task slot 0 is the null handle
    current_ = this;
}

World::~World() {
    // Coroutine frames refer to their owners: end them before any object goes.
    // By index and through a local: a local's destructor may start a task and grow tasks_.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task dying = std::move(tasks_[i].root);
        dying.reset();
    }
    for (auto& s : slots_) {
        if (!s.obj) continue;
        for (auto& c : s.obj->components_) c->object_ = s.obj.get();
    }
    // Children first is not needed: nothing runs, objects just go.
    for (auto& s : slots_) s.obj.reset();
    if (current_ == this) current_ = nullptr;
}

// --- Objects ----------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent, bool active) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.obj = std::make_unique<GameObject>(*this, ObjectId{slot, s.gen}, std::move(name));
    GameObject* o = s.obj.get();
    o->seq_ = ++nextSeq_;
    o->activeSelf_ = active;
    o->activeInHierarchy_ = active && (!parent || parent->gameObject().activeInHierarchy_);
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
    }
    ++liveObjects_;
    if (building_) buildLists_.back().push_back(o->id_);
    return o;
}

GameObject* World::Instantiate(const Prefab& prefab, Vec3 position, float rotation, Transform* parent) {
    if (!prefab.build) {
        Debug::LogAlways("engine: Instantiate of an empty template " + prefab.name);
        return nullptr;
    }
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
    if (!prefab.build) return nullptr;
    BeginBuild();
    GameObject* root = prefab.build(*this);
    EndBuild();
    return root;
}

void World::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroying_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({obj->id_, time_ + delay});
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
    for (const Slot& s : slots_)
        if (s.obj && !s.obj->transform_.parent_) out.push_back(s.obj.get());
    std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->seq_ < b->seq_; });
    return out;
}

void World::BeginBuild() {
    if (building_++ == 0) buildLists_.emplace_back();
}

void World::EndBuild() {
    if (building_ <= 0) return;
    if (--building_ > 0) return;  // nested builds wake with the outermost
    std::vector<ObjectId> list = std::move(buildLists_.back());
    buildLists_.pop_back();
    for (ObjectId id : list) {
        GameObject* o = Get(id);
        if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) break;
            Wake(o->components_[i].get());
        }
    }
}

// --- Components -------------------------------------------------------------------------

void World::Register(Component* c) {
    c->index_ = static_cast<uint32_t>(all_.size());
    all_.push_back(c);
    if (auto* col = dynamic_cast<Collider*>(c)) {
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
    }
}

void World::Unregister(Component* c) {
    if (c->index_ < all_.size() && all_[c->index_] == c) {
        all_[c->index_] = nullptr;
        allDirty_ = true;
    }
    auto drop = [](auto& v, auto* p) {
        auto it = std::find(v.begin(), v.end(), p);
        if (it != v.end()) v.erase(it);
    };
    if (auto* col = dynamic_cast<Collider*>(c)) drop(colliders_, col);
    else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) drop(sprites_, sr);
    else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) drop(particles_, ps);
    else if (auto* g = dynamic_cast<Graphic*>(c)) drop(graphics_, g);
    else if (auto* cam = dynamic_cast<Camera*>(c)) drop(cameras_, cam);
}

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
        if (!Alive(o->id_)) continue;
        bool nowActive = o->activeInHierarchy_;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (o->activeInHierarchy_ != nowActive) break;  // a hook changed it again
            Component* c = o->components_[i].get();
            if (nowActive) {
                if (!c->awoken_) {
                    if (building_ || o->destroying_) continue;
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
    activationStack_.resize(base);
}

void World::ApplyActivation(GameObject& o, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;  // children depend only on this flag
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (Transform* ch : o.transform_.children_) ApplyActivation(ch->gameObject(), now, changed);
}

Camera* World::mainCamera() const {
    for (Camera* c : cameras_)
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
    ++frameCount_;
    // Waits begun after the last task phase may end in this one.
    if (!early_.empty()) {
        waiting_.insert(waiting_.end(), early_.begin(), early_.end());
        early_.clear();
    }
    if (!(realDt >= 0)) realDt = 0;  // also catches NaN
    unscaledDeltaTime_ = std::min(realDt, maximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;

    RunStarts();
    if (deltaTime_ > 0) contacts_->Step(*this, deltaTime_);
    RunUpdates();
    RunDueTasks();
    RunDueCalls();
    RunDestruction();
    if (reloadRequested_) Reload();
    input_.backDown = false;
    input_.navigateX = input_.navigateY = 0;
    input_.confirmDown = input_.shopDown = false;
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
    const size_t n = all_.size();  // components added now wait for their Start
    for (size_t i = 0; i < n; ++i) {
        Component* c = all_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->Update();
    }
}

void World::ReportApplicationPause(bool paused) {
    MakeCurrent();
    const size_t n = all_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = all_[i];
        if (c && c->awoken_ && c->object_->activeInHierarchy_) c->OnApplicationPause(paused);
    }
}

// --- Tasks ------------------------------------------------------------------------------

TaskHandle World::StartTask(Component& owner, Task task) {
    if (!task.handle()) return {};
    if (!owner.object_->activeInHierarchy_ || owner.object_->destroying_) {
        Debug::Log("engine: a task cannot start on an inactive object: " + owner.object_->name);
        return {};
    }
    uint32_t slot;
    if (!freeTasks_.empty()) {
        slot = freeTasks_.back();
        freeTasks_.pop_back();
    } else {
        slot = static_cast<uint32_t>(tasks_.size());
        tasks_.emplace_back();
    }
    TaskRecord& r = tasks_[slot];
    r.root = std::move(task);
    r.owner = &owner;
    r.live = true;
    r.running = r.cancelled = false;
    owner.tasks_.push_back(slot);
    TaskHandle h{slot, r.gen};
    ResumeTask(slot, r.root.handle());
    return h;
}

void World::ResumeTask(uint32_t slot, std::coroutine_handle<> leaf) {
    // A task started from inside another's step runs nested: the outer one is marked as
    // running meanwhile (the current one is known by currentTask_, so the common step of
    // the task phase writes no flag at all).
    uint32_t prevTask = currentTask_, prevGen = currentGen_;
    std::coroutine_handle<> prevNext = next_;
    bool prevEnds = stepEnds_;
    if (prevTask) tasks_[prevTask].running = true;
    currentTask_ = slot;
    currentGen_ = tasks_[slot].gen;
    next_ = nullptr;
    stepEnds_ = false;
    leaf.resume();
    bool ended = FinishStep(slot);
    next_ = prevNext;
    currentTask_ = prevTask;
    currentGen_ = prevGen;
    stepEnds_ = prevEnds;
    if (prevTask) {
        tasks_[prevTask].running = false;
        if (tasks_[prevTask].cancelled) stepEnds_ = true;  // stopped from inside this one
    }
    if (ended) KillTask(slot);
}

bool World::FinishStep(uint32_t slot) {
    // Every coroutine of the chain resumes from this loop, never from inside another, so
    // awaits that finish at once cannot deepen the stack. The record is looked up again
    // after each resume: the step may have started tasks and moved it.
    while (next_ && !tasks_[slot].cancelled) {
        std::coroutine_handle<> h = next_;
        next_ = nullptr;
        h.resume();
    }
    const TaskRecord& r = tasks_[slot];
    return r.cancelled || r.root.done();
}

void World::KillTask(uint32_t slot) {
    TaskRecord& r = tasks_[slot];
    if (!r.live) return;
    if (r.running || slot == currentTask_) {
        r.cancelled = true;
        if (slot == currentTask_) stepEnds_ = true;
        return;
    }
    r.live = false;
    ++r.gen;
    if (Component* o = r.owner) {
        auto& v = o->tasks_;
        auto it = std::find(v.begin(), v.end(), slot);
        if (it != v.end()) { *it = v.back(); v.pop_back(); }
    }
    r.owner = nullptr;
    Task dying = std::move(r.root);  // frames end after the record is consistent
    freeTasks_.push_back(slot);
    dying.reset();
}

void World::StopTask(TaskHandle h) {
    if (h.slot == 0 || h.slot >= tasks_.size()) return;
    TaskRecord& r = tasks_[h.slot];
    if (r.live && r.gen == h.gen) KillTask(h.slot);
}

bool World::TaskRunning(TaskHandle h) const {
    if (h.slot == 0 || h.slot >= tasks_.size()) return false;
    const TaskRecord& r = tasks_[h.slot];
    return r.live && r.gen == h.gen && !r.cancelled;
}

void World::StopTasksOf(Component* c) {
    // Backwards: KillTask swaps the last entry into the gap.
    for (size_t i = c->tasks_.size(); i-- > 0;) {
        if (i >= c->tasks_.size()) continue;
        KillTask(c->tasks_[i]);
    }
}

// Every wait of every task comes through here, so the common case (a wait inside a task,
// room in the list) runs without a call; the rare ones are tail calls out of line.
void World::SuspendCurrent(std::coroutine_handle<> h, WaitClock clock, double seconds) {
    if (currentTask_ == 0) [[unlikely]] return WaitOutsideTask();
    // A next-frame wait is due at any time: its deadline is -infinity on the game clock, so
    // the task phase tells due from not due with one comparison whatever the clock.
    double deadline = (clock == WaitClock::Real ? unscaledTime_ : time_) + seconds;
    deadline = clock == WaitClock::Frame ? -std::numeric_limits<double>::infinity() : deadline;
    std::vector<WaitEntry>& list = *waitList_;
    if (list.size() == list.capacity()) [[unlikely]]
        return AppendWait(list, {h, deadline, currentTask_, currentGen_, clock});
    // Built in place: an entry assembled on the stack by narrow stores and copied out by
    // wide loads stalled every wait on store forwarding.
    list.emplace_back(h, deadline, currentTask_, currentGen_, clock);
}

void World::WaitOutsideTask() {
    std::fprintf(stderr, "engine: a wait outside a task\n");
    std::abort();
}

void World::AppendWait(std::vector<WaitEntry>& list, const WaitEntry& e) { list.push_back(e); }

void World::RunDueTasks() {
    waitList_ = &incoming_;
    const uint32_t prevTask = currentTask_, prevGen = currentGen_;
    const std::coroutine_handle<> prevNext = next_;
    const bool prevEnds = stepEnds_;
    next_ = nullptr;
    stepEnds_ = false;
    // Steps cannot touch waiting_ (their waits go to incoming_) nor the clocks, so these
    // stay in registers across the resumes instead of being read again after each.
    WaitEntry* const list = waiting_.data();
    const size_t n = waiting_.size();
    const double gameNow = time_, realNow = unscaledTime_;
    size_t keep = 0;
    for (size_t i = 0; i < n; ++i) {
        const WaitEntry e = list[i];
        TaskRecord& r = tasks_[e.slot];
        // Ending a task bumps its generation, so a matching one is a live task; a task
        // stopped while it ran has ended (and bumped it) before any entry is read again.
        if (r.gen != e.gen) continue;
        bool due = (e.clock == WaitClock::Real ? realNow : gameNow) >= e.deadline;
        if (!due) {
            list[keep++] = e;
            continue;
        }
        // ResumeTask, unrolled for the common step: one coroutine runs to its next wait. The
        // chain loop and the end of a task are only entered when the step asks for them.
        // Between steps next_ is null and stepEnds_ false (a common step leaves them so,
        // the other path resets them), and nothing reads currentTask_ until the next step
        // sets it, so the common step writes only these two.
        currentTask_ = e.slot;
        currentGen_ = e.gen;
        e.leaf.resume();
        if (next_ || stepEnds_) [[unlikely]] {
            bool ended = FinishStep(e.slot);
            next_ = nullptr;
            stepEnds_ = false;
            currentTask_ = prevTask;
            currentGen_ = prevGen;
            if (ended) KillTask(e.slot);
        }
    }
    currentTask_ = prevTask;
    currentGen_ = prevGen;
    next_ = prevNext;
    stepEnds_ = prevEnds;
    // Waits keep the order they began in: those still waiting, those begun earlier in this
    // frame, then those begun now. When all were due (a frame of NextFrame waits) the new
    // list is simply the incoming one.
    waiting_.resize(keep);
    if (keep == 0 && early_.empty()) {
        waiting_.swap(incoming_);
    } else {
        waiting_.insert(waiting_.end(), early_.begin(), early_.end());
        waiting_.insert(waiting_.end(), incoming_.begin(), incoming_.end());
    }
    early_.clear();
    incoming_.clear();
    waitList_ = &early_;
}

// Here rather than in task.cpp so that World::current() and the call into SuspendCurrent
// compile to one load and one direct jump: every wait of every task comes through here.
void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    World::current()->SuspendCurrent(h, clock, seconds);
}

size_t World::WaitingTasks() const {
    size_t n = 0;
    for (auto* list : {&waiting_, &early_, &incoming_})
        for (const WaitEntry& e : *list) {
            const TaskRecord& r = tasks_[e.slot];
            if (r.live && r.gen == e.gen) ++n;
        }
    return n;
}

// --- Delayed calls ----------------------------------------------------------------------

void World::AddCall(Component& c, uint32_t index, float delay) {
    PendingCall p{&c, c.object_->id_, index, time_ + static_cast<double>(delay), frameCount_, ++nextCallSeq_, false};
    (inCallPhase_ ? incomingCalls_ : calls_).push_back(p);
}

void World::CancelCalls(const Component& c, int index) {
    for (auto* v : {&calls_, &incomingCalls_, &dueCalls_})
        for (PendingCall& p : *v)
            if (p.comp == &c && (index < 0 || p.index == static_cast<uint32_t>(index))) p.dead = true;
}

bool World::HasCall(const Component& c, uint32_t index) const {
    for (auto* v : {&calls_, &incomingCalls_, &dueCalls_})
        for (const PendingCall& p : *v)
            if (!p.dead && p.comp == &c && p.index == index && Alive(p.obj)) return true;
    return false;
}

void World::RunDueCalls() {
    inCallPhase_ = true;
    size_t keep = 0;
    for (size_t i = 0; i < calls_.size(); ++i) {
        PendingCall p = calls_[i];
        if (p.dead || !Alive(p.obj)) continue;
        if (p.frame < frameCount_ && time_ >= p.due) dueCalls_.push_back(p);
        else calls_[keep++] = p;
    }
    calls_.resize(keep);
    // Calls due in the same frame run in the order they fell due.
    std::sort(dueCalls_.begin(), dueCalls_.end(),
              [](const PendingCall& a, const PendingCall& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    for (size_t i = 0; i < dueCalls_.size(); ++i) {
        PendingCall p = dueCalls_[i];
        if (p.dead || !Alive(p.obj)) continue;
        dueCalls_[i].dead = true;
        p.comp->calls_[p.index].second();
    }
    dueCalls_.clear();
    calls_.insert(calls_.end(), incomingCalls_.begin(), incomingCalls_.end());
    incomingCalls_.clear();
    inCallPhase_ = false;
}

// --- Destruction ------------------------------------------------------------------------

void World::RunDestruction() {
    if (!delayedDestroy_.empty()) {
        size_t keep = 0;
        for (size_t i = 0; i < delayedDestroy_.size(); ++i) {
            DelayedDestroy d = delayedDestroy_[i];
            GameObject* o = Get(d.id);
            if (!o) continue;
            if (time_ >= d.due) Destroy(o);
            else delayedDestroy_[keep++] = d;
        }
        delayedDestroy_.resize(keep);
    }
    while (!pendingDestroy_.empty()) {
        destroyWork_.swap(pendingDestroy_);
        for (ObjectId id : destroyWork_)
            if (GameObject* o = Get(id)) DestroyNow(o);
        destroyWork_.clear();
    }
    if (allDirty_) {
        size_t k = 0;
        for (Component* c : all_)
            if (c) { c->index_ = static_cast<uint32_t>(k); all_[k++] = c; }
        all_.resize(k);
        allDirty_ = false;
    }
}

void World::DestroyNow(GameObject* root) {
    std::vector<GameObject*> list;  // destruction is rare enough to allocate
    std::vector<Transform*> stack{&root->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        list.push_back(&t->gameObject());
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* o : list) o->destroying_ = true;
    for (GameObject* o : list)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            StopTasksOf(c);
            if (o->activeInHierarchy_ && c->awoken_ && c->enabled_) c->OnDisable();
        }
    for (GameObject* o : list)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) c->OnDestroy();
            StopTasksOf(c);  // OnDestroy may not start work that outlives the object
        }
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
        s.obj->transform_.children_.clear();
        s.obj.reset();
    }
}

} // namespace engine
