#pragma once
// A small headless world for tests: fixed 1/60 s frames, a fixed seed, recorded audio and
// an in-memory store. start() runs a coroutine lambda as a task of a host object.
#include "engine/engine.h"
#include "platform/headless/headless_loop.h"

#include <functional>
#include <list>
#include <memory>

namespace testing_support {

class TaskHostComponent : public engine::Component {};

struct HeadlessWorld {
    explicit HeadlessWorld(uint64_t seed = 1) : world(seed), loop(world) {
        world.MakeCurrent();
        host = world.CreateObject("TaskHost");
        hostComponent = host->AddComponent<TaskHostComponent>();
    }
    // The lambda is kept alive here: a coroutine lambda's captures live in the lambda.
    template <class F>
    engine::TaskHandle start(F&& f) {
        auto& kept = lambdas_.emplace_back(std::make_unique<std::function<engine::Task()>>(std::forward<F>(f)));
        return hostComponent->StartTask((*kept)());
    }
    void frames(int n) { loop.RunFrames(n); }
    void advanceRealSeconds(double s) { loop.RunRealSeconds(s); }
    void pause() { world.SetTimeScale(0); }
    void resume() { world.SetTimeScale(1); }

    engine::World world;
    platform::HeadlessLoop loop;
    engine::GameObject* host;
    TaskHostComponent* hostComponent;

private:
    std::list<std::unique_ptr<std::function<engine::Task()>>> lambdas_;
};

// Records every hook a component receives.
class HookLog : public engine::Component {
public:
    explicit HookLog(std::vector<std::string>* log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
    void Awake() override { add("Awake"); }
    void OnEnable() override { add("OnEnable"); }
    void OnDisable() override { add("OnDisable"); }
    void Start() override { add("Start"); }
    void Update() override { add("Update"); }
    void OnDestroy() override { add("OnDestroy"); }
    void OnTriggerEnter(engine::Collider& other) override { add("Enter:" + other.gameObject().name); }
    void OnApplicationPause(bool p) override { add(p ? "Pause" : "Resume"); }

private:
    void add(const std::string& s) { log_->push_back(tag_.empty() ? s : tag_ + "." + s); }
    std::vector<std::string>* log_;
    std::string tag_;
};

} // namespace testing_support
