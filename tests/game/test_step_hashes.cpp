// The recorded games play the same, step for step, as when they were
// recorded: any change to the simulation must keep every step bit for bit.
#include "step_games.h"

#include <gtest/gtest.h>
#include <string.h>

namespace
{

#include "step_hashes.inc"

struct Comparison {
    const char *recorded; // eight hex digits per step
    int32_t recorded_steps;
    int32_t first_difference; // -1 while every step matched
    uint32_t expected, found;
};

uint32_t recorded_hash(const char *text, int32_t n)
{
    uint32_t h = 0;
    for (int i = 0; i < 8; i++) {
        const char c = text[8 * n + i];
        h = h << 4 | (uint32_t)(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return h;
}

void compare_step(int32_t n, uint32_t hash, void *ctx)
{
    Comparison *c = (Comparison *)ctx;
    if (c->first_difference >= 0 || n >= c->recorded_steps) return;
    const uint32_t expected = recorded_hash(c->recorded, n);
    if (hash == expected) return;
    c->first_difference = n;
    c->expected = expected;
    c->found = hash;
}

TEST(RecordedGames, EveryStepMatchesTheRecording)
{
    const int32_t saved_type = g_game_type, saved_colours = g_colour_count;
    for (int32_t g = 0; g < RECORDED_GAME_COUNT; g++) {
        ASSERT_EQ(strlen(RECORDED_HASHES[g]), 8u * (size_t)RECORDED_STEPS[g]) << "game " << g;
        Comparison c = {RECORDED_HASHES[g], RECORDED_STEPS[g], -1, 0, 0};
        const step_games::GameTally t = step_games::play(g, compare_step, &c);
        EXPECT_EQ(c.first_difference, -1)
            << "game " << g << " (seed " << step_games::GAMES[g].seed
            << ") first differs after step " << c.first_difference << ": recorded " << std::hex
            << c.expected << ", now " << c.found;
        EXPECT_EQ(t.steps, RECORDED_STEPS[g]) << "game " << g;
        // What the recording is for: releases, clears and the end of a game.
        EXPECT_GT(t.releases, 10) << "game " << g;
        EXPECT_GT(t.cleared, 0) << "game " << g;
        EXPECT_EQ(t.game_over, 1) << "game " << g;
    }
    g_game_type = saved_type;
    g_colour_count = saved_colours;
}

} // namespace
