// The title animation: the lettering's layout, the blocks it gives, the
// picture cached on the software path, the sweep and the pointer's lightning,
// the click sequence with its sounds, and the animation tick.
#include "game/random.h"
#include "screens/title.h"
#include "game/draw.h"
#include "persist/settings.h"
#include "app/app.h"
#include "app/sound.h"
#include "game/game.h"
#include "game/physics.h"
#include "game/sim_helpers.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/textures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

const uint16_t TITLE_565 = 0xFFE0;   // slot 3 filled with pure yellow
const uint16_t CLICKED_565 = 0x07E0; // slot 1 filled with pure green

// Cells set in row-major order: the blocks' numbering.
std::vector<std::pair<int, int>> set_cells()
{
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < TITLE_ROWS; i++)
        for (int j = 0; j < TITLE_COLS; j++)
            if (g_title_bitmap[i][j]) cells.push_back({i, j});
    return cells;
}

// The software path at 640 x 480 with plain textures in the slots the title
// uses and no backdrop; the slots' earlier contents come back afterwards.
struct Title : ::testing::Test {
    VideoMode old_video;
    std::vector<int> slots;
    std::vector<TextureSlot> saved;

    void SetUp() override
    {
        old_video = g_video;
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        for (int s = 0; s < 12; s++)
            slots.push_back(s);
        for (int s = TITLE_BACKDROP_SLOT; s < TITLE_BACKDROP_SLOT + BACKDROP_TILES; s++)
            slots.push_back(s);
        for (int s : slots) {
            saved.push_back(g_texture_slots[s]);
            g_texture_slots[s].pixels = nullptr;
            g_texture_slots[s].width = g_texture_slots[s].height = 0;
        }
        fill(TITLE_SLOT, 0xFF00FFFFu);
        fill(TITLE_CLICKED_SLOT, 0xFF00FF00u);
        for (int s = BOLT_SLOT; s < BOLT_SLOT + BOLT_SLOTS; s++)
            fill(s, 0xFFFFFFFFu);
        g_mouse = MouseState();
        g_mouse.x = 320;
        g_mouse.y = 470; // below the title, far from every block
        g_prev_mouse = g_mouse;
    }
    void TearDown() override
    {
        for (size_t k = 0; k < slots.size(); k++) {
            free(g_texture_slots[slots[k]].pixels);
            g_texture_slots[slots[k]] = saved[k];
        }
        free_frame_buffers();
        g_video = old_video;
        g_no_grav = 0;
        g_particle_params.gravity = NORMAL_GRAVITY;
        g_mouse = MouseState();
    }
    static void fill(int slot, uint32_t rgba)
    {
        uint32_t *t = alloc_texture(slot, 8, 8);
        for (int i = 0; i < 64; i++)
            t[i] = rgba;
        finish_texture(slot);
    }
    static uint16_t cache_at(int x, int y) { return g_background_cache[y * 640 + x]; }
    static uint16_t frame_at(int x, int y) { return g_frame_store[y * 640 + x]; }
    // A click this frame at the middle of block b, or at a screen position.
    static void click_block(int b)
    {
        const Vec3 &p = g_title_blocks[b].pos;
        click_at((int)lroundf(10.0f * p.x + 20.0f), (int)lroundf(260.0f - 10.0f * p.y));
    }
    static void click_at(int x, int y)
    {
        g_mouse.x = x;
        g_mouse.y = y;
        g_mouse.left_click = 1;
        title_anim_frame();
        g_mouse.left_click = 0;
    }
    static std::vector<int> hot_blocks()
    {
        std::vector<int> hot;
        for (int b = 0; b < g_title_block_count; b++)
            if (g_title_blocks[b].hot) hot.push_back(b);
        return hot;
    }
};

TEST(TitleBitmap, SpellsEightLettersCentredOnColumnFifteen)
{
    std::vector<std::pair<int, int>> cells = set_cells();
    EXPECT_GE(cells.size(), 41u);
    EXPECT_LE(cells.size(), (size_t)MAX_TITLE_BLOCKS);

    int first = TITLE_COLS, last = -1;
    std::vector<int> used(TITLE_COLS, 0);
    for (auto [i, j] : cells) {
        EXPECT_LT(i, 7) << "row 7 stays empty";
        first = std::min(first, j);
        last = std::max(last, j);
        used[j] = 1;
    }
    EXPECT_EQ(first + last, 30) << "laid out symmetrically about column 15";

    // Letters are runs of used columns, each followed by exactly one empty column.
    int letters = 0;
    for (int j = first; j <= last; j++) {
        if (used[j] && (j == first || !used[j - 1])) letters++;
        if (!used[j]) {
            EXPECT_TRUE(used[j - 1] && used[j + 1]) << "a gap of one column at " << j;
        }
    }
    EXPECT_EQ(letters, 8);

    // Every letter stands on row 6, and the tall ones (Q, b, l) reach row 0.
    for (int j = first; j <= last; j++)
        if (used[j] && (j == first || !used[j - 1])) {
            int top = TITLE_ROWS, bottom = -1;
            for (int k = j; k <= last && used[k]; k++)
                for (int i = 0; i < TITLE_ROWS; i++)
                    if (g_title_bitmap[i][k]) top = std::min(top, i), bottom = std::max(bottom, i);
            EXPECT_EQ(bottom, 6) << "letter at column " << j;
            EXPECT_TRUE(top == 0 || top == 2) << "letter at column " << j;
        }
}

TEST(TitleBitmap, FirstSecretBlockIsTheTopRightOfTheQ)
{
    // The high-score screen's secret hint tells the player to start there.
    std::vector<std::pair<int, int>> cells = set_cells();
    ASSERT_GT(cells.size(), (size_t)g_title_secret[0]);
    auto [row, col] = cells[g_title_secret[0]];
    EXPECT_EQ(row, 0);
    int q_end = 0; // last column of the first letter
    while (q_end + 1 < TITLE_COLS) {
        bool used = false;
        for (int i = 0; i < TITLE_ROWS; i++)
            used = used || g_title_bitmap[i][q_end + 1];
        if (!used) break;
        q_end++;
    }
    EXPECT_EQ(col, q_end);
}

TEST_F(Title, ResetBuildsABlockForEveryCellAndTurnsTheModeOff)
{
    g_no_grav = 1;
    g_particle_params.gravity = 0.0f;
    g_title_progress = 3;
    g_title_sweep = 200.0f;
    title_anim_reset();

    std::vector<std::pair<int, int>> cells = set_cells();
    ASSERT_EQ(g_title_block_count, (int)cells.size());
    for (int b = 0; b < g_title_block_count; b++) {
        const TitleBlock &t = g_title_blocks[b];
        auto [i, j] = cells[b];
        EXPECT_FLOAT_EQ(t.pos.x, 2.0f * j + 0.01f) << "block " << b;
        EXPECT_FLOAT_EQ(t.pos.y, 2.0f * (7 - i) + 1.0f) << "block " << b;
        EXPECT_EQ(t.pos.z, 0.0f);
        EXPECT_EQ(t.slot, TITLE_SLOT);
        for (const Vec3 &p : t.bolt)
            EXPECT_TRUE(p.x == 0 && p.y == 0 && p.z == 0);
    }
    EXPECT_EQ(g_title_sweep, -4.0f);
    EXPECT_EQ(g_title_progress, 0);
    EXPECT_EQ(g_no_grav, 0);
    EXPECT_EQ(g_particle_params.gravity, 0.001f);
}

TEST_F(Title, SoftwarePathCachesTheTitleWhereItsCellsAre)
{
    title_anim_reset();
    // With the title camera a world unit is 10 pixels: cell (i, j) is centred
    // on screen pixel (20j + 20, 20i + 110).
    for (int i = 0; i < TITLE_ROWS; i++)
        for (int j = 0; j < 32; j++) {
            const int x = 20 * j + 20, y = 20 * i + 110;
            ASSERT_EQ(cache_at(x, y), g_title_bitmap[i][j] ? TITLE_565 : 0) << i << "," << j;
            if (g_title_bitmap[i][j]) {
                EXPECT_EQ(cache_at(x - 9, y - 9), TITLE_565) << i << "," << j;
                EXPECT_EQ(cache_at(x + 9, y + 9), TITLE_565) << i << "," << j;
            }
        }
    // Nothing above or below the lettering.
    for (int x = 0; x < 640; x++) {
        EXPECT_EQ(cache_at(x, 95), 0) << x;
        EXPECT_EQ(cache_at(x, 245), 0) << x;
    }
}

TEST_F(Title, BandAndPointerMakeBlocksHot)
{
    title_anim_reset();
    // The band at -4 reaches x 2: only the leftmost column.
    title_anim_frame();
    std::vector<int> expected;
    for (int b = 0; b < g_title_block_count; b++)
        if (g_title_blocks[b].pos.x < 2.0f) expected.push_back(b);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(hot_blocks(), expected);

    // Centred on x 31: columns 13 to 18 (x 26.01 to 36.01).
    g_title_sweep = 31.0f;
    title_anim_frame();
    expected.clear();
    for (int b = 0; b < g_title_block_count; b++) {
        const int col = (int)(g_title_blocks[b].pos.x / 2.0f);
        if (col >= 13 && col <= 18) expected.push_back(b);
    }
    EXPECT_EQ(hot_blocks(), expected);

    // Far past the title: only what is under the pointer, within 3 units of it.
    g_title_sweep = 300.0f;
    g_mouse.x = 200; // world (18, 11): block centres within 3 units light up
    g_mouse.y = 150;
    title_anim_frame();
    expected.clear();
    for (int b = 0; b < g_title_block_count; b++) {
        const Vec3 &p = g_title_blocks[b].pos;
        if (hypotf(p.x - 18.0f, p.y - 11.0f) < 3.0f) expected.push_back(b);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(hot_blocks(), expected);
}

// One click of a sequence and what must follow it.
struct ClickStep {
    int block;          // title block clicked; -1: empty space
    int progress;       // g_title_progress afterwards
    int sound;          // SND_ requested, -1 none
    int clicked_blocks; // secret blocks showing slot 1 afterwards (the first ones)
    int no_grav;
};

TEST_F(Title, ClickSequence)
{
    sim_test::SoundCapture sounds;
    const int *s = g_title_secret;
    struct Case {
        const char *what;
        std::vector<ClickStep> steps;
    } cases[] = {
        {"the four secret blocks in order, then one more click",
         {{s[0], 1, SND_POINTS, 1, 0},
          {s[1], 2, SND_POINTS, 2, 0},
          {s[2], 3, SND_POINTS, 3, 0},
          {s[3], 4, SND_LEVELUP, 4, 1},
          {-1, 0, -1, 0, 1}}},
        {"another block after the first", {{s[0], 1, SND_POINTS, 1, 0}, {0, 0, -1, 0, 0}}},
        {"empty space after the first", {{s[0], 1, SND_POINTS, 1, 0}, {-1, 0, -1, 0, 0}}},
        {"the first one twice", {{s[0], 1, SND_POINTS, 1, 0}, {s[0], 0, -1, 0, 0}}},
        {"a secret block out of turn",
         {{s[0], 1, SND_POINTS, 1, 0}, {s[1], 2, SND_POINTS, 2, 0}, {s[3], 0, -1, 0, 0}}},
        {"starting with the second", {{s[1], 0, -1, 0, 0}, {s[0], 1, SND_POINTS, 1, 0}}},
        {"a mode once on stays on through wrong clicks",
         {{s[0], 1, SND_POINTS, 1, 0},
          {s[1], 2, SND_POINTS, 2, 0},
          {s[2], 3, SND_POINTS, 3, 0},
          {s[3], 4, SND_LEVELUP, 4, 1},
          {s[0], 0, -1, 0, 1},
          {s[0], 1, SND_POINTS, 1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        title_anim_reset();
        for (size_t k = 0; k < c.steps.size(); k++) {
            SCOPED_TRACE(testing::Message() << "click " << k);
            const ClickStep &st = c.steps[k];
            sounds.clear();
            if (st.block < 0)
                click_at(320, 40); // above the lettering
            else
                click_block(st.block);
            EXPECT_EQ(g_title_progress, st.progress);
            for (int id = 0; id < SOUND_COUNT; id++)
                EXPECT_EQ(sounds.count(id), id == st.sound ? 1 : 0) << "sound " << id;
            for (int b = 0; b < g_title_block_count; b++) {
                int want = TITLE_SLOT;
                for (int q = 0; q < st.clicked_blocks; q++)
                    if (b == s[q]) want = TITLE_CLICKED_SLOT;
                ASSERT_EQ(g_title_blocks[b].slot, want) << "block " << b;
            }
            EXPECT_EQ(g_no_grav, st.no_grav);
            EXPECT_EQ(g_particle_params.gravity, st.no_grav ? 0.0f : 0.001f);
        }
    }
}

TEST_F(Title, PointerOnlyMovesNothingAndNoClickKeepsTheProgress)
{
    title_anim_reset();
    click_block(g_title_secret[0]);
    // Hovering over other blocks without clicking changes nothing.
    for (int b = 0; b < g_title_block_count; b++) {
        const Vec3 &p = g_title_blocks[b].pos;
        g_mouse.x = (int)lroundf(10.0f * p.x + 20.0f);
        g_mouse.y = (int)lroundf(260.0f - 10.0f * p.y);
        title_anim_frame();
    }
    EXPECT_EQ(g_title_progress, 1);
    EXPECT_EQ(g_title_blocks[g_title_secret[0]].slot, TITLE_CLICKED_SLOT);
}

TEST_F(Title, SoftwarePathKeepsTheCachedLookOfClickedBlocks)
{
    title_anim_reset();
    const std::vector<uint16_t> before(g_background_cache, g_background_cache + 640 * 480);
    for (int k = 0; k < TITLE_SECRET_COUNT; k++)
        click_block(g_title_secret[k]);
    EXPECT_EQ(g_no_grav, 1);
    EXPECT_EQ(std::vector<uint16_t>(g_background_cache, g_background_cache + 640 * 480), before);

    // Drawn afresh, as the OpenGL path does every frame, they show slot 1.
    memset(g_frame_store, 0, 640 * 480 * 2);
    draw_title_blocks();
    for (int k = 0; k < TITLE_SECRET_COUNT; k++) {
        const Vec3 &p = g_title_blocks[g_title_secret[k]].pos;
        EXPECT_EQ(frame_at((int)(10.0f * p.x + 20.0f), (int)(260.0f - 10.0f * p.y)), CLICKED_565);
    }
}

TEST_F(Title, TickRunsAtMostOncePerFrameEvery20Ms)
{
    title_anim_reset();
    struct Case {
        const char *what;
        uint32_t frame_ms;
        int frames;
        int ticks;
    } cases[] = {
        {"frames every 50 ms: one tick per frame", 50, 10, 10},
        {"frames every 10 ms: a tick every other frame", 10, 10, 4},
        {"frames every 20 ms: the first frame is not late enough", 20, 10, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_title_last_tick = 1000;
        g_title_sweep = 0.0f;
        for (int f = 1; f <= c.frames; f++)
            title_anim_tick(1000 + c.frame_ms * f);
        EXPECT_FLOAT_EQ(g_title_sweep, 0.75f * c.ticks);
        EXPECT_EQ(g_title_last_tick, 1000u + 20u * c.ticks);
    }

    // Past 512 the band starts again from the left; exactly 512 is not past.
    g_title_last_tick = 0;
    g_title_sweep = 511.25f;
    title_anim_tick(100);
    EXPECT_EQ(g_title_sweep, 512.0f);
    title_anim_tick(100);
    EXPECT_EQ(g_title_sweep, -4.0f);
}

TEST_F(Title, TickGivesHotBlocksNewLightningPoints)
{
    title_anim_reset();
    seed_random(7);
    for (int round = 0; round < 40; round++) {
        const int hot = round % g_title_block_count;
        for (int b = 0; b < g_title_block_count; b++)
            g_title_blocks[b].hot = b == hot;
        std::vector<TitleBlock> before(g_title_blocks, g_title_blocks + g_title_block_count);
        g_title_last_tick = 0;
        title_anim_tick(21);
        for (int b = 0; b < g_title_block_count; b++) {
            const TitleBlock &t = g_title_blocks[b];
            if (b != hot) {
                ASSERT_EQ(memcmp(&t, &before[b], sizeof t), 0) << "block " << b;
                continue;
            }
            EXPECT_EQ(t.bolt_head, (before[b].bolt_head + 1) % 4);
            EXPECT_GE(t.bolt_texture, BOLT_SLOT);
            EXPECT_LT(t.bolt_texture, BOLT_SLOT + BOLT_SLOTS);
            const Vec3 &p = t.bolt[t.bolt_head];
            EXPECT_GE(p.x, -128.0f / 140.0f);
            EXPECT_LE(p.x, 127.0f / 140.0f);
            EXPECT_GE(p.y, -128.0f / 140.0f);
            EXPECT_LE(p.y, 127.0f / 140.0f);
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST_F(Title, LightningIsDrawnOnlyAroundHotBlocks)
{
    title_anim_reset();
    const int hot = g_title_secret[2];
    for (int b = 0; b < g_title_block_count; b++)
        g_title_blocks[b].hot = b == hot;
    TitleBlock &t = g_title_blocks[hot];
    t.bolt_head = 0;
    t.bolt_texture = BOLT_SLOT + 2;
    t.bolt[0] = vec3(-0.8f, 0.0f, 0.0f);
    t.bolt[1] = vec3(0.0f, 0.8f, 0.0f);
    t.bolt[2] = vec3(0.8f, 0.0f, 0.0f);
    t.bolt[3] = vec3(0.0f, -0.8f, 0.0f);

    memset(g_frame_store, 0, 640 * 480 * 2);
    draw_title_bolts();
    const int cx = (int)(10.0f * t.pos.x + 20.0f), cy = (int)(260.0f - 10.0f * t.pos.y);
    int lit = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            if (!frame_at(x, y)) continue;
            lit++;
            // Points 8 pixels out, strokes 1 pixel longer at each end, 3 wide.
            ASSERT_LE(abs(x - cx), 13) << x << "," << y;
            ASSERT_LE(abs(y - cy), 13) << x << "," << y;
            ASSERT_EQ(frame_at(x, y), 0xFFFF);
        }
    EXPECT_GT(lit, 60);
    // The three strokes join the points in turn: from the left point up to the
    // top one, on to the right one and down to the bottom one.
    EXPECT_NE(frame_at(cx - 4, cy - 4), 0);
    EXPECT_NE(frame_at(cx + 4, cy - 4), 0);
    EXPECT_NE(frame_at(cx + 4, cy + 4), 0);
    EXPECT_EQ(frame_at(cx - 4, cy + 4), 0) << "no stroke closes the ring";
}

TEST_F(Title, CalmLightningKeepsItsShapeWhileTheSweepMovesTwelveTicks)
{
    title_anim_reset();
    const int hot = g_title_secret[2];
    const TitleBlock &t = g_title_blocks[hot];
    const int cx = (int)(10.0f * t.pos.x + 20.0f), cy = (int)(260.0f - 10.0f * t.pos.y);
    g_reduce_flashing = 1;
    std::vector<uint16_t> first, previous;
    int changes = 0;
    for (int tick = 0; tick < 3 * CALM_BOLT_HOLD_STEPS; tick++) {
        g_title_sweep = TITLE_SWEEP_START + TITLE_SWEEP_STEP * (float)tick;
        for (int b = 0; b < g_title_block_count; b++)
            g_title_blocks[b].hot = b == hot;
        // The ticks' own new points, which the calm lightning leaves aside.
        g_title_blocks[hot].bolt[tick & 3] = vec3((float)(tick % 5) * 0.15f, 0.3f, 0.0f);
        g_title_blocks[hot].bolt_head = tick & 3;
        memset(g_frame_store, 0, 640 * 480 * 2);
        draw_title_bolts();
        std::vector<uint16_t> frame(g_frame_store, g_frame_store + 640 * 480);
        int lit = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                if (!frame_at(x, y)) continue;
                lit++;
                // Within the design's reach of the block, and grey, not white.
                ASSERT_LE(abs(x - cx), 13) << x << "," << y;
                ASSERT_LE(abs(y - cy), 13) << x << "," << y;
                ASSERT_LT(frame_at(x, y) >> 11, 31) << x << "," << y;
                ASSERT_GE(frame_at(x, y) >> 11, (int)(CALM_BOLT_GREY * 31.0f) - 1) << x << "," << y;
            }
        EXPECT_GT(lit, 20) << tick;
        if (tick == 0) first = frame;
        if (tick < CALM_BOLT_HOLD_STEPS) {
            EXPECT_TRUE(frame == first) << tick;
        }
        if (tick > 0 && frame != previous) changes++;
        previous = frame;
    }
    EXPECT_EQ(changes, 2);
    g_reduce_flashing = 0;
}

} // namespace
