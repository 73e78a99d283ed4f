// The drawing of the well on the software path, pixel by pixel: quad corners
// and texture orientation, bars and their colours, block bodies and their
// banks, the blinking outline, joints, lightning, the preview, the scenery,
// floating texts and the score panel; and a seeded well drawn to a picture.
#include "game/random.h"
#include "game/draw.h"
#include "app/platform.h"
#include "game/play.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "sim_helpers.h"

#include "test_support.h"

#include <algorithm>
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

// Every slot the drawing uses, filled with its own flat colour (or white where
// the drawing tints the texture) so that a pixel tells which slot drew it.
const int DRAW_SLOTS[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,          10,       11, 12,
                          13, 14, 15, 16, 20, 21, 22, 23, 24, 25,         26,       27, 32,
                          33, 40, 41, 42, 43, 44, 45, 46, 47, DIGIT_SLOT, FONT_SLOT};

// The packed 5-6-5 colour a slot is filled with.
uint16_t slot_colour(int slot)
{
    return (uint16_t)(((slot & 31) << 11) | (((slot >> 5) + 8) << 5) | 16);
}

bool tinted_white(int slot)
{
    return slot == WHITE_SLOT || (slot >= BOLT_SLOT && slot < BOLT_SLOT + BOLT_SLOTS) ||
           slot == DIGIT_SLOT || slot == FONT_SLOT;
}

void fill_slot(int slot)
{
    int side = slot == FONT_SLOT ? 256 : 16;
    uint32_t *t = alloc_texture(slot, side, side);
    ASSERT_NE(t, nullptr);
    uint16_t c = slot_colour(slot);
    uint32_t rgba = 0xFF000000u | ((uint32_t)(c >> 11) << 3) | ((uint32_t)((c >> 5) & 63) << 10) |
                    ((uint32_t)(c & 31) << 19);
    for (int i = 0; i < side * side; i++)
        t[i] = tinted_white(slot) ? 0xFFFFFFFFu : rgba;
    if (slot != FONT_SLOT) finish_texture(slot); // the font keeps its texels on both paths
}

void empty_slot(int slot)
{
    TextureSlot &t = g_texture_slots[slot];
    free(t.pixels);
    t.pixels = nullptr;
    t.width = t.height = 0;
}

// World point to logical pixel with the game camera (10, 10.5, 17).
int sx(float x)
{
    return (int)(320.0f + 320.0f * (x - 10.0f) / 17.0f);
}
int sy(float y)
{
    return (int)(240.0f - 320.0f * (y - 10.5f) / 17.0f);
}

struct Rgb {
    int r, g, b;
};

struct DrawWell : ::testing::Test {
    void SetUp() override
    {
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        sim_test::empty_world();
        for (int s : DRAW_SLOTS)
            fill_slot(s);
    }
    void TearDown() override
    {
        for (int s : DRAW_SLOTS)
            empty_slot(s);
        free_frame_buffers();
    }

    static uint16_t at(int x, int y) { return g_frame_store[y * 640 + x]; }
    static Rgb rgb(int x, int y)
    {
        uint16_t p = at(x, y);
        return {((p >> 11) & 31) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3};
    }
    static void expect_rgb(int x, int y, int r, int g, int b)
    {
        Rgb c = rgb(x, y);
        EXPECT_NEAR(c.r, r, 9) << "at " << x << "," << y;
        EXPECT_NEAR(c.g, g, 9) << "at " << x << "," << y;
        EXPECT_NEAR(c.b, b, 9) << "at " << x << "," << y;
    }
    static int count(uint16_t colour)
    {
        int n = 0;
        for (int i = 0; i < 640 * 480; i++)
            n += g_frame_store[i] == colour;
        return n;
    }
    static void clear() { memset(g_frame_store, 0, 640 * 480 * 2); }
};

// ---------------------------------------------------------------- [primitives]

TEST_F(DrawWell, SquareSitsOnItsCentreWithTheTextureTopOnItsLocalUpSide)
{
    // Top half of the texture one colour, bottom half another.
    uint32_t *t = alloc_texture(300, 16, 16);
    for (int i = 0; i < 256; i++)
        t[i] = i < 128 ? 0xFF0000FFu : 0xFFFF0000u; // red over blue
    finish_texture(300);
    const uint16_t RED = 0xF800, BLUE = 0x001F;

    Mat3 m;
    mat3_identity(&m);
    draw_square(10.0f, 10.5f, m, 300, 1.0f); // 2 units = 37.6 pixels, centred on (320, 240)
    EXPECT_EQ(at(320, 225), RED);
    EXPECT_EQ(at(320, 255), BLUE);
    EXPECT_EQ(at(303, 240) != 0, true);
    EXPECT_EQ(at(337, 240) != 0, true);
    EXPECT_EQ(at(299, 240), 0);
    EXPECT_EQ(at(341, 240), 0);
    EXPECT_EQ(at(320, 219), 0);

    // One clockwise quarter turn: local up now points right.
    clear();
    mat3_quarter_turns(&m, 1);
    draw_square(10.0f, 10.5f, m, 300, 1.0f);
    EXPECT_EQ(at(335, 240), RED);
    EXPECT_EQ(at(305, 240), BLUE);
    empty_slot(300);
}

TEST_F(DrawWell, SegmentRunsAlongItsEndsWithTextureUFromAToB)
{
    // Left half of the texture (u < 0.5) red, right half blue.
    uint32_t *t = alloc_texture(300, 16, 16);
    for (int i = 0; i < 256; i++)
        t[i] = (i % 16) < 8 ? 0xFF0000FFu : 0xFFFF0000u;
    finish_texture(300);

    draw_segment(vec3(10, 5, 0), vec3(10, 15, 0), 0.5f, 300, QUAD_COPY, 1, 1, 1, 1);
    EXPECT_EQ(at(320, sy(6)), 0xF800);  // near a
    EXPECT_EQ(at(320, sy(14)), 0x001F); // near b
    // Half width 0.5 to each side: 9.4 pixels.
    EXPECT_NE(at(sx(9.6f), sy(10)), 0);
    EXPECT_NE(at(sx(10.4f), sy(10)), 0);
    EXPECT_EQ(at(sx(9.4f), sy(10)), 0);
    EXPECT_EQ(at(sx(10.6f), sy(10)), 0);
    EXPECT_EQ(at(320, sy(15.2f)), 0);
    EXPECT_EQ(at(320, sy(4.8f)), 0);

    // Tinted: the texture's coverage in the corners' colour, z ignored.
    clear();
    draw_segment(vec3(6, 10, 5), vec3(14, 10, -3), 0.5f, WHITE_SLOT, QUAD_TINT, 1, 0.5f, 0, 1);
    expect_rgb(sx(10), sy(10), 255, 128, 0);
    expect_rgb(sx(7), sy(10), 255, 128, 0);
    empty_slot(300);
}

TEST_F(DrawWell, FrameSurroundsItsInnerCornersAndLeavesTheInsideAlone)
{
    Vec3 c[4] = {vec3(6, 14, 0), vec3(14, 14, 0), vec3(14, 6, 0), vec3(6, 6, 0)};
    draw_frame(c, 1.0f, 13);
    const uint16_t F = slot_colour(13);
    EXPECT_EQ(at(sx(10), sy(14.5f)), F); // top
    EXPECT_EQ(at(sx(14.5f), sy(10)), F); // right
    EXPECT_EQ(at(sx(10), sy(5.5f)), F);  // bottom
    EXPECT_EQ(at(sx(5.5f), sy(10)), F);  // left
    EXPECT_EQ(at(sx(14.8f), sy(14.6f)), F);
    EXPECT_EQ(at(sx(5.4f), sy(5.6f)), F); // corners filled by the trapezoids
    EXPECT_EQ(at(sx(10), sy(10)), 0);
    EXPECT_EQ(at(sx(13.7f), sy(13.7f)), 0);
    EXPECT_EQ(at(sx(15.2f), sy(10)), 0);
}

// ---------------------------------------------------------------- [scenery and bars]

TEST_F(DrawWell, SceneryTilesTheWellWithCellsAndFramesTheWellPreviewAndBars)
{
    draw_scenery();
    const uint16_t CELL = slot_colour(PANEL_SLOT), FRAME = slot_colour(GRADIENT_SLOT);
    for (float x = 4.3f; x < 16.0f; x += 1.0f)
        for (float y = 0.3f; y < 22.0f; y += 1.0f)
            ASSERT_EQ(at(sx(x), sy(y)), CELL) << x << "," << y;
    EXPECT_EQ(at(sx(3.6f), sy(10)), FRAME);   // well, left
    EXPECT_EQ(at(sx(10), sy(22.4f)), FRAME);  // well, top
    EXPECT_EQ(at(sx(-4.45f), sy(15)), FRAME); // preview box, left
    EXPECT_EQ(at(sx(2.45f), sy(12)), FRAME);  // preview box, right
    EXPECT_EQ(at(sx(19.6f), sy(10)), FRAME);  // drop bar
    EXPECT_EQ(at(sx(24.4f), sy(10)), FRAME);  // bonus bar
    EXPECT_EQ(at(sx(10), sy(-0.9f)), FRAME);  // level bar
    EXPECT_EQ(at(sx(20), sy(10)), 0);         // inside the drop bar's frame
    EXPECT_EQ(at(sx(-1), sy(15)), 0);         // inside the preview box
    EXPECT_EQ(at(sx(24), sy(16)), 0);         // above the bonus bar's frame
    EXPECT_EQ(at(sx(10), sy(-1.5f)), 0);      // inside the level bar's frame
}

TEST_F(DrawWell, DropBarLengthAndColourFollowTheTimer)
{
    struct Case {
        int timer;
        float top; // world y the bar reaches
        int r, g;
    } cases[] = {{512, 20.0f, 0, 255}, {256, 10.0f, 255, 255}, {128, 5.0f, 255, 128}};
    g_drop_refill = 92; // mark at y 3.6, away from the pixels looked at
    for (const Case &c : cases) {
        clear();
        g_drop_timer = c.timer;
        draw_bars();
        expect_rgb(sx(20), sy(c.top - 0.5f), c.r, c.g, 0);
        expect_rgb(sx(20), sy(1.0f), c.r, c.g, 0);
        EXPECT_EQ(at(sx(20), sy(c.top + 0.3f)), 0) << c.timer;
    }
    clear();
    g_drop_timer = 0; // a bar of no length
    draw_bars();
    EXPECT_EQ(at(sx(20), sy(1.0f)), 0);
    EXPECT_EQ(at(sx(20), sy(0.5f)), 0);
}

TEST_F(DrawWell, RefillMarkBonusBarLevelBarAndDropLine)
{
    g_drop_timer = 0;
    g_drop_refill = 256; // the mark at y 10
    g_bonus_timer = 192; // half the bonus bar: 7.5 units
    g_cleared_count = 16;
    g_drop_allowed = 1;
    draw_bars();
    expect_rgb(sx(19.7f), sy(10), 124, 124, 124);
    expect_rgb(sx(24), sy(7), 0, 191, 0);
    EXPECT_EQ(at(sx(24), sy(8)), 0);
    // 16 cleared blocks: 4 + 16 x 12 / 31 = 10.19 units, colour (1/3, 0, 1).
    expect_rgb(sx(9.8f), sy(-1.5f), 85, 0, 255);
    EXPECT_EQ(at(sx(10.6f), sy(-1.5f)), 0);
    expect_rgb(sx(10), sy(16), 0, 255, 0);

    struct Case {
        int cleared;
        float lit_x, dark_x;
    } cases[] = {{31, 15.7f, 16.4f}, {32, -100, 4.3f}, {63, 15.7f, 16.4f}, {33, 4.2f, 5.0f}};
    for (const Case &c : cases) {
        clear();
        g_cleared_count = c.cleared;
        g_drop_allowed = 0;
        draw_bars();
        if (c.lit_x > -100) {
            EXPECT_NE(at(sx(c.lit_x), sy(-1.5f)), 0) << c.cleared;
        }
        EXPECT_EQ(at(sx(c.dark_x), sy(-1.5f)), 0) << c.cleared;
        expect_rgb(sx(10), sy(16), 255, 0, 0); // release not allowed: red line
    }
}

// ---------------------------------------------------------------- [blocks]

TEST_F(DrawWell, OutlineShowsOrBlinksByTheDropTimer)
{
    // Hidden at 8..15, 24..31, 40..47, 56..63, 88..95 and 120..127; shown otherwise.
    const int hidden[][2] = {{8, 15}, {24, 31}, {40, 47}, {56, 63}, {88, 95}, {120, 127}};
    for (int d = 0; d <= DROP_TIMER_MAX; d++) {
        bool hide = false;
        for (const auto &h : hidden)
            hide |= d >= h[0] && d <= h[1];
        EXPECT_EQ(outline_visible(d), hide ? 0 : 1) << d;
    }
}

TEST_F(DrawWell, BodyFollowsItsRingOverhangingIt)
{
    int32_t b = sim_test::place_block(10.0f, 10.5f, 2);
    draw_blocks();
    const uint16_t BODY = slot_colour(2);
    // About 1.987 units wide: 18.7 pixels to each side of the centre.
    EXPECT_EQ(at(303, 240), BODY);
    EXPECT_EQ(at(337, 240), BODY);
    EXPECT_EQ(at(299, 240), 0);
    EXPECT_EQ(at(341, 240), 0);
    // Square corners between ring points, not a diamond through the sides' middles.
    EXPECT_EQ(at(sx(10.93f), sy(11.43f)), BODY);
    EXPECT_EQ(at(sx(9.07f), sy(9.57f)), BODY);

    // Ring particle 1 (the top side's right end) pulled up by 2: the top-right
    // corner, between particles 1 and 2, rises; the top-left stays.
    clear();
    g_particles[g_blocks[b].particles[1]].pos.y += 2.0f;
    g_blocks[b].centre.y += 2.0f / 8.0f;
    draw_blocks();
    EXPECT_EQ(at(sx(10.8f), sy(12.0f)), BODY);
    EXPECT_EQ(at(sx(9.2f), sy(12.0f)), 0);
}

TEST_F(DrawWell, BodySlotComesFromColourAndLook)
{
    struct Case {
        int colour, look, slot;
    } cases[] = {{3, LOOK_FRESH, 3},
                 {3, LOOK_LANDED, 23},
                 {3, LOOK_ENERGIZED, 43},
                 {7, LOOK_LANDED, 27},
                 {COLOUR_WILD, LOOK_ENERGIZED, 32},
                 {COLOUR_BONUS, LOOK_LANDED, 33},
                 {COLOUR_BONUS, LOOK_FRESH, 33}};
    for (const Case &c : cases) {
        EXPECT_EQ(block_body_slot(c.colour, c.look), c.slot);
        clear();
        g_block_count = 0;
        int32_t b = sim_test::place_block(10.0f, 10.5f, c.colour);
        g_blocks[b].look = c.look;
        draw_blocks();
        EXPECT_EQ(at(320, 240), slot_colour(c.slot)) << c.colour << " look " << c.look;
    }
}

TEST_F(DrawWell, OutlineOnlyOnControlledBlocksAndOnlyWhileShown)
{
    sim_test::place_block(7.0f, 10.5f, 1);
    sim_test::place_block(13.0f, 10.5f, 1);
    const uint16_t GREEN = slot_colour(GREEN_SLOT);
    g_piece.count = 1;
    g_piece.blocks[0] = 1;
    rebuild_controlled();
    struct Case {
        int timer;
        bool shown;
    } cases[] = {{300, true}, {128, true}, {100, true}, {90, false}, {50, true}, {12, false}};
    for (const Case &c : cases) {
        clear();
        g_drop_timer = c.timer;
        draw_blocks();
        int left = 0, right = 0;
        for (int y = 200; y < 280; y++)
            for (int x = 0; x < 640; x++)
                if (at(x, y) == GREEN) (x < 320 ? left : right)++;
        EXPECT_EQ(left, 0) << c.timer;
        if (c.shown)
            EXPECT_GT(right, 100) << c.timer;
        else
            EXPECT_EQ(right, 0) << c.timer;
    }
    // The outline lies along the ring: on the top side, over the body's edge.
    clear();
    g_drop_timer = 300;
    draw_blocks();
    EXPECT_EQ(at(sx(13.0f), sy(11.49f)), GREEN);
    EXPECT_EQ(at(sx(13.0f), sy(10.5f)), slot_colour(1));
}

TEST_F(DrawWell, JointLiesOnTheGluedSideOnlyWhileThePartnerExists)
{
    int32_t top = sim_test::place_block(10.0f, 12.5f, 0);
    int32_t right = sim_test::place_block(7.0f, 6.5f, 0);
    sim_test::place_block(10.0f, 10.5f, 0);
    sim_test::place_block(9.0f, 6.5f, 0);
    g_blocks[top].partner = 2;
    g_blocks[top].joint = JOINT_BELOW;
    g_blocks[right].partner = 3;
    g_blocks[right].joint = JOINT_RIGHT;
    const uint16_t JOINT = slot_colour(BAR_SLOT);
    draw_joints();
    EXPECT_EQ(at(sx(10), sy(11.51f)), JOINT);  // bottom side of the upper block
    EXPECT_EQ(at(sx(7.99f), sy(6.5f)), JOINT); // right side of the left block
    EXPECT_EQ(at(sx(10), sy(13.49f)), 0);
    EXPECT_EQ(at(sx(6.01f), sy(6.5f)), 0);
    // Half width 0.2 across the side, 1.5 units along it.
    EXPECT_EQ(at(sx(10), sy(11.62f)), JOINT);
    EXPECT_EQ(at(sx(10), sy(11.85f)), 0);
    EXPECT_EQ(at(sx(10.6f), sy(11.51f)), JOINT);
    EXPECT_EQ(at(sx(10.9f), sy(11.51f)), 0);

    clear();
    g_blocks[top].partner = -1; // the partner was cleared
    g_blocks[right].joint = JOINT_NONE;
    draw_joints();
    EXPECT_EQ(count(JOINT), 0);
}

TEST_F(DrawWell, LightningStrokesLinkTheFourPointsInTheBlocksFrame)
{
    int32_t b = sim_test::place_block(10.0f, 10.5f, 4);
    Block &k = g_blocks[b];
    k.bolt_head = 1;
    k.bolt_texture = 9;
    // Oldest first from the head: (-0.8, 0), (0.8, 0), (0.8, 1), (-0.8, 1).
    k.bolt[1] = vec3(-0.8f, 0, 0);
    k.bolt[2] = vec3(0.8f, 0, 0);
    k.bolt[3] = vec3(0.8f, 1.0f, 0);
    k.bolt[0] = vec3(-0.8f, 1.0f, 0);
    draw_lightning();
    EXPECT_EQ(count(0), 640 * 480) << "a block without energy has no lightning";

    k.energy = 3;
    // Turned a quarter clockwise: local x points down the screen, local y right,
    // so the points lie at (10, 11.3), (10, 9.7), (11, 9.7) and (11, 11.3).
    k.axis_x = vec3(0, -1, 0);
    k.axis_y = vec3(1, 0, 0);
    draw_lightning();
    expect_rgb(sx(10.0f), sy(10.5f), 255, 255, 255);  // the first stroke
    expect_rgb(sx(10.0f), sy(11.36f), 255, 255, 255); // its overhang past (10, 11.3)
    EXPECT_EQ(at(sx(10.0f), sy(11.55f)), 0);
    expect_rgb(sx(10.5f), sy(9.7f), 255, 255, 255);  // the second
    expect_rgb(sx(11.0f), sy(10.5f), 255, 255, 255); // the third
    EXPECT_EQ(at(sx(10.5f), sy(11.3f)), 0);          // no fourth stroke closes the ring
    EXPECT_EQ(at(sx(10.5f), sy(10.5f)), 0);
}

TEST_F(DrawWell, CalmLightningKeepsItsShapeForAWhileInGreyWhateverTheSimulationDraws)
{
    int32_t b = sim_test::place_block(10.0f, 10.5f, 4);
    sim_test::place_block(6.0f, 4.0f, 2); // another block, never energized
    Block &k = g_blocks[b];
    g_reduce_flashing = 1;
    // The streak textures here are opaque white: every stroke pixel is grey.
    const int GREY = (int)(CALM_BOLT_GREY * 255.0f);
    std::vector<uint16_t> first, previous;
    int changes = 0;
    for (int32_t energy = 1; energy <= ENERGY_CLEAR - 1; energy++) {
        k.energy = energy;
        // The simulation's own lightning moves every step.
        k.bolt_head = energy & 3;
        k.bolt_texture = BOLT_SLOT + (energy & 3);
        k.bolt[energy & 3] = vec3((float)(energy % 7) * 0.1f, -(float)(energy % 5) * 0.15f, 0);
        clear();
        draw_lightning();
        std::vector<uint16_t> frame(g_frame_store, g_frame_store + 640 * 480);
        int lit = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (at(x, y) != 0) {
                    lit++;
                    if (energy == 1) expect_rgb(x, y, GREY, GREY, GREY);
                }
        EXPECT_GT(lit, 200) << "energy " << energy;
        if (energy == 1) first = frame;
        if (energy <= CALM_BOLT_HOLD_STEPS) {
            EXPECT_TRUE(frame == first) << "energy " << energy;
        }
        if (energy > 1 && frame != previous) changes++;
        previous = frame;
    }
    // Energy 1..44 in holds of 12: three new shapes, each a step after a hold ends.
    EXPECT_EQ(changes, (ENERGY_CLEAR - 2) / CALM_BOLT_HOLD_STEPS);

    // The strokes run through calm_bolt's points, which stay within the
    // simulation's reach of the centre.
    Vec3 p[4];
    int32_t slot;
    calm_bolt(b, p, &slot);
    EXPECT_GE(slot, BOLT_SLOT);
    EXPECT_LT(slot, BOLT_SLOT + BOLT_SLOTS);
    for (int j = 0; j < 4; j++) {
        EXPECT_LE(fabsf(p[j].x - 10.0f), 128.0f / BOLT_SCALE_NORMAL) << j;
        EXPECT_LE(fabsf(p[j].y - 10.5f), 128.0f / BOLT_SCALE_NORMAL) << j;
    }
    for (int j = 0; j < 3; j++) {
        const float mx = (p[j].x + p[j + 1].x) / 2.0f, my = (p[j].y + p[j + 1].y) / 2.0f;
        expect_rgb(sx(mx), sy(my), GREY, GREY, GREY);
    }
    g_reduce_flashing = 0;
}

// ---------------------------------------------------------------- [preview]

TEST_F(DrawWell, BigBlockPreviewIsFourUnitsWideWhateverItsTurns)
{
    g_next_kind = PIECE_BIG;
    g_next_colours[0] = 5;
    for (int turns = 0; turns < 4; turns++) {
        clear();
        g_next_turns = turns;
        draw_next_piece(PREVIEW_POINT);
        const uint16_t C = slot_colour(5);
        EXPECT_EQ(at(sx(-2.9f), sy(15)), C) << turns;
        EXPECT_EQ(at(sx(0.9f), sy(15)), C) << turns;
        EXPECT_EQ(at(sx(-1), sy(16.9f)), C) << turns;
        EXPECT_EQ(at(sx(-1), sy(13.1f)), C) << turns;
        EXPECT_EQ(at(sx(-3.15f), sy(15)), 0) << turns;
        EXPECT_EQ(at(sx(1.15f), sy(15)), 0) << turns;
        EXPECT_EQ(at(sx(-1), sy(17.15f)), 0) << turns;
    }
}

TEST_F(DrawWell, LineAndEllPreviewsPlaceTheirColoursLikeThePiece)
{
    g_next_colours[0] = 1;
    g_next_colours[1] = 2;
    g_next_colours[2] = 3;
    g_next_kind = PIECE_LINE;
    g_next_turns = 0;
    draw_next_piece(PREVIEW_POINT);
    EXPECT_EQ(at(sx(-1), sy(17)), slot_colour(1));
    EXPECT_EQ(at(sx(-1), sy(15)), slot_colour(2));
    EXPECT_EQ(at(sx(-1), sy(13)), slot_colour(3));

    clear();
    g_next_turns = 1; // lying down, the first block on the right
    draw_next_piece(PREVIEW_POINT);
    EXPECT_EQ(at(sx(1), sy(15)), slot_colour(1));
    EXPECT_EQ(at(sx(-3), sy(15)), slot_colour(3));
    EXPECT_EQ(at(sx(-1), sy(17)), 0);

    clear();
    g_next_kind = PIECE_ELL;
    g_next_turns = 0; // a vertical pair with the third block right of the lower one
    draw_next_piece(PREVIEW_POINT);
    EXPECT_EQ(at(sx(-1.6666f), sy(16.3333f)), slot_colour(1));
    EXPECT_EQ(at(sx(-1.6666f), sy(14.3334f)), slot_colour(2));
    EXPECT_EQ(at(sx(0.3333f), sy(14.3334f)), slot_colour(3));
    EXPECT_EQ(at(sx(0.3333f), sy(16.3333f)), 0);
}

// ---------------------------------------------------------------- [block symbols]

// The real symbol textures of every kind for one test.
struct SymbolSlots {
    SymbolSlots()
    {
        for (int k = 0; k < BLOCK_KINDS; k++)
            make_symbol_textures(k);
    }
    ~SymbolSlots()
    {
        for (int k = 0; k < BLOCK_KINDS; k++) {
            empty_slot(SYMBOL_SLOT + k);
            empty_slot(SYMBOL_RIM_SLOT + k);
        }
        g_block_symbols = 0;
    }
};

// Least and greatest alpha of a symbol slot within r texels of (col, row);
// outside the texture counts as clear.
void alpha_range(int slot, float col, float row, int r, uint32_t *lo, uint32_t *hi)
{
    const TextureSlot &t = g_texture_slots[slot];
    *lo = 255;
    *hi = 0;
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++) {
            int c = (int)floorf(col) + dx, w = (int)floorf(row) + dy;
            uint32_t a = c < 0 || w < 0 || c >= t.width || w >= t.height
                             ? 0
                             : t.pixels[w * t.width + c] >> 24;
            if (a < *lo) *lo = a;
            if (a > *hi) *hi = a;
        }
}

TEST_F(DrawWell, EachKindCarriesItsSymbolTurnedWithItOnlyWithTheOptionOn)
{
    SymbolSlots symbols;
    // World units from the centre to a side of the symbol: the body at rest
    // is 1.987 wide.
    const float HALF = SYMBOL_SCALE * 1.987f / 2.0f;
    for (int kind = 0; kind < BLOCK_KINDS; kind++) {
        SCOPED_TRACE(kind);
        sim_test::empty_world();
        Mat3 m;
        mat3_quarter_turns(&m, kind % 4); // every turn, each shape seen once
        create_block(SHAPE_NORMAL, vec3(10.0f, 10.5f, 0.0f), m, kind);
        const Block &b = g_blocks[0];

        clear();
        g_block_symbols = 0;
        draw_blocks();
        std::vector<uint16_t> off(g_frame_store, g_frame_store + 640 * 480);
        for (int i = 0; i < 640 * 480; i++)
            ASSERT_TRUE(off[i] == 0 || off[i] == slot_colour(kind)) << i;

        clear();
        g_block_symbols = 1;
        draw_blocks();
        // Each pixel taken back into the symbol's texels through the turn the
        // block was made with (give or take a pixel or two): dark well inside the symbol,
        // untouched clear of its rim, white only on the rim and dark only
        // on the symbol.
        int dark = 0, light = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                if (x < 300 || x >= 340 || y < 220 || y >= 260) {
                    ASSERT_EQ(at(x, y), off[y * 640 + x]) << x << "," << y;
                    continue;
                }
                float wx = 10.0f + ((float)x + 0.5f - 320.0f) * 17.0f / 320.0f - b.centre.x;
                float wy = 10.5f - ((float)y + 0.5f - 240.0f) * 17.0f / 320.0f - b.centre.y;
                float lx = wx * m.x_axis.x + wy * m.x_axis.y;
                float ly = wx * m.y_axis.x + wy * m.y_axis.y;
                float col = 32.0f + lx / HALF * 32.0f, row = 32.0f - ly / HALF * 32.0f;
                uint32_t core_lo, core_hi, rim_lo, rim_hi, unused;
                alpha_range(SYMBOL_SLOT + kind, col, row, 2, &core_lo, &unused);
                alpha_range(SYMBOL_SLOT + kind, col, row, 6, &unused, &core_hi);
                alpha_range(SYMBOL_RIM_SLOT + kind, col, row, 6, &rim_lo, &rim_hi);
                Rgb c = rgb(x, y);
                bool is_dark = c.r < 60 && c.g < 60 && c.b < 60;
                bool is_light = c.r > 200 && c.g > 200 && c.b > 200;
                if (core_lo == 255) {
                    ASSERT_TRUE(is_dark) << x << "," << y;
                    dark++;
                }
                if (rim_hi == 0) {
                    ASSERT_EQ(at(x, y), off[y * 640 + x]) << x << "," << y;
                }
                if (is_light) {
                    ASSERT_TRUE(rim_hi > 0 && core_lo < 255) << x << "," << y;
                    light++;
                }
                if (is_dark && off[y * 640 + x]) {
                    ASSERT_GT(core_hi, 0u) << x << "," << y;
                }
            }
        EXPECT_GT(dark, 15);
        EXPECT_GT(light, 25);
    }
}

TEST_F(DrawWell, SymbolsOnThePreviewAndTheBigBlockButNotOnSpecialBlocks)
{
    SymbolSlots symbols;
    g_block_symbols = 1;
    // The special blocks keep their own look.
    sim_test::place_block(7.0f, 10.5f, COLOUR_WILD);
    sim_test::place_block(13.0f, 10.5f, COLOUR_BONUS);
    draw_blocks();
    std::vector<uint16_t> on(g_frame_store, g_frame_store + 640 * 480);
    clear();
    g_block_symbols = 0;
    draw_blocks();
    EXPECT_TRUE(std::equal(on.begin(), on.end(), g_frame_store));

    // The preview: a dark centre in each square (none of these is the ring).
    g_next_kind = PIECE_LINE;
    g_next_turns = 0;
    g_next_colours[0] = 0;
    g_next_colours[1] = 2;
    g_next_colours[2] = 5;
    for (int option = 0; option < 2; option++) {
        clear();
        g_block_symbols = option;
        draw_next_piece(PREVIEW_POINT);
        for (int k = 0; k < 3; k++) {
            SCOPED_TRACE(k);
            if (option)
                expect_rgb(sx(-1), sy(17.0f - 2.0f * (float)k), 25, 25, 25);
            else
                EXPECT_EQ(at(sx(-1), sy(17.0f - 2.0f * (float)k)), slot_colour(g_next_colours[k]));
        }
    }
    clear();
    g_next_kind = PIECE_BIG;
    g_next_colours[0] = COLOUR_BONUS; // never in play, but a special colour all the same
    draw_next_piece(PREVIEW_POINT);
    EXPECT_EQ(at(sx(-1), sy(15)), slot_colour(COLOUR_BONUS));

    // A big body's symbol grows with it: the cross's arm reaches 0.7 units
    // up, beyond the whole symbol of a normal block.
    sim_test::empty_world();
    g_block_symbols = 1;
    Mat3 m;
    mat3_identity(&m);
    create_block(SHAPE_BIG, vec3(7.0f, 10.5f, 0.0f), m, 4);
    sim_test::place_block(13.0f, 10.5f, 4);
    clear();
    draw_blocks();
    expect_rgb(sx(7.0f), sy(11.2f), 25, 25, 25);
    EXPECT_EQ(at(sx(13.0f), sy(11.2f)), slot_colour(4));
}

// ---------------------------------------------------------------- [texts]

TEST_F(DrawWell, FloatingTextsAreCentredFadeWithLifeAndShowTheirTextAsItIs)
{
    g_floating_text_count = 1;
    FloatingText &t = g_floating_texts[0];
    t = FloatingText{};
    t.x = 300.7f;
    t.y = 200.9f;
    strcpy(t.text, "1/2"); // three characters, no escape
    t.size = 10;
    t.r = t.g = t.b = 1.0f;
    t.life = 30; // half faded
    draw_floating_texts();
    // From 300 - 15 to 315 across, 200 - 5 to 205 down.
    expect_rgb(286, 196, 124, 124, 124);
    expect_rgb(313, 204, 124, 124, 124);
    EXPECT_EQ(at(284, 200), 0);
    EXPECT_EQ(at(316, 200), 0);
    EXPECT_EQ(at(300, 193), 0);
    EXPECT_EQ(at(300, 206), 0);
}

TEST_F(DrawWell, ScorePanelCountersShowValuesOverUnlitEights)
{
    g_shown_score = 12345;
    g_bonus = 175;
    g_high_bonus = 250;
    g_level = 3;
    g_colour_count = 8;
    g_game_type = 1;
    draw_score_labels();
    draw_score_panel();
    // Points: eight cells of 24 right-aligned at 192, the value in the last five.
    expect_rgb(20, 284, 0, 28, 0);
    expect_rgb(68, 284, 0, 28, 0);
    expect_rgb(76, 284, 0, 252, 0);
    expect_rgb(190, 284, 0, 252, 0);
    EXPECT_EQ(at(194, 284), 0);
    // Level: three cells of 16 at y 460, the value in the last one.
    expect_rgb(150, 468, 0, 28, 0);
    expect_rgb(180, 468, 0, 252, 0);
    // "Expert Level" is twelve cells of 16 ending at 192; "Ultra Mode" ten of 12.
    expect_rgb(2, 448, 255, 255, 255);
    expect_rgb(74, 432, 191, 191, 191);
    EXPECT_EQ(at(70, 432), 0);
    // "Next Piece", ten cells of 12 centred on 113.
    expect_rgb(54, 74, 255, 255, 255);
    EXPECT_EQ(at(51, 74), 0);

    clear();
    g_colour_count = 5; // "Easy Level": ten cells, from 32
    g_game_type = 0;    // "Normal Mode": eleven cells of 12, from 60
    draw_score_labels();
    draw_score_panel();
    EXPECT_EQ(at(20, 448), 0);
    expect_rgb(34, 448, 255, 255, 255);
    expect_rgb(62, 432, 191, 191, 191);

    clear();
    g_colour_count = 9; // never chosen by the screens: no name rather than a stray one
    g_game_type = 2;
    draw_score_labels();
    draw_score_panel();
    for (int x = 0; x < 192; x++) {
        ASSERT_EQ(at(x, 448), 0) << x;
        ASSERT_EQ(at(x, 434), 0) << x;
    }
}

// ---------------------------------------------------------------- [a seeded well]

// A game of Easy run from a fixed seed with the real pictures, steered a
// little, until blocks crackle; drawn as the game screen draws it, and saved
// for a look when QUAMBREL_WELL_PICTURE names a file.
TEST(DrawSeededWell, GameInProgressDrawsEveryPartOfTheWell)
{
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    std::string dir = test_support::make_temp_dir("quambrel_well");
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(test_support::copy_run_files(
        dir, {"font.bmp", "texture/1.tga", "texture/2.tga", "texture/3.tga", "bg.bmp"}));
    ASSERT_EQ(platform_chdir(dir.c_str()), 0);

    g_video = {640, 480, 16, 0, 0};
    alloc_frame_buffers();
    sim_test::empty_world();
    default_colours();
    g_colour_count = 5;
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();

    seed_random(20240611);
    reset_game();
    int32_t energized = -1;
    for (int step = 0; step < 20000 && energized < 0; step++) {
        memset(g_keys, 0, sizeof g_keys);
        int phase = (step / 150) % 4; // push the pieces about so that they spread
        if (phase == 0) g_keys[g_control_keys[CONTROL_MOVE_LEFT]] = 1;
        if (phase == 2) g_keys[g_control_keys[CONTROL_MOVE_RIGHT]] = 1;
        g_keys[g_control_keys[CONTROL_DROP]] = step % 600 > 300;
        game_step();
        steer_piece();
        ASSERT_EQ(g_game_over, 0);
        if (step > 1500)
            for (int32_t i = 0; i < g_block_count; i++)
                if (g_blocks[i].energy > 2 && g_blocks[i].energy < 30 && !g_controlled[i])
                    energized = i;
    }
    ASSERT_GE(energized, 0);
    ASSERT_GT(g_piece.count, 0);
    g_shown_score = g_score;
    g_drop_timer = 300; // outline steady

    g_game_type = 1;
    cache_game_scenery();
    draw_game_background();
    std::vector<uint16_t> scenery(g_frame_store, g_frame_store + 640 * 480);
    draw_well_contents();
    draw_score_panel();
    const std::vector<uint16_t> frame(g_frame_store, g_frame_store + 640 * 480);

    // The frame from the cache is the frame drawn afresh, part by part, in
    // the order the OpenGL path draws it; the tutorial's leaves out the
    // game-type line.
    for (int with_game_type = 1; with_game_type >= 0; with_game_type--) {
        cache_game_scenery(with_game_type);
        draw_game_background(with_game_type);
        draw_well_contents();
        draw_score_panel();
        const std::vector<uint16_t> cached(g_frame_store, g_frame_store + 640 * 480);
        clear_frame();
        draw_game_backdrop();
        draw_scenery();
        draw_score_labels(with_game_type);
        draw_well_contents();
        draw_score_panel();
        int differ = 0, mode_line = 0;
        for (int i = 0; i < 640 * 480; i++) {
            differ += g_frame_store[i] != cached[i];
            mode_line += i / 640 >= 428 && i / 640 < 440 && i % 640 < 192 && cached[i] != frame[i];
        }
        EXPECT_EQ(differ, 0) << with_game_type;
        EXPECT_EQ(mode_line > 0, with_game_type == 0) << with_game_type;
    }
    memcpy(g_frame_store, frame.data(), frame.size() * 2);

    // Every block's centre shows a body, the energized one crackles, the
    // preview box holds the next piece, and the outline is there.
    for (int32_t i = 0; i < g_block_count; i++) {
        float u, v, x, y;
        project_point(&u, &v, g_blocks[i].centre);
        to_screen(&x, &y, u, v);
        EXPECT_NE(g_frame_store[(int)y * 640 + (int)x], scenery[(int)y * 640 + (int)x]) << i;
    }
    const uint16_t OUTLINE_GREEN = (224 >> 2) << 5; // the green texture, packed
    int changed_preview = 0, green_outline = 0;
    for (int y = sy(18); y < sy(12); y++)
        for (int x = sx(-4); x < sx(2); x++)
            changed_preview += g_frame_store[y * 640 + x] != scenery[y * 640 + x];
    for (int i = 0; i < 640 * 480; i++)
        green_outline += g_frame_store[i] == OUTLINE_GREEN;
    EXPECT_GT(changed_preview, 1000);
    EXPECT_GT(green_outline, 40);

    // For a look: the picture as a bitmap where QUAMBREL_WELL_PICTURE says,
    // bottom row first as a screenshot stores it.
    const char *out = getenv("QUAMBREL_WELL_PICTURE");
    if (out && out[0]) {
        std::vector<uint8_t> rgba(640 * 480 * 4);
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                uint16_t p = g_frame_store[(479 - y) * 640 + x];
                uint8_t *o = &rgba[(y * 640 + x) * 4];
                o[0] = (uint8_t)(((p >> 11) & 31) << 3);
                o[1] = (uint8_t)(((p >> 5) & 63) << 2);
                o[2] = (uint8_t)((p & 31) << 3);
                o[3] = 255;
            }
        std::string path = out[0] == '/' ? std::string(out) : std::string(old_dir) + "/" + out;
        EXPECT_EQ(write_screenshot_bmp(path.c_str(), rgba.data(), 640, 480), 1);
    }

    free_frame_buffers();
    for (int s = 0; s < TEXTURE_SLOTS; s++)
        empty_slot(s);
    platform_chdir(old_dir);
    test_support::remove_tree(dir.c_str());
}

} // namespace
