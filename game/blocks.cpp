// Blocks: soft bodies built from a shape, removal with renumbering, their
// centres and axes, and the push of one body against another.
#include "app/sound.h"
#include "game/game.h"

#include <assert.h>
#include <math.h>
#include <string.h>

BlockShape g_block_shapes[SHAPE_COUNT];
Block g_blocks[MAX_BLOCKS];
int32_t g_block_count;
Piece g_piece;
int32_t g_controlled[MAX_BLOCKS];

// Centre, then the axes from ring particles 3 -> 2.
static void update_frame(Block &b)
{
    if (b.particle_count > 0) {
        Vec3 sum = {0, 0, 0};
        for (int32_t k = 0; k < b.particle_count; k++)
            vec_add(&sum, sum, g_particles[b.particles[k]].pos);
        float n = (float)b.particle_count;
        b.centre = vec3(sum.x / n, sum.y / n, sum.z / n);
    }
    if (b.particle_count > 3) {
        Vec3 d;
        vec_sub(&d, g_particles[b.particles[2]].pos, g_particles[b.particles[3]].pos);
        vec_normalize(&b.axis_x, d);
        vec_cross(&d, VEC_Z, b.axis_x);
        vec_normalize(&b.axis_y, d);
    }
}

int32_t create_block(int32_t shape, const Vec3 &p, const Mat3 &m, int32_t colour)
{
    assert(shape >= 0 && shape < SHAPE_COUNT);
    if (shape < 0 || shape >= SHAPE_COUNT) return -1;
    const BlockShape &s = g_block_shapes[shape];
    const int32_t n = g_block_count;
    // Refuse rather than make a body with missing particles.
    if (n >= MAX_BLOCKS || s.point_count <= 0 ||
        g_particle_count + s.point_count - 1 > PARTICLE_LIMIT)
        return -1;

    Block &b = g_blocks[n];
    memset(&b, 0, sizeof b);
    b.shape = shape;
    b.colour = colour;
    b.partner = -1;
    b.energy = shape == SHAPE_BIG ? BIG_BLOCK_ENERGY : 0;
    const float point_mass = s.mass / (float)s.point_count;
    for (int32_t k = 0; k < s.point_count; k++) {
        float ox = s.points[k].x, oy = s.points[k].y;
        Vec3 pos = {p.x + ox * m.x_axis.x + oy * m.y_axis.x,
                    p.y + ox * m.x_axis.y + oy * m.y_axis.y, 0.0f};
        b.particles[b.particle_count++] = g_particle_count;
        add_particle(pos, NULL, point_mass, n, LIFE_PERMANENT);
    }
    for (int32_t k = 0; k < b.particle_count; k++)
        for (int32_t j = k + 1; j < b.particle_count; j++)
            add_link(b.particles[k], b.particles[j], n);
    update_frame(b);
    g_block_count = n + 1;
    return n;
}

// Replaces block index from by to in g_piece and every partner.
static void renumber_block(int32_t from, int32_t to)
{
    for (int32_t k = 0; k < g_piece.count; k++)
        if (g_piece.blocks[k] == from) g_piece.blocks[k] = to;
    for (int32_t k = 0; k < g_block_count; k++)
        if (g_blocks[k].partner == from) g_blocks[k].partner = to;
}

void remove_block(int32_t a)
{
    if (a < 0 || a >= g_block_count) return;
    Block &b = g_blocks[a];
    // Orphaned particles still move and pull through their links for two
    // more steps before expire_particles removes them.
    for (int32_t k = 0; k < b.particle_count; k++) {
        Particle &p = g_particles[b.particles[k]];
        p.life = 1;
        p.block = -1;
    }
    for (int32_t k = 0; k < g_piece.count;) {
        if (g_piece.blocks[k] == a)
            g_piece.blocks[k] = g_piece.blocks[--g_piece.count];
        else
            k++;
    }
    for (int32_t k = 0; k < g_block_count; k++)
        if (g_blocks[k].partner == a) g_blocks[k].partner = -1;

    memset(&b, 0, sizeof b);
    g_block_count--;
    const int32_t last = g_block_count;
    if (a == last) return;
    b = g_blocks[last];
    memset(&g_blocks[last], 0, sizeof(Block));
    for (int32_t k = 0; k < b.particle_count; k++)
        g_particles[b.particles[k]].block = a;
    renumber_block(last, a);
}

void update_block_frames()
{
    for (int32_t i = 0; i < g_block_count; i++)
        update_frame(g_blocks[i]);
    for (int32_t i = 0; i < g_block_count; i++)
        block_contacts(i);
}

void rebuild_controlled()
{
    memset(g_controlled, 0, sizeof g_controlled);
    for (int32_t k = 0; k < g_piece.count; k++) {
        int32_t b = g_piece.blocks[k];
        if (b >= 0 && b < MAX_BLOCKS) g_controlled[b] = 1;
    }
}

// Bounding box of a body's particles in x and y.
struct Box {
    float x0, y0, x1, y1;
};

static Box body_box(const Block &b)
{
    Box box = {b.centre.x, b.centre.y, b.centre.x, b.centre.y};
    for (int32_t k = 0; k < b.particle_count; k++) {
        const Vec3 &p = g_particles[b.particles[k]].pos;
        box.x0 = fminf(box.x0, p.x);
        box.y0 = fminf(box.y0, p.y);
        box.x1 = fmaxf(box.x1, p.x);
        box.y1 = fmaxf(box.y1, p.y);
    }
    return box;
}

// The spokes of a (centre to ring particle) against the edges of r: a ring
// particle that has pushed into r is pushed back out, r's edge the other way.
static void contact_response(int32_t ai, int32_t ri)
{
    const Block &a = g_blocks[ai];
    Block &r = g_blocks[ri];
    const Vec3 centre = a.centre;
    for (int32_t c = 0; c < a.particle_count; c++) {
        Particle &P = g_particles[a.particles[c]];
        for (int32_t e = 0; e < r.particle_count; e++) {
            Particle &Q = g_particles[r.particles[e]];
            Particle &R = g_particles[r.particles[e + 1 < r.particle_count ? e + 1 : 0]];
            Vec3 hit, n;
            float t;
            if (!segment_hits_edge(&hit, &n, &t, centre, P.pos, Q.pos, R.pos)) continue;
            Vec3 d;
            vec_sub(&d, hit, Q.pos);
            float dq = vec_length(d);
            vec_sub(&d, hit, R.pos);
            float dr = vec_length(d);
            float s = dq + dr;
            if (!(s > 0.0f)) continue;
            float wq = dr / s, wr = dq / s;
            Vec3 u;
            vec_scale(&u, Q.vel, wq);
            vec_add_scaled(&u, u, R.vel, wr);
            vec_sub(&u, u, P.vel);
            vec_add_scaled(&u, u, n, (1.0f - t) * CONTACT_PUSH);
            bounce_velocity(&u, n, P.friction);
            float me = wq * Q.mass + wr * R.mass;
            float kp = me / (me + P.mass);
            float ke = P.mass / (me + P.mass);
            if (vec_dot(u, n) > 0.0f) {
                vec_add_scaled(&P.vel, P.vel, u, CONTACT_BOUNCE * kp);
                vec_add_scaled(&Q.vel, Q.vel, u, -(CONTACT_BOUNCE * wq * ke));
                vec_add_scaled(&R.vel, R.vel, u, -(CONTACT_BOUNCE * wr * ke));
                float strength = vec_length(u);
                if (strength > COLLIDE_SOUND_MIN) {
                    play_sound(SND_COLLIDE, 0.5f * strength);
                    if (r.look == LOOK_FRESH) r.look = LOOK_LANDED;
                }
            }
        }
    }
}

// A spoke of a lies within a's particle box (which holds its centre) and an
// edge of r within r's, so boxes apart by more than rounding cannot meet.
#define BOX_MARGIN 0.001f

void block_contacts(int32_t ai)
{
    const Block &a = g_blocks[ai];
    begin_touch_tests(ai);
    const Box abox = body_box(a);
    for (int32_t ri = 0; ri < g_block_count; ri++) {
        if (ri == ai) continue;
        const Block &r = g_blocks[ri];
        Vec3 d;
        vec_sub(&d, a.centre, r.centre);
        if (a.shape == SHAPE_NORMAL && r.shape == SHAPE_NORMAL &&
            (fabsf(d.x) > CONTACT_REJECT || fabsf(d.y) > CONTACT_REJECT ||
             fabsf(d.z) > CONTACT_REJECT))
            continue;
        touch_test(ai, ri);
        const Box rbox = body_box(r);
        if (abox.x1 + BOX_MARGIN < rbox.x0 || rbox.x1 + BOX_MARGIN < abox.x0 ||
            abox.y1 + BOX_MARGIN < rbox.y0 || rbox.y1 + BOX_MARGIN < abox.y0)
            continue;
        contact_response(ai, ri);
    }
    end_touch_tests(ai);
}
