// A player that plays as a person might: it steers each piece towards the
// highest block of its first block's colour (or the lowest part of the well
// when there is none), turns it now and then, pushes it down once it is
// over its place, and lets go between moves, changing its controls about
// four times a second. Recorded, its games are the long replays of the
// share-code tests.
#pragma once

#include "game/play.h"
#include "game/random.h"
#include "game/replay.h"
#include "sim_helpers.h"

#include <math.h>
#include <string.h>

namespace sensible
{

#define SENSIBLE_SEED 2027u
#define SENSIBLE_STEPS_PER_MINUTE 3000 // 50 steps a second
#define SENSIBLE_TICK_LIMIT (40 * SENSIBLE_STEPS_PER_MINUTE)

struct Player {
    uint32_t state;   // its own dice, apart from the game's generator
    int32_t wait;     // steps until it looks again
    int32_t piece;    // first block of the piece it aims, -1 before one
    float target;     // world x it aims the piece at
    uint32_t holding; // controls held, bits 1 << CONTROL_
};

inline uint32_t roll(Player *p, uint32_t n)
{
    p->state = p->state * 1664525u + 1013904223u;
    return (p->state >> 8) % n;
}

// Where to put the piece: of thirteen places across the well, the one whose
// top block has a colour of the piece (more so with neighbours of it), the
// lower the better.
inline float choose_target(Player *p)
{
    float best_x = 10.0f, best = -1e9f;
    for (int i = 0; i < 13; i++) {
        const float x = 4.5f + 0.917f * (float)i;
        int32_t top = -1;
        for (int32_t b = 0; b < g_block_count; b++)
            if (!g_controlled[b] && fabsf(g_blocks[b].centre.x - x) < 0.8f &&
                (top < 0 || g_blocks[b].centre.y > g_blocks[top].centre.y))
                top = b;
        float score = (float)roll(p, 100) * 0.01f;
        if (top >= 0) {
            const Block &t = g_blocks[top];
            score -= 0.8f * t.centre.y;
            for (int32_t k = 0; k < g_piece.count; k++)
                if (g_blocks[g_piece.blocks[k]].colour == t.colour) score += 6.0f;
            for (int32_t b = 0; b < g_block_count; b++) {
                if (g_controlled[b] || b == top || g_blocks[b].colour != t.colour) continue;
                const float dx = g_blocks[b].centre.x - t.centre.x;
                const float dy = g_blocks[b].centre.y - t.centre.y;
                if (dx * dx + dy * dy < 2.6f) score += 2.0f;
            }
        }
        if (score > best) {
            best = score;
            best_x = x;
        }
    }
    return best_x;
}

// Sets the keys of the controls it holds for this step.
inline void act(Player *p)
{
    if (--p->wait > 0) return;
    p->wait = 5 + (int32_t)roll(p, 12);
    uint32_t want = 0;
    if (g_piece.count > 0 && !g_game_over) {
        if (g_piece.blocks[0] != p->piece) {
            p->piece = g_piece.blocks[0];
            p->target = choose_target(p);
        }
        float x = 0.0f;
        for (int32_t k = 0; k < g_piece.count; k++)
            x += g_blocks[g_piece.blocks[k]].centre.x;
        x /= (float)g_piece.count;
        const float off = p->target - x;
        // Let go between pushes, as a thumb does.
        if (p->holding && roll(p, 3) == 0) {
            want = 0;
        } else if (fabsf(off) > 0.7f) {
            want = 1u << (off < 0 ? CONTROL_MOVE_LEFT : CONTROL_MOVE_RIGHT);
            if (roll(p, 2)) want |= 1u << CONTROL_MOVE_DOWN;
            if (roll(p, 6) == 0)
                want |= 1u << (roll(p, 2) ? CONTROL_ROTATE_LEFT : CONTROL_ROTATE_RIGHT);
        } else {
            const uint32_t r = roll(p, 10);
            want = r < 7   ? 1u << CONTROL_MOVE_DOWN
                   : r < 9 ? 1u << (r == 7 ? CONTROL_ROTATE_LEFT : CONTROL_ROTATE_RIGHT)
                           : 0;
        }
    }
    p->holding = want;
    memset(g_keys, 0, sizeof g_keys);
    for (int c = 0; c < CONTROL_COUNT; c++)
        if (want & (1u << c)) g_keys[g_control_keys[c]] = 1;
}

// Plays a Normal game on Easy from seed on the game screen's tick for at
// most steps steps (or to its game over), recording it into g_recording.
inline void record(uint32_t seed, int32_t steps)
{
    sim_test::empty_world();
    g_game_type = 0;
    g_colour_count = 5;
    g_level_delay = 0;
    seed_random(seed);
    reset_game();
    start_recording(&g_recording, seed);
    g_replay_mode = REPLAY_RECORDING;
    Player player = {seed * 2654435761u + 7u, 0, -1, 10.0f, 0};
    for (int32_t tick = 0; tick < SENSIBLE_TICK_LIMIT && !g_game_over && g_recording.steps < steps;
         tick++) {
        act(&player);
        run_game_step();
    }
    g_replay_mode = REPLAY_IDLE;
    finish_recording(&g_recording, g_score, g_level, g_high_bonus, "Sam");
    memset(g_keys, 0, sizeof g_keys);
}

} // namespace sensible
