// The title animation: "Quambrel" spelled in blocks behind the main menu, a
// band of lightning sweeping across it, lightning under the pointer, and the
// four-block click sequence that switches off gravity (No grav mode).
#include "screens/title.h"
#include "app/app.h"
#include "app/sound.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/random.h"
#include "game/physics.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/textures.h"

#include <SDL/SDL.h>
#include <assert.h>
#include <math.h>
#include <stdlib.h>

// The name in our own block lettering, one character per cell ('#' set);
// letters three cells wide (Q and m wider, r and l narrower) with an empty
// column between them, filling columns 0..30 so the word centres on column 15.
// clang-format off
static constexpr char TITLE_ART[TITLE_ROWS][TITLE_COLS + 1] = {
    "####...............#..........#",
    "#..#...............#..........#",
    "#..#.#.#.###.####..###.##.###.#",
    "#..#.#.#...#.#.#.#.#.#.#..#.#.#",
    "#.##.#.#.###.#.#.#.#.#.#..###.#",
    "####.#.#.#.#.#.#.#.#.#.#..#...#",
    "...#.###.###.#.#.#.###.#..###.#",
    "",
};
// clang-format on

struct TitleCells {
    uint8_t cells[TITLE_ROWS][TITLE_COLS];
};

static constexpr TitleCells parse_title_art()
{
    TitleCells t = {};
    for (int i = 0; i < TITLE_ROWS; i++) {
        bool ended = false; // the rest of a short row stays empty
        for (int j = 0; j < TITLE_COLS; j++) {
            if (TITLE_ART[i][j] == '\0') ended = true;
            t.cells[i][j] = !ended && TITLE_ART[i][j] == '#';
        }
    }
    return t;
}

static constexpr TitleCells TITLE_CELLS = parse_title_art();

static constexpr int count_title_cells()
{
    int n = 0;
    for (int i = 0; i < TITLE_ROWS; i++)
        for (int j = 0; j < TITLE_COLS; j++)
            n += TITLE_CELLS.cells[i][j];
    return n;
}

// Every secret index must name a block, and the blocks must fit their table.
static_assert(count_title_cells() >= 41 && count_title_cells() <= MAX_TITLE_BLOCKS,
              "the title lettering has the wrong number of cells");

const uint8_t (&g_title_bitmap)[TITLE_ROWS][TITLE_COLS] = TITLE_CELLS.cells;

// The top-right block of the Q (the high-score screen's secret hint names
// it), the top-left of the u, the r's stem and the second block atop the m.
const int32_t g_title_secret[TITLE_SECRET_COUNT] = {3, 12, 40, 18};

TitleBlock g_title_blocks[MAX_TITLE_BLOCKS];
int32_t g_title_block_count;
int32_t g_title_progress;
float g_title_sweep;
uint32_t g_title_last_tick;

static const Vec3 TITLE_CAMERA = {30.0f, 2.0f, 32.0f};

#define BOLT_RANDOM_SCALE 140.0f // lightning points reach about 0.91 units out

void title_anim_reset()
{
    g_title_sweep = TITLE_SWEEP_START;
    g_title_last_tick = SDL_GetTicks();
    g_title_progress = 0;
    g_particle_params.gravity = NORMAL_GRAVITY;
    g_no_grav = 0;

    g_title_block_count = 0;
    for (int i = 0; i < TITLE_ROWS; i++)
        for (int j = 0; j < TITLE_COLS; j++) {
            if (!g_title_bitmap[i][j]) continue;
            assert(g_title_block_count < MAX_TITLE_BLOCKS);
            TitleBlock &b = g_title_blocks[g_title_block_count++];
            b = TitleBlock();
            b.pos = vec3(2.0f * (float)j + 0.01f, 2.0f * (float)(7 - i) + 1.0f, 0.0f);
            b.slot = TITLE_SLOT;
            b.bolt_texture = BOLT_SLOT;
        }

    // The software path draws the still picture once; the menu starts every
    // frame from this copy, so clicked blocks keep their first look there.
    if (!g_video.use_opengl && g_frame_store && g_background_cache) {
        begin_background_cache();
        draw_title_backdrop();
        draw_title_blocks();
        store_background_cache();
    }
}

void draw_title_blocks()
{
    g_camera = TITLE_CAMERA;
    Mat3 m;
    mat3_identity(&m);
    for (int32_t i = 0; i < g_title_block_count; i++) {
        const TitleBlock &b = g_title_blocks[i];
        draw_square(b.pos.x, b.pos.y, m, b.slot, 1.0f);
    }
}

void draw_title_scene()
{
    if (g_video.use_opengl) {
        clear_frame();
        draw_title_backdrop();
        draw_title_blocks();
    } else {
        restore_background_cache();
    }
}

void draw_title_bolts()
{
    // With "Reduce Flashing" each hot block's lightning keeps its shape
    // while the sweep moves CALM_BOLT_HOLD_STEPS ticks on.
    const uint32_t calm_phase =
        (uint32_t)((g_title_sweep - TITLE_SWEEP_START) / (TITLE_SWEEP_STEP * CALM_BOLT_HOLD_STEPS));
    for (int32_t i = 0; i < g_title_block_count; i++) {
        const TitleBlock &b = g_title_blocks[i];
        if (!b.hot) continue;
        Vec3 points[4];
        if (g_reduce_flashing) {
            int32_t slot;
            calm_bolt_points((uint32_t)i, calm_phase, b.pos, vec3(1.0f, 0.0f, 0.0f),
                             vec3(0.0f, 1.0f, 0.0f), BOLT_RANDOM_SCALE, points, &slot);
            draw_calm_bolt(points, slot);
            continue;
        }
        for (int k = 0; k < 4; k++)
            vec_add(&points[k], b.pos, b.bolt[k]);
        draw_bolt(points, b.bolt_head, b.bolt_texture);
    }
}

void title_anim_tick(uint32_t now)
{
    if (now - g_title_last_tick <= TITLE_TICK_MS) return;
    g_title_last_tick += TITLE_TICK_MS;
    g_title_sweep += TITLE_SWEEP_STEP;
    if (g_title_sweep > TITLE_SWEEP_END) g_title_sweep = TITLE_SWEEP_START;
    for (int32_t i = 0; i < g_title_block_count; i++) {
        TitleBlock &b = g_title_blocks[i];
        if (!b.hot) continue;
        b.bolt_head = (b.bolt_head + 1) % 4;
        b.bolt_texture = BOLT_SLOT + next_random() % BOLT_SLOTS;
        const int r1 = next_random(), r2 = next_random();
        b.bolt[b.bolt_head] = vec3((float)(r1 % 256 - 128) / BOLT_RANDOM_SCALE,
                                   (float)(r2 % 256 - 128) / BOLT_RANDOM_SCALE, 0.0f);
    }
}

void title_anim_frame()
{
    g_camera = TITLE_CAMERA;
    int clicked = g_mouse.left_click;

    // The pointer taken down onto the plane z = 0.
    const Vec3 m = vec3(TITLE_CAMERA.x + TITLE_CAMERA.z * (float)(g_mouse.x - 320) / 320.0f,
                        TITLE_CAMERA.y + TITLE_CAMERA.z * (float)(240 - g_mouse.y) / 320.0f, 0.0f);

    for (int32_t i = 0; i < g_title_block_count; i++) {
        TitleBlock &b = g_title_blocks[i];
        b.hot = 0;
        Vec3 d;
        vec_sub(&d, m, b.pos);
        if (vec_length(d) < TITLE_PICK_RADIUS) {
            b.hot = 1;
            if (clicked && g_title_progress < TITLE_SECRET_COUNT &&
                i == g_title_secret[g_title_progress]) {
                b.slot = TITLE_CLICKED_SLOT;
                g_title_progress++;
                clicked = 0;
                if (g_title_progress == TITLE_SECRET_COUNT) {
                    g_particle_params.gravity = 0.0f;
                    g_no_grav = 1;
                    play_sound(SND_LEVELUP, 1.0f);
                } else {
                    play_sound(SND_POINTS, 1.0f);
                }
            }
        }
        if (fabsf(g_title_sweep - b.pos.x) < TITLE_SWEEP_REACH) b.hot = 1;
    }

    // A click that did not advance the sequence starts it over; the mode,
    // once on, stays on until the menu comes back.
    if (clicked) {
        for (int k = 0; k < TITLE_SECRET_COUNT; k++)
            g_title_blocks[g_title_secret[k]].slot = TITLE_SLOT;
        g_title_progress = 0;
    }

    draw_title_bolts();
    title_anim_tick(SDL_GetTicks());
}
