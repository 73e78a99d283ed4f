// Whole games from the first release to game over under a random player,
// with the tables' invariants checked after every step, and determinism.
#include "sim_helpers.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

namespace
{

using namespace sim_test;

// The player's own random source, apart from the game's rand().
struct Player {
    uint32_t state;
    int hold_left; // steps until the next change of mind
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Holds a random set of controls for a random while; drops now and then.
    void act()
    {
        if (--hold_left > 0) return;
        hold_left = 5 + (int)(next() % 60);
        for (int c = 0; c < CONTROL_COUNT; c++)
            g_keys[g_control_keys[c]] = 0;
        const int chance[CONTROL_COUNT] = {30, 30, 10, 40, 20, 20, 25}; // percent
        for (int c = 0; c < CONTROL_COUNT; c++)
            if ((int)(next() % 100) < chance[c]) g_keys[g_control_keys[c]] = 1;
        const int32_t axes[3] = {0, 8001, -8001};
        g_joy.axes[0] = axes[next() % 3] * (next() % 4 == 0);
        g_joy.axes[1] = axes[next() % 3] * (next() % 4 == 0);
    }
};

struct GameResult {
    int steps;
    int32_t score, level, cleared, high_bonus;
    uint64_t hash;
    int bad_step; // first step at which an invariant failed, -1 if none
    const char *what;
};

#define WELL_TOLERANCE 0.05f
#define MAX_GAME_STEPS 200000

GameResult play_game(unsigned seed, int32_t game_type, int32_t colours, int max_steps)
{
    empty_world();
    g_game_type = game_type;
    g_colour_count = colours;
    srand(seed);
    reset_game();
    Player player = {seed * 2654435761u, 0};
    GameResult res = {0, 0, 0, 0, 0, 0, -1, ""};
    int32_t last_score = 0;
    for (res.steps = 0; res.steps < max_steps && !g_game_over; res.steps++) {
        game_step();
        if (!g_game_over) {
            player.act();
            steer_piece();
        }
        const char *what = NULL;
        if (!validate_world())
            what = "tables";
        else if (g_score < last_score)
            what = "score fell";
        for (int32_t i = 0; i < g_particle_count && !what; i++) {
            const Vec3 &p = g_particles[i].pos;
            if (p.x < 4 - WELL_TOLERANCE || p.x > 16 + WELL_TOLERANCE || p.y < -WELL_TOLERANCE ||
                p.y > 22 + WELL_TOLERANCE || p.z != 0.0f)
                what = "outside the well";
        }
        if (what) {
            res.bad_step = res.steps;
            res.what = what;
            break;
        }
        last_score = g_score;
    }
    res.score = g_score;
    res.level = g_level;
    res.cleared = g_cleared_count;
    res.high_bonus = g_high_bonus;
    res.hash = world_hash();
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
    return res;
}

TEST(Soak, WholeGamesHoldTheirInvariants)
{
    const struct {
        unsigned seed;
        int32_t type, colours;
    } games[] = {{1, 0, 5}, {2, 1, 5}, {3, 0, 8}, {4, 1, 6}, {5, 1, 7}};
    const int32_t saved_type = g_game_type, saved_colours = g_colour_count;
    for (const auto &g : games) {
        GameResult r = play_game(g.seed, g.type, g.colours, MAX_GAME_STEPS);
        EXPECT_EQ(r.bad_step, -1) << "seed " << g.seed << ": " << r.what << " at step "
                                  << r.bad_step;
        EXPECT_EQ(g_game_over, 1) << "seed " << g.seed << " still running after " << r.steps;
        EXPECT_GT(r.steps, 1000);
        printf(
            "seed %u type %d colours %d: %d steps, score %d, level %d, cleared %d, high bonus %d\n",
            g.seed, g.type, g.colours, r.steps, r.score, r.level, r.cleared, r.high_bonus);
    }
    g_game_type = saved_type;
    g_colour_count = saved_colours;
}

TEST(Soak, SameSeedSameGame)
{
    const int32_t saved_type = g_game_type, saved_colours = g_colour_count;
    // Long enough for pieces to land, clear and release.
    GameResult a = play_game(11, 1, 5, 2500);
    GameResult b = play_game(11, 1, 5, 2500);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_GT(a.cleared, 0);
    GameResult c = play_game(12, 1, 5, 2500);
    EXPECT_NE(a.hash, c.hash);
    g_game_type = saved_type;
    g_colour_count = saved_colours;
}

} // namespace
