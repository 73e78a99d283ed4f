// "quambrel.opt": the options read back as saved, damaged files giving the
// defaults, lines of later builds passed on, and no file written for a
// player who never set one of its options.
#include "persist/files.h"
#include "persist/settings.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>

namespace
{

using namespace test_support;

void write_text(const std::string &text)
{
    remove(ADDITIONS_FILE);
    FILE *f = fopen(ADDITIONS_FILE, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::string read_text()
{
    const std::vector<uint8_t> b = read_bytes(ADDITIONS_FILE);
    return std::string(b.begin(), b.end());
}

struct AdditionsFile : ::testing::Test {
    std::string dir;
    char old_cwd[4096];

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = make_temp_dir("quambrel_additions");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        scramble();
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        remove_tree(dir.c_str());
        default_additions();
    }
    static void scramble()
    {
        g_game_speed = g_sound_volume = g_reduce_flashing = 77;
        strcpy(g_language_choice, "x y"); // no code: never written, and gone after a load
    }
};

TEST_F(AdditionsFile, SavedOptionsReadBack)
{
    g_game_speed = 75;
    g_sound_volume = 30;
    g_reduce_flashing = 1;
    ASSERT_EQ(save_additions(), 1);
    EXPECT_EQ(read_text(), "quambrel options 1\n"
                           "game_speed 75\n"
                           "sound_volume 30\n"
                           "reduce_flashing 1\n");
    scramble();
    load_additions();
    EXPECT_EQ(g_game_speed, 75);
    EXPECT_EQ(g_sound_volume, 30);
    EXPECT_EQ(g_reduce_flashing, 1);
    // Read, it is written again even unchanged: the game keeps what it read.
    remove(ADDITIONS_FILE);
    EXPECT_EQ(save_additions(), 1);
    EXPECT_TRUE(exists(ADDITIONS_FILE));
}

TEST_F(AdditionsFile, NoFileIsWrittenUntilAnOptionIsSet)
{
    load_additions();
    EXPECT_EQ(g_game_speed, GAME_SPEED_FULL);
    EXPECT_EQ(g_sound_volume, SOUND_VOLUME_FULL);
    EXPECT_EQ(g_reduce_flashing, 0);
    EXPECT_EQ(save_additions(), 0);
    EXPECT_FALSE(exists(ADDITIONS_FILE));
    g_sound_volume = 90;
    EXPECT_EQ(save_additions(), 1);
    EXPECT_NE(read_text().find("sound_volume 90\n"), std::string::npos);

    // A file that is not ours stays as it is unless an option is set.
    write_text("volume=50\n");
    load_additions();
    EXPECT_EQ(g_sound_volume, SOUND_VOLUME_FULL);
    EXPECT_EQ(save_additions(), 0);
    EXPECT_EQ(read_text(), "volume=50\n");
}

// Each file gives these values of speed, volume and flashing.
TEST_F(AdditionsFile, DamageGivesTheDefaults)
{
    const std::string good_tail = "game_speed 50\nsound_volume 40\nreduce_flashing 1\n";
    const struct {
        const char *what;
        std::string text;
        int32_t speed, volume, flashing;
    } cases[] = {
        {"whole", "quambrel options 1\n" + good_tail, 50, 40, 1},
        {"a later version", "quambrel options 7\n" + good_tail, 50, 40, 1},
        {"written on Windows", "quambrel options 1\r\ngame_speed 50\r\nsound_volume 40\r\n", 50, 40,
         0},
        {"no last newline", "quambrel options 1\nsound_volume 40", 100, 40, 0},
        {"empty", "", 100, 100, 0},
        {"no header", good_tail, 100, 100, 0},
        {"version 0", "quambrel options 0\n" + good_tail, 100, 100, 0},
        {"version missing", "quambrel options \n" + good_tail, 100, 100, 0},
        {"header with more", "quambrel options 1 x\n" + good_tail, 100, 100, 0},
        {"a speed between the steps", "quambrel options 1\ngame_speed 60\nsound_volume 40\n", 100,
         40, 0},
        {"speeds outside", "quambrel options 1\ngame_speed 25\ngame_speed 125\n", 100, 100, 0},
        {"a volume between the steps", "quambrel options 1\nsound_volume 45\n", 100, 100, 0},
        {"a volume above full", "quambrel options 1\nsound_volume 110\n", 100, 100, 0},
        {"signs and spaces", "quambrel options 1\nsound_volume -0\ngame_speed  75\n", 100, 100, 0},
        {"a huge number", "quambrel options 1\nsound_volume 99999999999999999990\n", 100, 100, 0},
        {"flashing 2", "quambrel options 1\nreduce_flashing 2\n", 100, 100, 0},
        {"the last of two", "quambrel options 1\ngame_speed 50\ngame_speed 75\n", 75, 100, 0},
        {"a zero byte", std::string("quambrel options 1\nsound_volume 4\0", 34) + "0\n", 100, 100,
         0},
        {"longer than a file of ours",
         "quambrel options 1\n" + good_tail + std::string(ADDITIONS_FILE_MAX, '#'), 100, 100, 0},
    };
    for (const auto &c : cases) {
        write_text(c.text);
        scramble();
        load_additions();
        EXPECT_EQ(g_game_speed, c.speed) << c.what;
        EXPECT_EQ(g_sound_volume, c.volume) << c.what;
        EXPECT_EQ(g_reduce_flashing, c.flashing) << c.what;
    }
}

// A later build's options (the player's language) survive a save by this
// one, after its own lines; its blank lines do not.
TEST_F(AdditionsFile, LinesOfLaterBuildsAreWrittenBack)
{
    write_text("quambrel options 2\nlanguage de\n\ngame_speed 75\nfuture_flag 1\n");
    load_additions();
    EXPECT_EQ(g_game_speed, 75);
    g_sound_volume = 60;
    ASSERT_EQ(save_additions(), 1);
    EXPECT_EQ(read_text(), "quambrel options 1\n"
                           "game_speed 75\n"
                           "sound_volume 60\n"
                           "reduce_flashing 0\n"
                           "language de\n"
                           "future_flag 1\n");
}

// The language picked on Options: its line read when it holds a code, kept
// when the player picks it, and no file written for a choice read back.
TEST_F(AdditionsFile, TheLanguageLine)
{
    const struct {
        const char *what;
        std::string text;
        const char *choice; // what the reader gives
    } cases[] = {
        {"a code", "quambrel options 1\nlanguage de\n", "de"},
        {"with a region", "quambrel options 1\nlanguage pt_BR\n", "pt_BR"},
        {"one this build does not speak", "quambrel options 1\nlanguage ko\n", "ko"},
        {"the last of two", "quambrel options 1\nlanguage de\nlanguage ja\n", "ja"},
        {"written on Windows", "quambrel options 1\r\nlanguage fr\r\n", "fr"},
        {"none", "quambrel options 1\ngame_speed 75\n", ""},
        {"empty", "quambrel options 1\nlanguage \n", ""},
        {"too long", "quambrel options 1\nlanguage abcdefgh\n", ""},
        {"a path", "quambrel options 1\nlanguage ../x\n", ""},
        {"a locale", "quambrel options 1\nlanguage de_DE.UTF-8\n", ""},
        {"two spaces", "quambrel options 1\nlanguage  de\n", ""},
        {"no header", "language de\n", ""},
    };
    for (const auto &c : cases) {
        write_text(c.text);
        scramble();
        load_additions();
        EXPECT_STREQ(g_language_choice, c.choice) << c.what;
    }

    // Picked, it is written after the other options and read back.
    write_text("quambrel options 1\nlanguage \n");
    load_additions();
    strcpy(g_language_choice, "zh_CN");
    ASSERT_EQ(save_additions(), 1);
    EXPECT_EQ(read_text(), "quambrel options 1\n"
                           "game_speed 100\n"
                           "sound_volume 100\n"
                           "reduce_flashing 0\n"
                           "language zh_CN\n");
    scramble();
    load_additions();
    EXPECT_STREQ(g_language_choice, "zh_CN");

    // Without a file, a pick alone writes one.
    remove(ADDITIONS_FILE);
    load_additions();
    EXPECT_EQ(save_additions(), 0);
    EXPECT_FALSE(exists(ADDITIONS_FILE));
    strcpy(g_language_choice, "uk");
    EXPECT_EQ(save_additions(), 1);
    EXPECT_NE(read_text().find("\nlanguage uk\n"), std::string::npos);
}

} // namespace
