// The colour, score and settings files: exact layouts, round trips, old and
// foreign versions, damaged files, failed saves and the first-game marker.
#include "persist/files.h"
#include "persist/settings.h"
#include "app/app.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#ifndef _WIN32
#ifndef _WIN32
#include <sys/resource.h>
#endif
#endif
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace test_support;

typedef std::vector<uint8_t> Bytes;

void put_le(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

void put_text(Bytes &b, const char *s, size_t size)
{
    size_t len = strlen(s);
    for (size_t i = 0; i < size; i++)
        b.push_back(i < len ? (uint8_t)s[i] : 0);
}

void write_bytes(const char *path, const Bytes &b)
{
    // A fresh file rather than a truncated one, which some file systems
    // push to the disk at once.
    remove(path);
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// Runs each test in a fresh temporary folder and clears the globals to
// values no loader would leave.
struct SaveFiles : ::testing::Test {
    std::string dir;
    char old_cwd[4096];

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = make_temp_dir("quambrel_files");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        scramble();
        // As after a start in this empty folder: every file looked for.
        g_files_read = READ_COLOURS | READ_SCORES | READ_SETTINGS;
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        remove_tree(dir.c_str());
    }
    static void scramble()
    {
        g_game_type = 77;
        g_colour_count = 77;
        g_auto_pause = g_level_delay = g_block_symbols = 77;
        memset(g_player_name, 'Z', sizeof g_player_name);
        for (int i = 0; i < CONTROL_COUNT; i++)
            g_control_keys[i] = g_control_buttons[i] = 77;
        for (int i = 0; i < BLOCK_COLOURS; i++)
            g_block_colours[i] = 0x77777777u;
        memset(g_high_scores, 0x77, sizeof g_high_scores);
    }
};

// Settings unlike the defaults in every field, with all entries in range.
void set_unusual_settings()
{
    g_game_type = 1;
    g_colour_count = 8;
    g_auto_pause = 0;
    g_level_delay = 0;
    g_block_symbols = 1;
    memset(g_player_name, 0, sizeof g_player_name);
    strcpy(g_player_name, "Bo");
    g_player_name[9] = 'x'; // leftovers after the terminator are kept too
    const int32_t keys[CONTROL_COUNT] = {0, 322, 106, 107, 108, 109, 13};
    const int32_t buttons[CONTROL_COUNT] = {3, 2, 1, 3, 2, 0, 1};
    memcpy(g_control_keys, keys, sizeof keys);
    memcpy(g_control_buttons, buttons, sizeof buttons);
}

void set_unusual_scores()
{
    for (int t = 0; t < SCORE_TABLES; t++)
        for (int j = 0; j < SCORE_ENTRIES; j++) {
            HighScoreTable &h = g_high_scores[t];
            memset(h.names[j], 0, NAME_SIZE);
            snprintf(h.names[j], NAME_SIZE, "P%d_%d", t, j);
            h.levels[j] = t * 100 + j;
            h.scores[j] = 1000000 - 1000 * (t * 10 + j) - 7;
            h.bonuses[j] = -(t * 10 + j); // any int32 survives
        }
}

void set_unusual_colours()
{
    for (int i = 0; i < BLOCK_COLOURS; i++)
        g_block_colours[i] = 0x01020304u * (uint32_t)(i + 1) ^ 0x80000000u;
}

void expect_default_settings()
{
    EXPECT_EQ(g_game_type, 0);
    EXPECT_EQ(g_colour_count, 6);
    EXPECT_EQ(g_auto_pause, 1);
    EXPECT_EQ(g_level_delay, 1);
    EXPECT_EQ(g_block_symbols, 0);
    EXPECT_STREQ(g_player_name, "Noname");
    const int32_t keys[CONTROL_COUNT] = {276, 275, 273, 274, 97, 100, 32};
    const int32_t buttons[CONTROL_COUNT] = {0, 0, 0, 0, 0, 1, 2};
    for (int i = 0; i < CONTROL_COUNT; i++) {
        EXPECT_EQ(g_control_keys[i], keys[i]) << "control " << i;
        EXPECT_EQ(g_control_buttons[i], buttons[i]) << "control " << i;
    }
}

void expect_default_scores()
{
    for (int t = 0; t < SCORE_TABLES; t++)
        for (int j = 0; j < SCORE_ENTRIES; j++) {
            EXPECT_STREQ(g_high_scores[t].names[j], "Noname");
            EXPECT_EQ(g_high_scores[t].levels[j], 1);
            EXPECT_EQ(g_high_scores[t].scores[j], 50000 - 5000 * j);
            EXPECT_EQ(g_high_scores[t].bonuses[j], 100);
        }
}

void expect_default_colours()
{
    EXPECT_EQ(memcmp(g_block_colours, g_default_block_colours, sizeof g_block_colours), 0);
    EXPECT_EQ(g_block_colours[0], 0xFF0000FFu); // red
    EXPECT_EQ(g_block_colours[7], 0xE0E0E0FFu);
}

// The expected files, built field by field from the layouts.
Bytes colour_file_bytes()
{
    Bytes b;
    put_le(b, 1);
    for (int i = 0; i < BLOCK_COLOURS; i++)
        put_le(b, g_block_colours[i]);
    return b;
}

Bytes score_file_bytes()
{
    Bytes b;
    put_le(b, 4);
    for (int t = 0; t < SCORE_TABLES; t++) {
        const HighScoreTable &h = g_high_scores[t];
        for (int j = 0; j < SCORE_ENTRIES; j++)
            b.insert(b.end(), (const uint8_t *)h.names[j], (const uint8_t *)h.names[j] + 16);
        for (int j = 0; j < SCORE_ENTRIES; j++)
            put_le(b, (uint32_t)h.levels[j]);
        for (int j = 0; j < SCORE_ENTRIES; j++)
            put_le(b, (uint32_t)h.scores[j]);
        for (int j = 0; j < SCORE_ENTRIES; j++)
            put_le(b, (uint32_t)h.bonuses[j]);
    }
    return b;
}

void put_slot(Bytes &b, int32_t v)
{
    put_le(b, (uint32_t)v);
    b.insert(b.end(), 12, 0);
}

// Version 4, or version 3 without the game-type slot. Only version 4 keeps
// "Block Symbols", in the second word of the Auto Pause slot.
Bytes settings_file_bytes(int version)
{
    Bytes b;
    put_le(b, (uint32_t)version);
    if (version == 4) put_slot(b, g_game_type);
    put_slot(b, g_colour_count);
    put_slot(b, g_auto_pause);
    if (version == 4)
        for (int i = 0; i < 4; i++)
            b[40 + i] = (uint8_t)((uint32_t)g_block_symbols >> (8 * i));
    put_slot(b, g_level_delay);
    b.insert(b.end(), (const uint8_t *)g_player_name, (const uint8_t *)g_player_name + 16);
    for (int i = 0; i < CONTROL_COUNT; i++)
        put_le(b, (uint32_t)g_control_keys[i]);
    for (int i = 0; i < CONTROL_COUNT; i++)
        put_le(b, (uint32_t)g_control_buttons[i]);
    return b;
}

TEST_F(SaveFiles, NoFilesLeaveTheDefaults)
{
    load_scores();
    load_settings();
    load_colours();
    expect_default_scores();
    expect_default_settings();
    expect_default_colours();
}

TEST_F(SaveFiles, DefaultsAreWrittenInTheExactLayouts)
{
    load_scores();
    load_settings();
    load_colours();
    EXPECT_EQ(save_colours(), 1);
    EXPECT_EQ(save_settings(), 1);
    EXPECT_EQ(save_scores(), 1);

    Bytes clr = read_bytes("quambrel.clr");
    ASSERT_EQ(clr.size(), 68u);
    // Entry 0, red: bytes alpha, blue, green, red.
    const uint8_t head[8] = {1, 0, 0, 0, 0xFF, 0x00, 0x00, 0xFF};
    EXPECT_EQ(memcmp(clr.data(), head, 8), 0);
    EXPECT_EQ(clr, colour_file_bytes());

    Bytes scr = read_bytes("quambrel.scr");
    ASSERT_EQ(scr.size(), 2244u);
    Bytes scr_head;
    put_le(scr_head, 4);
    put_text(scr_head, "Noname", 16);
    EXPECT_TRUE(std::equal(scr_head.begin(), scr_head.end(), scr.begin()));
    // Table 0: level of entry 0 at 4 + 160, score of entry 9 at 4 + 200 + 36.
    EXPECT_EQ(scr[164], 1);
    EXPECT_EQ(scr[240] | scr[241] << 8, 5000);
    EXPECT_EQ(scr, score_file_bytes());

    Bytes cnt = read_bytes("quambrel.cnt");
    ASSERT_EQ(cnt.size(), 140u);
    Bytes expect;
    put_le(expect, 4);
    put_slot(expect, 0);
    put_slot(expect, 6);
    put_slot(expect, 1);
    put_slot(expect, 1);
    put_text(expect, "Noname", 16);
    for (int32_t k : {276, 275, 273, 274, 97, 100, 32})
        put_le(expect, (uint32_t)k);
    for (int32_t k : {0, 0, 0, 0, 0, 1, 2})
        put_le(expect, (uint32_t)k);
    EXPECT_EQ(cnt, expect);
    EXPECT_FALSE(exists("quambrel.cnt.tmp"));
}

TEST_F(SaveFiles, SavingThenLoadingReproducesEveryValue)
{
    set_unusual_settings();
    set_unusual_scores();
    set_unusual_colours();
    char name[NAME_SIZE];
    memcpy(name, g_player_name, NAME_SIZE);
    int32_t keys[CONTROL_COUNT], buttons[CONTROL_COUNT];
    memcpy(keys, g_control_keys, sizeof keys);
    memcpy(buttons, g_control_buttons, sizeof buttons);
    uint32_t colours[BLOCK_COLOURS];
    memcpy(colours, g_block_colours, sizeof colours);
    static HighScoreTable scores[SCORE_TABLES];
    memcpy(scores, g_high_scores, sizeof scores);

    ASSERT_EQ(save_colours(), 1);
    ASSERT_EQ(save_settings(), 1);
    ASSERT_EQ(save_scores(), 1);
    EXPECT_EQ(read_bytes("quambrel.scr"), score_file_bytes());
    EXPECT_EQ(read_bytes("quambrel.cnt"), settings_file_bytes(4));
    EXPECT_EQ(read_bytes("quambrel.clr"), colour_file_bytes());

    scramble();
    load_scores();
    load_settings();
    load_colours();
    EXPECT_EQ(g_game_type, 1);
    EXPECT_EQ(g_colour_count, 8);
    EXPECT_EQ(g_auto_pause, 0);
    EXPECT_EQ(g_level_delay, 0);
    EXPECT_EQ(g_block_symbols, 1);
    EXPECT_EQ(memcmp(g_player_name, name, NAME_SIZE), 0);
    EXPECT_EQ(memcmp(g_control_keys, keys, sizeof keys), 0);
    EXPECT_EQ(memcmp(g_control_buttons, buttons, sizeof buttons), 0);
    EXPECT_EQ(memcmp(g_block_colours, colours, sizeof colours), 0);
    EXPECT_EQ(memcmp(g_high_scores, scores, sizeof scores), 0);
}

// A screen that plays with settings of its own (the tutorial, a replay being
// watched) lends the player's to the saves made meanwhile; once it ends, the
// settings saved are the current ones again.
TEST_F(SaveFiles, LentSettingsAreTheOnesSaved)
{
    default_settings();
    g_game_type = 0;
    g_colour_count = 6;
    g_level_delay = 1;
    lend_settings();
    g_game_type = 1; // a watched replay's Ultra, Expert, no level delay
    g_colour_count = 8;
    g_level_delay = 0;
    ASSERT_EQ(save_settings(), 1);
    scramble();
    load_settings();
    EXPECT_EQ(g_game_type, 0);
    EXPECT_EQ(g_colour_count, 6);
    EXPECT_EQ(g_level_delay, 1);

    g_game_type = 1;
    g_colour_count = 7;
    g_level_delay = 0;
    end_lending();
    ASSERT_EQ(save_settings(), 1);
    scramble();
    load_settings();
    EXPECT_EQ(g_game_type, 1);
    EXPECT_EQ(g_colour_count, 7);
    EXPECT_EQ(g_level_delay, 0);
}

// A run that never read a file (a replay watched on its own) leaves it as
// it was however often it saves; once read, or found missing, it is saved.
TEST_F(SaveFiles, OnlyTheFilesReadAreSaved)
{
    struct {
        const char *name;
        uint32_t bit;
        void (*load)();
        int (*save)();
    } files[] = {
        {"quambrel.clr", READ_COLOURS, load_colours, save_colours},
        {"quambrel.scr", READ_SCORES, load_scores, save_scores},
        {"quambrel.cnt", READ_SETTINGS, load_settings, save_settings},
    };
    const Bytes player = {9, 8, 7, 6, 5};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        write_bytes(f.name, player);
        g_files_read = 0;
        EXPECT_EQ(f.save(), 0);
        EXPECT_EQ(read_bytes(f.name), player) << "written without having been read";
        // Read, it is the player's to save: here the defaults it fell back to.
        f.load();
        EXPECT_EQ(g_files_read, f.bit);
        EXPECT_EQ(f.save(), 1);
        EXPECT_NE(read_bytes(f.name), player);
        // Missing, there is nothing to lose.
        ASSERT_EQ(remove(f.name), 0);
        g_files_read = 0;
        f.load();
        EXPECT_EQ(g_files_read, f.bit);
        EXPECT_EQ(f.save(), 1);
        EXPECT_TRUE(exists(f.name));
    }
}

TEST_F(SaveFiles, Version3ControlFileIsReadAndRewrittenAsVersion4)
{
    set_unusual_settings();
    Bytes v3 = settings_file_bytes(3);
    ASSERT_EQ(v3.size(), 124u);
    write_bytes("quambrel.cnt", v3);
    scramble();
    g_game_type = 1;
    load_settings();
    EXPECT_EQ(g_game_type, 0);
    EXPECT_EQ(g_colour_count, 8);
    EXPECT_EQ(g_auto_pause, 0);
    EXPECT_EQ(g_level_delay, 0);
    EXPECT_STREQ(g_player_name, "Bo");
    EXPECT_EQ(g_control_keys[1], 322);
    EXPECT_EQ(g_control_buttons[6], 1);

    ASSERT_EQ(save_settings(), 1);
    Bytes v4 = read_bytes("quambrel.cnt");
    ASSERT_EQ(v4.size(), 140u);
    EXPECT_EQ(v4[0], 4);
    EXPECT_EQ(v4, settings_file_bytes(4));
}

TEST_F(SaveFiles, OtherVersionsLeaveTheDefaults)
{
    set_unusual_colours();
    Bytes clr = colour_file_bytes();
    clr[0] = 2;
    write_bytes("quambrel.clr", clr);
    set_unusual_scores();
    Bytes scr = score_file_bytes();
    scr[0] = 3;
    write_bytes("quambrel.scr", scr);
    set_unusual_settings();
    Bytes cnt = settings_file_bytes(4);
    cnt[0] = 5;
    write_bytes("quambrel.cnt", cnt);

    scramble();
    load_scores();
    load_settings();
    load_colours();
    expect_default_scores();
    expect_default_settings();
    expect_default_colours();

    // The colour file of version 2 is rewritten as version 1 with the defaults.
    ASSERT_EQ(save_colours(), 1);
    clr = read_bytes("quambrel.clr");
    ASSERT_EQ(clr.size(), 68u);
    EXPECT_EQ(clr[0], 1);
    EXPECT_EQ(clr, colour_file_bytes());
}

TEST_F(SaveFiles, FirstGameMarker)
{
    EXPECT_EQ(mark_first_game(), 0);
    EXPECT_EQ(read_bytes("quambrel.scr"), Bytes{1});
    EXPECT_EQ(mark_first_game(), 1);
    EXPECT_EQ(read_bytes("quambrel.scr"), Bytes{1});

    // The marker is no score file: defaults, and the next save replaces it.
    load_scores();
    expect_default_scores();
    ASSERT_EQ(save_scores(), 1);
    EXPECT_EQ(read_bytes("quambrel.scr").size(), 2244u);
    EXPECT_EQ(mark_first_game(), 1);
    EXPECT_EQ(read_bytes("quambrel.scr").size(), 2244u);
}

TEST_F(SaveFiles, OutOfRangeSettingsFallBackOneByOne)
{
    struct Case {
        int offset; // in the version-4 file
        int32_t value;
        const char *what;
    } cases[] = {
        {4, 2, "game type 2"},
        {4, -1, "game type -1"},
        {20, 4, "colour count 4"},
        {20, 9, "colour count 9"},
        {20, 0, "colour count 0"},
        {20, INT32_MIN, "colour count INT32_MIN"},
        {36, 2, "auto pause 2"},
        {52, -7, "level delay -7"},
        {84, -1, "key -1"},
        {84 + 4 * 3, 323, "key 323"},
        {84 + 4 * 6, INT32_MAX, "key INT32_MAX"},
        {112, 16, "button 16"},
        {112 + 4 * 5, -1, "button -1"},
        {112 + 4 * 6, 1 << 20, "button 2^20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set_unusual_settings();
        Bytes b = settings_file_bytes(4);
        for (int i = 0; i < 4; i++)
            b[c.offset + i] = (uint8_t)((uint32_t)c.value >> (8 * i));
        write_bytes("quambrel.cnt", b);
        scramble();
        load_settings();

        // The damaged field has its default; every other one the file's value.
        int32_t want_type = c.offset == 4 ? 0 : 1;
        int32_t want_colours = c.offset == 20 ? 6 : 8;
        int32_t want_pause = c.offset == 36 ? 1 : 0;
        int32_t want_delay = c.offset == 52 ? 1 : 0;
        EXPECT_EQ(g_game_type, want_type);
        EXPECT_EQ(g_colour_count, want_colours);
        EXPECT_EQ(g_auto_pause, want_pause);
        EXPECT_EQ(g_level_delay, want_delay);
        EXPECT_STREQ(g_player_name, "Bo");
        const int32_t file_keys[CONTROL_COUNT] = {0, 322, 106, 107, 108, 109, 13};
        const int32_t file_buttons[CONTROL_COUNT] = {3, 2, 1, 3, 2, 0, 1};
        const int32_t default_keys[CONTROL_COUNT] = {276, 275, 273, 274, 97, 100, 32};
        const int32_t default_buttons[CONTROL_COUNT] = {0, 0, 0, 0, 0, 1, 2};
        for (int i = 0; i < CONTROL_COUNT; i++) {
            bool key_hit = c.offset == 84 + 4 * i, button_hit = c.offset == 112 + 4 * i;
            EXPECT_EQ(g_control_keys[i], key_hit ? default_keys[i] : file_keys[i]) << i;
            EXPECT_EQ(g_control_buttons[i], button_hit ? default_buttons[i] : file_buttons[i]) << i;
        }
        // The score table index and the colour roll stay inside their tables.
        int t = score_table_index(g_game_type, g_colour_count);
        EXPECT_GE(t, 0);
        EXPECT_LT(t, SCORE_TABLES);
    }
}

// "Block Symbols" lives in bytes 40..43, inside the Auto Pause slot, so the
// file keeps its 140 bytes; only 0 and 1 mean anything, and a file without
// the word (cut short, or of version 3) reads as off.
TEST_F(SaveFiles, BlockSymbolsWordThroughLoadAndSave)
{
    struct Case {
        const char *what;
        int version;
        size_t length;  // bytes of the file kept
        uint32_t word;  // at offset 40 of version 4, 24 of version 3
        int32_t loaded; // g_block_symbols after loading
    } cases[] = {
        {"0", 4, 140, 0, 0},
        {"1", 4, 140, 1, 1},
        {"7", 4, 140, 7, 0},
        {"high byte", 4, 140, 0x01000000u, 0},
        {"absent: the file ends at 40", 4, 40, 0, 0},
        {"absent: version 3", 3, 124, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set_unusual_settings();
        Bytes b = settings_file_bytes(c.version);
        size_t at = c.version == 4 ? 40 : 24;
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(c.word >> (8 * i));
        b.resize(c.length);
        write_bytes("quambrel.cnt", b);
        scramble();
        load_settings();
        EXPECT_EQ(g_block_symbols, c.loaded);
        EXPECT_EQ(g_auto_pause, c.length > 36 ? 0 : 1); // the slot's first word is its own

        ASSERT_EQ(save_settings(), 1);
        Bytes saved = read_bytes("quambrel.cnt");
        ASSERT_EQ(saved.size(), 140u);
        EXPECT_EQ(saved[40] | saved[41] << 8 | saved[42] << 16 | saved[43] << 24, c.loaded);
        EXPECT_EQ(saved, settings_file_bytes(4));
    }
}

TEST_F(SaveFiles, NamesWithoutTerminatorAreCut)
{
    set_unusual_settings();
    memset(g_player_name, 'A', NAME_SIZE);
    write_bytes("quambrel.cnt", settings_file_bytes(4));
    set_unusual_scores();
    for (int t = 0; t < SCORE_TABLES; t++)
        for (int j = 0; j < SCORE_ENTRIES; j++)
            memset(g_high_scores[t].names[j], 'B', NAME_SIZE);
    write_bytes("quambrel.scr", score_file_bytes());

    scramble();
    load_settings();
    load_scores();
    EXPECT_STREQ(g_player_name, "AAAAAAAAAAAAAAA");
    for (int t = 0; t < SCORE_TABLES; t++)
        for (int j = 0; j < SCORE_ENTRIES; j++)
            EXPECT_STREQ(g_high_scores[t].names[j], "BBBBBBBBBBBBBBB");
    EXPECT_EQ(g_high_scores[7].scores[9], 1000000 - 1000 * 79 - 7);
}

TEST_F(SaveFiles, ShortFilesKeepWhatTheyHoldAndDefaultTheRest)
{
    // Scores cut inside table 1's names: table 0 whole, table 1's first
    // three names, everything later the defaults.
    set_unusual_scores();
    Bytes scr = score_file_bytes();
    scr.resize(4 + 280 + 16 * 3 + 5);
    write_bytes("quambrel.scr", scr);
    scramble();
    load_scores();
    EXPECT_STREQ(g_high_scores[0].names[9], "P0_9");
    EXPECT_EQ(g_high_scores[0].bonuses[9], -9);
    EXPECT_STREQ(g_high_scores[1].names[2], "P1_2");
    EXPECT_STREQ(g_high_scores[1].names[3], "Noname");
    EXPECT_EQ(g_high_scores[1].levels[0], 1);
    EXPECT_EQ(g_high_scores[1].scores[0], 50000);
    EXPECT_EQ(g_high_scores[7].scores[9], 5000);

    // Settings cut after three keys and half of the fourth.
    set_unusual_settings();
    Bytes cnt = settings_file_bytes(4);
    cnt.resize(84 + 4 * 3 + 2);
    write_bytes("quambrel.cnt", cnt);
    scramble();
    load_settings();
    EXPECT_EQ(g_game_type, 1);
    EXPECT_STREQ(g_player_name, "Bo");
    EXPECT_EQ(g_control_keys[2], 106);
    EXPECT_EQ(g_control_keys[3], 274);
    EXPECT_EQ(g_control_buttons[6], 2);

    // Colours are all or nothing.
    set_unusual_colours();
    Bytes clr = colour_file_bytes();
    clr.resize(67);
    write_bytes("quambrel.clr", clr);
    scramble();
    load_colours();
    expect_default_colours();
}

// Loads all three files: every value left must be safe to use as an index
// or divisor.
void expect_everything_in_range()
{
    SaveFiles::scramble();
    load_scores();
    load_settings();
    load_colours();
    ASSERT_TRUE(g_game_type == 0 || g_game_type == 1);
    ASSERT_GE(g_colour_count, 5);
    ASSERT_LE(g_colour_count, 8);
    ASSERT_TRUE(g_auto_pause == 0 || g_auto_pause == 1);
    ASSERT_TRUE(g_level_delay == 0 || g_level_delay == 1);
    ASSERT_TRUE(g_block_symbols == 0 || g_block_symbols == 1);
    ASSERT_NE(memchr(g_player_name, 0, NAME_SIZE), nullptr);
    for (int i = 0; i < CONTROL_COUNT; i++) {
        ASSERT_GE(g_control_keys[i], 0);
        ASSERT_LT(g_control_keys[i], KEY_COUNT);
        ASSERT_GE(g_control_buttons[i], 0);
        ASSERT_LT(g_control_buttons[i], PAD_BUTTONS_READ);
    }
    for (int t = 0; t < SCORE_TABLES; t++)
        for (int j = 0; j < SCORE_ENTRIES; j++)
            ASSERT_NE(memchr(g_high_scores[t].names[j], 0, NAME_SIZE), nullptr);
}

// One file of each kind and version, cut short at every length and with
// every bit flipped in turn. Each test takes one share of the file's bytes,
// so that the long ones run side by side (under wine, a minute each).
struct DamagedFile {
    const char *label;
    const char *name;
    Bytes (*make)();
    int share, shares;
};

class DamagedSaveFiles : public SaveFiles, public ::testing::WithParamInterface<DamagedFile> {};

static Bytes settings_v4() { return settings_file_bytes(4); }
static Bytes settings_v3() { return settings_file_bytes(3); }

TEST_P(DamagedSaveFiles, EveryTruncationAndBitFlipLoadsInRange)
{
    const DamagedFile &f = GetParam();
    set_unusual_settings();
    g_colour_count = 5;
    memset(g_player_name, 'Q', NAME_SIZE); // no terminator: the loader must add one
    set_unusual_scores();
    for (int j = 0; j < SCORE_ENTRIES; j++)
        memset(g_high_scores[3].names[j], 'R', NAME_SIZE);
    set_unusual_colours();
    Bytes bytes = f.make();
    size_t from = bytes.size() * f.share / f.shares, to = bytes.size() * (f.share + 1) / f.shares;
    for (size_t len = from; len < to; len++) {
        write_bytes(f.name, Bytes(bytes.begin(), bytes.begin() + (long)len));
        SCOPED_TRACE(len);
        expect_everything_in_range();
        if (HasFatalFailure()) return;
    }
    for (size_t bit = from * 8; bit < to * 8; bit++) {
        Bytes b = bytes;
        b[bit / 8] ^= (uint8_t)(1u << (bit % 8));
        write_bytes(f.name, b);
        SCOPED_TRACE(bit);
        expect_everything_in_range();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveFiles,
                         ::testing::Values(DamagedFile{"settings4", "quambrel.cnt", settings_v4, 0, 1},
                                           DamagedFile{"settings3", "quambrel.cnt", settings_v3, 0, 1},
                                           DamagedFile{"scores1", "quambrel.scr", score_file_bytes, 0, 3},
                                           DamagedFile{"scores2", "quambrel.scr", score_file_bytes, 1, 3},
                                           DamagedFile{"scores3", "quambrel.scr", score_file_bytes, 2, 3},
                                           DamagedFile{"colours", "quambrel.clr", colour_file_bytes, 0, 1}),
                         [](const ::testing::TestParamInfo<DamagedFile> &info) { return std::string(info.param.label); });

// Every save file starts saved, then holds values a failed save must not leave.
static void save_then_change()
{
    load_scores();
    load_settings();
    load_colours();
    ASSERT_EQ(save_colours(), 1);
    ASSERT_EQ(save_settings(), 1);
    ASSERT_EQ(save_scores(), 1);
    set_unusual_scores();
    set_unusual_settings();
    set_unusual_colours();
}

// The system's reason when a folder stands where a file is written or
// replaced: Windows calls that access denied.
#ifdef _WIN32
const int FOLDER_IN_THE_WAY = EACCES;
#else
const int FOLDER_IN_THE_WAY = EISDIR;
#endif

TEST_F(SaveFiles, SaveFailingMidwayLeavesTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file size limit to fill the disk with";
#else
    save_then_change();
    ASSERT_FALSE(HasFatalFailure());
    Bytes old_scores = read_bytes("quambrel.scr");

    // The disk fills up after 100 bytes: the score file's write fails midway.
    struct rlimit old_limit, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    small = old_limit;
    small.rlim_cur = 100;
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int saved = save_scores();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("quambrel: cannot save quambrel.scr: ") + strerror(EFBIG) + "\n");
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(read_bytes("quambrel.scr"), old_scores);
    EXPECT_FALSE(exists("quambrel.scr.tmp"));
#endif
}

TEST_F(SaveFiles, SaveBlockedByAFolderLeavesTheOldFile)
{
    save_then_change();
    ASSERT_FALSE(HasFatalFailure());
    Bytes old_settings = read_bytes("quambrel.cnt");

    // The settings file cannot be created at all (a folder stands where its
    // temporary file goes, which stops root too); the colours still save.
    ASSERT_EQ(make_dir("quambrel.cnt.tmp"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_settings(), 0);
    EXPECT_EQ(save_colours(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("quambrel: cannot save quambrel.cnt: ") + strerror(FOLDER_IN_THE_WAY) +
                  "\n");
    EXPECT_EQ(read_bytes("quambrel.cnt"), old_settings);
    EXPECT_EQ(read_bytes("quambrel.clr"), colour_file_bytes());

    // A folder that holds a file, standing where the score file goes: the
    // rename fails and the written temporary file is removed.
    ASSERT_EQ(remove("quambrel.scr"), 0);
    ASSERT_EQ(make_dir("quambrel.scr"), 0);
    write_bytes("quambrel.scr/keep", Bytes{1});
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_scores(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("quambrel: cannot save quambrel.scr: ") + strerror(FOLDER_IN_THE_WAY) +
                  "\n");
    EXPECT_FALSE(exists("quambrel.scr.tmp"));
    EXPECT_EQ(read_bytes("quambrel.scr/keep"), Bytes{1});
}

} // namespace
