#pragma once
// The world: every scene object, the frame loop, time, tasks, delayed calls, contacts, the
// random source, input, and the outside world the platform plugs in.
//
// Its parts: the objects and their activation (here), the components in update order
// (ComponentRegistry), the clocks (FrameTime), the tasks (Scheduler), the delayed calls
// (DelayedCalls) and the contact pass (ContactSystem).
//
// Frame order of World::Frame(realDt), after the platform has fed events and input:
//   (2) time: unscaledDeltaTime = min(realDt, maximumDeltaTime), deltaTime = that x timeScale
//   (3) Start of components that woke since the last frame
//   (4) trigger contacts and effectors, only when deltaTime > 0
//   (5) Update
//   (6) tasks and delayed calls that are due
//   (7) end-of-frame destruction, then a requested scene reload
// Drawing (8) is the platform's, after Frame returns.
#include "engine/block_pool.h"
#include "engine/component_registry.h"
#include "engine/delayed_calls.h"
#include "engine/frame_time.h"
#include "engine/handle.h"
#include "engine/input_bindings.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scheduler.h"
#include "engine/task.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioBackend;
class AudioSource;
class Button;
class Camera;
class Canvas;
class Collider;
class ContactSystem;
class Graphic;
class ParticleSystem;
class PreferenceStore;
class Clock;
class GameServices;
class SpriteRenderer;

// A template: builds a fresh object tree. Instantiate places it and wakes it.
struct Prefab {
    std::string name;
    std::function<GameObject*(World&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

struct InputState {
    bool pointerHeld = false;    // primary pointer (finger, left mouse, Space/Up/W, pad A)
    bool backDown = false;       // back key went down this frame
    Vec2 pointerCanvas{};        // last pointer position in canvas units
    // Menu navigation, each for this frame only: arrow keys or a pad's d-pad (-1, 0, 1;
    // y up), Enter or a pad's A (confirm), Tab or a pad's Y (the shop), wheel notches
    // (up positive).
    int navigateX = 0, navigateY = 0;
    bool confirmDown = false;
    bool shopDown = false;
    // Tab (Shift+Tab backwards) or a pad's shoulder buttons: the next or previous tab (-1, 0, 1).
    int tabStep = 0;
    // A mouse or finger moved or pressed this frame: the keyboard focus steps aside for it.
    bool pointerMoved = false;
    // X, Shift or a pad's X went down this frame: the puff, for players whose pointer is the
    // rise control (the cursor is hidden during a run).
    bool puffDown = false;
    float wheel = 0;
};

// What the platform offers the application besides drawing and sound.
class Host {
public:
    virtual ~Host() = default;
    // Opens an address in the device's browser or store; false when it could not.
    virtual bool OpenURL(std::string_view url) = 0;
    // The device's language as a locale name such as "ko_KR" or "zh-Hans"; "" if unknown.
    virtual std::string SystemLanguage() = 0;
    // Shows or hides the mouse cursor over the window; a platform without one ignores it.
    virtual void SetCursorVisible(bool visible) { (void)visible; }
    // Fills the screen with the window or gives it back its size; a platform without windows
    // ignores it. Fullscreen() tells the window's state now (a key may have changed it).
    virtual void SetFullscreen(bool on) { (void)on; }
    virtual bool Fullscreen() const { return false; }
};

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that the free helpers (Time, Random, Instantiate...) use. Tasks do not need
    // it: each runs on the scheduler of its owner's world. Frame makes its world current.
    // Current per thread: worlds on different threads (one per worker) never see each other.
    static World* current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // --- Objects --------------------------------------------------------------------
    // Creates an object under `parent` (a root when null). Components added to it wake at
    // once unless a build is under way, in which case they wake when it ends.
    // - The object is new in every way that can be seen (a fresh id, default tag, layer,
    //   transform and flags, no components); only the memory of a destroyed one is reused,
    //   down to its name's buffer, so spawning in a steady game does not reach the heap.
    GameObject* CreateObject(std::string_view name, Transform* parent = nullptr, bool active = true);
    // Builds the template, places it at a world position and rotation, then wakes it.
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotation = 0,
                            Transform* parent = nullptr);
    // Builds and wakes the template where the template itself places it.
    GameObject* Instantiate(const Prefab& prefab);
    // Destroys at the end of this frame (delay 0) or after `delay` seconds of game time.
    void Destroy(GameObject* obj, float delay = 0);
    // Keeps the object (a root) through scene reloads.
    void DontDestroyOnLoad(GameObject* obj);

    GameObject* Get(ObjectId id) const;
    bool Alive(ObjectId id) const;
    // First object with this name that is active in the hierarchy (scene order); null if none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindIncludingInactive(std::string_view name) const;
    std::vector<GameObject*> Roots() const;
    // The same into `out` (cleared first), which keeps its capacity: drawing asks every frame.
    void RootsInto(std::vector<GameObject*>& out) const;
    // The canvas of every root that has one (its first), roots in creation order, into `out`
    // (cleared first): what RootsInto and GetComponent<Canvas> on each would give, without
    // going through every object.
    void CanvasRootsInto(std::vector<Canvas*>& out) const;
    size_t ObjectCount() const { return liveObjects_; }

    // Builds: every object made between BeginBuild and EndBuild wakes at EndBuild, after
    // the builder has wired its references. Builds nest.
    void BeginBuild();
    void EndBuild();

    // --- Scene ----------------------------------------------------------------------
    void SetSceneBuilder(std::function<void(World&)> builder) { sceneBuilder_ = std::move(builder); }
    // Builds the scene now (at start-up).
    void BuildScene();
    // Requests a reload at the end of this frame: everything not kept is destroyed, then
    // the scene is built again.
    void LoadScene() { reloadRequested_ = true; }
    uint64_t sceneLoads() const { return sceneLoads_; }

    // --- Frame ----------------------------------------------------------------------
    void Frame(float realDeltaSeconds);
    // True when a component woke since the last frame and waits for its Start at the next
    // (an object switched on by another's Start, say).
    bool startsPending() const { return !startQueue_.empty(); }
    // Dispatches OnApplicationPause to every awake component of an active object.
    void ReportApplicationPause(bool paused);

    // --- Time -----------------------------------------------------------------------
    double time() const { return clock_.time; }
    double unscaledTime() const { return clock_.unscaledTime; }
    float deltaTime() const { return clock_.deltaTime; }
    float unscaledDeltaTime() const { return clock_.unscaledDeltaTime; }
    float timeScale() const { return clock_.timeScale; }
    void SetTimeScale(float s) { clock_.timeScale = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return clock_.frameCount; }
    float maximumDeltaTime = 1.0f / 3.0f;

    RandomSource& random() { return random_; }
    // A second stream for looks only (particles), so tuning an effect never changes a run.
    RandomSource& cosmeticRandom() { return cosmeticRandom_; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }
    // The keys and buttons of rise, puff and pause, which the platform reads.
    InputBindings bindings = InputBindings::Defaults();

    // --- Application ----------------------------------------------------------------
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate = -1;
    Host* host = nullptr;
    AudioBackend* audio = nullptr;
    PreferenceStore* prefs = nullptr;
    Clock* clock = nullptr;
    GameServices* services = nullptr;

    // --- Registries the platform and the contact pass read -------------------------
    const std::vector<SpriteRenderer*>& sprites() const { return components_.sprites(); }
    const std::vector<ParticleSystem*>& particles() const { return components_.particles(); }
    const std::vector<Graphic*>& graphics() const { return components_.graphics(); }
    const std::vector<Collider*>& colliders() const { return components_.colliders(); }
    Camera* mainCamera() const;
    ContactSystem& contacts() { return *contacts_; }

    // --- Tasks (used by Component) ---------------------------------------------------
    // An inactive owner starts nothing (a misuse: asserts, a null handle); one destroyed this
    // frame starts nothing either, quietly (its own last steps may still ask).
    TaskHandle StartTask(Component& owner, Task task);
    void StopTask(TaskHandle h) { scheduler_.Stop(h); }
    bool TaskRunning(TaskHandle h) const { return scheduler_.Running(h); }
    size_t WaitingTasks() const { return scheduler_.Waiting(); }

    // --- Delayed calls (used by Component) ---------------------------------------------
    void AddCall(Component& c, uint32_t callIndex, float delay) { calls_.Add(c, callIndex, delay); }
    void CancelCalls(const Component& c, int callIndex /* -1 all */) { calls_.Cancel(c, callIndex); }
    bool HasCall(const Component& c, uint32_t callIndex) const { return calls_.Pending(c, callIndex); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct Slot { std::unique_ptr<GameObject> obj; uint32_t gen = 1; };
    struct DelayedDestroy { ObjectId id; double due; };

    // First, so that it goes last: every pooled block the other members hold is free by then.
    pool::User poolUser_;

    // Components and their hooks.
    void Register(Component* c) { components_.Add(c); }
    void Unregister(Component* c) { components_.Remove(c); }
    void Wake(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunUpdates();
    void StopTasksOf(Component* c) { scheduler_.StopAllOf(*c); }
    // Activation.
    void OnActivationChanged(GameObject& root);
    void ApplyActivation(GameObject& obj, bool parentActive, std::vector<GameObject*>& changed);
    void RunActivationHooks(GameObject& o);
    // Destruction, in its steps.
    void RunDestruction();
    void DestroyDue();
    void DestroyNow(GameObject* root);
    static void CollectSubtree(GameObject* root, std::vector<GameObject*>& out);
    void DisableForDestruction(const std::vector<GameObject*>& list);
    void RunOnDestroy(const std::vector<GameObject*>& list);
    void FreeObjects(GameObject* root, const std::vector<GameObject*>& list);
    std::unique_ptr<GameObject> NewObject(ObjectId id, std::string_view name);
    void Reload();

    // Objects: slot 0 is the null id; a slot's generation grows when its object goes.
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t liveObjects_ = 0;
    uint64_t nextSeq_ = 0;
    int building_ = 0;
    // One list per outermost build under way (a component woken at the end of one may
    // start another); kept with their buffers, so a build does not allocate.
    std::vector<std::vector<ObjectId>> buildLists_;
    size_t buildTop_ = 0;
    // Destroyed objects, emptied, kept for the next CreateObject.
    std::vector<std::unique_ptr<GameObject>> spareObjects_;
    std::vector<GameObject*> destroyList_;  // the subtree DestroyNow works on
    int destroyDepth_ = 0;
    std::vector<GameObject*> activationStack_;  // see OnActivationChanged
    std::vector<ObjectId> pendingDestroy_, destroyWork_;
    std::vector<DelayedDestroy> delayedDestroy_;

    ComponentRegistry components_;
    std::vector<std::pair<Component*, ObjectId>> startQueue_, startWork_;
    std::unique_ptr<ContactSystem> contacts_;
    FrameTime clock_;
    Scheduler scheduler_{clock_};
    DelayedCalls calls_{*this, clock_};

    std::function<void(World&)> sceneBuilder_;
    bool reloadRequested_ = false;
    uint64_t sceneLoads_ = 0;

    RandomSource random_, cosmeticRandom_;
    InputState input_;
    bool quitRequested_ = false;
    static inline thread_local World* current_ = nullptr;
};

// Free helpers over the current world, read like the engine calls the game is written in.
namespace Time {
inline float deltaTime() { return World::current()->deltaTime(); }
inline float unscaledDeltaTime() { return World::current()->unscaledDeltaTime(); }
inline double time() { return World::current()->time(); }
inline double unscaledTime() { return World::current()->unscaledTime(); }
inline float timeScale() { return World::current()->timeScale(); }
inline void SetTimeScale(float s) { World::current()->SetTimeScale(s); }
inline uint64_t frameCount() { return World::current()->frameCount(); }
} // namespace Time

namespace Random {
inline float Range(float a, float b) { return World::current()->random().Range(a, b); }
inline int Range(int a, int b) { return World::current()->random().Range(a, b); }
inline float value() { return World::current()->random().Value(); }
} // namespace Random

inline GameObject* Instantiate(const Prefab& p, Vec3 pos, float rot = 0) {
    return World::current()->Instantiate(p, pos, rot);
}
inline void Destroy(GameObject* obj, float delay = 0) { World::current()->Destroy(obj, delay); }
inline GameObject* Find(std::string_view name) { return World::current()->Find(name); }

} // namespace engine
