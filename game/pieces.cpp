// Pieces: rolling and building the next piece with its glue links, the
// player's pushes and turns, and the drop rule that releases pieces.
#include "app/app.h"
#include "game/game.h"
#include "game/random.h"
#include "persist/settings.h"

#include <stdlib.h>

// Builds pieces from the rolled next piece and steers the one under control. roll_next_piece fills
// g_next_kind, g_next_colours and g_next_turns, and spawn_piece reads them to place one big block
// or three glued blocks, then lists those blocks in g_piece. Each step apply_controls turns the
// held controls into velocity pushes on every particle of the piece and records whether a drop is
// asked for. release_next_piece uses that request and g_drop_timer to spawn the next piece and
// roll a new one, or ends the game when a block below controlled energy stands above the drop
// line.
const Vec3 SPAWN_POINT = {SPAWN_X, SPAWN_Y, 0.0f};

int32_t g_next_kind;
int32_t g_next_colours[3];
int32_t g_next_turns;

int32_t g_drop_timer;
int32_t g_drop_refill = DROP_REFILL_START;
int32_t g_skip_requested;
int32_t g_drop_allowed;
int32_t g_game_over;
int32_t g_no_grav;

// Block offsets of a line and an L in the piece's own frame; the line's
// blocks stand one above the other, the L's third block right of the second.
static const float LINE_OFFSETS[3][2] = {{0.0f, 2.0f}, {0.0f, 0.0f}, {0.0f, -2.0f}};
static const float ELL_OFFSETS[3][2] = {
    {-0.6666f, 1.3333f}, {-0.6666f, -0.6666f}, {1.3333f, -0.6666f}};

// Glue between two blocks of a piece: ring points of the earlier block E and
// the newer block N, each on the far side of its own block.
static const int32_t GLUE_VERTICAL[8][2] = {{0, 4}, {0, 5}, {1, 4}, {1, 5},
                                            {2, 3}, {2, 6}, {7, 3}, {7, 6}}; // E above N
static const int32_t GLUE_HORIZONTAL[8][2] = {{6, 2}, {6, 3}, {7, 2}, {7, 3},
                                              {0, 1}, {0, 4}, {5, 1}, {5, 4}}; // E left of N

// Adds eight links with owner -1 between ring points of two blocks. A refused block (-1) gets
// none, and add_link refuses a pair already linked or a full table, so a piece can end up with
// fewer glue links.
static void glue(int32_t e, int32_t n, const int32_t pairs[8][2])
{
    if (e < 0 || n < 0) return;
    const Block &be = g_blocks[e], &bn = g_blocks[n];
    for (int k = 0; k < 8; k++)
        add_link(be.particles[pairs[k][0]], bn.particles[pairs[k][1]], -1);
}

static void set_partner(int32_t b, int32_t partner, int32_t joint)
{
    if (b < 0 || partner < 0) return;
    g_blocks[b].partner = partner;
    g_blocks[b].joint = joint;
}

// The rotation m both turns each block and carries the piece-frame offsets into the world: pos = p
// + x_axis·ox + y_axis·oy. Both offset tables average to about (0,0), so the blocks' centre lands
// on p; for the L, −0.6666 − 0.6666 + 1.3333 ≈ 0. With uncontrolled set, the blocks are made and
// glued but g_piece is left untouched.
void spawn_piece(int32_t uncontrolled, const Vec3 &p)
{
    Mat3 m;
    mat3_quarter_turns(&m, g_next_turns);
    int32_t made[3] = {-1, -1, -1};
    int32_t count;
    if (g_next_kind == PIECE_BIG) {
        made[0] = create_block(SHAPE_BIG, p, m, g_next_colours[0]);
        count = 1;
    } else {
        const int ell = g_next_kind == PIECE_ELL;
        const float(*offsets)[2] = ell ? ELL_OFFSETS : LINE_OFFSETS;
        for (int k = 0; k < 3; k++) {
            Vec3 pos;
            vec_add_scaled(&pos, p, m.x_axis, offsets[k][0]);
            vec_add_scaled(&pos, pos, m.y_axis, offsets[k][1]);
            pos.z = 0.0f;
            made[k] = create_block(SHAPE_NORMAL, pos, m, g_next_colours[k]);
            if (k == 1) glue(made[0], made[1], GLUE_VERTICAL);
            if (k == 2) glue(made[1], made[2], ell ? GLUE_HORIZONTAL : GLUE_VERTICAL);
        }
        count = 3;
        set_partner(made[0], made[1], JOINT_BELOW);
        set_partner(made[1], made[2], ell ? JOINT_RIGHT : JOINT_BELOW);
    }
    if (uncontrolled) return;
    // A block the table refused leaves the piece shorter.
    g_piece.count = 0;
    for (int k = 0; k < count; k++)
        if (made[k] >= 0) g_piece.blocks[g_piece.count++] = made[k];
}

// Clamps the colour setting to 5..8: a setting of 3 gives 5, and 12 gives 8.
int32_t colours_in_play()
{
    if (g_colour_count < 5) return 5;
    if (g_colour_count > 8) return 8;
    return g_colour_count;
}

// The draws come in a fixed order, so one random sequence always yields the same pieces. Later
// specials overwrite earlier ones. All-wild (1 in 32) replaces any bonus colour (1 in 32 per
// block). A big piece (1 in 16) redraws only colour 0, the one spawn_piece uses for it.
void roll_next_piece(int32_t with_specials)
{
    const int32_t colours = colours_in_play();
    g_next_kind = next_random() & 1;
    for (int i = 0; i < 3; i++)
        g_next_colours[i] = next_random() % colours;
    if (with_specials) {
        for (int i = 0; i < 3; i++)
            if ((next_random() & 31) == 0) g_next_colours[i] = COLOUR_BONUS;
        if ((next_random() & 31) == 0)
            for (int i = 0; i < 3; i++)
                g_next_colours[i] = COLOUR_WILD;
        if ((next_random() & 15) == 0) {
            g_next_kind = PIECE_BIG;
            g_next_colours[0] = next_random() % colours;
        }
    }
    g_next_turns = next_random() % 4;
}

// held_controls ORs touch bits straight into control bits, so bit c of g_touch must mean control
// c.
static_assert(TOUCH_CONTROLS == (1u << CONTROL_COUNT) - 1, "a touch bit for each control");

// Bindings come from the settings file: anything out of range is never held.
static int control_key_held(int control)
{
    int32_t key = g_control_keys[control];
    return key >= 0 && key < KEY_COUNT && g_keys[key];
}

static int control_button_held(int control)
{
    int32_t button = g_control_buttons[control];
    return button >= 0 && button < JOY_BUTTONS && g_joy.buttons[button];
}

// Pushes each particle of block b sideways about the centre of the whole piece, not of b alone, so
// calling it for every block turns the piece as one body. With axis Z the tangent is r × Z = (r.y,
// −r.x, 0). A particle right of the centre gets (0, −s), so a positive s turns clockwise in a y-up
// view.
void turn_block(int32_t b, const Vec3 &axis, float s)
{
    if (g_piece.count <= 0 || b < 0 || b >= g_block_count) return;
    Vec3 c = {0, 0, 0};
    for (int32_t k = 0; k < g_piece.count; k++)
        vec_add(&c, c, g_blocks[g_piece.blocks[k]].centre);
    float n = (float)g_piece.count;
    c = vec3(c.x / n, c.y / n, c.z / n);
    const Block &bl = g_blocks[b];
    for (int32_t k = 0; k < bl.particle_count; k++) {
        Particle &p = g_particles[bl.particles[k]];
        Vec3 r, tangent;
        vec_sub(&r, p.pos, c);
        vec_cross(&tangent, r, axis);
        vec_normalize(&tangent, tangent);
        vec_add_scaled(&p.vel, p.vel, tangent, s);
    }
}

// Moves come from keys or from the first two stick axes past JOY_DEADZONE, where a negative axis 1
// is up. Turns and drop come from keys or pad buttons. On-screen touches are ORed in first.
uint32_t held_controls()
{
    const int held[CONTROL_COUNT] = {
        control_key_held(CONTROL_MOVE_LEFT) || g_joy.axes[0] < -JOY_DEADZONE,
        control_key_held(CONTROL_MOVE_RIGHT) || g_joy.axes[0] > JOY_DEADZONE,
        control_key_held(CONTROL_MOVE_UP) || g_joy.axes[1] < -JOY_DEADZONE,
        control_key_held(CONTROL_MOVE_DOWN) || g_joy.axes[1] > JOY_DEADZONE,
        control_key_held(CONTROL_ROTATE_LEFT) || control_button_held(CONTROL_ROTATE_LEFT),
        control_key_held(CONTROL_ROTATE_RIGHT) || control_button_held(CONTROL_ROTATE_RIGHT),
        control_key_held(CONTROL_DROP) || control_button_held(CONTROL_DROP)};
    uint32_t controls = g_touch & TOUCH_CONTROLS;
    for (int c = 0; c < CONTROL_COUNT; c++)
        if (held[c]) controls |= 1u << c;
    return controls;
}

// Opposite moves held together cancel. g_skip_requested is written only while a piece exists, so
// with no piece it keeps its last value.
void apply_controls(uint32_t controls)
{
    const int left = (controls >> CONTROL_MOVE_LEFT) & 1;
    const int right = (controls >> CONTROL_MOVE_RIGHT) & 1;
    const int up = (controls >> CONTROL_MOVE_UP) & 1;
    const int down = (controls >> CONTROL_MOVE_DOWN) & 1;
    const int turn_left = (controls >> CONTROL_ROTATE_LEFT) & 1;
    const int turn_right = (controls >> CONTROL_ROTATE_RIGHT) & 1;
    const int drop = (controls >> CONTROL_DROP) & 1;
    for (int32_t k = 0; k < g_piece.count; k++) {
        const int32_t b = g_piece.blocks[k];
        const Block &bl = g_blocks[b];
        for (int32_t j = 0; j < bl.particle_count; j++) {
            Vec3 &v = g_particles[bl.particles[j]].vel;
            if (left) vec_add_scaled(&v, v, VEC_X, -PIECE_THRUST);
            if (right) vec_add_scaled(&v, v, VEC_X, PIECE_THRUST);
            if (up) vec_add_scaled(&v, v, VEC_Y, PIECE_THRUST);
            if (down) vec_add_scaled(&v, v, VEC_Y, -PIECE_THRUST);
        }
        if (turn_left) turn_block(b, VEC_Z, -PIECE_THRUST);
        if (turn_right) turn_block(b, VEC_Z, PIECE_THRUST);
        g_skip_requested = drop;
    }
}

void steer_piece()
{
    apply_controls(held_controls());
}

// g_drop_allowed is cleared when any block below ENERGY_CONTROLLED energy has a particle above
// DROP_LINE_Y. A skip is honoured only when dropping is allowed, and a timer that runs out while
// blocked ends the game. The piece spawned is the one already rolled. The timer keeps what was
// left: skipping with 40 steps to go gives 40 + g_drop_refill, capped at DROP_TIMER_MAX, less one
// in the same step.
int release_next_piece()
{
    g_drop_allowed = 1;
    for (int32_t i = 0; i < g_block_count && g_drop_allowed; i++) {
        const Block &b = g_blocks[i];
        if (b.energy >= ENERGY_CONTROLLED) continue;
        for (int32_t k = 0; k < b.particle_count; k++)
            if (g_particles[b.particles[k]].pos.y > DROP_LINE_Y) {
                g_drop_allowed = 0;
                break;
            }
    }
    if (g_drop_timer <= 0 || (g_skip_requested == 1 && g_drop_allowed == 1)) {
        if (!g_drop_allowed) {
            g_game_over = 1;
            g_level_timer = LEVEL_MESSAGE_STEPS;
            return 1;
        }
        spawn_piece(0, SPAWN_POINT);
        roll_next_piece(g_game_type == 1);
        g_drop_timer += g_drop_refill;
        if (g_drop_timer > DROP_TIMER_MAX) g_drop_timer = DROP_TIMER_MAX;
    }
    if (g_drop_timer > 0) g_drop_timer--;
    return 0;
}
