// Speed of one game step on a full well (63 settled normal blocks and a
// controlled piece of three, the heaviest load play can produce), as a share
// of the 20 ms a step may take, and the parts of a step.
#include "bench/full_well.h"
#include "bench/measure.h"
#include "game/game.h"
#include "game/play.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{

// Each step is timed on the thread's CPU clock; the figures are the median
// step and its share of the 20 ms of game time it stands for.
void BM_GameStepFullWell(benchmark::State &state)
{
    build_full_well();
    std::vector<double> samples;
    int since_restore = 0;
    for (auto _ : state) {
        if (++since_restore == 500) {
            state.PauseTiming();
            restore_full_well();
            since_restore = 0;
            state.ResumeTiming();
        }
        const double t0 = thread_cpu_seconds();
        game_step();
        steer_piece();
        samples.push_back(thread_cpu_seconds() - t0);
    }
    const double step = median_of(samples);
    state.counters["blocks"] = g_block_count;
    state.counters["links"] = g_link_count;
    state.counters["step_us"] = 1e6 * step;
    state.counters["of_budget"] = step / (STEP_MS / 1000.0);
}
BENCHMARK(BM_GameStepFullWell)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

// The parts of a step on the same well.
void BM_StepParts(benchmark::State &state)
{
    build_full_well();
    const int part = (int)state.range(0);
    for (auto _ : state) {
        switch (part) {
        case 0:
            integrate_particles();
            break;
        case 1:
            solve_links();
            break;
        case 2:
            update_link_strain();
            break;
        case 3:
            update_block_frames();
            break;
        }
        state.PauseTiming();
        restore_full_well();
        state.ResumeTiming();
    }
    static const char *const names[] = {"integrate", "solve_links", "link_strain",
                                        "block_frames_contacts"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_StepParts)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

BENCHMARK_MAIN();
