// The game screen's rules without its window: a score's place in its table,
// the hint for a clock value, one screen step (timers, count-up, held
// simulation), messages drawn without touching the world, and the reactions to "Exit", "Yes", "No"
// and late key presses.
#include "game/play.h"
#include "render/render.h"
#include "persist/assisted.h"
#include "sim_helpers.h"
#include "ui/ui.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

// Names "e0".."e9", scores from the given list, levels and bonuses telling
// the entries apart.
HighScoreTable make_table(const int32_t scores[SCORE_ENTRIES])
{
    HighScoreTable t;
    memset(&t, 0, sizeof t);
    for (int i = 0; i < SCORE_ENTRIES; i++) {
        snprintf(t.names[i], NAME_SIZE, "e%d", i);
        t.scores[i] = scores[i];
        t.levels[i] = 100 + i;
        t.bonuses[i] = 200 + i;
    }
    return t;
}

TEST(PlayScoreEntry, NewScoreRanksAboveEqualOlderOnesAndPushesTheRestDown)
{
    const int32_t scores[SCORE_ENTRIES] = {900, 800, 700, 700, 500, 400, 300, 200, 100, 50};
    struct Case {
        int32_t score, rank;
    } cases[] = {
        {1000, 0}, {900, 0}, {899, 1}, {700, 2}, {600, 4}, {50, 9}, {51, 9}, {49, 10}, {0, 10},
    };
    strcpy(g_player_name, "Player");
    for (const Case &c : cases) {
        HighScoreTable t = make_table(scores);
        int32_t rank = insert_high_score(&t, 7, c.score, 425);
        ASSERT_EQ(rank, c.rank) << c.score;
        if (rank == SCORE_ENTRIES) {
            HighScoreTable same = make_table(scores);
            EXPECT_EQ(memcmp(&t, &same, sizeof t), 0) << "a score below the table changes nothing";
            continue;
        }
        for (int i = 0; i < rank; i++) {
            EXPECT_EQ(t.scores[i], scores[i]);
            EXPECT_STREQ(t.names[i], make_table(scores).names[i]);
        }
        EXPECT_EQ(t.scores[rank], c.score);
        EXPECT_EQ(t.levels[rank], 7);
        EXPECT_EQ(t.bonuses[rank], 425);
        EXPECT_STREQ(t.names[rank], "Player");
        // Everything below moved down one place, whole, and the old tenth is gone.
        for (int i = rank + 1; i < SCORE_ENTRIES; i++) {
            char name[NAME_SIZE];
            snprintf(name, NAME_SIZE, "e%d", i - 1);
            EXPECT_STREQ(t.names[i], name);
            EXPECT_EQ(t.scores[i], scores[i - 1]);
            EXPECT_EQ(t.levels[i], 100 + i - 1);
            EXPECT_EQ(t.bonuses[i], 200 + i - 1);
        }
    }
}

TEST(PlayScoreEntry, DefaultTableTakesAnEqualLowestScore)
{
    HighScoreTable t;
    default_score_table(&t);
    int32_t lowest = t.scores[SCORE_ENTRIES - 1];
    EXPECT_EQ(insert_high_score(&t, 2, lowest, 100), SCORE_ENTRIES - 1);
    EXPECT_EQ(t.scores[SCORE_ENTRIES - 1], lowest);
    EXPECT_EQ(t.levels[SCORE_ENTRIES - 1], 2);
    EXPECT_EQ(insert_high_score(&t, 2, lowest - 1, 100), SCORE_ENTRIES);
}

TEST(PlayHints, EachClockShowsItsHintAndTheReminderOnlyToThoseWhoNeverTurned)
{
    struct Case {
        int32_t clock, rotated;
        const char *first_line; // null: nothing shown
    } cases[] = {
        {0, 0, "You control the"},
        {399, 1, "You control the"},
        {400, 0, "You can move it"},
        {800, 0, "and up and down"},
        {1200, 0, "you can rotate the"},
        {1599, 0, "you can rotate the"},
        {1600, 0, "Maneuver the piece"},
        {2000, 0, "you can skip to"},
        {2400, 0, "See the tutorial"},
        {2799, 0, "See the tutorial"},
        {2800, 0, nullptr},
        {3500, 0, nullptr},
        {4050, 0, nullptr},
        {4051, 0, "Hint: Press"},
        {4449, 0, "Hint: Press"},
        {4051, 1, nullptr},
        {4450, 0, nullptr},
        {-1, 0, nullptr},
    };
    for (const Case &c : cases) {
        const Hint *h = hint_for_clock(c.clock, c.rotated);
        if (!c.first_line) {
            EXPECT_EQ(h, nullptr) << c.clock;
            continue;
        }
        ASSERT_NE(h, nullptr) << c.clock;
        EXPECT_EQ(std::string(h->text).substr(0, std::string(h->text).find('\n')), c.first_line)
            << c.clock;
    }
}

TEST(PlayHints, KeyNamesFillTheLinesThatAskForThem)
{
    // Every "/s" of a hint has a control, and no line names a control it
    // does not show.
    for (int32_t clock = 0; clock < HINT_CLOCK_END; clock++) {
        const Hint *h = hint_for_clock(clock, 0);
        if (!h) continue;
        int lines = 1, escapes = 0;
        for (const char *p = h->text; *p; p++)
            lines += *p == '\n';
        ASSERT_LE(lines, HINT_MAX_LINES);
        for (const char *p = strstr(h->text, "/s"); p; p = strstr(p + 2, "/s"))
            escapes++;
        for (int k = 0; k < 2; k++)
            EXPECT_EQ(h->controls[k] >= 0, k < escapes) << h->text;
    }
    EXPECT_EQ(hint_for_clock(500, 0)->controls[0], CONTROL_MOVE_LEFT);
    EXPECT_EQ(hint_for_clock(500, 0)->controls[1], CONTROL_MOVE_RIGHT);
    EXPECT_EQ(hint_for_clock(1300, 0)->controls[0], CONTROL_ROTATE_LEFT);
    EXPECT_EQ(hint_for_clock(1300, 0)->controls[1], CONTROL_ROTATE_RIGHT);
    EXPECT_EQ(hint_for_clock(2100, 0)->controls[0], CONTROL_DROP);
}

// A game just started, with a piece in the well after its first step.
struct PlayStep : ::testing::Test {
    void SetUp() override
    {
        sim_test::empty_world();
        g_paused = 0;
        g_shown_score = 0;
        g_level_delay = 0;
        g_level_timer = 0;
        run_game_step(); // releases the first piece
        ASSERT_EQ(g_piece.count > 0, true);
    }
    void TearDown() override { g_paused = 0; }
    static Vec3 piece_position() { return g_particles[0].pos; }
};

TEST_F(PlayStep, DisplayedScoreCountsUpInShrinkingStridesWithTheSound)
{
    sim_test::SoundCapture sound;
    struct Case {
        int32_t shown, score, next;
    } cases[] = {{0, 20000, 1000},    {0, 10001, 1000},    {0, 10000, 100},
                 {9000, 10001, 9100}, {9000, 10000, 9025}, {5000, 6100, 5100},
                 {0, 1000, 25},       {975, 1000, 1000},   {1000, 1000, 1000}};
    for (const Case &c : cases) {
        sound.clear();
        g_shown_score = c.shown;
        g_score = c.score;
        g_paused = 1; // no simulation, so nothing else scores
        run_game_step();
        EXPECT_EQ(g_shown_score, c.next) << c.shown << " -> " << c.score;
        EXPECT_EQ(sound.count(SND_POINTS), c.next != c.shown ? 1 : 0) << c.shown;
    }
}

TEST_F(PlayStep, PauseAndGameOverHoldTheSimulationButNotTheTimers)
{
    for (int held = 0; held < 2; held++) {
        g_paused = held == 0;
        g_game_over = held == 1;
        g_level_timer = 120;
        g_score = 500;
        g_shown_score = 0;
        Vec3 before = piece_position();
        int32_t drop = g_drop_timer;
        uint64_t hash = world_hash();
        run_game_step();
        EXPECT_EQ(g_level_timer, 119);
        EXPECT_EQ(g_shown_score, 25);
        EXPECT_EQ(g_drop_timer, drop);
        EXPECT_EQ(piece_position().y, before.y);
        g_level_timer = 120; // the only counter of the world that ran on
        EXPECT_EQ(world_hash(), hash);
    }
    g_paused = 0;
    g_game_over = 0;
    int32_t drop = g_drop_timer;
    run_game_step();
    EXPECT_EQ(g_drop_timer, drop - 1);
}

TEST_F(PlayStep, GameOverFadesInOverASecondAndThenStays)
{
    g_game_over = 1;
    g_level_timer = LEVEL_MESSAGE_STEPS;
    for (int32_t i = 0; i < 50; i++)
        run_game_step();
    EXPECT_EQ(g_level_timer, GAME_OVER_KEY_TIMER); // any key leaves from here
    for (int32_t i = 0; i < 300; i++)
        run_game_step();
    EXPECT_EQ(g_level_timer, 100);
    g_game_over = 0;
}

TEST_F(PlayStep, DrawingTheMessagesLeavesTheWorldAsItIs)
{
    g_video = {640, 480, 16, 0, 0};
    alloc_frame_buffers();
    set_view(0, 0, 640, 480);
    struct Case {
        int32_t over, paused, asking, timer;
    } cases[] = {
        {0, 0, 0, 150}, // a level's message
        {1, 0, 0, 200}, {1, 0, 0, 120}, {1, 0, 0, 100},
        {1, 0, 0, 99},  {1, 0, 0, 0},   {0, 1, 0, 120}, // paused
        {0, 1, 1, 120},                                 // "Exit Game?"
    };
    for (const Case &c : cases) {
        g_game_over = c.over;
        g_paused = c.paused;
        g_exit_state = c.asking ? EXIT_ASKING : EXIT_PLAYING;
        g_level_timer = c.timer;
        const uint64_t hash = world_hash();
        draw_game_messages();
        EXPECT_EQ(g_level_timer, c.timer) << c.over << " " << c.paused << " " << c.timer;
        EXPECT_EQ(world_hash(), hash) << c.over << " " << c.paused << " " << c.timer;
    }
    g_game_over = 0;
    g_exit_state = EXIT_PLAYING;
    free_frame_buffers();
}

TEST_F(PlayStep, LevelDelayHoldsTheWellWhileTheLevelMessageShows)
{
    // With the delay on nothing moves until the message has run out.
    g_level_delay = 1;
    g_level_timer = 3;
    Vec3 before = piece_position();
    run_game_step(); // 2
    run_game_step(); // 1
    EXPECT_EQ(piece_position().y, before.y);
    run_game_step(); // 0: this step runs
    EXPECT_LT(piece_position().y, before.y);

    // With it off the well moves under the message.
    g_level_delay = 0;
    g_level_timer = 200;
    before = piece_position();
    run_game_step();
    EXPECT_LT(piece_position().y, before.y);
    EXPECT_EQ(g_level_timer, 199);
}

TEST_F(PlayStep, SteeringFollowsTheGameStep)
{
    g_keys[g_control_keys[CONTROL_MOVE_LEFT]] = 1;
    float vx = g_particles[0].vel.x;
    run_game_step();
    EXPECT_LT(g_particles[0].vel.x, vx);
    g_keys[g_control_keys[CONTROL_MOVE_LEFT]] = 0;
}

// The screen's reactions to its widgets, from its own declarations.
struct PlayWidgets : ::testing::Test {
    void SetUp() override
    {
        ui_reset();
        memset(g_keys, 0, sizeof g_keys);
        memset(g_prev_keys, 0, sizeof g_prev_keys);
        g_paused = 0;
        g_game_over = 0;
        g_level_timer = 0;
        g_exit_state = EXIT_PLAYING;
        declare(); // "Exit" and "Pause"
    }
    // A new frame's declarations for the current g_exit_state.
    static void declare()
    {
        ui_begin_frame();
        declare_game_widgets();
    }
    // As a click or hotkey leaves it.
    static void activate(WidgetId id)
    {
        ASSERT_NE(ui_widget(id), nullptr);
        ui_widget(id)->activated = 1;
    }
    void TearDown() override
    {
        ui_reset();
        memset(g_keys, 0, sizeof g_keys);
        g_paused = 0;
        g_game_over = 0;
    }
};

TEST_F(PlayWidgets, ExitAsksWhilePlayingAndLeavesAtOnceWhenOver)
{
    activate(g_game_widgets.exit);
    handle_game_widgets();
    EXPECT_EQ(g_exit_state, EXIT_ASKING);
    EXPECT_EQ(g_paused, 1);
    EXPECT_EQ(ui_activated(g_game_widgets.exit), 0);

    g_exit_state = EXIT_PLAYING;
    g_paused = 0;
    g_game_over = 1;
    g_level_timer = 180;
    activate(g_game_widgets.exit);
    handle_game_widgets();
    EXPECT_EQ(g_exit_state, EXIT_LEAVING);
}

TEST_F(PlayWidgets, YesLeavesNoReturnsToAPausedGameAndBothCountOnlyWhenDeclared)
{
    g_exit_state = EXIT_ASKING;
    g_paused = 1;
    declare(); // "Yes" and "No" as well
    activate(g_game_widgets.no);
    handle_game_widgets();
    EXPECT_EQ(g_exit_state, EXIT_PLAYING);
    EXPECT_EQ(g_paused, 1);
    EXPECT_EQ(ui_activated(g_game_widgets.no), 0);

    g_exit_state = EXIT_ASKING;
    activate(g_game_widgets.yes);
    handle_game_widgets();
    EXPECT_EQ(g_exit_state, EXIT_LEAVING);
    EXPECT_EQ(ui_activated(g_game_widgets.yes), 0);

    // Not declared this frame (the question was not up when the frame began),
    // though "Yes" of an earlier frame was left activated.
    g_exit_state = EXIT_ASKING;
    declare();
    activate(g_game_widgets.yes);
    g_exit_state = EXIT_PLAYING;
    declare();
    EXPECT_EQ(g_game_widgets.yes, NO_WIDGET);
    EXPECT_EQ(g_game_widgets.no, NO_WIDGET);
    g_exit_state = EXIT_ASKING;
    handle_game_widgets();
    EXPECT_EQ(g_exit_state, EXIT_ASKING);
}

TEST_F(PlayWidgets, AnyNewKeyLeavesAGameOverOnlyAfterItsFirstSecond)
{
    struct Case {
        int32_t over, timer, key_down, key_before, state;
    } cases[] = {
        {1, 151, 1, 0, EXIT_PLAYING}, // inside the first second
        {1, 150, 1, 0, EXIT_LEAVING}, {1, 100, 1, 0, EXIT_LEAVING},
        {1, 100, 1, 1, EXIT_PLAYING}, // held from before: not a new press
        {1, 100, 0, 0, EXIT_PLAYING}, {0, 100, 1, 0, EXIT_PLAYING}, // not over: keys are the game's
    };
    for (const Case &c : cases) {
        g_exit_state = EXIT_PLAYING;
        g_game_over = c.over;
        g_level_timer = c.timer;
        g_keys[SDLK_q] = (uint8_t)c.key_down;
        g_prev_keys[SDLK_q] = (uint8_t)c.key_before;
        handle_game_widgets();
        EXPECT_EQ(g_exit_state, c.state) << c.over << " " << c.timer << " " << c.key_down;
    }
}

} // namespace

// ---------------------------------------------------------------- the step clock

namespace
{

// A finished game at each speed: at full speed it enters the design's
// table, below it the assisted table of its game type and difficulty,
// never both, and the assisted entry keeps the speed.
TEST(PlayScoreEntry, ASlowedGameGoesToTheAssistedTable)
{
    const struct {
        int32_t speed, assisted;
    } cases[] = {{100, 0}, {75, 1}, {50, 1}};
    for (const auto &c : cases) {
        default_high_scores();
        default_assisted_scores();
        strcpy(g_player_name, "Slow");
        g_game_speed = c.speed;
        g_level = 3;
        g_score = 47000; // second in a table of the defaults
        g_high_bonus = 400;
        const int32_t t = score_table_index(1, 7); // Ultra, Hard
        int32_t assisted = -1;
        const int32_t rank = enter_finished_game(t, &assisted);
        EXPECT_EQ(assisted, c.assisted) << c.speed;
        EXPECT_EQ(rank, c.assisted ? 0 : 1) << c.speed; // first in an empty assisted table
        for (int32_t u = 0; u < SCORE_TABLES; u++) {
            EXPECT_EQ(g_high_scores[u].scores[1], u == t && !c.assisted ? 47000 : 45000)
                << c.speed << " table " << u;
            EXPECT_EQ(g_assisted_scores[u].scores.scores[0], u == t && c.assisted ? 47000 : 0)
                << c.speed << " table " << u;
        }
        if (c.assisted) {
            EXPECT_STREQ(g_assisted_scores[t].scores.names[0], "Slow");
            EXPECT_EQ(g_assisted_scores[t].speeds[0], c.speed);
        }
    }
    g_game_speed = GAME_SPEED_FULL;
    default_high_scores();
    default_assisted_scores();
}

int32_t g_steps_seen;
void count_step()
{
    g_steps_seen++;
}

TEST(PlayStepClock, RunsTheStepsDueAtMostFivePerCall)
{
    const struct {
        uint32_t clock, now;
        int32_t steps;
        uint32_t clock_after;
    } cases[] = {
        {1000, 1000, 0, 1000},
        {1000, 1020, 0, 1000}, // a step is due only once more than
                               // 20 ms have passed
        {1000, 1021, 1, 1020}, // the odd millisecond is kept
        {1000, 1041, 2, 1040},
        {1000, 1100, 4, 1080},
        {1000, 1101, 5, 1100},
        {1000, 5000, 5, 4980},         // the rest is dropped, the odd millisecond kept
        {0xfffffff0u, 0x20u, 2, 0x18}, // across the wrap of the millisecond clock
        {5000, 1000, 5, 984},          // a clock ahead of now reads as far behind
    };
    for (const auto &c : cases) {
        StepClock clock;
        start_step_clock(&clock, c.clock, GAME_SPEED_FULL);
        g_steps_seen = 0;
        EXPECT_EQ(run_due_steps(&clock, c.now, count_step), c.steps) << c.clock << " " << c.now;
        EXPECT_EQ(g_steps_seen, c.steps) << c.clock << " " << c.now;
        EXPECT_EQ(clock.start, c.clock_after) << c.clock << " " << c.now;
        EXPECT_EQ(clock.done, 0);
    }
}

// A stall of the frame loop, then frames every 10 ms: the first frame works
// off what is owed, five steps at most, and the rest of the debt is gone, so
// that one step every other frame keeps pace from the next frame on.
TEST(PlayStepClock, AStallOwesAtMostFiveSteps)
{
    const struct {
        uint32_t stall; // milliseconds between the last step and the next frame
        int32_t first;  // steps in that frame
    } cases[] = {
        {20, 0}, {21, 1}, {60, 2}, {101, 5}, {121, 5}, {1000, 5}, {60000, 5}, {3600000, 5},
    };
    for (const auto &c : cases) {
        StepClock clock;
        start_step_clock(&clock, 1000, GAME_SPEED_FULL);
        uint32_t now = 1000 + c.stall;
        std::vector<int32_t> per_frame;
        for (int frame = 0; frame < 6; frame++, now += 10)
            per_frame.push_back(run_due_steps(&clock, now, count_step));
        EXPECT_EQ(per_frame[0], c.first) << c.stall;
        // Owed no more than a step afterwards: at most one step a frame.
        for (int frame = 1; frame < 6; frame++)
            EXPECT_LE(per_frame[frame], 1) << c.stall << " frame " << frame;
        // The clock never falls more than a step and a frame behind.
        EXPECT_LE(now - 10 - clock.start, 2u * STEP_MS) << c.stall;
    }
}

// Each speed on a fake millisecond clock read by frames 1 ms and 17 ms
// apart: the steps run in 2.4 real seconds (the last falls due in the
// millisecond after), and the milliseconds at which the first steps fall
// due (the whole-millisecond pace of its period).
TEST(PlayStepClock, GameSpeedsRunFewerStepsPerRealSecond)
{
    const struct {
        int32_t speed;
        int32_t steps_in_2400ms;
        uint32_t first_steps_at[4]; // ms after the start, seen by the 1 ms frames
    } cases[] = {
        {100, 120, {21, 41, 61, 81}},
        {75, 90, {27, 54, 81, 107}}, // three steps in every 80 ms
        {50, 60, {41, 81, 121, 161}},
    };
    for (const auto &c : cases)
        for (uint32_t frame_ms : {1u, 17u}) {
            StepClock clock;
            const uint32_t start = 0xfffff000u; // across the wrap of the millisecond clock
            start_step_clock(&clock, start, c.speed);
            g_steps_seen = 0;
            std::vector<uint32_t> at;
            for (uint32_t t = frame_ms; t <= 2401; t += frame_ms) {
                const int32_t before = g_steps_seen;
                EXPECT_LE(run_due_steps(&clock, start + t, count_step), 1) << c.speed;
                if (g_steps_seen > before) at.push_back(t);
            }
            // Frames 17 ms apart end at 2397 ms, short of the last step.
            const int32_t slack = frame_ms == 1 ? 0 : 1;
            EXPECT_GE(g_steps_seen, c.steps_in_2400ms - slack) << c.speed << " " << frame_ms;
            EXPECT_LE(g_steps_seen, c.steps_in_2400ms) << c.speed << " " << frame_ms;
            if (frame_ms == 1) {
                for (int i = 0; i < 4; i++)
                    EXPECT_EQ(at[i], c.first_steps_at[i]) << c.speed << " step " << i;
            }
        }
}

// A stall at 75 %: at most five steps are owed, and the pace afterwards is
// three steps in 80 ms again, from a period boundary or from within one.
TEST(PlayStepClock, AStallAtThreeQuartersSpeedKeepsItsPace)
{
    for (uint32_t stall : {30u, 500u, 3600000u}) {
        StepClock clock;
        start_step_clock(&clock, 0, 75);
        g_steps_seen = 0;
        EXPECT_EQ(run_due_steps(&clock, stall, count_step), stall == 30 ? 1 : 5) << stall;
        EXPECT_GE(clock.done, 0);
        EXPECT_LT(clock.done, 3);
        g_steps_seen = 0;
        for (uint32_t t = stall + 1; t <= stall + 800; t++)
            run_due_steps(&clock, t, count_step);
        EXPECT_GE(g_steps_seen, 29) << stall; // 30 in 800 ms, give or take the first
        EXPECT_LE(g_steps_seen, 31) << stall;
    }
}

} // namespace
