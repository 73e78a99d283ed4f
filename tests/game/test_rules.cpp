// Matching and scoring: touching, energizing and spreading, wild and bonus
// blocks, clearing with bonus and levels, combos, the drop warning, the
// lightning and the floating texts.
#include "game/random.h"
#include "sim_helpers.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string>
#include <vector>

namespace
{

using namespace sim_test;

// Blocks resting side by side on the floor are 2 apart (gap 0.02).
TEST(Rules, ThreeInARowEnergizeTogether)
{
    SoundCapture sound;
    empty_world();
    place_block(7, 1, 2);
    place_block(9, 1, 2);
    place_block(11, 1, 2);
    place_block(13, 1, 3);
    update_block_frames();
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_EQ(g_blocks[i].energy, 1) << i;
        EXPECT_EQ(g_blocks[i].look, LOOK_ENERGIZED) << i;
    }
    EXPECT_EQ(g_blocks[3].energy, 0);
    EXPECT_EQ(sound.count(SND_LIGHTNING), 1);
    clear_energized_blocks();
    EXPECT_EQ(g_blocks[0].energy, 2);
    EXPECT_EQ(g_blocks[3].energy, 0);
}

TEST(Rules, TwoAloneNeverEnergize)
{
    SoundCapture sound;
    empty_world();
    place_block(7, 1, 2);
    place_block(9, 1, 2);
    place_block(11, 3, 2); // only a corner of block 1: 2.83 apart
    place_block(11, 1, 4);
    for (int step = 0; step < 3; step++)
        update_block_frames();
    for (int32_t i = 0; i < g_block_count; i++)
        EXPECT_EQ(g_blocks[i].energy, 0) << i;
    EXPECT_EQ(sound.count(SND_LIGHTNING), 0);
}

TEST(Rules, SquareOfFourAndSpreading)
{
    empty_world();
    place_block(7, 1, 5);
    place_block(9, 1, 5);
    place_block(7, 3, 5);
    place_block(9, 3, 5);
    update_block_frames();
    for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(g_blocks[i].energy, 1) << i;

    // A block touching a single energized block of its colour is energized by
    // spreading (on its own turn, so whichever index it has).
    for (int order = 0; order < 2; order++) {
        empty_world();
        place_block(11, 1, 5);
        place_block(13, 1, 5);
        const int32_t lit = order, fresh = 1 - order;
        g_blocks[lit].energy = 7;
        update_block_frames();
        EXPECT_EQ(g_blocks[fresh].energy, 1) << order;
        EXPECT_EQ(g_blocks[fresh].look, LOOK_ENERGIZED) << order;
        EXPECT_EQ(g_blocks[lit].energy, 7) << order;
    }
}

// Block contacts run in index order within one step, so energy reaches the
// far end of a row of four in that step wherever it starts: from the lowest
// index it spreads block by block (blocks 1 and 2 each set off the next, two
// lightning sounds); from the highest, block 1 finds two neighbours of its
// colour and energizes three at once (one sound).
TEST(Rules, EnergyCrossesARowOfFourInOneStep)
{
    const struct {
        int32_t lit, sounds;
    } cases[] = {{0, 2}, {3, 1}};
    for (const auto &c : cases) {
        SoundCapture sound;
        empty_world();
        for (int32_t k = 0; k < 4; k++)
            place_block(5.0f + 2.0f * (float)k, 1.0f, 2);
        place_block(13, 1, 3); // touches the end of the row, another colour
        g_blocks[c.lit].energy = 5;
        update_block_frames();
        for (int32_t k = 0; k < 4; k++) {
            EXPECT_EQ(g_blocks[k].energy, k == c.lit ? 5 : 1) << "lit " << c.lit << ", block " << k;
            EXPECT_EQ(g_blocks[k].look, k == c.lit ? LOOK_FRESH : LOOK_ENERGIZED)
                << "lit " << c.lit << ", block " << k;
        }
        EXPECT_EQ(g_blocks[4].energy, 0) << "lit " << c.lit;
        EXPECT_EQ(sound.count(SND_LIGHTNING), c.sounds) << "lit " << c.lit;
    }
}

// A big piece of an Ultra game as play makes it: released by the drop rule,
// born energized, waiting at 44 while it is steered, and cleared in the step
// after the next release, setting off the fresh blocks of its colour.
TEST(Rules, BigBlockThroughARelease)
{
    empty_world();
    g_game_type = 1;
    g_colour_count = 5;
    seed_random(3);
    reset_game();
    const int32_t far_left = place_block(5, 1, 2), far_right = place_block(15, 1, 2);
    const int32_t other = place_block(10, 1, 4);
    g_next_kind = PIECE_BIG;
    g_next_colours[0] = 2;
    game_step(); // the drop timer starts at 0: the big piece comes now
    steer_piece();
    ASSERT_EQ(g_piece.count, 1);
    const int32_t big = g_piece.blocks[0];
    EXPECT_EQ(g_blocks[big].shape, SHAPE_BIG);
    EXPECT_EQ(g_blocks[big].energy, BIG_BLOCK_ENERGY);

    for (int s = 0; s < 150; s++) {
        game_step();
        steer_piece();
    }
    ASSERT_EQ(g_piece.count, 1);
    EXPECT_EQ(g_piece.blocks[0], big);
    EXPECT_EQ(g_blocks[big].energy, ENERGY_CONTROLLED);
    EXPECT_EQ(g_blocks[far_left].energy, 0);
    EXPECT_EQ(g_cleared_count, 0);

    // Drop: the big block has come down below the line, so the next piece is let go.
    g_keys[g_control_keys[CONTROL_DROP]] = 1;
    int steps = 0;
    while (g_piece.blocks[0] == big && steps++ < 5) {
        game_step();
        steer_piece();
    }
    g_keys[g_control_keys[CONTROL_DROP]] = 0;
    ASSERT_NE(g_piece.blocks[0], big) << "no release";
    EXPECT_EQ(g_block_count, 4 + g_piece.count);
    EXPECT_EQ(g_blocks[big].energy, ENERGY_CONTROLLED); // let go after this step's count
    EXPECT_EQ(g_cleared_count, 0);

    game_step();
    steer_piece();
    EXPECT_EQ(g_cleared_count, 1);
    EXPECT_EQ(g_score, BONUS_START);
    EXPECT_EQ(g_block_count, 3 + g_piece.count);
    // The big block is gone (the new piece may be another, as the C
    // library's generator has it).
    for (int32_t b = 0; b < g_block_count; b++) {
        bool in_piece = false;
        for (int32_t i = 0; i < g_piece.count; i++)
            in_piece = in_piece || g_piece.blocks[i] == b;
        if (!in_piece) {
            EXPECT_NE(g_blocks[b].shape, SHAPE_BIG) << b;
        }
    }
    // Removal moved the last block into the big one's slot; the three settled
    // blocks kept theirs (they come first).
    EXPECT_EQ(g_blocks[far_left].energy, 1);
    EXPECT_EQ(g_blocks[far_right].energy, 1);
    EXPECT_EQ(g_blocks[far_left].look, LOOK_FRESH);
    EXPECT_EQ(g_blocks[other].energy, 0);
    g_game_type = 0;
}

TEST(Rules, WildAndBonusColours)
{
    empty_world();
    int32_t red = place_block(9, 1, 0);
    int32_t wild = place_block(9, 3, COLOUR_WILD);
    update_block_frames();
    EXPECT_EQ(g_blocks[wild].colour, 0);
    EXPECT_EQ(g_blocks[wild].energy, 1);
    EXPECT_EQ(g_blocks[wild].look, LOOK_ENERGIZED);
    EXPECT_EQ(g_blocks[red].energy, 1);
    EXPECT_EQ(g_blocks[red].look, LOOK_FRESH);

    // A wild block beside an energized one is not affected.
    empty_world();
    red = place_block(9, 1, 0);
    wild = place_block(9, 3, COLOUR_WILD);
    g_blocks[red].energy = 5;
    update_block_frames();
    EXPECT_EQ(g_blocks[wild].colour, COLOUR_WILD);
    EXPECT_EQ(g_blocks[wild].energy, 0);

    // Two wild blocks never match each other; bonus blocks match only their kind.
    empty_world();
    place_block(7, 1, COLOUR_WILD);
    place_block(9, 1, COLOUR_WILD);
    place_block(11, 1, COLOUR_BONUS);
    place_block(13, 1, COLOUR_BONUS);
    place_block(15, 1, 1);
    place_block(13, 3, COLOUR_BONUS);
    update_block_frames();
    EXPECT_EQ(g_blocks[0].energy, 0);
    EXPECT_EQ(g_blocks[1].colour, COLOUR_BONUS); // took the bonus colour
    EXPECT_EQ(g_blocks[2].energy, 1);
    EXPECT_EQ(g_blocks[3].energy, 1);
    EXPECT_EQ(g_blocks[5].energy, 1);
    EXPECT_EQ(g_blocks[4].energy, 0);

    // Big blocks never match.
    empty_world();
    place_block(7, 2, 3, SHAPE_BIG);
    place_block(10, 1, 3);
    place_block(12, 1, 3);
    update_block_frames();
    EXPECT_EQ(g_blocks[1].energy, 0);
    EXPECT_EQ(g_blocks[2].energy, 0);
}

// Clears one free block of the given kind at the current bonus.
void clear_one(int32_t colour, int32_t shape = SHAPE_NORMAL)
{
    int32_t b = place_block(10, 10, colour, shape);
    g_blocks[b].energy = ENERGY_CLEAR - 1;
    clear_energized_blocks();
    expire_particles();
    expire_particles();
}

TEST(Rules, ClearingScoresAndChains)
{
    SoundCapture sound;
    empty_world();
    clear_one(2);
    EXPECT_EQ(g_block_count, 0);
    EXPECT_EQ(g_particle_count, 0);
    EXPECT_EQ(g_link_count, 0);
    EXPECT_EQ(g_score, 100);
    EXPECT_EQ(g_bonus, 125);
    EXPECT_EQ(g_bonus_timer, 64);
    EXPECT_EQ(g_high_bonus, 125);
    ASSERT_EQ(g_floating_text_count, 1);
    EXPECT_STREQ(g_floating_texts[0].text, "100");
    EXPECT_EQ(g_floating_texts[0].size, 12);
    EXPECT_EQ(g_floating_texts[0].g, 1.0f);
    EXPECT_EQ(g_floating_texts[0].life, 60);
    // Its centre (10, 10) on the screen.
    EXPECT_NEAR(g_floating_texts[0].x, 320.0f, 0.01f);
    EXPECT_NEAR(g_floating_texts[0].y, 240.0f - 320.0f * (10 - 10.5f) / 17.0f, 0.01f);

    clear_one(2);
    EXPECT_EQ(g_score, 225);
    g_bonus_timer = 380;
    clear_one(COLOUR_BONUS); // bonus 150: eight times
    EXPECT_EQ(g_score, 225 + 1200);
    EXPECT_STREQ(g_floating_texts[2].text, "1200");
    EXPECT_EQ(g_floating_texts[2].b, 0.2f);
    EXPECT_EQ(g_bonus_timer, BONUS_TIMER_MAX);
    EXPECT_EQ(g_high_bonus, 175);
    EXPECT_EQ(sound.count(SND_LEVELUP), 0);
}

TEST(Rules, LevelsShortenTheDropTime)
{
    SoundCapture sound;
    empty_world();
    const int32_t refill[] = {512, 448, 384, 336, 288, 252, 216, 189,
                              162, 143, 124, 111, 98,  92,  92,  92};
    for (int level = 1; level <= 15; level++) {
        EXPECT_EQ(g_level, level);
        EXPECT_EQ(g_drop_refill, refill[level - 1]) << level;
        for (int k = 0; k < LEVEL_BLOCKS; k++) {
            g_bonus = 100; // keep the points per block at 100
            const int32_t before = g_score;
            sound.clear();
            clear_one(1);
            const bool up = k == LEVEL_BLOCKS - 1;
            EXPECT_EQ(g_score - before, 100 + (up ? 1000 * level : 0));
            EXPECT_EQ(sound.count(SND_LEVELUP), up ? 1 : 0);
        }
        EXPECT_EQ(g_level_timer, 200);
        g_floating_text_count = 0;
    }
    EXPECT_EQ(g_cleared_count, 15 * 32);
}

TEST(Rules, ControlledBlocksWaitAndBigBlocksSetOff)
{
    empty_world();
    int32_t a = place_block(7, 1, 4);
    int32_t b = place_block(9, 1, 4);
    int32_t other = place_block(13, 1, 2);
    g_piece.count = 2;
    g_piece.blocks[0] = a;
    g_piece.blocks[1] = b;
    g_blocks[a].energy = 43;
    g_blocks[b].energy = 44;
    for (int k = 0; k < 5; k++)
        clear_energized_blocks();
    EXPECT_EQ(g_blocks[a].energy, 44);
    EXPECT_EQ(g_blocks[b].energy, 44);
    EXPECT_EQ(g_block_count, 3);
    g_piece.count = 0; // let go
    clear_energized_blocks();
    EXPECT_EQ(g_block_count, 1);
    EXPECT_EQ(g_blocks[0].colour, 2);
    (void)other;

    // A big block clearing energizes every fresh block of its colour (look unchanged).
    empty_world();
    place_block(7, 1, 3);
    place_block(9, 1, 2);
    place_block(11, 1, 3);
    g_blocks[2].energy = 9;
    clear_one(3, SHAPE_BIG);
    EXPECT_EQ(g_block_count, 3);
    EXPECT_EQ(g_blocks[0].energy, 1);
    EXPECT_EQ(g_blocks[0].look, LOOK_FRESH);
    EXPECT_EQ(g_blocks[1].energy, 0);
    EXPECT_EQ(g_blocks[2].energy, 10);
}

TEST(Rules, ComboAnnouncements)
{
    struct Case {
        int32_t colours, chain;
        const char *name; // null: not announced
    } cases[] = {
        {8, 5, nullptr},           {8, 6, "Good Combo"},        {8, 19, "Good Combo"},
        {8, 20, "Great Combo"},    {5, 79, "Good Combo"},       {5, 80, "Great Combo"},
        {6, 120, "Super Combo"},   {7, 120, "Excellent Combo"}, {8, 80, "Mega Combo"},
        {8, 100, "Elite Combo"},   {8, 119, "Elite Combo"},     {8, 120, "Zarnok Combo"},
        {5, 2000, "Zarnok Combo"},
    };
    const int32_t saved = g_colour_count;
    for (const Case &c : cases) {
        empty_world();
        g_colour_count = c.colours;
        g_drop_timer = 300; // no release in this step
        g_bonus = 100 + 25 * c.chain;
        g_bonus_timer = 1;
        game_step();
        EXPECT_EQ(g_bonus, 100);
        if (!c.name) {
            EXPECT_EQ(g_floating_text_count, 0) << c.chain;
            continue;
        }
        ASSERT_EQ(g_floating_text_count, 2) << c.chain;
        EXPECT_STREQ(g_floating_texts[0].text, c.name) << c.colours << " " << c.chain;
        EXPECT_EQ(g_floating_texts[0].size, 20);
        EXPECT_EQ(std::string(g_floating_texts[1].text), std::to_string(c.chain) + " Blocks");
        EXPECT_EQ(g_floating_texts[1].size, 16);
        EXPECT_FLOAT_EQ(g_floating_texts[1].r, 0.9f);
        EXPECT_FLOAT_EQ(g_floating_texts[1].b, 0.2f);
    }
    // With the bar empty and no clears the bonus stays 100 and nothing is said.
    empty_world();
    g_drop_timer = 300;
    for (int k = 0; k < 10; k++)
        game_step();
    EXPECT_EQ(g_bonus, 100);
    EXPECT_EQ(g_floating_text_count, 0);
    // A running bar keeps the bonus.
    g_bonus = 300;
    g_bonus_timer = 3;
    game_step();
    game_step();
    EXPECT_EQ(g_bonus, 300);
    EXPECT_EQ(g_bonus_timer, 1);
    g_colour_count = saved;
}

TEST(Rules, DropWarningTimes)
{
    SoundCapture sound;
    empty_world();
    std::vector<int> heard;
    for (int d = 1; d <= DROP_TIMER_MAX; d++) {
        g_drop_timer = d;
        sound.clear();
        game_step();
        EXPECT_EQ(g_drop_timer, d - 1);
        if (sound.count(SND_WARNING)) heard.push_back(d);
    }
    EXPECT_EQ(heard, (std::vector<int>{15, 31, 47, 63, 95, 127}));
}

TEST(Rules, LightningPoints)
{
    empty_world();
    place_block(7, 1, 0);
    place_block(12, 3, 1, SHAPE_BIG);
    place_block(9, 1, 4); // never energized: its lightning stays still
    g_blocks[0].energy = 1;
    g_drop_timer = 300;
    float big_max = 0, normal_max = 0;
    for (int step = 0; step < 30; step++) {
        g_blocks[0].energy = 1; // keep it from clearing
        g_blocks[1].energy = 1;
        game_step();
        EXPECT_EQ(g_blocks[0].bolt_head, (step + 1) % 4);
        EXPECT_EQ(g_blocks[2].bolt_head, 0);
        for (int32_t b : {0, 1}) {
            const Block &bl = g_blocks[b];
            EXPECT_GE(bl.bolt_texture, 8);
            EXPECT_LE(bl.bolt_texture, 11);
            const Vec3 &p = bl.bolt[bl.bolt_head];
            float m = fmaxf(fabsf(p.x), fabsf(p.y));
            EXPECT_EQ(p.z, 0.0f);
            (b == 0 ? normal_max : big_max) = fmaxf(b == 0 ? normal_max : big_max, m);
        }
    }
    EXPECT_LE(normal_max, 128.0f / 140.0f);
    EXPECT_LE(big_max, 128.0f / 70.0f);
    EXPECT_GT(big_max, 128.0f / 140.0f); // the big block's points reach further
}

TEST(Rules, FloatingTextsRiseAndExpire)
{
    empty_world();
    add_floating_text(vec3(10, 15, 0), "first", 12, 1, 1, 1);
    for (int k = 0; k < 30; k++)
        age_floating_texts();
    add_floating_text(vec3(10, 15, 0), "second", 12, 1, 1, 1);
    for (int k = 0; k < 30; k++)
        age_floating_texts();
    ASSERT_EQ(g_floating_text_count, 2);
    EXPECT_EQ(g_floating_texts[0].life, 0);
    EXPECT_NEAR(g_floating_texts[0].y, 155.3f - 30.0f, 0.05f);
    age_floating_texts(); // the first dies after 61 steps, the second moves into its slot
    ASSERT_EQ(g_floating_text_count, 1);
    EXPECT_STREQ(g_floating_texts[0].text, "second");
    EXPECT_EQ(g_floating_texts[0].life, 29);

    const std::string long_text(100, 'x');
    add_floating_text(vec3(10, 15, 0), long_text.c_str(), 12, 1, 1, 1);
    EXPECT_EQ(strlen(g_floating_texts[1].text), 63u);
    g_floating_text_count = MAX_FLOATING_TEXTS;
    add_floating_text(vec3(10, 15, 0), "full", 12, 1, 1, 1);
    EXPECT_EQ(g_floating_text_count, MAX_FLOATING_TEXTS);
    g_floating_text_count = 0;
}

} // namespace
