// A steady drawn frame on the software renderer allocates nothing: every allocator of the
// process is counted here (SDL, SDL_ttf and HarfBuzz allocate with malloc), over the world's
// frame and the drawing both. This binary replaces the C allocator, so it is built without
// the sanitizers, which bring their own.
#include "engine/engine.h"
#include "platform/headless/headless_loop.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::atomic<unsigned long long> g_allocations{0};
}

// glibc lets a program replace its allocator; the real one stays reachable by these names.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t k) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, k);
}
void* realloc(void* p, size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {

std::shared_ptr<platform::SpriteLibrary> Fixtures() {
    static auto lib = platform::SpriteLibrary::Load(std::filesystem::path(QUORVELLE_TEST_DATA) / ".." / "sdl" / "fixtures");
    return lib;
}

engine::GameObject* Element(engine::World& w, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject* o = w.CreateObject("Element", &parent->transform());
    o->transform().localPosition = {pos.x, pos.y, 0};
    o->AddComponent<engine::UIRect>()->size = size;
    return o;
}

// What a run's frame holds that once allocated as it drew: a spinning sprite, a flipped one,
// spinning particles, a turned interface image, a counter changing every frame and a label.
struct Scene {
    engine::World world{1};
    platform::HeadlessLoop loop{world};
    engine::Transform* spinner = nullptr;
    engine::Transform* badge = nullptr;
    engine::Text* counter = nullptr;
    engine::Text* rising = nullptr;
    int frame = 0;

    Scene() {
        world.MakeCurrent();
        engine::GameObject* cam = world.CreateObject("Camera");
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<engine::Camera>()->orthographicSize = 5;
        engine::GameObject* s = world.CreateObject("spinner");
        s->AddComponent<engine::SpriteRenderer>()->sprite = "halves";
        // 72 px wide: every turn of it fits the turned cache (one twice as large outgrows it).
        s->transform().localScale = {0.5f, 0.5f, 1};
        spinner = &s->transform();
        engine::GameObject* f = world.CreateObject("flipped");
        f->transform().localPosition = {3, 0, 0};
        auto* fr = f->AddComponent<engine::SpriteRenderer>();
        fr->sprite = "halves";
        fr->flipX = true;
        engine::GameObject* p = world.CreateObject("sparks");
        p->transform().localPosition = {-3, 0, 0};
        auto* ps = p->AddComponent<engine::ParticleSystem>();
        ps->sprite = "white_square";
        ps->rate = 40;
        ps->burstCount = 0;
        ps->gravity = {0, 0};
        ps->colorB = {1, 0.6f, 0.2f, 1};
        ps->Play();
        engine::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* img = Element(world, canvas, {600, 300}, {200, 200})->AddComponent<engine::Image>();
        img->sprite = "red_square";
        badge = &img->transform();
        counter = Element(world, canvas, {0, 400}, {800, 120})->AddComponent<engine::Text>();
        counter->fontSize = 72;
        counter->outline = {0, 0, 0, 1};
        // A gained-gold number that pops in and fades, in its own colour, sharing the
        // counter's glyphs.
        rising = Element(world, canvas, {-400, 200}, {300, 100})->AddComponent<engine::Text>();
        rising->text = "+37";
        rising->fontSize = 72;
        rising->outline = {0, 0, 0, 1};
        auto* label = Element(world, canvas, {0, -400}, {800, 120})->AddComponent<engine::Text>();
        label->text = "Distance";
        label->fontSize = 60;
    }
    void Step(platform::OffscreenView& view) {
        ++frame;
        spinner->localRotation = static_cast<float>(frame * 7 % 360);
        // Swings through the first 35 degrees, as the card burst turns.
        badge->localRotation = static_cast<float>(frame * 3 % 36);
        counter->text = std::to_string(frame * 37 % 10000) + "m";
        const int age = frame % 40;
        const float pop = age < 8 ? 1.3f - 0.3f * static_cast<float>(age) / 8 : 1;
        rising->transform().localScale = {pop, pop, 1};
        rising->color = {1, 0.83f, 0.3f, age < 20 ? 1 : 1 - static_cast<float>(age - 20) / 20};
        loop.RunFrame();
        view.Draw(world);
    }
};

TEST(SteadyFrame, DrawsWithoutAnyAllocation) {
    Scene scene;
    platform::OffscreenView view(1280, 720, Fixtures());
    ASSERT_TRUE(view.ok()) << view.error();
    // Warm-up: every angle step of the two turning things, the particles' sizes and turns,
    // the glyphs of the counter and of the rising number in each of its ways.
    for (int i = 0; i < 400; ++i) scene.Step(view);
    unsigned long long most = 0;
    int frames = 0;
    for (int i = 0; i < 120; ++i) {
        const unsigned long long before = g_allocations.load();
        scene.Step(view);
        const unsigned long long n = g_allocations.load() - before;
        most = std::max(most, n);
        if (n) ++frames;
    }
    EXPECT_EQ(frames, 0) << "frames that allocated; the most in one frame: " << most;
}

} // namespace

namespace {

TEST(SteadyFrame, TurnsMadeAheadAreFirstDrawnWithoutAnAllocation) {
    // A small sprite met turned gets the rest of its turns made in the next frames; each is
    // first drawn later, as the sprite comes round, in a frame that is otherwise steady.
    engine::World world{1};
    platform::HeadlessLoop loop{world};
    world.MakeCurrent();
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    // Two ways of drawing the same art at 36 px: plain, and tinted and translucent.
    engine::Transform* spin[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* s = world.CreateObject("spinner");
        s->transform().localPosition = {static_cast<float>(i * 3 - 2), 0, 0};
        s->transform().localScale = {0.25f, 0.25f, 1};
        auto* sr = s->AddComponent<engine::SpriteRenderer>();
        sr->sprite = "halves";
        if (i == 1) sr->color = {1, 0.5f, 0.5f, 0.6f};
        spin[i] = &s->transform();
    }
    platform::OffscreenView view(1280, 720, Fixtures());
    ASSERT_TRUE(view.ok()) << view.error();
    auto step = [&](float degrees) {
        for (engine::Transform* t : spin) t->localRotation = degrees;
        loop.RunFrame();
        view.Draw(world);
    };
    // Met at one angle; its other turns are made over the next frames, never drawn yet.
    for (int i = 0; i < 20; ++i) step(10);
    unsigned long long most = 0;
    int frames = 0;
    for (int k = 1; k < 170; ++k) {  // a new two-degree step in every frame
        const unsigned long long before = g_allocations.load();
        step(10.0f + 2.0f * static_cast<float>(k));
        const unsigned long long n = g_allocations.load() - before;
        most = std::max(most, n);
        if (n) ++frames;
    }
    EXPECT_EQ(frames, 0) << "frames that allocated; the most in one frame: " << most;
}

}  // namespace
