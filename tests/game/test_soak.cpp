// Whole games from the first release to game over under a random player,
// with the tables' invariants checked after every step, and determinism.
#include "game/random.h"
#include "sim_helpers.h"
#include "soak_driver.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <utility>
#include <vector>

namespace
{

using namespace sim_test;

// Sums up one game: how many steps ran, the final score, level, clears, high bonus and world hash;
// bad_step and what record the first step whose check failed and the message check_world gave for
// it.
struct GameResult {
    int steps;
    int32_t score, level, cleared, high_bonus;
    uint64_t hash;
    int bad_step; // first step at which an invariant failed, -1 if none
    const char *what;
};

// Caps a game, so one that never reaches game over still stops; the test then fails on g_game_over
// rather than hanging.
#define MAX_GAME_STEPS 200000

// Resets the world, sets the kind of game, and seeds both the game's generator and the player with
// the same seed, so a seed fixes the whole game. Each step runs game_step, then the player's input
// and steering, then the checks, until game over or max_steps.
GameResult play_game(unsigned seed, int32_t game_type, int32_t colours, int max_steps)
{
    empty_world();
    g_game_type = game_type;
    g_colour_count = colours;
    seed_random(seed);
    reset_game();
    soak::Player player;
    soak::player_start(&player, seed);
    GameResult res = {0, 0, 0, 0, 0, 0, -1, ""};
    int32_t last_score = 0;
    for (res.steps = 0; res.steps < max_steps && !g_game_over; res.steps++) {
        game_step();
        // After the step that ends the game, no input is given and the piece is not steered.
        if (!g_game_over) {
            soak::player_act(&player);
            steer_piece();
        }
        // The previous step's score is passed so check_world can report a score that fell; it
        // returns a message on failure and null otherwise.
        const char *what = soak::check_world(last_score);
        if (what) {
            res.bad_step = res.steps;
            res.what = what;
            break;
        }
        // Updated only after a passing check, so the next step is compared with a score already
        // checked.
        last_score = g_score;
    }
    res.score = g_score;
    res.level = g_level;
    res.cleared = g_cleared_count;
    res.high_bonus = g_high_bonus;
    res.hash = world_hash();
    // Held keys and joystick state are global, so they are cleared to keep them out of later
    // tests.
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
    // play_game overwrites these globals; they are restored after the loop.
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
    GameResult a = play_game(12, 1, 5, 2500);
    // Same seed, same kind and same step limit, so steps, score and final hash must match.
    GameResult b = play_game(12, 1, 5, 2500);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.hash, b.hash);
    // Clears must have happened, so the match covers more than idle falling.
    EXPECT_GT(a.cleared, 0);
    GameResult c = play_game(13, 1, 5, 2500);
    EXPECT_NE(a.hash, c.hash);
    g_game_type = saved_type;
    g_colour_count = saved_colours;
}

// Game after game of every kind, restarting at each game over; each game is
// cut at 6000 steps so that all eight kinds get their turn.
TEST(Soak, EveryKindOfGameInARow)
{
    soak::Tally t;
    // 48000 steps with games cut at 6000 allows eight games even when none ends early; null means
    // no per-step hashes are kept.
    soak::run(2024, 48000, 6000, &t, nullptr);
    EXPECT_EQ(t.fault, nullptr) << t.fault << " at step " << t.fault_step << ", game "
                                << t.fault_game << " of kind " << t.fault_kind;
    EXPECT_EQ(t.steps, 48000);
    for (int k = 0; k < SOAK_KINDS; k++)
        EXPECT_GE(t.games_of_kind[k], 1) << "kind " << k;
    // At least one game must reach a real game over before its cap.
    EXPECT_GE(t.finished, 1);
    EXPECT_GT(t.cleared, 0);
    printf("%d games (%d to game over), %lld blocks cleared, best score %d, at most %d blocks\n",
           t.games, t.finished, (long long)t.cleared, t.best_score, t.most_blocks);
}

// Eight short games of all kinds played twice: the hash after every step is
// the same, restarts and the tables' leftovers from earlier games included.
TEST(Soak, SameSeedSameGamesAcrossRestarts)
{
    const int64_t n = 8000;
    std::vector<uint64_t> a((size_t)n), b((size_t)n), c((size_t)n);
    soak::Tally ta, tb, tc;
    // The array receives the world hash after every step, so a mismatch can be traced to its first
    // step.
    soak::run(77, n, 1000, &ta, a.data());
    soak::run(77, n, 1000, &tb, b.data());
    soak::run(78, n, 1000, &tc, c.data());
    ASSERT_EQ(ta.fault, nullptr);
    ASSERT_EQ(ta.steps, n);
    ASSERT_EQ(tb.steps, n);
    EXPECT_EQ(ta.games, 8);
    // Holds the first step at which the runs differ, or -1 if none; the loop stops there.
    int64_t differ = -1;
    for (int64_t i = 0; i < n && differ < 0; i++)
        if (a[(size_t)i] != b[(size_t)i]) differ = i;
    EXPECT_EQ(differ, -1);
    // A different seed only needs to end on a different hash.
    EXPECT_NE(a[(size_t)n - 1], c[(size_t)n - 1]);
}

// The soak's checks catch each kind of damage, one at a time, in a world of
// a settled piece and a falling one.
TEST(Soak, ChecksCatchDamagedWorlds)
{
    // Each case pairs the message check_world must give with a lambda that damages one part of the
    // world.
    const struct {
        const char *expected;
        void (*damage)();
    } cases[] = {
        {"a particle outside the well", [] { g_particles[3].pos.x = 16.2f; }},
        {"validate_world failed", [] { g_particles[2].vel.x = INFINITY; }},
        {"an orphaned particle that does not expire",
         [] {
             // The particle's index is read before its block is removed, leaving it with no block;
             // it is then given a life of 5.
             const int32_t p = g_blocks[g_block_count - 1].particles[0];
             remove_block(g_block_count - 1);
             g_particles[p].life = 5;
         }},
        {"two links join the same particles",
         [] {
             // Copies link 7 with its ends swapped, so the check must see the pair as the same
             // whichever end comes first.
             g_links[g_link_count] = g_links[7];
             std::swap(g_links[g_link_count].a, g_links[g_link_count].b);
             g_link_count++;
         }},
        {"partners split between the piece and the well", [] { g_piece.count = 1; }},
        {"a colour not in play", [] { g_blocks[1].colour = 7; }},
        {"a colour not in play", [] { g_blocks[1].colour = COLOUR_WILD; }},
        {"a lightning point out of reach", [] { g_blocks[0].bolt[2].y = -1.9f; }},
        {"the score fell", [] { g_score = -1; }},
        {"level does not match the clears", [] { g_cleared_count = LEVEL_BLOCKS; }},
        {"bonus off its steps", [] { g_bonus += 10; }},
        {"drop timer out of range", [] { g_drop_timer = DROP_TIMER_MAX + 1; }},
    };
    for (const auto &c : cases) {
        empty_world();
        g_game_type = 0;
        g_colour_count = 5;
        seed_random(9);
        reset_game();
        // Holding drop for 400 steps builds the world the lambdas index into; the check must pass
        // before the damage, so the message comes from the damage alone.
        g_keys[g_control_keys[CONTROL_DROP]] = 1;
        for (int s = 0; s < 400; s++) {
            game_step();
            steer_piece();
        }
        ASSERT_GE(g_block_count, 6);
        ASSERT_EQ(soak::check_world(g_score), nullptr);
        c.damage();
        // With 0 as the last score, only the negative score counts as a fall.
        const char *found = soak::check_world(0);
        ASSERT_NE(found, nullptr) << c.expected;
        EXPECT_STREQ(found, c.expected);
    }
    memset(g_keys, 0, sizeof g_keys);
}

} // namespace
