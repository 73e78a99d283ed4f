// Blocks: soft bodies built from a shape, removal with renumbering, their
// centres and axes, and the push of one body against another.
#include "app/sound.h"
#include "game/game.h"

#include <assert.h>
#if GAME_SSE
#include <xmmintrin.h>
#endif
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

static void prepare_edges();
static void contacts_of(int32_t ai);

void update_block_frames()
{
    for (int32_t i = 0; i < g_block_count; i++)
        update_frame(g_blocks[i]);
    prepare_edges();
    for (int32_t i = 0; i < g_block_count; i++)
        contacts_of(i);
}

void rebuild_controlled()
{
    memset(g_controlled, 0, sizeof g_controlled);
    for (int32_t k = 0; k < g_piece.count; k++) {
        int32_t b = g_piece.blocks[k];
        if (b >= 0 && b < MAX_BLOCKS) g_controlled[b] = 1;
    }
}

// Edges of every body, worked out once per contact pass (positions do not
// change during it, only velocities) with the arithmetic segment_hits_edge
// uses: edge e runs from ring particle e to the next. Groups of four, padded
// with edges of zero normal, which no path ever crosses.
#define EDGE_GROUP 4
struct BodyEdges {
    int32_t count;                          // ring points, then padded to the group
    alignas(16) float qx[MAX_SHAPE_POINTS]; // edge start
    alignas(16) float qy[MAX_SHAPE_POINTS];
    alignas(16) float nx[MAX_SHAPE_POINTS]; // (q.y - r.y, r.x - q.x)
    alignas(16) float ny[MAX_SHAPE_POINTS];
    Vec3 unit[MAX_SHAPE_POINTS];                      // unit normal, not yet turned to a side
    int32_t q[MAX_SHAPE_POINTS], r[MAX_SHAPE_POINTS]; // particle indices
};
static BodyEdges s_edges[MAX_BLOCKS];

static void prepare_edges()
{
    for (int32_t b = 0; b < g_block_count; b++) {
        const Block &bl = g_blocks[b];
        BodyEdges &E = s_edges[b];
        const int32_t n = bl.particle_count;
        E.count = (n + EDGE_GROUP - 1) / EDGE_GROUP * EDGE_GROUP;
        for (int32_t e = 0; e < E.count; e++) {
            if (e >= n) {
                E.qx[e] = E.qy[e] = E.nx[e] = E.ny[e] = 0.0f;
                E.q[e] = E.r[e] = bl.particles[0];
                E.unit[e] = vec3(0.0f, 0.0f, 0.0f);
                continue;
            }
            E.q[e] = bl.particles[e];
            E.r[e] = bl.particles[e + 1 < n ? e + 1 : 0];
            const Vec3 &q = g_particles[E.q[e]].pos, &r = g_particles[E.r[e]].pos;
            E.qx[e] = q.x;
            E.qy[e] = q.y;
            E.nx[e] = q.y - r.y;
            E.ny[e] = r.x - q.x;
            edge_unit_normal(&E.unit[e], q, r, 0.0f);
        }
    }
}

// Bit e set for each edge whose line does not have both p and the centre
// (sides sa) strictly on one side: the candidates for a crossing.
static uint32_t crossing_candidates(const BodyEdges &E, const float *sa, const Vec3 &p)
{
    uint32_t mask = 0;
#if GAME_SSE
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), zero = _mm_setzero_ps();
    for (int32_t g = 0; g < E.count; g += EDGE_GROUP) {
        const __m128 sb =
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(E.nx + g), _mm_sub_ps(px, _mm_load_ps(E.qx + g))),
                       _mm_mul_ps(_mm_load_ps(E.ny + g), _mm_sub_ps(py, _mm_load_ps(E.qy + g))));
        const __m128 s = _mm_load_ps(sa + g);
        const __m128 apart =
            _mm_or_ps(_mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(s, zero), _mm_cmpgt_ps(sb, zero)),
                                _mm_and_ps(_mm_cmplt_ps(s, zero), _mm_cmplt_ps(sb, zero))),
                      _mm_and_ps(_mm_cmpeq_ps(s, zero), _mm_cmpeq_ps(sb, zero)));
        mask |= (uint32_t)(~_mm_movemask_ps(apart) & 0xF) << g;
    }
#else
    for (int32_t e = 0; e < E.count; e++) {
        const float sb = E.nx[e] * (p.x - E.qx[e]) + E.ny[e] * (p.y - E.qy[e]);
        if (!ends_apart(sa[e], sb)) mask |= 1u << e;
    }
#endif
    return mask;
}

// The spokes of a (centre to ring particle) against the edges of r: a ring
// particle that has pushed into r is pushed back out, r's edge the other way.
static void contact_response(int32_t ai, int32_t ri)
{
    const Block &a = g_blocks[ai];
    Block &r = g_blocks[ri];
    const BodyEdges &E = s_edges[ri];
    const Vec3 centre = a.centre;
    alignas(16) float sa[MAX_SHAPE_POINTS];
    for (int32_t e = 0; e < E.count; e++)
        sa[e] = E.nx[e] * (centre.x - E.qx[e]) + E.ny[e] * (centre.y - E.qy[e]);
    for (int32_t c = 0; c < a.particle_count; c++) {
        Particle &P = g_particles[a.particles[c]];
        for (uint32_t mask = crossing_candidates(E, sa, P.pos); mask; mask &= mask - 1) {
            const int32_t e = __builtin_ctz(mask);
            Particle &Q = g_particles[E.q[e]];
            Particle &R = g_particles[E.r[e]];
            Vec3 n = E.unit[e];
            if (sa[e] < 0.0f) {
                n.x = -n.x;
                n.y = -n.y;
            }
            Vec3 hit;
            float t;
            if (!edge_crossing(&hit, &n, &t, centre, P.pos, Q.pos, R.pos, n)) continue;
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

static void contacts_of(int32_t ai)
{
    const Block &a = g_blocks[ai];
    begin_touch_tests(ai);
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
        contact_response(ai, ri);
    }
    end_touch_tests(ai);
}

void block_contacts(int32_t ai)
{
    if (ai < 0 || ai >= g_block_count) return;
    prepare_edges();
    contacts_of(ai);
}
