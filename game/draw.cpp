// Drawing of a game in progress: every shape of the well is a quad in the
// plane z = 0 projected through the camera; the score panel is plain text.
#include "game/draw.h"
#include "app/language.h"
#include "app/app.h"
#include "game/game.h"
#include "game/physics.h"
#include "game/play.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"

#include <assert.h>

const Vec3 PREVIEW_POINT = {-1.0f, 15.0f, 0.0f};

// Texture corner (0,0) at the first corner, then (1,0), (1,1), (0,1).
static const float QUAD_U[4] = {0.0f, 1.0f, 1.0f, 0.0f};
static const float QUAD_V[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// One quad through four world points (z taken as 0), all corners one colour.
static void fill_world_quad(Quad *quad, const Vec3 p[4], float red, float green, float blue,
                            float alpha)
{
    Quad &q = *quad;
    for (int i = 0; i < 4; i++) {
        Vec3 flat = vec3(p[i].x, p[i].y, 0.0f);
        project_point(&q.x[i], &q.y[i], flat);
        q.u[i] = QUAD_U[i];
        q.v[i] = QUAD_V[i];
        q.r[i] = red;
        q.g[i] = green;
        q.b[i] = blue;
        q.a[i] = alpha;
    }
}

static void world_quad(const Vec3 p[4], int32_t slot, int32_t mode, float red, float green,
                       float blue, float alpha)
{
    Quad q;
    fill_world_quad(&q, p, red, green, blue, alpha);
    draw_quad(q, slot, mode);
}

static void set_quad_colour(Quad *q, float red, float green, float blue, float alpha)
{
    for (int i = 0; i < 4; i++) {
        q->r[i] = red;
        q->g[i] = green;
        q->b[i] = blue;
        q->a[i] = alpha;
    }
}

void draw_block_symbol(const Quad &body, int32_t colour)
{
    if (!g_block_symbols || colour < 0 || colour >= BLOCK_KINDS) return;
    float cx = 0.0f, cy = 0.0f;
    for (int i = 0; i < 4; i++) {
        cx += body.x[i] / 4.0f;
        cy += body.y[i] / 4.0f;
    }
    Quad q = body;
    for (int i = 0; i < 4; i++) {
        q.x[i] = cx + SYMBOL_SCALE * (body.x[i] - cx);
        q.y[i] = cy + SYMBOL_SCALE * (body.y[i] - cy);
    }
    set_quad_colour(&q, SYMBOL_RIM_GREY, SYMBOL_RIM_GREY, SYMBOL_RIM_GREY, 1.0f);
    draw_quad(q, SYMBOL_RIM_SLOT + colour, QUAD_TINT);
    set_quad_colour(&q, SYMBOL_GREY, SYMBOL_GREY, SYMBOL_GREY, 1.0f);
    draw_quad(q, SYMBOL_SLOT + colour, QUAD_TINT);
}

void draw_segment(const Vec3 &a, const Vec3 &b, float w, int32_t slot, int32_t mode, float red,
                  float green, float blue, float alpha)
{
    Vec3 dir, side;
    vec_sub(&dir, b, a);
    vec_cross(&side, VEC_Z, dir);
    vec_normalize(&side, side); // the unit left normal of a -> b
    Vec3 p[4];
    vec_add_scaled(&p[0], a, side, w);
    vec_add_scaled(&p[1], b, side, w);
    vec_add_scaled(&p[2], b, side, -w);
    vec_add_scaled(&p[3], a, side, -w);
    world_quad(p, slot, mode, red, green, blue, alpha);
}

// The white quad of draw_square, left in *q and drawn.
static void draw_square_quad(Quad *q, float x, float y, const Mat3 &m, int32_t slot, float h)
{
    static const float LX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    static const float LY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    Vec3 centre = vec3(x, y, 0.0f);
    Vec3 p[4];
    for (int i = 0; i < 4; i++) {
        vec_add_scaled(&p[i], centre, m.x_axis, LX[i] * h);
        vec_add_scaled(&p[i], p[i], m.y_axis, LY[i] * h);
    }
    fill_world_quad(q, p, 1.0f, 1.0f, 1.0f, 1.0f);
    draw_quad(*q, slot, QUAD_COPY);
}

void draw_square(float x, float y, const Mat3 &m, int32_t slot, float h)
{
    Quad q;
    draw_square_quad(&q, x, y, m, slot, h);
}

void draw_frame(const Vec3 c[4], float t, int32_t slot)
{
    Vec3 o[4];
    o[0] = vec3(c[0].x - t, c[0].y + t, 0.0f);
    o[1] = vec3(c[1].x + t, c[1].y + t, 0.0f);
    o[2] = vec3(c[2].x + t, c[2].y - t, 0.0f);
    o[3] = vec3(c[3].x - t, c[3].y - t, 0.0f);
    for (int k = 0; k < 4; k++) { // top, right, bottom, left
        int n = (k + 1) & 3;
        Vec3 p[4] = {o[k], o[n], c[n], c[k]};
        world_quad(p, slot, QUAD_COPY, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Inner corners of a frame, clockwise from top-left.
static void frame_box(float left, float top, float right, float bottom, float t, int32_t slot)
{
    Vec3 c[4] = {vec3(left, top, 0), vec3(right, top, 0), vec3(right, bottom, 0),
                 vec3(left, bottom, 0)};
    draw_frame(c, t, slot);
}

void draw_scenery()
{
    Mat3 m;
    mat3_identity(&m);
    // 6 x 11 cells of 2 x 2 units tile the well (x 4..16, y 0..22).
    for (int i = 0; i <= 10; i++)
        for (int j = 2; j <= 7; j++)
            draw_square((float)(2 * j + 1), (float)(2 * i + 1), m, PANEL_SLOT, 1.0f);
    draw_frame(g_well_corners, WELL_FRAME_THICKNESS, GRADIENT_SLOT);
    frame_box(-4.2f, 18.2f, 2.2f, 11.8f, PREVIEW_FRAME_THICKNESS, GRADIENT_SLOT);
    frame_box(19.7f, 20.0f, 20.3f, 0.0f, BAR_FRAME_THICKNESS, GRADIENT_SLOT);
    frame_box(23.7f, 15.0f, 24.3f, 0.0f, BAR_FRAME_THICKNESS, GRADIENT_SLOT);
    frame_box(4.0f, -1.0f, 16.0f, -2.0f, BAR_FRAME_THICKNESS, GRADIENT_SLOT);
}

static float min1(float f)
{
    return f < 1.0f ? f : 1.0f;
}

void draw_bars()
{
    float d = (float)g_drop_timer, r = (float)g_drop_refill, b = (float)g_bonus_timer;
    float n = (float)(g_cleared_count % LEVEL_BLOCKS);
    float max = (float)DROP_TIMER_MAX;

    // Green while full, yellow at half, red when nearly empty.
    draw_segment(vec3(DROP_BAR_X, 0, 0), vec3(DROP_BAR_X, d * DROP_BAR_HEIGHT / max, 0),
                 BAR_HALF_WIDTH, WHITE_SLOT, QUAD_TINT, min1((max - d) / 256.0f), min1(d / 256.0f),
                 0.0f, 1.0f);
    // How much the next release adds to the drop timer.
    float refill_y = r * DROP_BAR_HEIGHT / max;
    draw_segment(vec3(19.6f, refill_y, 0), vec3(20.4f, refill_y, 0), REFILL_MARK_HALF_WIDTH,
                 WHITE_SLOT, QUAD_TINT, 0.5f, 0.5f, 0.5f, 1.0f);
    draw_segment(vec3(BONUS_BAR_X, 0, 0),
                 vec3(BONUS_BAR_X, b * BONUS_BAR_HEIGHT / (float)BONUS_TIMER_MAX, 0),
                 BAR_HALF_WIDTH, WHITE_SLOT, QUAD_TINT, 0.0f, 0.75f, 0.0f, 1.0f);
    // Full after 31 cleared blocks; the 32nd raises the level and starts it again.
    draw_segment(vec3(4.0f, LEVEL_BAR_Y, 0),
                 vec3(4.0f + n * LEVEL_BAR_LENGTH / (float)(LEVEL_BLOCKS - 1), LEVEL_BAR_Y, 0),
                 LEVEL_BAR_HALF_WIDTH, WHITE_SLOT, QUAD_TINT, n / 48.0f, 0.0f, 1.0f, 1.0f);
    float line_w = g_video.use_opengl ? DROP_LINE_HALF_WIDTH_GL : DROP_LINE_HALF_WIDTH_SOFT;
    draw_segment(vec3(4.0f, DROP_LINE_Y, 0), vec3(16.0f, DROP_LINE_Y, 0), line_w, WHITE_SLOT,
                 QUAD_TINT, g_drop_allowed ? 0.0f : 1.0f, g_drop_allowed ? 1.0f : 0.0f, 0.0f, 1.0f);
}

int32_t block_body_slot(int32_t colour, int32_t look)
{
    if (colour >= COLOUR_WILD) return colour;
    return colour + BLOCK_PICTURE_STRIDE * look;
}

int outline_visible(int32_t d)
{
    if (d >= 128) return 1;
    if (d >= 64) return d % 32 < 24;
    return d % 16 < 8;
}

#define RING_POINTS 8 // every body, big or normal, is a ring of eight particles

// Ring particle k of a block, k wrapping around the ring.
static const Vec3 &ring_pos(const Block &b, int k)
{
    return g_particles[b.particles[k % RING_POINTS]].pos;
}

void draw_blocks()
{
    int show_outline = outline_visible(g_drop_timer);
    for (int32_t i = 0; i < g_block_count; i++) {
        const Block &b = g_blocks[i];
        assert(b.particle_count == RING_POINTS);
        Vec3 p[4];
        for (int k = 0; k < 4; k++) {
            // Corner k lies between ring particles 2k and 2k - 1: the bevel.
            Vec3 m, d;
            vec_add(&m, ring_pos(b, 2 * k), ring_pos(b, 2 * k + 7));
            vec_scale(&m, m, 0.5f);
            vec_sub(&d, m, b.centre);
            vec_add_scaled(&p[k], b.centre, d, BODY_CORNER_SPREAD);
        }
        Quad body;
        fill_world_quad(&body, p, 1.0f, 1.0f, 1.0f, 1.0f);
        draw_quad(body, block_body_slot(b.colour, b.look), QUAD_COPY);
        draw_block_symbol(body, b.colour);
        if (g_controlled[i] && show_outline)
            for (int k = 0; k < 8; k++)
                draw_segment(ring_pos(b, k), ring_pos(b, k + 1), OUTLINE_HALF_WIDTH, GREEN_SLOT,
                             QUAD_COPY, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void draw_joints()
{
    for (int32_t i = 0; i < g_block_count; i++) {
        const Block &b = g_blocks[i];
        if (b.partner == -1) continue;
        // The bar lies on the side where the partner is glued, in the body's own frame.
        if (b.joint == JOINT_RIGHT)
            draw_segment(ring_pos(b, 2), ring_pos(b, 3), JOINT_HALF_WIDTH, BAR_SLOT, QUAD_COPY,
                         1.0f, 1.0f, 1.0f, 1.0f);
        else if (b.joint == JOINT_BELOW)
            draw_segment(ring_pos(b, 4), ring_pos(b, 5), JOINT_HALF_WIDTH, BAR_SLOT, QUAD_COPY,
                         1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// A block-local point in the world, on the plane z = 0.
static Vec3 block_to_world(const Block &b, const Vec3 &local)
{
    Vec3 w;
    vec_add_scaled(&w, b.centre, b.axis_x, local.x);
    vec_add_scaled(&w, w, b.axis_y, local.y);
    w.z = 0.0f;
    return w;
}

static void draw_bolt_grey(const Vec3 points[4], int32_t head, int32_t slot, float grey)
{
    for (int j = 0; j < 3; j++) {
        Vec3 a = points[(head + j) & 3];
        Vec3 e = points[(head + j + 1) & 3];
        Vec3 d;
        vec_sub(&d, e, a);
        vec_normalize(&d, d);
        vec_add_scaled(&e, e, d, BOLT_OVERHANG);
        vec_add_scaled(&a, a, d, -BOLT_OVERHANG);
        draw_segment(a, e, BOLT_HALF_WIDTH, slot, QUAD_TINT, grey, grey, grey, 1.0f);
    }
}

void draw_bolt(const Vec3 points[4], int32_t head, int32_t slot)
{
    draw_bolt_grey(points, head, slot, 1.0f);
}

// A well-mixed 32-bit number from two, for the calm lightning: the drawing
// leaves the game's own generator alone.
static uint32_t calm_mix(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

void calm_bolt_points(uint32_t owner, uint32_t phase, const Vec3 &centre, const Vec3 &axis_x,
                      const Vec3 &axis_y, float scale, Vec3 points[4], int32_t *slot)
{
    uint32_t h = calm_mix(owner, phase);
    *slot = BOLT_SLOT + (int32_t)(h & 3);
    for (int j = 0; j < 4; j++) {
        h = calm_mix(h, (uint32_t)j);
        vec_add_scaled(&points[j], centre, axis_x, (float)((int32_t)(h & 255) - 128) / scale);
        vec_add_scaled(&points[j], points[j], axis_y,
                       (float)((int32_t)((h >> 8) & 255) - 128) / scale);
        points[j].z = 0.0f;
    }
}

void calm_bolt(int32_t i, Vec3 points[4], int32_t *slot)
{
    const Block &b = g_blocks[i];
    const int32_t phase = (b.energy - 1) / CALM_BOLT_HOLD_STEPS;
    const float scale = b.shape == SHAPE_BIG ? BOLT_SCALE_BIG : BOLT_SCALE_NORMAL;
    calm_bolt_points((uint32_t)i, (uint32_t)phase, b.centre, b.axis_x, b.axis_y, scale, points,
                     slot);
}

void draw_calm_bolt(const Vec3 points[4], int32_t slot)
{
    draw_bolt_grey(points, 0, slot, CALM_BOLT_GREY);
}

void draw_lightning()
{
    for (int32_t i = 0; i < g_block_count; i++) {
        const Block &b = g_blocks[i];
        if (b.energy == 0) continue;
        Vec3 points[4];
        if (g_reduce_flashing) {
            int32_t slot;
            calm_bolt(i, points, &slot);
            draw_calm_bolt(points, slot);
            continue;
        }
        for (int k = 0; k < 4; k++)
            points[k] = block_to_world(b, b.bolt[k]);
        draw_bolt(points, b.bolt_head, b.bolt_texture);
    }
}

// Local offsets of the preview squares by piece kind, the same as the blocks
// the piece will be built from.
struct PreviewSquare {
    float x, y;
};
static const PreviewSquare PREVIEW_LINE[3] = {{0.0f, 2.0f}, {0.0f, 0.0f}, {0.0f, -2.0f}};
static const PreviewSquare PREVIEW_ELL[3] = {
    {-0.6666f, 1.3333f}, {-0.6666f, -0.6666f}, {1.3333f, -0.6666f}};

void draw_next_piece(const Vec3 &p)
{
    Mat3 m;
    mat3_quarter_turns(&m, g_next_turns);
    Quad q;
    if (g_next_kind == PIECE_BIG) {
        draw_square_quad(&q, p.x, p.y, m, g_next_colours[0], 2.0f);
        draw_block_symbol(q, g_next_colours[0]);
        return;
    }
    const PreviewSquare *squares = g_next_kind == PIECE_ELL ? PREVIEW_ELL : PREVIEW_LINE;
    for (int k = 0; k < 3; k++) {
        Vec3 at;
        vec_add_scaled(&at, p, m.x_axis, squares[k].x);
        vec_add_scaled(&at, at, m.y_axis, squares[k].y);
        // The colour is the slot of its fresh look.
        draw_square_quad(&q, at.x, at.y, m, g_next_colours[k], 1.0f);
        draw_block_symbol(q, g_next_colours[k]);
    }
}

// A screen coordinate as draw_text's low 16 bits, leaving its flag bits alone.
static int text_coordinate(float f)
{
    int i = (int)f;
    if (i < 0) return 0;
    if (i > 0xFFFF) return 0xFFFF;
    return i;
}

void draw_floating_texts()
{
    for (int32_t i = 0; i < g_floating_text_count; i++) {
        const FloatingText &t = g_floating_texts[i];
        // Through "/s" so that the text is shown as it is, never read as escapes.
        draw_text("/s", text_coordinate(t.x) | TEXT_CENTRE_X, text_coordinate(t.y) | TEXT_CENTRE_Y,
                  t.size, t.r, t.g, t.b, (float)t.life / (float)FLOATING_TEXT_LIFE, t.text);
    }
}

// The seven-segment counters, right-aligned at x: the unlit segments of the
// placeholder belong to the scenery, the value is drawn over them each frame.
struct Counter {
    const char *placeholder;
    int x, y, size;
};
static const Counter COUNTERS[] = {
    {"888", 192, 460, 16},      // level
    {"88888888", 192, 272, 24}, // points
    {"88888", 192, 312, 24},    // bonus
    {"88888", 192, 348, 16},    // high bonus
};
#define COUNTER_COUNT (int)(sizeof COUNTERS / sizeof COUNTERS[0])

static const char *const MODE_NAMES[2] = {TR_NOOP("Normal Mode"), TR_NOOP("Ultra Mode")};
static const char *const LEVEL_NAMES[4] = {TR_NOOP("Easy Level"), TR_NOOP("Medium Level"),
                                           TR_NOOP("Hard Level"), TR_NOOP("Expert Level")};

void draw_score_labels(int with_game_type)
{
    draw_text(tr("Next Piece"), 113 | TEXT_CENTRE_X, 68, 12, 1.0f, 1.0f, 1.0f, 1.0f);
    // The two labels under the bars, centred 75 pixels apart, share 150
    // pixels: each may take what the other leaves of its half.
    const char *drop = tr("Drop"), *bonus = tr("Bonus");
    const int32_t drop_width = text_columns(drop) * 12, bonus_width = text_columns(bonus) * 12;
    draw_fitted_text(drop, 508 | TEXT_CENTRE_X, 440, 12,
                     150 - (bonus_width < 75 ? bonus_width : 75), 1.0f, 1.0f, 1.0f, 1.0f);
    const int32_t bonus_room = 150 - (drop_width < 75 ? drop_width : 75);
    draw_fitted_text(bonus, 583 | TEXT_CENTRE_X, 440, 12, bonus_room < 114 ? bonus_room : 114, 1.0f,
                     1.0f, 1.0f, 1.0f); // 114: centred 57 pixels from the frame's edge
    if (with_game_type && (g_game_type == 0 || g_game_type == 1))
        draw_fitted_text(tr(MODE_NAMES[g_game_type]), 192 | TEXT_RIGHT, 428, 12, 192, 0.75f, 0.75f,
                         0.75f, 1.0f);
    if (g_colour_count >= 5 && g_colour_count <= 8)
        draw_fitted_text(tr(LEVEL_NAMES[g_colour_count - 5]), 192 | TEXT_RIGHT, 440, 16, 192, 1.0f,
                         1.0f, 1.0f, 1.0f);
    draw_text(tr("Points"), 96 | TEXT_CENTRE_X, 256, 16, 1.0f, 1.0f, 1.0f, 1.0f);
    draw_text(tr("Bonus"), 96 | TEXT_CENTRE_X, 296, 16, 1.0f, 1.0f, 1.0f, 1.0f);
    draw_text(tr("High Bonus"), 96 | TEXT_CENTRE_X, 336, 12, 1.0f, 1.0f, 1.0f, 1.0f);
    for (const Counter &c : COUNTERS)
        draw_text(c.placeholder, c.x | TEXT_RIGHT | TEXT_DIGITS, c.y, c.size, 0.0f, 0.125f, 0.0f,
                  1.0f);
}

void draw_score_panel()
{
    const int32_t values[COUNTER_COUNT] = {g_level, g_shown_score, g_bonus, g_high_bonus};
    for (int i = 0; i < COUNTER_COUNT; i++) {
        const Counter &c = COUNTERS[i];
        draw_text("/i", c.x | TEXT_RIGHT | TEXT_DIGITS, c.y, c.size, 0.0f, 1.0f, 0.0f, 1.0f,
                  (int)values[i]);
    }
}

void draw_well_contents()
{
    draw_bars();
    rebuild_controlled();
    draw_blocks();
    draw_joints();
    draw_lightning();
    draw_next_piece(PREVIEW_POINT);
    draw_floating_texts();
}

void cache_game_scenery(int with_game_type)
{
    if (g_video.use_opengl) return;
    begin_background_cache();
    draw_game_backdrop();
    draw_scenery();
    draw_score_labels(with_game_type);
    store_background_cache();
}

void draw_game_background(int with_game_type)
{
    if (g_video.use_opengl) {
        clear_frame();
        draw_game_backdrop();
        draw_scenery();
        draw_score_labels(with_game_type);
    } else {
        restore_background_cache();
    }
}
