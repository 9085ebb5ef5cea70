// One simulated frame of the headless loop with N moving objects, each with a trigger
// collider (circles and boxes, every pair may touch) and a task that moves it: even objects
// step every frame (co_await NextFrame()), odd ones every 0.05 s (co_await Wait) by the time
// that passed. A player circle moves up and down and counts what it meets. Heap
// allocations are counted by a global operator new.
// BM_FramePooled adds pooling: every frame 3 objects go back to the pool (SetActive(false),
// which stops their tasks) and 3 come out again (SetActive(true), a fresh task each).
// BM_FrameSpawned destroys 3 objects every frame and instantiates 3 new ones from a template
// (a collider, a mover with its task, a child with a sprite, a name too long for a string's
// own buffer), as a spawner and its shots do.
//
//   frame_bench [google benchmark flags]     BM_Frame/N, BM_FramePooled/N, BM_FrameSpawned/N:
//                                            time, allocs/frame (mean) and the most in a frame
//   frame_bench --run N FRAMES [pooled|spawned]  runs exactly FRAMES frames (for callgrind)
#include "engine/engine.h"
#include "platform/headless/headless_loop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
uint64_t g_allocations = 0;
} // namespace

// Counting allocator: every path to the heap goes through one of these. (GCC takes the
// free() of a pointer from this operator new for a mismatch; it is the matching pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    ++g_allocations;
    if (void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) &
                                                                    ~(static_cast<std::size_t>(a) - 1)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr float kWidth = 40, kHeight = 10;

class Mover : public Component {
public:
    Mover(float speed, bool everyFrame) : speed_(speed), everyFrame_(everyFrame) {}
    // Out of the pool means moving again.
    void OnEnable() override { StartTask(Move()); }

private:
    Task Move() {
        for (;;) {
            double before = world().time();
            if (everyFrame_) co_await NextFrame(); else co_await Wait(0.05f);
            Vec3& p = transform().localPosition;
            p.x -= speed_ * static_cast<float>(world().time() - before);
            if (p.x < -kWidth / 2) p.x += kWidth;
        }
    }
    float speed_;
    bool everyFrame_;
};

class Player : public Component {
public:
    uint64_t met = 0;
    void Start() override { StartTask(Bob()); }
    void OnTriggerEnter(Collider&) override { ++met; }

private:
    Task Bob() {
        for (;;) {
            transform().localPosition.y = (kHeight / 2 - 1) * std::sin(static_cast<float>(world().time()) * 2.0f);
            co_await NextFrame();
        }
    }
};

// Takes 3 objects back into the pool each frame and lets 3 out.
class Pooler : public Component {
public:
    std::vector<GameObject*> objects;
    void Update() override {
        for (int k = 0; k < 3; ++k) {
            objects[next_ % objects.size()]->SetActive(false);
            objects[(next_ + objects.size() / 2) % objects.size()]->SetActive(true);
            ++next_;
        }
    }

private:
    size_t next_ = 0;
};

// Every frame 3 objects go (Destroy) and 3 new ones come from the template.
class Respawner : public Component {
public:
    std::vector<ObjectRef> objects;
    Prefab shape;
    void Update() override {
        for (int k = 0; k < 3; ++k) {
            ObjectRef& slot = objects[next_++ % objects.size()];
            if (GameObject* o = slot.get()) world().Destroy(o);
            float x = world().random().Range(-kWidth / 2, kWidth / 2), y = world().random().Range(-kHeight / 2, kHeight / 2);
            slot = world().Instantiate(shape, {x, y, 0});
        }
    }

private:
    size_t next_ = 0;
};

Prefab ShapePrefab(int i) {
    return {"shape", [i](World& w) {
        RandomSource& r = w.random();
        GameObject* o = w.CreateObject(i % 2 ? "respawned box shape" : "respawned circle shape");
        if (i % 2) o->AddComponent<BoxCollider>()->size = {r.Range(0.3f, 1.0f), r.Range(0.3f, 1.0f)};
        else o->AddComponent<CircleCollider>()->radius = r.Range(0.15f, 0.5f);
        o->AddComponent<Mover>(r.Range(2.0f, 6.0f), i % 2 == 0);
        w.CreateObject("shape look", &o->transform())->AddComponent<SpriteRenderer>();
        return o;
    }};
}

enum class Churn { None, Pooled, Spawned };

struct Scene {
    explicit Scene(int n, Churn churn = Churn::None) : world(3), loop(world) {
        const bool pooled = churn == Churn::Pooled;
        world.MakeCurrent();
        RandomSource r(11);
        for (int i = 0; i < n; ++i) {
            GameObject* o = world.CreateObject("shape");
            o->transform().localPosition = {r.Range(-kWidth / 2, kWidth / 2), r.Range(-kHeight / 2, kHeight / 2), 0};
            if (i % 2) o->AddComponent<BoxCollider>()->size = {r.Range(0.3f, 1.0f), r.Range(0.3f, 1.0f)};
            else o->AddComponent<CircleCollider>()->radius = r.Range(0.15f, 0.5f);
            o->AddComponent<Mover>(r.Range(2.0f, 6.0f), i % 2 == 0);
            shapes.push_back(o);
        }
        GameObject* p = world.CreateObject("player");
        p->transform().localPosition = {-kWidth / 2 + 4, 0, 0};
        p->AddComponent<CircleCollider>()->radius = 0.5f;
        player = p->AddComponent<Player>();
        if (pooled) {
            // Half the shapes start in the pool, so the pooler finds one to let out.
            for (size_t i = 0; i < shapes.size() / 2; ++i) shapes[i]->SetActive(false);
            p->AddComponent<Pooler>()->objects = shapes;
        }
        if (churn == Churn::Spawned) {
            auto* sp = p->AddComponent<Respawner>();
            sp->shape = ShapePrefab(1);
            for (GameObject* o : shapes) sp->objects.push_back(o);
        }
        // Every task started and every buffer at its working size: with pooling, long enough
        // for every object to have been through the pool twice.
        loop.RunFrames(churn == Churn::None ? 120 : 1200);
    }
    World world;
    std::vector<GameObject*> shapes;
    platform::HeadlessLoop loop;
    Player* player;
};

void Frames(benchmark::State& state, Churn churn) {
    Scene s(static_cast<int>(state.range(0)), churn);
    uint64_t a0 = g_allocations, f0 = s.world.frameCount(), m0 = s.player->met, most = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations;
        s.loop.RunFrame();
        most = std::max(most, g_allocations - before);
    }
    const double frames = static_cast<double>(s.world.frameCount() - f0);
    state.counters["allocs/frame"] = static_cast<double>(g_allocations - a0) / frames;
    state.counters["allocs max"] = static_cast<double>(most);
    state.counters["player meets/frame"] = static_cast<double>(s.player->met - m0) / frames;
    state.counters["contacts/frame"] = static_cast<double>(s.world.contacts().OverlapCount());
}
void BM_Frame(benchmark::State& state) { Frames(state, Churn::None); }
void BM_FramePooled(benchmark::State& state) { Frames(state, Churn::Pooled); }
void BM_FrameSpawned(benchmark::State& state) { Frames(state, Churn::Spawned); }
BENCHMARK(BM_Frame)->Arg(300)->Arg(1000);
BENCHMARK(BM_FramePooled)->Arg(300)->Arg(1000);
BENCHMARK(BM_FrameSpawned)->Arg(300)->Arg(1000);

int RunOne(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: frame_bench --run N FRAMES [pooled|spawned]\n");
        return 2;
    }
    Churn churn = Churn::None;
    if (argc == 5 && std::strcmp(argv[4], "pooled") == 0) churn = Churn::Pooled;
    if (argc == 5 && std::strcmp(argv[4], "spawned") == 0) churn = Churn::Spawned;
    Scene s(std::atoi(argv[2]), churn);
    uint64_t a0 = g_allocations;
    const int frames = std::atoi(argv[3]);
    s.loop.RunFrames(frames);
    std::printf("N=%s frames=%d: %llu allocations after warm-up, player met %llu\n", argv[2], frames,
                static_cast<unsigned long long>(g_allocations - a0), static_cast<unsigned long long>(s.player->met));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0) return RunOne(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
