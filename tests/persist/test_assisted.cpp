// The assisted tables: a slowed game's place among the entries and the
// empty rows, "assisted.scr" read back as saved, damaged files giving empty
// tables, and no file written for a player who never played slowed.
#include "persist/assisted.h"
#include "persist/settings.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace test_support;

struct AssistedScores : ::testing::Test {
    std::string dir;
    char old_cwd[4096];

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = make_temp_dir("quambrel_assisted");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        default_settings();
        load_assisted_scores(); // no file: empty, nothing read
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        remove_tree(dir.c_str());
        default_assisted_scores();
    }
    static const HighScoreTable &table(int32_t t) { return g_assisted_scores[t].scores; }
};

TEST_F(AssistedScores, SlowedGamesTakeTheirPlacesAmongTheEntries)
{
    strcpy(g_player_name, "First");
    EXPECT_EQ(insert_assisted_score(2, 4, 3000, 150, 75), 0);
    strcpy(g_player_name, "Lower");
    EXPECT_EQ(insert_assisted_score(2, 2, 1000, 125, 50), 1);
    strcpy(g_player_name, "Equal");
    EXPECT_EQ(insert_assisted_score(2, 3, 3000, 175, 50), 0); // above the older equal score
    strcpy(g_player_name, "Nothing");
    EXPECT_EQ(insert_assisted_score(2, 1, 0, 100, 75), 3); // a score of 0 takes an empty row
    const char *names[] = {"Equal", "First", "Lower", "Nothing"};
    const int32_t speeds[] = {50, 75, 50, 75};
    for (int e = 0; e < 4; e++) {
        EXPECT_STREQ(table(2).names[e], names[e]);
        EXPECT_EQ(g_assisted_scores[2].speeds[e], speeds[e]);
    }
    EXPECT_EQ(table(2).levels[4], 0);
    for (int32_t t = 0; t < SCORE_TABLES; t++)
        EXPECT_EQ(table(t).levels[0], t == 2 ? 3 : 0) << t; // "Equal" at level 3

    // A full table takes only scores at least as high as its last entry.
    for (int i = 0; i < 7; i++)
        insert_assisted_score(2, 1, 500 + i, 100, 75);
    EXPECT_EQ(insert_assisted_score(2, 1, 499, 100, 75), SCORE_ENTRIES);
    EXPECT_EQ(insert_assisted_score(2, 1, 500, 100, 50), SCORE_ENTRIES - 1);
}

TEST_F(AssistedScores, NoFileUntilASlowedGameAndThenItReadsBack)
{
    EXPECT_EQ(save_assisted_scores(), 0);
    EXPECT_FALSE(exists(ASSISTED_FILE));
    memset(g_player_name, 'L', NAME_SIZE); // no terminator: cut to fifteen letters
    insert_assisted_score(7, 12, 456789, 2500, 50);
    strcpy(g_player_name, "Next");
    insert_assisted_score(7, 3, 1200, 300, 75);
    ASSERT_EQ(save_assisted_scores(), 1);
    const std::vector<uint8_t> bytes = read_bytes(ASSISTED_FILE);
    ASSERT_EQ(bytes.size(), (size_t)ASSISTED_FILE_SIZE);
    EXPECT_EQ(bytes[0], ASSISTED_FILE_VERSION);
    const uint8_t *t7 = bytes.data() + 4 + 7 * ASSISTED_TABLE_SIZE;
    EXPECT_EQ(memcmp(t7, "LLLLLLLLLLLLLLL\0Next", 20), 0);
    EXPECT_EQ(t7[160], 12);            // levels
    EXPECT_EQ(t7[200 + 4 + 1], 4);     // scores: 1200 = 0x4B0
    EXPECT_EQ(t7[240 + 1], 2500 >> 8); // bonuses
    EXPECT_EQ(t7[280], 50);            // speeds
    EXPECT_EQ(t7[284], 75);

    const AssistedTable saved = g_assisted_scores[7];
    default_assisted_scores();
    load_assisted_scores();
    EXPECT_EQ(memcmp(&g_assisted_scores[7], &saved, sizeof saved), 0);
    // Read, it is written again, as the other tables are.
    remove(ASSISTED_FILE);
    EXPECT_EQ(save_assisted_scores(), 1);
    EXPECT_EQ(read_bytes(ASSISTED_FILE), bytes);
}

// Each damage leaves every table empty, and the file as it was on a save.
TEST_F(AssistedScores, DamagedFilesGiveEmptyTables)
{
    strcpy(g_player_name, "Kept");
    insert_assisted_score(0, 2, 900, 120, 75);
    insert_assisted_score(0, 1, 800, 110, 50);
    ASSERT_EQ(save_assisted_scores(), 1);
    const std::vector<uint8_t> good = read_bytes(ASSISTED_FILE);
    const size_t t0 = 4;
    const struct {
        const char *what;
        size_t offset; // byte changed, or the size cut to
        int cut;       // 1: cut the file there; 2: one byte more
        uint8_t value;
        size_t offset2; // and a second byte changed, 0 for none
        uint8_t value2;
    } cases[] = {
        {"another version", 0, 0, 2, 0, 0},
        {"cut short", good.size() - 1, 1, 0, 0, 0},
        {"a byte more", good.size(), 2, 0, 0, 0},
        {"a speed of 100", t0 + 280, 0, 100, 0, 0},
        {"a speed of 0", t0 + 284, 0, 0, 0, 0},
        {"a negative score", t0 + 203, 0, 0x80, 0, 0},
        {"a negative level", t0 + 163, 0, 0x80, 0, 0},
        {"an empty entry with a bonus", t0 + 240 + 4 * 5, 0, 1, 0, 0},
        {"an empty entry with a name", t0 + 16 * 5, 0, 'X', 0, 0},
        {"an entry after an empty one", t0 + 160 + 4 * 3, 0, 1, t0 + 280 + 4 * 3, 50},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> b = good;
        if (c.cut == 1) b.resize(c.offset);
        if (c.cut == 2) b.push_back(0);
        if (!c.cut) b[c.offset] = c.value;
        if (c.offset2) b[c.offset2] = c.value2;
        FILE *f = fopen(ASSISTED_FILE, "wb");
        ASSERT_NE(f, nullptr);
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        load_assisted_scores();
        EXPECT_EQ(table(0).levels[0], 0) << c.what;
        EXPECT_EQ(save_assisted_scores(), 0) << c.what;
        EXPECT_EQ(read_bytes(ASSISTED_FILE), b) << c.what;
    }
    // The good file itself reads.
    FILE *f = fopen(ASSISTED_FILE, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(good.data(), 1, good.size(), f);
    fclose(f);
    load_assisted_scores();
    EXPECT_EQ(table(0).scores[1], 800);
}

} // namespace
