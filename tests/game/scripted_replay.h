// A seeded game played on the game screen's tick under the soak player and
// recorded as a replay: shared by the replay tests, the benchmark of
// --verify-replay and the program that writes it for the browser tests.
#pragma once

#include "game/play.h"
#include "game/random.h"
#include "game/replay.h"
#include "soak_driver.h"

#include <string.h>

namespace scripted_replay
{

#define SCRIPTED_SEED 108u
#define SCRIPTED_TICK_LIMIT 400000

// A long Ultra game on Expert in which the player clears big chains (43
// blocks under one run of the bonus bar, 104 in all, over 9839 steps): kept
// as tests/game/chains_expert.qrp for the flash check.
#define CHAINS_SEED 18u
#define CHAINS_TYPE 1
#define CHAINS_COLOURS 8

// Plays a game of that seed, type and difficulty from its start to its game
// over, recording it into g_recording. The scripted game (the defaults) is a
// Normal game on Easy with "Level Delay" on, paused twice: once while the
// first level message holds it, once later.
inline void record(uint32_t seed = SCRIPTED_SEED, int32_t type = 0, int32_t colours = 5,
                   int32_t delay_and_pauses = 1)
{
    sim_test::empty_world();
    g_game_type = type;
    g_colour_count = colours;
    g_level_delay = delay_and_pauses;
    seed_random(seed);
    reset_game();
    start_recording(&g_recording, seed);
    g_replay_mode = REPLAY_RECORDING;
    soak::Player player;
    soak::player_start(&player, seed);
    for (int32_t tick = 0; tick < SCRIPTED_TICK_LIMIT && !g_game_over; tick++) {
        g_paused =
            delay_and_pauses && ((tick >= 60 && tick < 100) || (tick >= 1500 && tick < 1530));
        soak::player_act(&player);
        run_game_step();
    }
    g_paused = 0;
    g_replay_mode = REPLAY_IDLE;
    finish_recording(&g_recording, g_score, g_level, g_high_bonus, "Tester");
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
}

} // namespace scripted_replay
