// What looking for a pad costs between frames, beside the frame it must stay
// out of: the game's look (which starts the joystick subsystem afresh only
// where the system cannot count pads live), the subsystem started afresh
// every time, and one frame's 16.7 ms at 60 frames a second.
#include "app/app.h"
#include "app/platform.h"
#include "bench/measure.h"

#include <benchmark/benchmark.h>
#include <stdio.h>

namespace
{

const int LOOKS = 20; // timed calls of each kind per iteration

void BM_PadLookAgainstRestart(benchmark::State &state)
{
    std::vector<double> look, restart;
    for (auto _ : state) {
        const double t0 = wall_seconds();
        for (int k = 0; k < LOOKS; k++) {
            const double a = wall_seconds();
            g_platform_pads.look();
            const double b = wall_seconds();
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            SDL_InitSubSystem(SDL_INIT_JOYSTICK);
            SDL_NumJoysticks();
            const double c = wall_seconds();
            look.push_back(b - a);
            restart.push_back(c - b);
        }
        state.SetIterationTime(wall_seconds() - t0);
    }
    const double l = median_of(look), r = median_of(restart);
    state.counters["look_us"] = 1e6 * l;
    state.counters["restart_us"] = 1e6 * r;
    state.counters["restart_per_ms"] = r / 1e-3;
    state.counters["restart_per_frame"] = r / (1.0 / 60.0);
    state.counters["look_per_restart"] = l / r;
}
BENCHMARK(BM_PadLookAgainstRestart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

int main(int argc, char **argv)
{
    if (SDL_Init(SDL_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "bench_pad_look: no joystick subsystem: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
