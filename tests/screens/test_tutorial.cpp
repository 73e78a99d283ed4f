// The tutorial: its starting position, the script's pushes and turns, the
// windows in which the simulation runs and what the script achieves in them,
// the texts with their key names and places, the pulsing arrow, leaving by
// any key at the end, and the player's difficulty given back.
#include "game/random.h"
#include "screens/tutorial.h"
#include "app/app.h"
#include "app/platform.h"
#include "game/game.h"
#include "game/physics.h"
#include "game/play.h"
#include "persist/files.h"
#include "persist/settings.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Puts every case on the same start: default settings, no key held now or in the previous step, an
// idle joystick and random seed 1, then the tutorial's own setup. The fixed seed is what lets
// world hashes repeat from run to run.
void begin_fresh()
{
    default_settings();
    memset(g_keys, 0, sizeof g_keys);
    memset(g_prev_keys, 0, sizeof g_prev_keys);
    memset(&g_joy, 0, sizeof g_joy);
    seed_random(1);
    tutorial_begin();
}

TEST(TutorialSetup, StartingPositionAndCounters)
{
    // Each value set here differs from what the tutorial wants, so every expectation below shows
    // that tutorial_begin overrides it rather than keeping it.
    default_settings();
    g_colour_count = 8;
    g_particle_params.gravity = 0.0f; // as after No grav mode
    g_score = 5000;
    g_paused = 1;
    g_drop_allowed = 1; // as a game may leave it
    tutorial_begin();

    // Centres and colours in g_blocks order: indices 0 to 5 are the two lines resting on the
    // floor, and 6 to 8 are the L piece that the player steers.
    struct Expected {
        float x, y;
        int colour;
    } blocks[] = {
        {9, 1, 1},           {7, 1, 0},          {5, 1, 0},          // first line, on the floor
        {15, 1, 0},          {13, 1, 2},         {11, 1, 3},         // second line
        {11.33f, 19.66f, 4}, {9.33f, 19.66f, 1}, {9.33f, 17.66f, 0}, // the L under control
    };
    ASSERT_EQ(g_block_count, 9);
    for (int b = 0; b < 9; b++) {
        SCOPED_TRACE(b);
        EXPECT_NEAR(g_blocks[b].centre.x, blocks[b].x, 0.01f);
        EXPECT_NEAR(g_blocks[b].centre.y, blocks[b].y, 0.01f);
        EXPECT_EQ(g_blocks[b].colour, blocks[b].colour);
        EXPECT_EQ(g_blocks[b].shape, SHAPE_NORMAL);
    }
    // The piece is made of exactly the last three blocks, so its indices must follow the floor
    // blocks.
    ASSERT_EQ(g_piece.count, 3);
    EXPECT_EQ(g_piece.blocks[0], 6);
    EXPECT_EQ(g_piece.blocks[1], 7);
    EXPECT_EQ(g_piece.blocks[2], 8);
    EXPECT_EQ(g_next_kind, PIECE_ELL);
    EXPECT_EQ(g_next_colours[0], 1);
    EXPECT_EQ(g_next_colours[1], 4);
    EXPECT_EQ(g_next_colours[2], 2);
    EXPECT_EQ(g_next_turns, 3);

    // The player's colour count of 8 is put aside while the tutorial plays with 5; the leaving
    // tests check that it comes back.
    EXPECT_EQ(g_tutorial_saved_colours, 8);
    EXPECT_EQ(g_colour_count, 5);
    EXPECT_EQ(g_drop_timer, 350);
    EXPECT_EQ(g_drop_refill, 350);
    EXPECT_EQ(g_drop_allowed, 0) << "the piece starts above the drop line";
    EXPECT_EQ(g_score, 0);
    EXPECT_EQ(g_shown_score, 0);
    EXPECT_EQ(g_paused, 0);
    EXPECT_EQ(g_level, 1);
    EXPECT_EQ(g_level_timer, 0);
    EXPECT_EQ(g_bonus, 100);
    // Gravity is set back to its normal value even when a game had switched it off.
    EXPECT_EQ(g_particle_params.gravity, 0.001f);
    EXPECT_EQ(g_camera.x, 10.0f);
    EXPECT_EQ(g_camera.y, 10.5f);
    EXPECT_EQ(g_camera.z, 17.0f);
    EXPECT_EQ(g_tutorial_clock, 0);
    EXPECT_EQ(g_tutorial_arrow_phase, 0.0f);
    EXPECT_TRUE(validate_world());
}

// Each case sets the clock to n and calls steer_tutorial_piece once, starting from still
// particles. The velocity each particle picks up is then exactly the script's push for that clock.
// Neighbouring clocks such as 249/250 and 999/1000 pin the edges of each push.
TEST(TutorialScript, PushesTurnsAndTheOneDrop)
{
    struct Case {
        int32_t n;
        float dx, dy; // push on every particle
        float turn;   // turn_block amount (clockwise positive), 0 for none
    } cases[] = {
        {249, 0, 0, 0},
        {250, -0.002f, 0.001f, 0},
        {274, -0.002f, 0.001f, 0},
        {275, 0.002f, 0.001f, 0},
        {330, -0.002f, 0.001f, 0},
        {350, 0, 0.001f, 0},
        {510, 0, -0.001f, 0},
        {530, 0, 0.003f, 0},
        {599, 0, -0.001f, 0},
        {760, 0, 0.001f, -0.002f},
        {800, 0, 0.001f, 0.002f},
        {849, 0, 0.001f, -0.002f},
        {999, 0, 0.001f, 0},
        {1000, 0, 0, 0},
        {1189, 0, 0, 0},
        {1190, 0, 0.002f, 0},
        {1300, 0, 0.001f, 0},
        {1430, -0.002f, 0, 0},
        {1465, 0, 0, 0},
        {1760, 0.002f, 0.002f, 0},
        {1790, 0.002f, 0, -0.002f},
        {1815, 0.002f, 0, 0},
        {1820, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << c.n);
        begin_fresh();
        // Frames are refreshed before the piece's centre is read from the block centres.
        update_block_frames();
        for (int32_t i = 0; i < g_particle_count; i++)
            g_particles[i].vel = vec3(0, 0, 0);
        Vec3 centre = {0, 0, 0};
        for (int k = 0; k < 3; k++)
            vec_add(&centre, centre, g_blocks[g_piece.blocks[k]].centre);
        // The centre is the mean of the three piece blocks in x and y; z is dropped because every
        // push is flat.
        centre = vec3(centre.x / 3, centre.y / 3, 0);

        g_tutorial_clock = c.n;
        steer_tutorial_piece();
        for (int32_t i = 0; i < g_particle_count; i++) {
            const Particle &p = g_particles[i];
            // Particles of blocks 6 to 8 belong to the piece; all others must stay still.
            const bool in_piece = p.block >= 6;
            Vec3 want = {0, 0, 0};
            if (in_piece) {
                // A clockwise turn pushes along (r.y, -r.x) / |r| about the piece's centre.
                const float rx = p.pos.x - centre.x, ry = p.pos.y - centre.y;
                const float len = sqrtf(rx * rx + ry * ry);
                // Example: a particle one unit to the right of the centre (rx 1, ry 0) under turn
                // 0.002 gets (dx, dy - 0.002), a downward push, which is clockwise with y up.
                want = vec3(c.dx + c.turn * ry / len, c.dy - c.turn * rx / len, 0);
            }
            ASSERT_NEAR(p.vel.x, want.x, 1e-6f) << "particle " << i;
            ASSERT_NEAR(p.vel.y, want.y, 1e-6f) << "particle " << i;
        }
        // None of these clocks asks for the early drop.
        EXPECT_EQ(g_skip_requested, 0);
    }

    begin_fresh();
    // Only step 3298 requests the drop; the steps on either side must leave it unset.
    for (int32_t n : {3297, 3298, 3299}) {
        g_tutorial_clock = n;
        steer_tutorial_piece();
        EXPECT_EQ(g_skip_requested, n == 3298 ? 1 : 0) << n;
    }
}

TEST(TutorialRun, SimulationWindowsAndWhatTheScriptShows)
{
    // Runs the whole script for 4600 steps and checks every step: which steps simulate, the frozen
    // stretches, the drop timer and what the steering achieves.
    begin_fresh();
    const uint64_t start = world_hash();
    int32_t first_release = 0;
    int most_energized = 0;
    int32_t energized_by = 0, scored_by = 0;
    uint64_t frozen_hash = 0;
    for (int32_t n = 1; n <= 4600; n++) {
        // The first block index of the current piece, or -1 with no piece; a change between two
        // steps marks a newly released piece.
        const int32_t piece_before = g_piece.count ? g_piece.blocks[0] : -1;
        const uint64_t before = world_hash();
        tutorial_step();
        ASSERT_EQ(g_tutorial_clock, n);
        ASSERT_TRUE(validate_world()) << n;
        // The three windows in which the world moves; outside them the world hash must not change.
        const bool runs =
            (n >= 250 && n <= 1499) || (n >= 1750 && n <= 1969) || (n >= 2550 && n <= 3300);
        ASSERT_EQ(tutorial_simulates(n), runs ? 1 : 0) << n;
        // Step 3900 is the one exception outside the windows, because it empties the world
        // (checked below).
        if (!runs && n != 3900) {
            ASSERT_EQ(world_hash(), before) << "frozen at " << n;
        }
        if (n < 250) {
            ASSERT_EQ(world_hash(), start) << "nothing moves at " << n;
        }
        if (n == 250) {
            EXPECT_NE(world_hash(), start);
        }
        // Held at 350 before every step until 2700; the step itself counts one off.
        if (n < 2700) {
            ASSERT_EQ(g_drop_timer, n < 250 ? 350 : 349) << n;
        }
        // During the first window, counts the blocks with nonzero energy and notes the first step
        // on which at least three are energized.
        if (n < 1500) {
            int energized = 0;
            for (int32_t b = 0; b < g_block_count; b++)
                energized += g_blocks[b].energy != 0;
            if (energized >= 3 && !energized_by) energized_by = n;
            most_energized = std::max(most_energized, energized);
        }
        if (g_score > 0 && !scored_by) scored_by = n;
        const int32_t piece_after = g_piece.count ? g_piece.blocks[0] : -1;
        // Only releases after the timer stops being held, and before the scripted drop, count as
        // timer releases.
        if (n > 2700 && n < 3299 && piece_after != piece_before && !first_release)
            first_release = n;
        // Drop, pressed by the script in step 3298, releases in the next step.
        if (n == 3299) {
            EXPECT_NE(piece_after, piece_before) << "the early drop releases a piece";
        }
        // The world is captured after the last window and must stay identical until 3900 clears
        // it.
        if (n == 3301) frozen_hash = world_hash();
        if (n > 3301 && n < 3900) {
            ASSERT_EQ(world_hash(), frozen_hash) << n;
        }
        if (n == 3900) {
            EXPECT_EQ(g_block_count, 0);
            EXPECT_EQ(g_particle_count, 0);
            EXPECT_EQ(g_link_count, 0);
            EXPECT_EQ(g_piece.count, 0);
        }
    }
    // The steering brings three blocks of one colour together before the
    // energize pause, they clear for points in the next window, and the drop
    // timer running out releases a piece before the scripted early drop.
    EXPECT_GT(energized_by, 1250);
    // At least three blocks are energized at once, enough for one matching group.
    EXPECT_GE(most_energized, 3);
    EXPECT_GE(scored_by, 1750);
    EXPECT_LE(scored_by, 1969);
    // The timer is held at 350 up to step 2700 and then counts down one per step, so the first
    // release comes at 2700 + 350 - 1 = 3049.
    EXPECT_EQ(first_release, 2700 + 350 - 1) << "the held timer of 350 runs out";
    EXPECT_EQ(g_shown_score, g_score) << "the displayed score has caught up";
    EXPECT_EQ(g_game_over, 0);
}

TEST(TutorialRun, ArrowPhaseTurnsOncePerSixtyThreeSteps)
{
    // Over 630 steps the phase must stay within [0, 2π]. Each fall in its value is counted as one
    // wrap. Ten wraps mean one full turn every 63 steps, or about 2π/63 ≈ 0.0997 per step.
    begin_fresh();
    float previous = 0.0f;
    int wraps = 0;
    for (int n = 1; n <= 630; n++) {
        tutorial_step();
        EXPECT_GE(g_tutorial_arrow_phase, 0.0f);
        EXPECT_LE(g_tutorial_arrow_phase, 6.28318530718f);
        if (g_tutorial_arrow_phase < previous) wraps++;
        previous = g_tutorial_arrow_phase;
    }
    EXPECT_EQ(wraps, 10);
}

// tutorial_text(n) returns the text block shown at clock n. The cases sit on either side of the
// block boundaries, and the high clocks show that the last block never runs out.
TEST(TutorialTexts, BlockShownForEachClock)
{
    struct Case {
        int32_t n;
        const char *first_line;
        float anchor;
        int arrow;
    } cases[] = {
        {0, "You control the", 15, 1},          {249, "You control the", 15, 1},
        {250, "You can move it", 15, 0},        {999, "you can rotate the", 15, 0},
        {1249, "gravity will always", 15, 0},   {1250, "Maneuver the piece", 11, 1},
        {1500, "they then become", 11, 0},      {2249, "Each block cleared", 11, 1},
        {2699, "the bonus increases", 11, 1},   {3049, "you can move the", 11, 1},
        {3050, "you can also drop", 11, 0},     {3300, "dropping early adds", 11, 1},
        {3600, "this shows the", 12, 1},        {3900, "this bar shows", 4.5f, 1},
        {4499, "each level you", 12, 1},        {4500, "this concludes the", 12, 0},
        {9999, "this concludes the", 12, 0},    {10000, "you're still here?", 12, 0},
        {2000000, "you're still here?", 12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        const TutorialText *t = tutorial_text(c.n);
        ASSERT_NE(t, nullptr);
        // Compares only the first line; a text with no newline is compared whole, since find gives
        // npos.
        EXPECT_EQ(std::string(t->text).substr(0, std::string(t->text).find('\n')), c.first_line);
        EXPECT_EQ(t->anchor_y, c.anchor);
        EXPECT_EQ(t->arrow, c.arrow);
        // A block's starting clock is never later than a clock at which it is shown.
        EXPECT_LE(t->from, c.n);
    }
}

// A key leaves only when the clock has reached 4500, the key is nonzero and it was not already
// held in the previous step. The last key index (KEY_COUNT - 1) counts like any other.
TEST(TutorialKeys, AnyNewKeyLeavesOnlyAfterTheScript)
{
    struct Case {
        int32_t clock;
        int key, held_before;
        int leaves;
    } cases[] = {
        {4499, 'x', 0, 0}, {4500, 'x', 0, 1}, {12000, SDLK_F1, 0, 1},
        {4500, 'x', 1, 0}, {4500, 0, 0, 0},   {4600, KEY_COUNT - 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock << " key " << c.key);
        memset(g_keys, 0, sizeof g_keys);
        memset(g_prev_keys, 0, sizeof g_prev_keys);
        if (c.key) g_keys[c.key] = 1;
        if (c.key && c.held_before) g_prev_keys[c.key] = 1;
        g_tutorial_clock = c.clock;
        EXPECT_EQ(tutorial_key_leaves(), c.leaves);
    }
    // Leaves no key pressed for the tests that follow.
    memset(g_keys, 0, sizeof g_keys);
}

// The software path at 640 x 480 with the game's font and a plain arrow, in a
// fresh folder; the slots' earlier contents come back afterwards.
struct TutorialDrawing : ::testing::Test {
    // The working folder is restored from this in TearDown.
    char old_dir[4096];
    std::string dir;
    VideoMode old_video;
    TextureSlot saved_font, saved_arrow;

    // Moves into a fresh folder, sets a 640 x 480, 16-bit software video mode with its frame
    // buffers and view, and keeps the slots' former contents aside. The slots' pixels are then
    // nulled, so TearDown frees only what was made here.
    void SetUp() override
    {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        dir = test_support::make_temp_dir("quambrel_tutorial");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(platform_chdir(dir.c_str()), 0);
        old_video = g_video;
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        saved_font = g_texture_slots[FONT_SLOT];
        saved_arrow = g_texture_slots[ARROW_SLOT];
        g_texture_slots[FONT_SLOT].pixels = g_texture_slots[ARROW_SLOT].pixels = nullptr;

        // The font is copied into the folder now current, then loaded from there.
        ASSERT_TRUE(test_support::copy_run_files(dir, {FONT_FILE}));
        load_font();
        // An 8 x 8 solid red arrow; arrow_box finds it in the frame by the value 0xF800.
        uint32_t *t = alloc_texture(ARROW_SLOT, 8, 8);
        for (int i = 0; i < 64; i++)
            t[i] = 0xFF0000FFu; // opaque red
        finish_texture(ARROW_SLOT);

        init_key_tables();
        begin_fresh();
    }
    void TearDown() override
    {
        // Frees the textures made in SetUp before the saved slots are put back, then undoes the
        // video mode and the folder change.
        free(g_texture_slots[FONT_SLOT].pixels);
        free(g_texture_slots[ARROW_SLOT].pixels);
        g_texture_slots[FONT_SLOT] = saved_font;
        g_texture_slots[ARROW_SLOT] = saved_arrow;
        free_frame_buffers();
        g_video = old_video;
        end_lending(); // the tutorial set up in SetUp was never left
        platform_chdir(old_dir);
        test_support::remove_tree(dir.c_str());
    }
    static std::vector<uint16_t> frame()
    {
        // A copy of all 640 x 480 16-bit pixels of the frame store.
        return std::vector<uint16_t>(g_frame_store, g_frame_store + 640 * 480);
    }
    static void clear() { memset(g_frame_store, 0, 640 * 480 * 2); }
    // Bounding box of the red arrow's pixels: left, top, right, bottom.
    static std::vector<int> arrow_box()
    {
        // Starts inverted, so a frame with no red pixel keeps right at -1.
        std::vector<int> box = {640, 480, -1, -1};
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (g_frame_store[y * 640 + x] == 0xF800) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }
};

TEST_F(TutorialDrawing, LinesNameTheBoundKeysAtTheirPlaces)
{
    // Sets up a letter key, a keypad key and an out-of-range drop binding. The drop case expects
    // "the  key" with two spaces, because the damaged binding shows no name.
    g_control_keys[CONTROL_MOVE_LEFT] = SDLK_j;
    g_control_keys[CONTROL_ROTATE_RIGHT] = SDLK_KP0;
    g_control_keys[CONTROL_DROP] = 5000; // a damaged binding shows no name
    struct Case {
        int32_t clock;
        int y; // first line
        std::vector<std::string> lines;
    } cases[] = {
        {300, 155, {"You can move it", "left and right with", "the J and", "Right keys"}},
        {600, 155, {"and up and down", "with the Up and", "Down keys"}},
        {800, 155, {"you can rotate the", "piece with the", "A and Ins keys"}},
        {1600, 230, {"they then become", "energized"}},
        {3100, 230, {"you can also drop", "the block early with", "the  key"}},
        {5000,
         211,
         {"this concludes the", "tutorial. use the", "knowledge you have", "gained here wisely",
          "press any key to exit"}},
        {12000, 211, {"you're still here?", "go play the game", "press any key to exit"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clock);
        g_tutorial_clock = c.clock;
        clear();
        // The tutorial's drawing is compared with the expected lines drawn directly on a cleared
        // frame.
        draw_tutorial_texts();
        const std::vector<uint16_t> got = frame();
        clear();
        for (size_t k = 0; k < c.lines.size(); k++) {
            // Slashes doubled: the expected text is drawn as it stands.
            std::string escaped;
            for (char ch : c.lines[k])
                escaped += ch == '/' ? std::string("//") : std::string(1, ch);
            // Each line is centred on x 320 and sits 12 pixels below the one before; for example,
            // the third line of clock 300 is at 155 + 24 = 179.
            draw_text(escaped.c_str(), 320 | TEXT_CENTRE_X, c.y + 12 * (int)k, 12, 1, 1, 1, 1);
        }
        EXPECT_TRUE(got == frame());
        int lit = 0;
        for (uint16_t p : got)
            lit += p != 0;
        // Equality alone would also pass if both frames were blank, so some ink must be present.
        EXPECT_GT(lit, 100);
    }
}

TEST_F(TutorialDrawing, ArrowPulsesAboutItsEnds)
{
    // The first arrow, (10, 16) to (10, 18.99), with 18.82 pixels to a unit:
    // at phase 0 it reaches 4 % past both ends and is 1.04 units to each
    // side; at phase pi it falls 4 % short and is 0.96 wide.
    g_tutorial_clock = 100;
    // 320 / 17 ≈ 18.82 pixels to a unit.
    const float unit = 320.0f / 17.0f;
    struct Case {
        float phase, c;
    } cases[] = {{0.0f, 1.0f}, {3.14159265f, -1.0f}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.phase);
        g_tutorial_arrow_phase = k.phase;
        clear();
        draw_tutorial_texts();
        const std::vector<int> box = arrow_box();
        // Each end moves 4 % of the 2.99-unit length by cos(phase), the value in c. At phase 0 the
        // top is 18.99 + 0.12 = 19.11 and the bottom is 16 - 0.12 = 15.88.
        const float top_y = 18.99f + 0.04f * k.c * 2.99f, bottom_y = 16.0f - 0.04f * k.c * 2.99f;
        const float half = (1.0f + 0.04f * k.c) * unit;
        EXPECT_NEAR(box[0], 320.0f - half, 1.01f);
        EXPECT_NEAR(box[2], 320.0f + half, 1.01f);
        // Screen y is 240 - (y - 10.5) * unit, where 10.5 is the camera's y. The top at 19.11
        // gives 240 - 8.61 * 18.82 ≈ 78, and the bottom gives about 139; x spans 320 ± 19.58.
        EXPECT_NEAR(box[1], 240.0f - (top_y - 10.5f) * unit, 1.01f);
        EXPECT_NEAR(box[3], 240.0f - (bottom_y - 10.5f) * unit, 1.01f);
    }

    // Blocks without an arrow draw none.
    g_tutorial_clock = 300;
    clear();
    draw_tutorial_texts();
    EXPECT_EQ(arrow_box()[2], -1);
}

TEST_F(TutorialDrawing, LeavingGivesThePlayersDifficultyBack)
{
    g_colour_count = 7;
    g_quit_requested = 1; // the window was closed: the screen sets up and leaves at once
    // With quit already requested, the screen sets up the tutorial and leaves at once, which is
    // enough to check what leaving restores.
    tutorial_screen();
    g_quit_requested = 0;
    // The player's 7 is back in force and also still held as the saved value.
    EXPECT_EQ(g_colour_count, 7);
    EXPECT_EQ(g_tutorial_saved_colours, 7);
    EXPECT_EQ(g_block_count, 9) << "the tutorial had set up its well";
}

// A page hidden or closed during the tutorial saves the settings then.
TEST_F(TutorialDrawing, ASaveWhileItRunsKeepsThePlayersDifficulty)
{
    // Starts with no settings saved; the player has chosen 8 before the tutorial begins.
    load_settings(); // as the menu does at the start: none saved yet
    g_colour_count = 8;
    tutorial_begin();
    ASSERT_EQ(g_colour_count, 5);
    // A save made while the tutorial runs writes the player's 8, yet the game keeps playing with
    // 5.
    ASSERT_EQ(save_settings(), 1);
    EXPECT_EQ(g_colour_count, 5) << "the tutorial plays on with its own";
    load_settings();
    EXPECT_EQ(g_colour_count, 8);

    // Once it has been left, a difficulty chosen afterwards is the one saved.
    g_quit_requested = 1;
    tutorial_screen();
    g_quit_requested = 0;
    g_colour_count = 6;
    ASSERT_EQ(save_settings(), 1);
    // Cleared before loading, so the 6 that follows must come from the saved file.
    g_colour_count = 0;
    load_settings();
    EXPECT_EQ(g_colour_count, 6);
}

} // namespace
