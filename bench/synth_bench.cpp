// How long the start-up synthesis of every sound takes. Goal: all of it under 150 ms, so
// the game can render on the main thread before its first frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/clip_library.h"
#include "audio/music.h"
#include "audio/sound_json.h"
#include "audio/synth.h"

namespace {

const std::filesystem::path kSounds = std::filesystem::path(QUORVELLE_ASSETS) / "sounds";

audio::SoundFile Parse(const char* file) {
    std::ifstream in(kSounds / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    return audio::ParseSoundFile(text.str(), file, errors);
}

// Everything the game does at start: read, validate and render every clip and both tracks.
void BM_LoadAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto lib = audio::ClipLibrary::LoadDir(kSounds, errors);
        benchmark::DoNotOptimize(lib);
    }
}
BENCHMARK(BM_LoadAllSounds)->Unit(benchmark::kMillisecond);

void BM_RenderEffects(benchmark::State& state) {
    const audio::SoundFile f = Parse("effects.json");
    double seconds = 0.0;
    for (auto _ : state) {
        seconds = 0.0;
        for (const auto& [name, variants] : f.clips) {
            for (const auto& c : variants) {
                auto s = audio::RenderClip(c);
                seconds += static_cast<double>(s.size()) / audio::kDefaultSampleRate;
                benchmark::DoNotOptimize(s.data());
            }
        }
    }
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_RenderEffects)->Unit(benchmark::kMillisecond);

void BM_RenderTrack(benchmark::State& state, const char* file) {
    const audio::SoundFile f = Parse(file);
    for (auto _ : state) {
        for (const auto& [name, track] : f.tracks) {
            auto s = audio::RenderTrack(track);
            benchmark::DoNotOptimize(s.data());
        }
    }
}
BENCHMARK_CAPTURE(BM_RenderTrack, menu, "music_menu.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderTrack, ingame, "music_game.json")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
