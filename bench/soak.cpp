// The long soak, run on request (tools/soak.sh): a million game steps or the
// count given of random play in both game types at all four difficulties,
// the world checked after every step, then one opening played twice with the
// state hashes compared step by step.
#include "tests/game/soak_driver.h"

#include <chrono>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vector>

namespace
{

#define DEFAULT_STEPS 1000000
#define GAME_LIMIT 100000        // steps: a game still running then is ended and counted
#define DETERMINISM_STEPS 100000 // steps of the opening played twice (fewer if the run is shorter)

std::chrono::steady_clock::time_point g_start;

double seconds_since_start()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void report_progress(const soak::Tally &t)
{
    fprintf(stderr, "  %" PRId64 " steps, %d games, %.1f s\n", t.steps, t.games,
            seconds_since_start());
}

void print_tally(const soak::Tally &t, double seconds)
{
    printf("steps            %" PRId64 "\n", t.steps);
    printf("games            %d (%d to game over, %d ended at %d steps)\n", t.games, t.finished,
           t.cut, GAME_LIMIT);
    printf("games by kind    Normal 5/6/7/8 colours: %d %d %d %d, Ultra 5/6/7/8: %d %d %d %d\n",
           t.games_of_kind[0], t.games_of_kind[1], t.games_of_kind[2], t.games_of_kind[3],
           t.games_of_kind[4], t.games_of_kind[5], t.games_of_kind[6], t.games_of_kind[7]);
    printf("game length      %d .. %d steps (finished games)\n", t.shortest_game, t.longest_game);
    printf("blocks cleared   %" PRId64 "\n", t.cleared);
    printf("best score       %d, best level %d\n", t.best_score, t.best_level);
    printf("worst excursion  %.4f units past a wall (tolerance %.2f)\n", t.worst_excursion,
           SOAK_WELL_TOLERANCE);
    printf("largest world    %d blocks, %d particles, %d links\n", t.most_blocks, t.most_particles,
           t.most_links);
    printf("wall time        %.1f s (%.0f steps/s), CPU time %.1f s\n", seconds,
           seconds > 0 ? (double)t.steps / seconds : 0.0, (double)clock() / CLOCKS_PER_SEC);
}

} // namespace

int main(int argc, char **argv)
{
    long long steps = argc > 1 ? atoll(argv[1]) : DEFAULT_STEPS;
    unsigned long seed = argc > 2 ? strtoul(argv[2], nullptr, 10) : 1;
    if (steps <= 0 || argc > 3) {
        fprintf(stderr, "usage: soak [STEPS [SEED]]   (default %d steps, seed 1)\n", DEFAULT_STEPS);
        return 2;
    }
    printf("soak: %lld steps from seed %lu, every step checked\n", steps, seed);
    fflush(stdout);

    soak::Tally t;
    g_start = std::chrono::steady_clock::now();
    soak::run((uint32_t)seed, steps, GAME_LIMIT, &t, nullptr, report_progress);
    print_tally(t, seconds_since_start());
    int failed = 0;
    if (t.fault) {
        printf("FAULT            %s at step %" PRId64 " (game %d, %s with %d colours)\n", t.fault,
               t.fault_step, t.fault_game, t.fault_kind < 4 ? "Normal" : "Ultra",
               5 + t.fault_kind % 4);
        failed = 1;
    }

    // The same seed and the same player twice, hashed after every step.
    const int64_t n = steps < DETERMINISM_STEPS ? steps : DETERMINISM_STEPS;
    std::vector<uint64_t> first((size_t)n), second((size_t)n);
    soak::Tally ta, tb;
    g_start = std::chrono::steady_clock::now();
    soak::run((uint32_t)seed, n, GAME_LIMIT, &ta, first.data());
    soak::run((uint32_t)seed, n, GAME_LIMIT, &tb, second.data());
    int64_t differ = -1;
    for (int64_t i = 0; i < ta.steps && i < tb.steps && differ < 0; i++)
        if (first[(size_t)i] != second[(size_t)i]) differ = i;
    if (ta.steps != tb.steps && differ < 0) differ = ta.steps < tb.steps ? ta.steps : tb.steps;
    if (differ >= 0) {
        printf("determinism      FAILED: the two runs part at step %" PRId64 "\n", differ);
        failed = 1;
    } else {
        printf("determinism      %" PRId64 " steps (%d games) played twice, the same world_hash "
               "after every step; last %016" PRIx64 " (%.1f s)\n",
               ta.steps, ta.games, first[(size_t)ta.steps - 1], seconds_since_start());
    }
    printf("%s\n", failed ? "soak FAILED" : "soak passed");
    return failed;
}
