// The kept replays follow their high-score entries: pushed down and out with
// them, written for the new entry and the last game, and at the next start
// dropped or moved back when the saved table does not hold their entry.
#include "persist/replays.h"
#include "game/game.h"
#include "game/play.h"
#include "game/replay.h"
#include "persist/settings.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

namespace
{

using namespace test_support;

#define TABLE 5 // Ultra, Medium

struct KeptReplays : ::testing::Test {
    std::string dir;
    char old_cwd[4096];
    uint32_t model[SCORE_ENTRIES]; // the seed of each entry's game, 0 for none

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = make_temp_dir("quambrel_replays");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        default_settings();
        default_high_scores();
        memset(model, 0, sizeof model);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        remove_tree(dir.c_str());
        default_settings();
        default_high_scores();
    }

    // A game of that seed and score ends as the game screen ends one.
    void end_game(uint32_t seed, int32_t score)
    {
        start_recording(&g_recording, seed);
        g_score = score;
        g_level = 2;
        g_high_bonus = 300;
        const int32_t rank = insert_high_score(&g_high_scores[TABLE], g_level, score, 300);
        keep_game(TABLE, rank);
        if (rank >= SCORE_ENTRIES) return;
        memmove(model + rank + 1, model + rank, sizeof model[0] * (SCORE_ENTRIES - 1 - rank));
        model[rank] = seed;
    }

    // Every entry's file holds the model's game, named for its entry.
    void expect_files_follow_model(const char *when)
    {
        char name[REPLAY_NAME_SIZE], reason[REPLAY_REASON_SIZE];
        for (int32_t e = 0; e < SCORE_ENTRIES; e++) {
            replay_entry_file(TABLE, e, name, sizeof name);
            EXPECT_EQ(entry_has_replay(TABLE, e), model[e] != 0) << when << ": entry " << e;
            if (!model[e]) continue;
            ASSERT_TRUE(load_replay(name, reason, sizeof reason)) << when << ": " << reason;
            EXPECT_EQ(g_played.seed, model[e]) << when << ": entry " << e;
            EXPECT_EQ(g_played.entry, e) << when;
            EXPECT_EQ(g_played.table, TABLE) << when;
            EXPECT_EQ(g_played.score, g_high_scores[TABLE].scores[e]) << when;
        }
    }
};

TEST_F(KeptReplays, EntriesPushedDownAndOutTakeTheirReplays)
{
    char name[REPLAY_NAME_SIZE];
    EXPECT_STREQ(replay_entry_file(TABLE, 0, name, sizeof name), "replays/ultra-medium-01.qrp");
    EXPECT_STREQ(replay_entry_file(2, 9, name, sizeof name), "replays/normal-hard-10.qrp");
    EXPECT_STREQ(replay_entry_file(8, 0, name, sizeof name), "");

    // Seed and score of each game in turn; the default entries score
    // 50000 down to 5000 and have no replay. Game 13 earns no place.
    const struct {
        uint32_t seed;
        int32_t score;
    } games[] = {
        {11, 47000}, {12, 60000}, {13, 100},   {14, 47000}, {15, 60000}, {16, 12000}, {17, 9000},
        {18, 70000}, {19, 65000}, {20, 80000}, {21, 80000}, {22, 80000}, {23, 80000}, {24, 80000},
    };
    char reason[REPLAY_REASON_SIZE];
    for (const auto &g : games) {
        end_game(g.seed, g.score);
        const std::string when = "after game " + std::to_string(g.seed);
        expect_files_follow_model(when.c_str());
        ASSERT_TRUE(load_replay(LAST_REPLAY_FILE, reason, sizeof reason)) << reason;
        EXPECT_EQ(g_played.seed, g.seed) << when;
    }
    // The ten best, newer above older equal ones: the last is the default
    // entry of 50000, without replay; 11, 14, 16 and 17 were pushed out.
    const uint32_t best[SCORE_ENTRIES] = {24, 23, 22, 21, 20, 18, 19, 15, 12, 0};
    for (int32_t e = 0; e < SCORE_ENTRIES; e++)
        EXPECT_EQ(model[e], best[e]) << "entry " << e;
    // Nothing is dropped while the saved tables hold every entry.
    drop_stale_replays();
    expect_files_follow_model("at the next start");
}

TEST_F(KeptReplays, ReplaysOfEntriesNeverSavedAreDroppedAtTheNextStart)
{
    end_game(31, 60000);
    end_game(32, 40000);
    ASSERT_EQ(model[0], 31u);
    ASSERT_EQ(model[3], 32u);
    const HighScoreTable saved = g_high_scores[TABLE];
    uint32_t saved_model[SCORE_ENTRIES];
    memcpy(saved_model, model, sizeof model);
    // Two games whose table was never saved: the window closed after them.
    end_game(33, 70000);
    end_game(34, 45000);
    g_high_scores[TABLE] = saved;
    drop_stale_replays();
    memcpy(model, saved_model, sizeof model);
    expect_files_follow_model("with the saved table");

    // A replay whose entry was renamed since, or that is damaged, goes too.
    strcpy(g_high_scores[TABLE].names[0], "Someone");
    char name[REPLAY_NAME_SIZE];
    replay_entry_file(TABLE, 3, name, sizeof name);
    FILE *f = fopen(name, "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, 40, SEEK_SET);
    fputc(0x55, f);
    fclose(f);
    drop_stale_replays();
    EXPECT_FALSE(entry_has_replay(TABLE, 0));
    EXPECT_FALSE(entry_has_replay(TABLE, 3));
}

} // namespace
