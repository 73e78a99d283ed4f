// Speed of one game step on a full well (63 settled normal blocks and a
// controlled piece of three, the heaviest load play can produce), as a share
// of the 20 ms a step may take; the heaviest steps of such a well (a release,
// a cleared group leaving the tables) against an ordinary one; and the parts
// of a step.
#include "bench/full_well.h"
#include "bench/measure.h"
#include "game/game.h"
#include "game/play.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdlib.h>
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

// One game step from the state the world is in, on the thread's CPU clock.
double timed_step()
{
    const double t0 = thread_cpu_seconds();
    game_step();
    steer_piece();
    return thread_cpu_seconds() - t0;
}

// The step that releases a piece onto the full well. In play a well this full
// ends the game instead, so it is the ordinary step with what a release adds
// to it: the new piece's bodies and glue, and the roll of the next piece.
double timed_release_step()
{
    const double t0 = thread_cpu_seconds();
    game_step();
    spawn_piece(0, SPAWN_POINT);
    roll_next_piece(1);
    steer_piece();
    return thread_cpu_seconds() - t0;
}

#define CLEARED_GROUP 6 // the bottom row

// The step in which the bodies of a cleared group leave the tables: the
// bottom row clears in the first step, and its particles expire two later.
double timed_expiry_step()
{
    for (int32_t b = 0; b < CLEARED_GROUP; b++)
        g_blocks[b].energy = ENERGY_CLEAR - 1;
    game_step();
    steer_piece();
    game_step();
    steer_piece();
    const int32_t before = g_particle_count;
    const double t = timed_step();
    if (g_particle_count != before - 8 * CLEARED_GROUP) abort(); // the well is not what it was
    return t;
}

// The heaviest steps of a full well against an ordinary one from the same
// state, taken in turn so that their ratio meets the same machine: the
// medians of each and the slower of the two heavy ones over the ordinary.
void BM_WorstStepsFullWell(benchmark::State &state)
{
    build_full_well();
    std::vector<double> ordinary, release, expiry;
    for (auto _ : state) {
        restore_full_well();
        ordinary.push_back(timed_step());
        restore_full_well();
        release.push_back(timed_release_step());
        restore_full_well();
        expiry.push_back(timed_expiry_step());
    }
    const double o = median_of(ordinary), r = median_of(release), e = median_of(expiry);
    state.counters["ordinary_us"] = 1e6 * o;
    state.counters["release_us"] = 1e6 * r;
    state.counters["expiry_us"] = 1e6 * e;
    state.counters["worst_per_ordinary"] = std::max(r, e) / o;
}
BENCHMARK(BM_WorstStepsFullWell)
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
