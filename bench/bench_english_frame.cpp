// The English game frame of game_text_frame.h in CPU time of this thread,
// to compare builds: this file and game_text_frame.h also build in the game
// before its translations (docs/performance.md gives the commands).
#include "app/platform.h"
#include "bench/game_text_frame.h"
#include "bench/measure.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace
{

void BM_EnglishGameFrame(benchmark::State &state)
{
    std::vector<double> frames;
    for (auto _ : state) {
        const double t0 = thread_cpu_seconds();
        draw_game_text_frame();
        const double t1 = thread_cpu_seconds();
        frames.push_back(t1 - t0);
        state.SetIterationTime(t1 - t0);
    }
    state.counters["frame_ms"] = 1000.0 * median_of(frames);
}
BENCHMARK(BM_EnglishGameFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

int main(int argc, char **argv)
{
    const char *run_dir = getenv("QUAMBREL_RUN_DIR");
    if (!run_dir) run_dir = QUAMBREL_RUN_DIR;
    if (platform_chdir(run_dir) != 0) {
        fprintf(stderr, "bench_english_frame: cannot enter the run folder %s\n", run_dir);
        return 1;
    }
    prepare_game_text_frame();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_frame_buffers();
    return 0;
}
