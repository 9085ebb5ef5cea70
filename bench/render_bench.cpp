// What drawing costs on the software renderer (the floor: no GPU at all), with the game's
// own art from assets/sprites.
// - SoftwareFrame: one 1280 x 720 frame at the peak density of a run (render_scene.h): ~270
//   world sprites (36 soldiers of five pieces each, meat, coins, boxes, bullets and rockets
//   at an angle, red flashes, walls, floor, the maggot), four particle bursts and the HUD
//   (panels, bars and their fills, a radial gauge, icons, outlined texts, buttons).
//   Goal: under 8 ms.
// - ColdStartToFirstFrame: from nothing to the first drawn frame: reading and rasterising
//   every sprite, finding and opening the fonts, drawing. Goal: under 500 ms.
// Run with --benchmark_repetitions=N to get medians.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sprites.h"
#include "render_scene.h"

#include <cstdlib>
#include <filesystem>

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

} // namespace

BENCHMARK_MAIN();
