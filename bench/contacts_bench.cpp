// The contact pass against Box2D 2.4's sensors on one seeded workload (support/
// contacts_workload.h): N circles and boxes scrolling left through a strip, a player moving
// up and down. One iteration is one step: move everything, then one engine frame on our
// side, one b2World::Step on Box2D's. BM_Box2DNoSolver is the fair yardstick: the same step
// with the solver skipped (Step with a time of 0: the contact update runs, the island
// solver and time of impact do not), which gives the same sensor events.
//
//   contacts_bench [google benchmark flags]       timings (BM_Ours/N/mode, BM_Box2D/N/mode)
//   contacts_bench --run SIDE MODE N STEPS        runs exactly STEPS steps and prints the
//                                                 totals; for callgrind (difference two STEPS)
//   contacts_bench --agree STEPS                  begin totals of both sides, for the README
// SIDE is ours or box2d; MODE is player (only the player's pairs) or all (every pair).
#include "support/contacts_workload.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace contacts_workload;

namespace {

constexpr uint64_t kSeed = 7;
// Timed worlds start this far in, so the first step's pile of initial overlaps is not timed.
constexpr int kWarmSteps = 120;

Mode ModeOf(int64_t m) { return m ? Mode::AllPairs : Mode::Player; }

#ifdef QUORVELLE_HAVE_BOX2D
// The fair yardstick: Box2D's step without its island solver, which sensors never need.
struct Box2DNoSolver : Box2D {
    Box2DNoSolver(const Workload& wl, Mode mode, Shapes shapes) : Box2D(wl, mode, shapes) { stepSeconds = 0; }
};
#endif

template <class Side>
void Bench(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Mode mode = ModeOf(state.range(1));
    Workload wl(n, kSeed);
    Side side(wl, mode, Shapes::Skinned);
    for (int i = 0; i < kWarmSteps; ++i) {
        wl.Advance();
        side.Step(wl);
    }
    const uint64_t before = side.totalEvents();
    for (auto _ : state) {
        wl.Advance();
        side.Step(wl);
    }
    state.counters["begins/step"] =
        benchmark::Counter(static_cast<double>(side.totalEvents() - before) / static_cast<double>(state.iterations()));
    state.SetLabel(mode == Mode::Player ? "player" : "all pairs");
}

void Args(benchmark::internal::Benchmark* b) {
    for (int mode : {0, 1})
        for (int n : {50, 300, 1000}) b->Args({n, mode});
}

BENCHMARK(Bench<Ours>)->Name("BM_Ours")->Apply(Args);
#ifdef QUORVELLE_HAVE_BOX2D
BENCHMARK(Bench<Box2D>)->Name("BM_Box2D")->Apply(Args);
BENCHMARK(Bench<Box2DNoSolver>)->Name("BM_Box2DNoSolver")->Apply(Args);
#endif

template <class Side>
Totals RunSteps(Mode mode, int n, int steps, Shapes shapes) {
    Workload wl(n, kSeed);
    Side side(wl, mode, shapes);
    return Run(side, wl, steps);
}

int RunOne(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: contacts_bench --run ours|box2d player|all N STEPS\n");
        return 2;
    }
    const bool ours = std::strcmp(argv[2], "ours") == 0;
    const Mode mode = std::strcmp(argv[3], "all") == 0 ? Mode::AllPairs : Mode::Player;
    const int n = std::atoi(argv[4]), steps = std::atoi(argv[5]);
    Totals t{};
    if (ours) {
        t = RunSteps<Ours>(mode, n, steps, Shapes::Skinned);
    } else {
#ifdef QUORVELLE_HAVE_BOX2D
        t = RunSteps<Box2D>(mode, n, steps, Shapes::Skinned);
#else
        std::fprintf(stderr, "built without Box2D\n");
        return 2;
#endif
    }
    std::printf("%s %s N=%d steps=%d: player begins %llu, all begins %llu\n", argv[2], argv[3], n, steps,
                static_cast<unsigned long long>(t.player), static_cast<unsigned long long>(t.all));
    return 0;
}

int Agree(int argc, char** argv) {
#ifdef QUORVELLE_HAVE_BOX2D
    const int steps = argc > 2 ? std::atoi(argv[2]) : 3600;
    std::printf("| shapes | N | mode | ours player | Box2D player | ours all | Box2D all | Box2D no solver all |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (Shapes shapes : {Shapes::Exact, Shapes::Skinned})
        for (int n : {50, 300, 1000})
            for (Mode mode : {Mode::Player, Mode::AllPairs}) {
                Totals a = RunSteps<Ours>(mode, n, steps, shapes);
                Totals b = RunSteps<Box2D>(mode, n, steps, shapes);
                Totals c = RunSteps<Box2DNoSolver>(mode, n, steps, shapes);
                std::printf("| %s | %d | %s | %llu | %llu | %llu | %llu | %llu |\n",
                            shapes == Shapes::Exact ? "exact" : "skinned", n,
                            mode == Mode::Player ? "player" : "all", static_cast<unsigned long long>(a.player),
                            static_cast<unsigned long long>(b.player), static_cast<unsigned long long>(a.all),
                            static_cast<unsigned long long>(b.all), static_cast<unsigned long long>(c.all));
            }
    return 0;
#else
    std::fprintf(stderr, "built without Box2D\n");
    return 2;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0) return RunOne(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--agree") == 0) return Agree(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
