// Pieces: where they are built and how they are glued, the random rolls,
// the player's steering and the drop rule.
#include "game/random.h"
#include "sim_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <vector>

namespace
{

using namespace sim_test;

// Writes the globals that spawn_piece reads for the next piece, so each test builds a fixed kind,
// colour set and number of quarter turns instead of a rolled one.
void set_next(int32_t kind, int32_t c0, int32_t c1, int32_t c2, int32_t turns)
{
    g_next_kind = kind;
    g_next_colours[0] = c0;
    g_next_colours[1] = c1;
    g_next_colours[2] = c2;
    g_next_turns = turns;
}

TEST(Pieces, SpawnPositions)
{
    // Expected block centres in block order for one kind and turn count; they are compared within
    // 1e-4 after spawning at SPAWN_POINT.
    struct Case {
        int32_t kind, turns;
        float centres[3][2];
    } cases[] = {
        {PIECE_LINE, 1, {{12, 18.99f}, {10, 18.99f}, {8, 18.99f}}},
        {PIECE_LINE, 0, {{10, 20.99f}, {10, 18.99f}, {10, 16.99f}}},
        {PIECE_ELL, 0, {{9.3334f, 20.3233f}, {9.3334f, 18.3234f}, {11.3333f, 18.3234f}}},
        {PIECE_ELL, 2, {{10.6666f, 17.6567f}, {10.6666f, 19.6566f}, {8.6667f, 19.6566f}}},
    };
    for (const Case &c : cases) {
        empty_world();
        set_next(c.kind, 1, 2, 3, c.turns);
        spawn_piece(0, SPAWN_POINT);
        ASSERT_EQ(g_block_count, 3);
        ASSERT_EQ(g_piece.count, 3);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(g_piece.blocks[k], k);
            EXPECT_EQ(g_blocks[k].colour, k + 1);
            EXPECT_NEAR(g_blocks[k].centre.x, c.centres[k][0], 1e-4f) << c.kind << " " << k;
            EXPECT_NEAR(g_blocks[k].centre.y, c.centres[k][1], 1e-4f) << c.kind << " " << k;
        }
        EXPECT_EQ(g_blocks[0].partner, 1);
        EXPECT_EQ(g_blocks[0].joint, JOINT_BELOW);
        EXPECT_EQ(g_blocks[1].partner, 2);
        EXPECT_EQ(g_blocks[1].joint, c.kind == PIECE_ELL ? JOINT_RIGHT : JOINT_BELOW);
        EXPECT_EQ(g_blocks[2].partner, -1);
        // 100 links: each of the three blocks has 28 links of its own, and each of the two joints
        // adds 8 glue links (3 * 28 + 2 * 8).
        EXPECT_EQ(g_link_count, 3 * 28 + 16);
        EXPECT_TRUE(validate_world());
    }

    empty_world();
    // A big piece uses only the first colour; the two 9s are never read, since only block 0 is
    // built.
    set_next(PIECE_BIG, 4, 9, 9, 3);
    spawn_piece(0, SPAWN_POINT);
    ASSERT_EQ(g_block_count, 1);
    EXPECT_EQ(g_piece.count, 1);
    EXPECT_EQ(g_blocks[0].shape, SHAPE_BIG);
    EXPECT_EQ(g_blocks[0].colour, 4);
    EXPECT_EQ(g_blocks[0].energy, 30);
    EXPECT_EQ(g_blocks[0].partner, -1);

    // Uncontrolled pieces leave g_piece alone.
    set_next(PIECE_LINE, 0, 0, 0, 0);
    // Spawning with 1 still adds three blocks (4 in all), but g_piece keeps pointing at block 0
    // from the controlled spawn.
    spawn_piece(1, vec3(6, 5, 0));
    EXPECT_EQ(g_piece.count, 1);
    EXPECT_EQ(g_piece.blocks[0], 0);
    EXPECT_EQ(g_block_count, 4);
}

TEST(Pieces, GlueLinksInOrder)
{
    // Each row gives the glue pairs in link order as (ring index in the earlier block, ring index
    // in the later block); both joints of a line use the same pairs.
    const int line[2][8][2] = {{{0, 4}, {0, 5}, {1, 4}, {1, 5}, {2, 3}, {2, 6}, {7, 3}, {7, 6}},
                               {{0, 4}, {0, 5}, {1, 4}, {1, 5}, {2, 3}, {2, 6}, {7, 3}, {7, 6}}};
    // The ell's second joint is JOINT_RIGHT, so its glue joins the sides of the rings instead of
    // their tops and bottoms.
    const int ell_second[8][2] = {{6, 2}, {6, 3}, {7, 2}, {7, 3}, {0, 1}, {0, 4}, {5, 1}, {5, 4}};
    for (int kind : {PIECE_LINE, PIECE_ELL}) {
        empty_world();
        set_next(kind, 0, 1, 2, 1);
        spawn_piece(0, SPAWN_POINT);
        // Block 1's 28 links, block 2's, the first glue, block 3's, the second glue.
        for (int joint = 0; joint < 2; joint++) {
            // The first glue starts after two blocks' 28 links (index 56); the second starts after
            // that glue and the third block, at 56 + 8 + 28 = 92.
            const int first = joint == 0 ? 56 : 56 + 8 + 28;
            const Block &e = g_blocks[joint], &n = g_blocks[joint + 1];
            for (int k = 0; k < 8; k++) {
                const int(*pairs)[2] = kind == PIECE_ELL && joint == 1 ? ell_second : line[joint];
                const Link &l = g_links[first + k];
                EXPECT_EQ(l.a, e.particles[pairs[k][0]]) << kind << " " << joint << " " << k;
                EXPECT_EQ(l.b, n.particles[pairs[k][1]]) << kind << " " << joint << " " << k;
                EXPECT_EQ(l.owner, -1);
            }
        }
    }
}

TEST(Pieces, RollsTakeRandomNumbersInOrder)
{
    // The colour count is changed throughout and restored at the end, so later tests keep their
    // difficulty.
    const int32_t saved = g_colour_count;
    for (int32_t colours = 5; colours <= 8; colours++) {
        g_colour_count = colours;
        for (unsigned seed = 1; seed < 400; seed++) {
            for (int specials = 0; specials < 2; specials++) {
                seed_random(seed);
                // Twelve draws are more than any roll can use: kind 1, colours 3, bonus 3, wild 1,
                // big 1, big colour 1, turns 1 make 11 at most.
                std::vector<int> r(12);
                for (int &v : r)
                    v = next_random();
                size_t k = 0;
                // The model of the roll, in draw order: bit 0 picks the kind, then each colour is
                // a draw modulo the colour count.
                int kind = r[k++] & 1, c[3];
                for (int i = 0; i < 3; i++)
                    c[i] = r[k++] % colours;
                if (specials) {
                    for (int i = 0; i < 3; i++)
                        if ((r[k++] & 31) == 0) c[i] = COLOUR_BONUS;
                    // Wild is drawn after bonus, so a wild roll overwrites any bonus colour set
                    // just before it.
                    if ((r[k++] & 31) == 0) c[0] = c[1] = c[2] = COLOUR_WILD;
                    if ((r[k++] & 15) == 0) {
                        kind = PIECE_BIG;
                        c[0] = r[k++] % colours;
                    }
                }
                // Turns always take the last draw, after any special draws, so specials shift
                // which number decides the turn.
                int turns = r[k++] % 4;
                seed_random(seed);
                roll_next_piece(specials);
                ASSERT_EQ(g_next_kind, kind) << seed;
                for (int i = 0; i < (kind == PIECE_BIG ? 1 : 3); i++)
                    ASSERT_EQ(g_next_colours[i], c[i]) << seed;
                ASSERT_EQ(g_next_turns, turns) << seed;
                // The roll used exactly k numbers.
                seed_random(seed);
                for (size_t j = 0; j < k; j++)
                    next_random();
                int next = next_random();
                seed_random(seed);
                roll_next_piece(specials);
                ASSERT_EQ(next_random(), next);
            }
        }
    }
    // A broken difficulty from a file cannot divide by zero or leave the textures.
    g_colour_count = 0;
    roll_next_piece(1);
    g_colour_count = 40;
    for (int i = 0; i < 200; i++) {
        roll_next_piece(0);
        for (int c : g_next_colours)
            EXPECT_LT(c, 8);
    }
    g_colour_count = saved;
}

TEST(Pieces, SteeringPushesAndTurns)
{
    empty_world();
    set_next(PIECE_LINE, 0, 1, 2, 1);
    spawn_piece(0, SPAWN_POINT);
    for (int32_t k = 0; k < 3; k++)
        g_piece.blocks[k] = k;
    // The velocity of one ring particle of one block; the checks sample a few rings and rely on
    // steering giving every particle the same push.
    auto vel = [](int32_t block, int ring) {
        return g_particles[g_blocks[block].particles[ring]].vel;
    };
    // Clears every velocity and every key and joystick input, so each check sees only the push of
    // one steer_piece call.
    auto rest = []() {
        for (int32_t i = 0; i < g_particle_count; i++)
            g_particles[i].vel = vec3(0, 0, 0);
        memset(g_keys, 0, sizeof g_keys);
        memset(&g_joy, 0, sizeof g_joy);
    };

    rest();
    g_keys[g_control_keys[CONTROL_MOVE_LEFT]] = 1;
    steer_piece();
    EXPECT_FLOAT_EQ(vel(2, 5).x, -0.002f);
    g_keys[g_control_keys[CONTROL_MOVE_RIGHT]] = 1;
    rest();
    g_keys[g_control_keys[CONTROL_MOVE_LEFT]] = 1;
    g_keys[g_control_keys[CONTROL_MOVE_RIGHT]] = 1;
    g_keys[g_control_keys[CONTROL_MOVE_UP]] = 1;
    steer_piece();
    // Left and right cancel to near zero in x while up alone gives +0.002 in y.
    EXPECT_NEAR(vel(0, 0).x, 0.0f, 1e-9f);
    EXPECT_FLOAT_EQ(vel(0, 0).y, 0.002f);

    // Joystick: strictly beyond the dead zone.
    rest();
    // 8000 is exactly at the dead zone and gives no push; 8001 pushes. A positive axis 1 gives a
    // negative y velocity, so the stick's y runs opposite to the world's.
    g_joy.axes[0] = 8000;
    g_joy.axes[1] = -8000;
    steer_piece();
    EXPECT_EQ(vel(1, 3).x, 0.0f);
    EXPECT_EQ(vel(1, 3).y, 0.0f);
    g_joy.axes[0] = 8001;
    g_joy.axes[1] = 8001;
    steer_piece();
    EXPECT_FLOAT_EQ(vel(1, 3).x, 0.002f);
    EXPECT_FLOAT_EQ(vel(1, 3).y, -0.002f);

    // Turning right is clockwise about the piece's centre, the same speed everywhere.
    rest();
    g_keys[g_control_keys[CONTROL_ROTATE_RIGHT]] = 1;
    steer_piece();
    EXPECT_LT(vel(0, 0).y, 0.0f); // block 0 lies right of the centre: it goes down
    EXPECT_GT(vel(2, 0).y, 0.0f);
    // Both a block's ring and a ring of the middle block move at 0.002 whatever their distance
    // from the centre.
    EXPECT_NEAR(vec_length(vel(0, 0)), 0.002f, 1e-7f);
    EXPECT_NEAR(vec_length(vel(1, 6)), 0.002f, 1e-7f);
    rest();
    // A left turn from a button and a right turn from a key cancel, as opposite moves do.
    g_joy.buttons[g_control_buttons[CONTROL_ROTATE_LEFT]] = 1;
    g_keys[g_control_keys[CONTROL_ROTATE_RIGHT]] = 1;
    steer_piece();
    EXPECT_NEAR(vel(0, 0).y, 0.0f, 1e-9f);

    // Drop, from a key or a button; an empty piece keeps the request as it was.
    rest();
    g_skip_requested = 0;
    g_joy.buttons[g_control_buttons[CONTROL_DROP]] = 1;
    steer_piece();
    EXPECT_EQ(g_skip_requested, 1);
    rest();
    // With no drop held, steer_piece sets the request back to 0 rather than leaving it.
    steer_piece();
    EXPECT_EQ(g_skip_requested, 0);
    g_skip_requested = 1;
    g_piece.count = 0;
    steer_piece();
    EXPECT_EQ(g_skip_requested, 1);
}

TEST(Pieces, BindingsOutOfRangeAreNeverHeld)
{
    empty_world();
    set_next(PIECE_LINE, 0, 1, 2, 0);
    spawn_piece(0, SPAWN_POINT);
    // The bindings are saved and restored at the end, so later tests see the usual bindings again.
    int32_t keys[CONTROL_COUNT], buttons[CONTROL_COUNT];
    memcpy(keys, g_control_keys, sizeof keys);
    memcpy(buttons, g_control_buttons, sizeof buttons);
    const int32_t bad_keys[] = {-1, KEY_COUNT, 100000, -100000, KEY_COUNT, 323, -5};
    const int32_t bad_buttons[] = {-1, JOY_BUTTONS, 1 << 30, -7, 99, 32, -1};
    memcpy(g_control_keys, bad_keys, sizeof bad_keys);
    memcpy(g_control_buttons, bad_buttons, sizeof bad_buttons);
    // Every key and every button is down, so anything read through a bad binding would show as a
    // push, a turn or a drop.
    memset(g_keys, 1, sizeof g_keys);
    for (int b = 0; b < JOY_BUTTONS; b++)
        g_joy.buttons[b] = 1;
    g_skip_requested = 1;
    steer_piece();
    for (int32_t i = 0; i < g_particle_count; i++)
        EXPECT_EQ(vec_length(g_particles[i].vel), 0.0f);
    // Drop is not held through any binding, so the request set just before is cleared.
    EXPECT_EQ(g_skip_requested, 0);
    memcpy(g_control_keys, keys, sizeof keys);
    memcpy(g_control_buttons, buttons, sizeof buttons);
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
}

// The touch buttons are the controls themselves: with every binding moved
// away (no key, no button), each still holds its own control and no other.
TEST(Pieces, TouchButtonsHoldTheirControlsWhateverTheBindings)
{
    int32_t keys[CONTROL_COUNT], buttons[CONTROL_COUNT];
    memcpy(keys, g_control_keys, sizeof keys);
    memcpy(buttons, g_control_buttons, sizeof buttons);
    // With every binding at -1, only the touch bits can hold a control.
    for (int c = 0; c < CONTROL_COUNT; c++)
        g_control_keys[c] = g_control_buttons[c] = -1;
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
    for (int c = 0; c < CONTROL_COUNT; c++) {
        // Touch bit c holds control c and nothing else, for every control.
        g_touch = 1u << c;
        EXPECT_EQ(held_controls(), 1u << c) << c;
    }
    // The pause, leave and pointing flags hold no control.
    g_touch = TOUCH_PAUSE | TOUCH_LEAVE | TOUCH_POINTING;
    EXPECT_EQ(held_controls(), 0u);
    // Moving while turning: two buttons at once, together with a key.
    g_control_keys[CONTROL_DROP] = SDLK_SPACE;
    g_keys[SDLK_SPACE] = 1;
    g_touch = (1u << CONTROL_MOVE_LEFT) | (1u << CONTROL_ROTATE_RIGHT);
    // Touch bits and key bindings combine: two touched controls plus the drop held through its
    // key.
    EXPECT_EQ(held_controls(),
              (1u << CONTROL_MOVE_LEFT) | (1u << CONTROL_ROTATE_RIGHT) | (1u << CONTROL_DROP));
    g_touch = 0;
    memset(g_keys, 0, sizeof g_keys);
    memcpy(g_control_keys, keys, sizeof keys);
    memcpy(g_control_buttons, buttons, sizeof buttons);
}

TEST(Pieces, DropRule)
{
    empty_world();
    g_game_type = 0;
    set_next(PIECE_LINE, 0, 1, 2, 0);
    game_step(); // the timer starts at 0: the first piece comes at once
    ASSERT_EQ(g_piece.count, 3);
    EXPECT_NEAR(g_blocks[1].centre.x, 10.0f, 1e-4f);
    EXPECT_NEAR(g_blocks[1].centre.y, 18.99f, 1e-4f);
    // After the release in the same step the timer is refilled and counted down once, leaving 511.
    EXPECT_EQ(g_drop_timer, 511);
    EXPECT_EQ(g_drop_allowed, 1); // judged before the release

    // Drop held while the piece sticks out above the line: nothing happens.
    g_skip_requested = 1;
    release_next_piece();
    EXPECT_EQ(g_block_count, 3);
    EXPECT_EQ(g_drop_allowed, 0);
    EXPECT_EQ(g_drop_timer, 510);

    // Below the line it is released in the same step, with the time left carried over.
    for (int32_t i = 0; i < g_particle_count; i++)
        g_particles[i].pos.y -= 10.0f;
    release_next_piece();
    EXPECT_EQ(g_block_count, 6);
    EXPECT_EQ(g_piece.blocks[0], 3);
    EXPECT_EQ(g_drop_timer, 511);
    EXPECT_EQ(g_drop_allowed, 1);

    // A block about to clear does not count; the new piece does.
    g_skip_requested = 0;
    g_drop_timer = 0;
    // Energy 44 marks each block of the second piece as about to clear, so they do not count as
    // sticking out; only the new piece's blocks are judged next.
    for (int32_t k = 3; k < 6; k++)
        g_blocks[k].energy = 44;
    ASSERT_EQ(release_next_piece(), 0);
    EXPECT_EQ(g_block_count, 9);
    EXPECT_EQ(g_game_over, 0);
    // A release from a timer at 0 refills it to DROP_REFILL_START and counts it down once.
    EXPECT_EQ(g_drop_timer, DROP_REFILL_START - 1);

    // The timer runs out while something sticks out: game over, no release.
    g_drop_timer = 0;
    g_level_timer = 0;
    EXPECT_EQ(release_next_piece(), 1);
    EXPECT_EQ(g_game_over, 1);
    // Game over sets the level timer to 200, and the timer stays at 0 because no piece is
    // released.
    EXPECT_EQ(g_level_timer, 200);
    EXPECT_EQ(g_block_count, 9);
    EXPECT_EQ(g_drop_timer, 0);
}

TEST(Pieces, NormalGamesHaveNoSpecials)
{
    const int32_t saved = g_colour_count;
    g_colour_count = 5;
    seed_random(7);
    int big = 0, wild = 0, bonus = 0;
    // Without specials no roll gives a big piece and every colour stays below the colour count of
    // 5.
    for (int i = 0; i < 4000; i++) {
        roll_next_piece(0);
        ASSERT_NE(g_next_kind, PIECE_BIG);
        for (int c : g_next_colours)
            ASSERT_LT(c, 5);
    }
    for (int i = 0; i < 4000; i++) {
        roll_next_piece(1);
        big += g_next_kind == PIECE_BIG;
        wild += g_next_kind != PIECE_BIG && g_next_colours[0] == COLOUR_WILD;
        bonus += g_next_kind != PIECE_BIG && g_next_colours[2] == COLOUR_BONUS;
        if (g_next_kind == PIECE_BIG) {
            ASSERT_LT(g_next_colours[0], 5);
        }
    }
    // Roughly 1 in 16 big, 1 in 32 wild, 1 in 32 bonus per block.
    EXPECT_GT(big, 150);
    EXPECT_LT(big, 350);
    EXPECT_GT(wild, 60);
    EXPECT_GT(bonus, 40);
    g_colour_count = saved;
}

} // namespace
