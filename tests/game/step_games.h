// A few whole seeded games under the random player, each to game over, whose
// state hash after every step was recorded once in step_hashes.inc. Any
// change to the simulation that keeps every step bit for bit the same keeps
// the recording; the program record_step_hashes writes it again.
// Stored as eight hex digits per step, a game's steps in one string.
#pragma once

#include "game/random.h"
#include "sim_helpers.h"
#include "soak_driver.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace step_games
{

struct RecordedGame {
    uint32_t seed;
    int32_t type, colours;
};

// Normal and Ultra games at the lowest and the highest difficulty.
// Each clears blocks and ends in game over within a few thousand steps; the
// Ultra games hold big blocks and special colours.
static const RecordedGame GAMES[] = {{108, 0, 5}, {128, 1, 5}, {108, 0, 8}, {106, 1, 8}};
#define RECORDED_GAME_COUNT (int32_t)(sizeof step_games::GAMES / sizeof step_games::GAMES[0])
#define RECORDED_STEP_LIMIT 20000 // a game not over by then is cut there

// The recorded value of a step: world_hash folded to 32 bits.
inline uint32_t folded_hash()
{
    const uint64_t h = world_hash();
    return (uint32_t)(h ^ (h >> 32));
}

// What one game did, beside its hashes.
struct GameTally {
    int32_t steps;
    int32_t releases; // pieces let go into the well
    int32_t cleared;  // blocks cleared
    int32_t game_over;
};

// Plays game g from an empty world; after every step calls step(n, hash, ctx)
// with the step's number from 0, and stops at game over or the step limit.
inline GameTally play(int32_t g, void (*step)(int32_t n, uint32_t hash, void *ctx), void *ctx)
{
    const RecordedGame &rg = GAMES[g];
    sim_test::empty_world();
    g_game_type = rg.type;
    g_colour_count = rg.colours;
    seed_random(rg.seed);
    reset_game();
    soak::Player player;
    soak::player_start(&player, rg.seed);
    GameTally t = {0, 0, 0, 0};
    int32_t last_timer = g_drop_timer;
    for (; t.steps < RECORDED_STEP_LIMIT && !g_game_over; t.steps++) {
        game_step();
        if (!g_game_over) {
            soak::player_act(&player);
            steer_piece();
        }
        step(t.steps, folded_hash(), ctx);
        // A release refills the drop timer by at least DROP_REFILL_MIN.
        if (g_drop_timer > last_timer) t.releases++;
        last_timer = g_drop_timer;
    }
    t.cleared = g_cleared_count;
    t.game_over = g_game_over;
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
    default_settings();
    return t;
}

} // namespace step_games
