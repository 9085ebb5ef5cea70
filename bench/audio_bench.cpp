// Sound at start and while playing:
// - SynthesiseEverything: rendering every effect clip and both music loops from their
//   parameters, as the game does before its first frame.
// - MixTenOverlappingEffects: process CPU time per second of audio while ten different
//   effects and the music overlap on SDL_mixer (SDL's dummy device mixes and discards at
//   the real rate), against the same second with nothing playing.
#include "audio/clip_library.h"
#include "platform/sdl/audio.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void SynthesiseEverything(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto lib = audio::ClipLibrary::LoadDir(QUORVELLE_ASSETS "/sounds", errors);
        benchmark::DoNotOptimize(lib.All().size());
    }
}
BENCHMARK(SynthesiseEverything)->Unit(benchmark::kMillisecond)->Iterations(5);

void MixTenOverlappingEffects(benchmark::State& state) {
    const bool playing = state.range(0) != 0;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> errors;
    static auto lib = audio::ClipLibrary::LoadDir(QUORVELLE_ASSETS "/sounds", errors);
    platform::SdlAudio out;
    const char* names[] = {"explosion", "airSupport", "booster", "reborn", "playerDeath",
                           "rocketStart", "charge", "boxOpen", "result", "motherMaggot"};
    for (const char* n : names)
        if (const auto* c = lib.Find(n)) out.AddClip(n, c->samples.data(), c->samples.size(), c->sampleRate);
    if (const auto* m = lib.Find("musicGame")) out.AddClip("musicGame", m->samples.data(), m->samples.size(), m->sampleRate);
    for (auto _ : state) {
        if (playing) {
            out.Play(1, "musicGame", 0.65f, true, 0);
            for (uint32_t i = 0; i < 10; ++i) out.Play(10 + i, names[i], 1.0f, true, 0);  // loop: overlap all second
        }
        double cpu0 = CpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        state.counters["cpu_ms_per_audio_s"] = (CpuSeconds() - cpu0) * 1000;
        for (uint32_t i = 0; i < 11; ++i) out.Stop(i == 10 ? 1 : 10 + i);
    }
    state.counters["silent"] = out.silent() ? 1 : 0;
}
BENCHMARK(MixTenOverlappingEffects)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
