// The kept replays follow their high-score entries: pushed down and out with
// them, written for the new entry and the last game, and at the next start
// dropped or moved back when the saved table does not hold their entry.
#include "persist/replays.h"
#include "game/game.h"
#include "game/play.h"
#include "game/replay.h"
#include "persist/files.h"
#include "persist/settings.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include <vector>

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
        start_run();
        memset(model, 0, sizeof model);
    }

    // A start of the game as the menu makes it: the saved tables read, then
    // their replays tied to them.
    static void start_run()
    {
        g_files_read = 0;
        load_scores();
        drop_stale_replays();
    }
    void TearDown() override
    {
        g_recording.table = g_recording.entry = REPLAY_NO_TABLE;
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
    uint32_t saved_model[SCORE_ENTRIES];
    memcpy(saved_model, model, sizeof model);
    // Two games whose table could not be saved (a folder stands where the
    // score file's temporary copy goes), then the window closed.
    ASSERT_EQ(make_dir("quambrel.scr.tmp"), 0);
    testing::internal::CaptureStderr();
    end_game(33, 70000);
    end_game(34, 45000);
    testing::internal::GetCapturedStderr();
    remove_tree("quambrel.scr.tmp");
    ASSERT_FALSE(exists("quambrel.scr.tmp"));
    start_run();
    memcpy(model, saved_model, sizeof model);
    expect_files_follow_model("with the saved table");
}

// The name is no part of the tie: a name typed for the new entry reaches
// the score file (a page hidden before "Done") while the replay still has
// the remembered one; the replay stays and takes the entry's name.
TEST_F(KeptReplays, ANameSavedBeforeItsReplayKeepsTheReplay)
{
    end_game(51, 60000);
    end_game(52, 55000);
    strcpy(g_high_scores[TABLE].names[1], "Ann Lee");
    ASSERT_EQ(save_scores(), 1);
    start_run();
    expect_files_follow_model("at the next start");
    char reason[REPLAY_REASON_SIZE], name[REPLAY_NAME_SIZE];
    ASSERT_TRUE(load_replay(replay_entry_file(TABLE, 1, name, sizeof name), reason, sizeof reason));
    EXPECT_STREQ(g_played.name, "Ann Lee");

    // Saved as the game screen saves it after the name: both in one step.
    end_game(53, 70000);
    strcpy(g_high_scores[TABLE].names[0], "Bo");
    ASSERT_EQ(keep_scores(), 1);
    ASSERT_TRUE(load_replay(replay_entry_file(TABLE, 0, name, sizeof name), reason, sizeof reason));
    EXPECT_STREQ(g_played.name, "Bo");
    ASSERT_TRUE(load_replay(LAST_REPLAY_FILE, reason, sizeof reason));
    EXPECT_STREQ(g_played.name, "Bo");
    start_run();
    expect_files_follow_model("after the name was given");
}

// Two games of one player with the same result, one run apart, the second
// left by closing the window: each entry keeps its own game.
TEST_F(KeptReplays, EqualEntriesKeepTheirOwnReplays)
{
    end_game(61, 30000);
    ASSERT_EQ(save_scores(), 1); // the first run ends through the menu
    start_run();
    end_game(62, 30000);
    ASSERT_EQ(model[4], 62u);
    ASSERT_EQ(model[5], 61u);
    start_run();
    expect_files_follow_model("at the next start");
}

// A replay file for entry e of the table, changed by change.
static void change_file(int32_t e, void (*change)(FILE *))
{
    char name[REPLAY_NAME_SIZE];
    FILE *f = fopen(replay_entry_file(TABLE, e, name, sizeof name), "r+b");
    ASSERT_NE(f, nullptr);
    change(f);
    fclose(f);
}

static void damage(FILE *f)
{
    fseek(f, 40, SEEK_SET);
    fputc(0x55, f);
}

static void make_newer(FILE *f)
{
    fseek(f, 4, SEEK_SET);
    fputc(REPLAY_VERSION + 1, f);
}

static std::vector<uint8_t> entry_bytes(int32_t e)
{
    char name[REPLAY_NAME_SIZE];
    return read_bytes(replay_entry_file(TABLE, e, name, sizeof name));
}

// Only a damaged replay is dropped; one a newer game wrote is kept as it is,
// where it is, though this game can neither check nor play it.
TEST_F(KeptReplays, OnlyDamagedReplaysAreDropped)
{
    end_game(71, 60000);
    end_game(72, 40000);
    change_file(0, damage);
    change_file(3, make_newer);
    const std::vector<uint8_t> newer = entry_bytes(3);
    start_run();
    EXPECT_FALSE(entry_has_replay(TABLE, 0));
    EXPECT_FALSE(exists("replays/ultra-medium-01.qrp"));
    EXPECT_EQ(entry_bytes(3), newer) << "a newer game's replay was not kept";
    EXPECT_FALSE(entry_has_replay(TABLE, 3)) << "offered to watch a replay it cannot play";

    // Its entry changed since (by the newer game): kept all the same.
    g_high_scores[TABLE].scores[3] = 41000;
    ASSERT_EQ(save_scores(), 1);
    start_run();
    EXPECT_EQ(entry_bytes(3), newer);
}

// A push stops at the first replay that cannot move, leaving it and every
// one above it where they were: a target that cannot be written, or a
// replay of a newer format in the way. The next start brings the ones left
// a place too high down to their entries.
TEST_F(KeptReplays, APushThatCannotMoveAReplayLeavesEveryOneInPlace)
{
    for (uint32_t seed = 81; seed <= 86; seed++)
        end_game(seed, 90000 - 1000 * (int32_t)(seed - 80)); // entries 0..5, best first
    std::vector<uint8_t> before[SCORE_ENTRIES];
    for (int32_t e = 0; e < 6; e++)
        before[e] = entry_bytes(e);

    // The move of entry 3 to entry 4 cannot write its file.
    ASSERT_EQ(make_dir("replays/ultra-medium-05.qrp.tmp"), 0);
    testing::internal::CaptureStderr();
    start_recording(&g_recording, 99);
    g_score = 95000;
    const int32_t rank = insert_high_score(&g_high_scores[TABLE], 2, 95000, 300);
    ASSERT_EQ(rank, 0);
    keep_game(TABLE, rank);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot save replays/ultra-medium-05.qrp"), std::string::npos) << said;
    EXPECT_NE(said.find("the replays of entries 1 to 4 stay where they were"), std::string::npos)
        << said;
    for (int32_t e = 0; e < 4; e++)
        EXPECT_EQ(entry_bytes(e), before[e]) << "entry " << e << " did not stay";
    EXPECT_FALSE(exists("replays/ultra-medium-05.qrp"));
    EXPECT_EQ(g_recording.table, REPLAY_NO_TABLE)
        << "the new game's replay wrote over one that stayed";

    // At the next start every replay is at its entry; the new game has none.
    remove_tree("replays/ultra-medium-05.qrp.tmp");
    ASSERT_FALSE(exists("replays/ultra-medium-05.qrp.tmp"));
    memmove(model + 1, model, sizeof model[0] * (SCORE_ENTRIES - 1));
    model[0] = 0;
    start_run();
    expect_files_follow_model("at the next start");

    // A replay of a newer format in the way stops the push the same way.
    change_file(2, make_newer);
    const std::vector<uint8_t> newer = entry_bytes(2);
    before[1] = entry_bytes(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(push_replays_down(TABLE, 0), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(entry_bytes(2), newer);
    EXPECT_EQ(entry_bytes(1), before[1]);
}

} // namespace
