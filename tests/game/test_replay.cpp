// Replays: a seeded game recorded on the game screen's tick plays again to
// the same final hash on every build, a flipped control shows where the game
// parted, the reader refuses what is not a whole replay of its version, and
// a game kept however it ended verifies.
#include "game/replay.h"
#include "game/play.h"
#include "game/random.h"
#include "persist/replays.h"
#include "render/render.h"
#include "scripted_replay.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include <vector>

namespace
{

// The final hash of the scripted game (scripted_replay.h), as recorded on Linux: every
// build (Windows under wine, the browser) must reach the same.
const uint64_t SCRIPTED_FINAL_HASH = 0xa37e72f1a1600878ull;
std::vector<uint8_t> encoded(const Replay &r)
{
    std::vector<uint8_t> b(REPLAY_MAX_FILE_SIZE);
    b.resize(encode_replay(&r, b.data()));
    return b;
}

// FNV-1a over all but the last four bytes, written into them, as a writer would.
void seal(std::vector<uint8_t> &b)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i + 4 < b.size(); i++) {
        h ^= b[i];
        h *= 16777619u;
    }
    for (int i = 0; i < 4; i++)
        b[b.size() - 4 + i] = (uint8_t)(h >> (8 * i));
}

struct Replays : ::testing::Test {
    static void SetUpTestSuite() { scripted_replay::record(); }
    void TearDown() override { default_settings(); }
};

TEST_F(Replays, ScriptedGameVerifiesToItsRecordedHash)
{
    const Replay &r = g_recording;
    ASSERT_EQ(r.overflow, 0);
    EXPECT_EQ(g_game_over, 1);
    EXPECT_GT(r.steps, 2 * REPLAY_HASH_INTERVAL);
    EXPECT_EQ(r.hash_count, r.steps / REPLAY_HASH_INTERVAL);
    const std::vector<uint8_t> file = encoded(r);
    // Runs of held controls keep a game small: a few bytes per change.
    EXPECT_LT(file.size(), (size_t)r.steps);

    char reason[REPLAY_REASON_SIZE];
    ASSERT_TRUE(decode_replay(file.data(), file.size(), &g_played, reason, sizeof reason))
        << reason;
    EXPECT_EQ(g_played.seed, SCRIPTED_SEED);
    EXPECT_EQ(g_played.score, r.score);
    EXPECT_STREQ(g_played.name, "Tester");
    // Another game in between leaves nothing that the replay depends on.
    g_colour_count = 8;
    g_level_delay = 0;
    seed_random(5);
    reset_game();
    int32_t steps;
    uint64_t hash;
    ASSERT_TRUE(verify_played_replay(&steps, &hash)) << "differs at step " << steps;
    EXPECT_EQ(steps, r.steps);
    EXPECT_EQ(hash, r.final_hash);
    EXPECT_EQ(hash, SCRIPTED_FINAL_HASH) << std::hex << hash;
    EXPECT_EQ(g_score, r.score);
    // The player's settings are given back.
    EXPECT_EQ(g_colour_count, 8);
    EXPECT_EQ(g_level_delay, 0);
    EXPECT_EQ(g_replay_mode, REPLAY_IDLE);
}

TEST_F(Replays, LongGameStaysSmall)
{
    // Thirty minutes of steps whose controls change four times a second,
    // with a pause now and then.
    static Replay long_game;
    start_recording(&long_game, 1);
    uint32_t dice = 7;
    for (int32_t step = 0; step < 30 * 60 * 50; step++) {
        if (step % 12 == 0) dice = dice * 1664525u + 1013904223u;
        if (step % 5000 == 0)
            for (int k = 0; k < 300; k++)
                record_pause(&long_game);
        record_step(&long_game, dice >> 25);
    }
    finish_recording(&long_game, 0, 1, 100, "Long");
    EXPECT_EQ(long_game.overflow, 0);
    const size_t size = encoded(long_game).size();
    EXPECT_LE(size, 30000u);
}

TEST_F(Replays, FlippedControlReportsTheFirstDifferingStep)
{
    std::vector<uint8_t> file = encoded(g_recording);
    // Walks the runs to the first that starts after step 600 and flips Move
    // Left in it: the first kept hash at or after its first step differs.
    size_t at = REPLAY_HEADER_SIZE;
    const size_t end = REPLAY_HEADER_SIZE + (size_t)g_recording.control_bytes;
    int32_t before = 0;
    for (;;) {
        ASSERT_LT(at, end);
        const uint8_t kind = file[at];
        size_t p = at + 1;
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            n |= (uint32_t)(file[p] & 0x7f) << shift;
            if (!(file[p++] & 0x80)) break;
        }
        if (kind != REPLAY_PAUSE_RUN && before >= 600) break;
        if (kind != REPLAY_PAUSE_RUN) before += (int32_t)n;
        at = p;
    }
    file[at] ^= 1 << CONTROL_MOVE_LEFT;
    seal(file);
    char reason[REPLAY_REASON_SIZE];
    ASSERT_TRUE(decode_replay(file.data(), file.size(), &g_played, reason, sizeof reason))
        << reason;
    int32_t steps;
    uint64_t hash;
    EXPECT_FALSE(verify_played_replay(&steps, &hash));
    const int32_t first = before + 1;
    const int32_t expected =
        (first + REPLAY_HASH_INTERVAL - 1) / REPLAY_HASH_INTERVAL * REPLAY_HASH_INTERVAL;
    EXPECT_EQ(steps, expected) << "flipped from step " << first;
}

TEST_F(Replays, ReaderRefusesWhatIsNotAWholeReplay)
{
    const std::vector<uint8_t> good = encoded(g_recording);
    struct Case {
        const char *what;
        size_t offset; // byte changed, or the size cut to
        int cut;       // 1: cut the file to offset bytes
        uint8_t value; // else: the byte's new value
        int resealed;  // 1: the check written again after the change
        const char *reason;
    } cases[] = {
        {"foreign magic", 0, 0, 'X', 1, "not a Quambrel replay"},
        {"newer version", 4, 0, REPLAY_VERSION + 1, 1, "made by a newer version"},
        {"empty", 0, 1, 0, 0, "not a Quambrel replay"},
        {"header only", REPLAY_HEADER_SIZE, 1, 0, 0, "cut short"},
        {"one byte short", good.size() - 1, 1, 0, 0, "cut short"},
        {"a flipped bit in the controls", REPLAY_HEADER_SIZE, 0, 0x7f, 0, "damaged"},
        {"a run of another kind", REPLAY_HEADER_SIZE, 0, 0x81, 1, "damaged control stream"},
        {"colour count 9", 25, 0, 9, 1, "damaged header"},
        {"game type 2", 24, 0, 2, 1, "damaged header"},
        {"entry 10 of a table", 28, 0, 10, 1, "damaged header"},
        {"steps one more", 36, 0, (uint8_t)(g_recording.steps + 1), 1, "damaged"},
        {"hash interval 0", 44, 0, 0, 1, "damaged header"},
        {"speed above full", 29, 0, GAME_SPEED_FULL + 1, 1, "damaged header"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> b = good;
        if (c.cut)
            b.resize(c.offset);
        else
            b[c.offset] = c.value;
        if (c.resealed) seal(b);
        char reason[REPLAY_REASON_SIZE] = "";
        EXPECT_FALSE(decode_replay(b.data(), b.size(), &g_played, reason, sizeof reason)) << c.what;
        EXPECT_EQ(strncmp(reason, c.reason, strlen(c.reason)), 0) << c.what << ": " << reason;
    }
    // Extra bytes after the end are damage too, not a longer replay.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    char reason[REPLAY_REASON_SIZE];
    EXPECT_FALSE(decode_replay(longer.data(), longer.size(), &g_played, reason, sizeof reason));
}

// ---------------------------------------------------------------- [endings]

// How a game on the game screen ends: at "GAME OVER", or through "Exit Game?"
// while a level's message shows, perhaps paused first.
struct Ending {
    const char *what;
    uint32_t seed;       // of the game and of its player
    int32_t level_delay; // "Level Delay"
    int32_t level;       // the level whose message the ending comes in; 0: at game over
    int32_t timer;       // ... once that message has this many steps left
    int32_t paused;      // frames paused with "Pause" before "Exit"
    int32_t frames;      // frames after game over or the question before leaving
};

#define ENDING_FRAME_LIMIT 60000

// Games recorded frame by frame as the game screen records them, one step in
// each frame, in a folder of their own for the kept replays.
struct Endings : ::testing::Test {
    std::string dir;
    char old_cwd[4096];
    soak::Player player;

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = test_support::make_temp_dir("quambrel_endings");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        default_high_scores();
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        test_support::remove_tree(dir.c_str());
        free_frame_buffers();
        ui_reset();
        g_paused = 0;
        g_replay_mode = REPLAY_IDLE;
        memset(g_keys, 0, sizeof g_keys);
        memset(g_prev_keys, 0, sizeof g_prev_keys);
        memset(&g_joy, 0, sizeof g_joy);
        default_settings();
        default_high_scores();
    }

    void start(const Ending &e)
    {
        sim_test::empty_world();
        g_level_delay = e.level_delay;
        seed_random(e.seed);
        reset_game();
        start_recording(&g_recording, e.seed);
        g_replay_mode = REPLAY_RECORDING;
        soak::player_start(&player, e.seed);
        g_paused = 0;
        g_shown_score = 0;
        g_exit_state = EXIT_PLAYING;
        ui_reset();
    }

    // One frame: the widgets, "Pause", "Exit" or "Yes" clicked when asked,
    // their reactions, the steps due (one or none), and the messages drawn
    // over the well. The player steers while the game runs and lets go of
    // everything otherwise.
    enum Click { NONE, PAUSE, EXIT, YES };
    void frame(Click click = NONE, int32_t steps = 1)
    {
        memcpy(g_prev_keys, g_keys, sizeof g_keys);
        if (g_paused || g_game_over) {
            memset(g_keys, 0, sizeof g_keys);
            memset(&g_joy, 0, sizeof g_joy);
        } else {
            soak::player_act(&player);
        }
        ui_begin_frame();
        declare_game_widgets();
        if (click == PAUSE) g_paused = 1; // as the toggle sets it
        const WidgetId clicked = click == EXIT  ? g_game_widgets.exit
                                 : click == YES ? g_game_widgets.yes
                                                : NO_WIDGET;
        if (clicked != NO_WIDGET) ui_widget(clicked)->activated = 1;
        handle_game_widgets();
        for (int32_t i = 0; i < steps; i++)
            run_game_step();
        draw_game_messages();
    }

    // Plays until the ending's moment comes; 0 when the game never got there.
    int play_to(const Ending &e)
    {
        for (int32_t f = 0; f < ENDING_FRAME_LIMIT; f++) {
            if (e.level == 0 && g_game_over) return 1;
            if (e.level > 0 && g_game_over) return 0;
            if (e.level > 0 && g_level == e.level && g_level_timer == e.timer) return 1;
            frame();
        }
        return 0;
    }

    // Leaves as the game screen leaves: the score into its table and the
    // game kept. Returns the kept last game's file.
    std::vector<uint8_t> leave()
    {
        g_replay_mode = REPLAY_IDLE;
        const int32_t t = score_table_index(g_game_type, g_colour_count);
        const int32_t rank = insert_high_score(&g_high_scores[t], g_level, g_score, g_high_bonus);
        keep_game(t, rank);
        return test_support::read_bytes(LAST_REPLAY_FILE);
    }
};

TEST_F(Endings, AGameKeptHoweverItEndedVerifies)
{
    // Seeds whose games end or reach the second level in a few thousand steps.
    const Ending endings[] = {
        {"GAME OVER, left at once", 14, 1, 0, 0, 0, 0},
        {"GAME OVER, left a step later", 14, 1, 0, 0, 0, 1},
        {"GAME OVER, left after 60 steps", 14, 1, 0, 0, 0, 60},
        {"GAME OVER, left after 300 steps", 19, 0, 0, 0, 0, 300},
        {"Exit Game? in the second level's message, Level Delay on", 19, 1, 2, 150, 0, 30},
        {"Exit Game? in the second level's message, Level Delay off", 17, 0, 2, 150, 0, 30},
        {"paused in the first level's message, then left", 19, 0, 1, 140, 100, 30},
    };
    for (const Ending &e : endings) {
        start(e);
        ASSERT_TRUE(play_to(e)) << e.what << ": the game never came there";
        const int32_t steps = g_recording.steps;
        if (e.paused > 0) {
            frame(PAUSE);
            for (int32_t f = 1; f < e.paused; f++)
                frame();
        }
        if (!g_game_over) {
            frame(EXIT);
            ASSERT_EQ(g_exit_state, EXIT_ASKING) << e.what;
        }
        for (int32_t f = 0; f < e.frames; f++)
            frame();
        frame(g_game_over ? EXIT : YES, 0);
        ASSERT_EQ(g_exit_state, EXIT_LEAVING) << e.what;
        EXPECT_EQ(g_recording.steps, steps) << e.what << ": the game stepped after its end";
        const int32_t score = g_score;
        const std::vector<uint8_t> file = leave();

        char reason[REPLAY_REASON_SIZE];
        ASSERT_TRUE(decode_replay(file.data(), file.size(), &g_played, reason, sizeof reason))
            << e.what << ": " << reason;
        int32_t verified_steps;
        uint64_t hash;
        EXPECT_TRUE(verify_played_replay(&verified_steps, &hash))
            << e.what << ": differs at step " << verified_steps << " of " << steps;
        EXPECT_EQ(verified_steps, steps) << e.what;
        EXPECT_EQ(hash, g_played.final_hash) << e.what;
        EXPECT_EQ(g_score, score) << e.what;
    }
}

// The scripted game recorded step by step as the game screen paces it at
// a speed, on a fake millisecond clock.
soak::Player g_paced_player;
int32_t g_paced_ticks;

void paced_tick()
{
    const int32_t tick = g_paced_ticks++;
    g_paused = (tick >= 60 && tick < 100) || (tick >= 1500 && tick < 1530);
    soak::player_act(&g_paced_player);
    run_game_step();
}

void record_paced(int32_t speed)
{
    sim_test::empty_world();
    g_game_type = 0;
    g_colour_count = 5;
    g_level_delay = 1;
    g_game_speed = speed;
    seed_random(SCRIPTED_SEED);
    reset_game();
    start_recording(&g_recording, SCRIPTED_SEED);
    g_replay_mode = REPLAY_RECORDING;
    soak::player_start(&g_paced_player, SCRIPTED_SEED);
    g_paced_ticks = 0;
    StepClock clock;
    start_step_clock(&clock, 0, speed);
    for (uint32_t now = 1; !g_game_over && g_paced_ticks < SCRIPTED_TICK_LIMIT; now += 16)
        run_due_steps(&clock, now, paced_tick);
    g_paused = 0;
    g_replay_mode = REPLAY_IDLE;
    finish_recording(&g_recording, g_score, g_level, g_high_bonus, "Tester");
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
}

// Recorded at each speed, the scripted game keeps the hashes it has at
// full speed and the speed in its file; watched on the game screen's paced
// clock at its speed, 1x and 4x, it meets every kept hash and takes the
// real time the two speeds ask for together: at 75 % and 4x, 100 / 75 / 4
// of the time at full speed and 1x (paused stretches pass at once).
TEST_F(Replays, SpeedPacesTheGameButNeverItsHashes)
{
    const Replay full = g_recording;
    ASSERT_EQ(full.speed, GAME_SPEED_FULL);
    static Replay kept;
    double full_speed_ms = 0; // watched at full speed and 1x
    for (int32_t speed : {100, 75, 50}) {
        record_paced(speed);
        kept = g_recording;
        EXPECT_EQ(kept.steps, full.steps) << speed;
        ASSERT_EQ(kept.hash_count, full.hash_count) << speed;
        EXPECT_EQ(memcmp(kept.hashes, full.hashes, sizeof(uint64_t) * (size_t)full.hash_count), 0)
            << speed;
        EXPECT_EQ(kept.final_hash, SCRIPTED_FINAL_HASH) << speed;

        const std::vector<uint8_t> file = encoded(kept);
        char reason[REPLAY_REASON_SIZE];
        ASSERT_TRUE(decode_replay(file.data(), file.size(), &g_played, reason, sizeof reason));
        EXPECT_EQ(g_played.speed, speed);
        g_game_speed = GAME_SPEED_FULL; // the watcher's own setting plays no part
        for (int32_t watch : {0, 2}) {  // 1x, 4x
            begin_playing();
            g_watch = WatchState();
            g_watch.speed = watch;
            StepClock clock;
            start_step_clock(&clock, 0, g_played.speed);
            uint32_t now = 0;
            while (g_replay_cursor.steps < g_played.steps && now < 10000000)
                run_due_steps(&clock, ++now, run_watch_tick);
            g_replay_mode = REPLAY_IDLE;
            EXPECT_EQ(g_replay_cursor.steps, g_played.steps) << speed << " " << watch;
            EXPECT_EQ(g_replay_cursor.diverged_at, -1) << speed << " " << watch;
            const int32_t per_tick = watch ? 4 : 1;
            const double as_full = (double)now * speed * per_tick / GAME_SPEED_FULL;
            if (speed == GAME_SPEED_FULL && per_tick == 1) full_speed_ms = as_full;
            EXPECT_NEAR(as_full, full_speed_ms, (2 * per_tick + 1) * STEP_MS)
                << speed << " " << watch;
        }
    }
    EXPECT_GT(full_speed_ms, (double)full.steps * STEP_MS);
    g_game_speed = GAME_SPEED_FULL;
    // A file of an older build has a zero there: full speed.
    std::vector<uint8_t> old = encoded(full);
    old[29] = 0;
    seal(old);
    char reason[REPLAY_REASON_SIZE];
    ASSERT_TRUE(decode_replay(old.data(), old.size(), &g_played, reason, sizeof reason));
    EXPECT_EQ(g_played.speed, GAME_SPEED_FULL);
    g_recording = full;
}

} // namespace
