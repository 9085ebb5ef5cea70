// What drawing costs on the software renderer (the floor: no GPU at all), with the game's
// own art from assets/sprites.
// - SoftwareFrame: one 1280 x 720 frame at the peak density of a run (render_scene.h): ~270
//   world sprites (36 soldiers of five pieces each, meat, coins, boxes, bullets and rockets
//   at an angle, red flashes, walls, floor, the maggot), four particle bursts and the HUD
//   (panels, bars and their fills, a radial gauge, icons, outlined texts, buttons).
//   Goal: under 8 ms.
// - ColdStartToFirstFrame: from nothing to the first drawn frame: reading and rasterising
//   every sprite, finding and opening the fonts, drawing. Goal: under 500 ms.
// - Bullets/1000/turned: 1,000 bullets at fixed random angles flying across the view (each
//   frame they move), against Bullets/1000/upright, the same bullets unturned: what turned
//   sprites cost on the software renderer. Goal: under 12 ms a frame.
// Run with --benchmark_repetitions=N to get medians.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprites.h"
#include "render_scene.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

const std::filesystem::path kSprites = std::filesystem::path(QUORVELLE_ASSETS) / "sprites";

void SoftwareFrame(benchmark::State& state) {
    engine::World w;
    render_scene::BuildPeakScene(w);
    platform::OffscreenView view(1280, 720, platform::SpriteLibrary::Load(kSprites));
    view.renderer().Warm(720);
    view.Draw(w);  // texts and late buckets
    if (const char* png = std::getenv("QUORVELLE_BENCH_SHOT")) view.SavePng(png);
    for (auto _ : state) {
        view.Draw(w);
        benchmark::DoNotOptimize(view.Pixel(640, 360));
    }
    state.counters["sprites"] = static_cast<double>(w.sprites().size());
}
BENCHMARK(SoftwareFrame)->Unit(benchmark::kMillisecond);

void ColdStartToFirstFrame(benchmark::State& state) {
    engine::World w;
    render_scene::BuildPeakScene(w);
    size_t textures = 0;
    for (auto _ : state) {
        platform::FontLibrary::Instance().Clear();
        platform::OffscreenView view(1280, 720, platform::SpriteLibrary::Load(kSprites));
        view.renderer().Warm(720);
        view.Draw(w);
        textures = view.renderer().sprites().textureCount();
    }
    state.counters["textures"] = static_cast<double>(textures);
}
BENCHMARK(ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void Bullets(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const bool turned = state.range(1) != 0;
    engine::World w;
    auto* cam = w.CreateObject("Camera")->AddComponent<engine::Camera>();
    cam->transform().localPosition = {0, 0, -10};
    engine::RandomSource& r = w.cosmeticRandom();
    std::vector<engine::Transform*> bullets;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* o = w.CreateObject("bullet");
        o->transform().localPosition = {r.Range(-9.0f, 9.0f), r.Range(-5.0f, 5.0f), 0};
        if (turned) o->transform().localRotation = r.Range(0.0f, 360.0f);
        auto* sr = o->AddComponent<engine::SpriteRenderer>();
        sr->sprite = i % 2 ? "bullet_0" : "bullet_1";
        bullets.push_back(&o->transform());
    }
    platform::OffscreenView view(1280, 720, platform::SpriteLibrary::Load(kSprites));
    view.renderer().Warm(720);
    for (int i = 0; i < 3; ++i) view.Draw(w);  // steady sizes and turned copies in place
    for (auto _ : state) {
        for (engine::Transform* t : bullets) {
            t->localPosition.x -= 0.05f;
            if (t->localPosition.x < -9) t->localPosition.x += 18;
        }
        view.Draw(w);
        benchmark::DoNotOptimize(view.Pixel(640, 360));
    }
}
BENCHMARK(Bullets)->Args({1000, 1})->Args({1000, 0})->ArgNames({"n", "turned"})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
