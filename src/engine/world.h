#pragma once
// The world: every scene object, the frame loop, time, tasks, delayed calls, contacts, the
// random source, input, and the outside world the platform plugs in.
//
// Frame order of World::Frame(realDt), after the platform has fed events and input:
//   (2) time: unscaledDeltaTime = min(realDt, maximumDeltaTime), deltaTime = that x timeScale
//   (3) Start of components that woke since the last frame
//   (4) trigger contacts and effectors, only when deltaTime > 0
//   (5) Update
//   (6) tasks and delayed calls that are due
//   (7) end-of-frame destruction, then a requested scene reload
// Drawing (8) is the platform's, after Frame returns.
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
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
};

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that free helpers (Time, Random, Debug...) and tasks use.
    // Inline: the free helpers and every wait of a task read it.
    static World* current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // --- Objects --------------------------------------------------------------------
    // Creates an object under `parent` (a root when null). Components added to it wake at
    // once unless a build is under way, in which case they wake when it ends.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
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
    // Dispatches OnApplicationPause to every awake component of an active object.
    void ReportApplicationPause(bool paused);

    // --- Time -----------------------------------------------------------------------
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return frameCount_; }
    float maximumDeltaTime = 1.0f / 3.0f;

    RandomSource& random() { return random_; }
    // A second stream for looks only (particles), so tuning an effect never changes a run.
    RandomSource& cosmeticRandom() { return cosmeticRandom_; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }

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
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
    const std::vector<ParticleSystem*>& particles() const { return particles_; }
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    Camera* mainCamera() const;
    ContactSystem& contacts() { return *contacts_; }

    // --- Tasks (used by Component and the awaiters) ---------------------------------
    TaskHandle StartTask(Component& owner, Task task);
    void StopTask(TaskHandle h);
    bool TaskRunning(TaskHandle h) const;
    void SuspendCurrent(std::coroutine_handle<> h, WaitClock clock, double seconds);
    void ScheduleNext(std::coroutine_handle<> h) { next_ = h; }
    // A task's outermost coroutine finished: its step must end the task.
    void RootFinished() { stepEnds_ = true; }
    size_t WaitingTasks() const;

    // --- Delayed calls ----------------------------------------------------------------
    void AddCall(Component& c, uint32_t callIndex, float delay);
    void CancelCalls(const Component& c, int callIndex /* -1 all */);
    bool HasCall(const Component& c, uint32_t callIndex) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct Slot { std::unique_ptr<GameObject> obj; uint32_t gen = 1; };
    struct TaskRecord {
        Task root;
        Component* owner = nullptr;
        uint32_t gen = 1;
        // running: suspended beneath a nested task started from its step (the task that is
        // running right now is currentTask_).
        bool live = false, running = false, cancelled = false;
    };
    // A wait holds the coroutine to resume (the innermost of the task's chain) and the
    // task's generation, so the step of the task phase reads its record only to check it.
    struct WaitEntry { std::coroutine_handle<> leaf; double deadline; uint32_t slot, gen; WaitClock clock; };
    struct PendingCall { Component* comp; ObjectId obj; uint32_t index; double due; uint64_t frame, seq; bool dead; };
    struct DelayedDestroy { ObjectId id; double due; };

    void Register(Component* c);
    void Unregister(Component* c);
    void Wake(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunUpdates();
    void RunDueTasks();
    void RunDueCalls();
    void RunDestruction();
    void DestroyNow(GameObject* root);
    void ResumeTask(uint32_t slot, std::coroutine_handle<> leaf);
    // The rest of a step after its first resume: returns true when the task has ended.
    bool FinishStep(uint32_t slot);
    [[noreturn]] static void WaitOutsideTask();
    [[gnu::noinline]] static void AppendWait(std::vector<WaitEntry>& list, const WaitEntry& e);
    void KillTask(uint32_t slot);
    void StopTasksOf(Component* c);
    void OnActivationChanged(GameObject& root);
    void ApplyActivation(GameObject& obj, bool parentActive, std::vector<GameObject*>& changed);
    void Reload();

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t liveObjects_ = 0;
    uint64_t nextSeq_ = 0;
    uint32_t nextColliderSerial_ = 0;
    int building_ = 0;
    std::vector<std::vector<ObjectId>> buildLists_;

    std::vector<Component*> all_;
    bool allDirty_ = false;
    std::vector<std::pair<Component*, ObjectId>> startQueue_, startWork_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Graphic*> graphics_;
    std::vector<Collider*> colliders_;
    std::vector<Camera*> cameras_;
    std::unique_ptr<ContactSystem> contacts_;

    // A vector, not a deque: indexing it is one multiply-add where a deque's took a division
    // and two loads on every resume. Growth moves the records, so no reference to one is
    // held across a resume (a task may start tasks); see ResumeTask.
    std::vector<TaskRecord> tasks_;
    std::vector<uint32_t> freeTasks_;
    // Waits in the order they began. waiting_ is what the task phase scans: every entry in
    // it began in an earlier frame. Waits begun in the task phase go to incoming_, those
    // begun outside it to early_; both join waiting_ before they can be due, so a step never
    // runs twice in a frame without each entry carrying its frame.
    std::vector<WaitEntry> waiting_, incoming_, early_;
    uint32_t currentTask_ = 0, currentGen_ = 0;  // the task whose step runs now
    std::coroutine_handle<> next_;
    // Set when the running step finished its task or the task was stopped, so the common
    // step checks one flag instead of reading its record back.
    bool stepEnds_ = false;
    // Where a wait begun now goes: incoming_ during the task phase, early_ otherwise.
    std::vector<WaitEntry>* waitList_ = &early_;

    std::vector<PendingCall> calls_, incomingCalls_, dueCalls_;
    uint64_t nextCallSeq_ = 0;
    bool inCallPhase_ = false;

    std::vector<GameObject*> activationStack_;  // see OnActivationChanged
    std::vector<ObjectId> pendingDestroy_, destroyWork_;
    std::vector<GameObject*> destroyScratch_;
    std::vector<DelayedDestroy> delayedDestroy_;

    std::function<void(World&)> sceneBuilder_;
    bool reloadRequested_ = false;
    uint64_t sceneLoads_ = 0;

    double time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    uint64_t frameCount_ = 0;
    RandomSource random_, cosmeticRandom_;
    InputState input_;
    bool quitRequested_ = false;
    static inline World* current_ = nullptr;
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
