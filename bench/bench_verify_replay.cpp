// Speed of --verify-replay: a whole recorded game (the scripted game of the
// replay tests, played to its game over) played through as fast as it can,
// against the real time that game took: 20 ms a step.
#include "bench/measure.h"
#include "game/play.h"
#include "game/replay.h"
#include "tests/game/scripted_replay.h"

#include <benchmark/benchmark.h>

namespace
{

uint8_t s_file[REPLAY_MAX_FILE_SIZE];

void BM_VerifyReplay(benchmark::State &state)
{
    scripted_replay::record();
    const size_t size = encode_replay(&g_recording, s_file);
    char reason[REPLAY_REASON_SIZE];
    if (!decode_replay(s_file, size, &g_played, reason, sizeof reason)) {
        state.SkipWithError(reason);
        return;
    }
    std::vector<double> samples;
    int32_t steps = 0;
    for (auto _ : state) {
        uint64_t hash;
        const double t0 = thread_cpu_seconds();
        if (!verify_played_replay(&steps, &hash)) state.SkipWithError("the replay did not verify");
        samples.push_back(thread_cpu_seconds() - t0);
    }
    const double run = median_of(samples);
    state.counters["steps"] = steps;
    state.counters["file_bytes"] = (double)size;
    state.counters["game_s"] = steps * (STEP_MS / 1000.0);
    state.counters["faster_than_real"] = steps * (STEP_MS / 1000.0) / run;
}
BENCHMARK(BM_VerifyReplay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

BENCHMARK_MAIN();
