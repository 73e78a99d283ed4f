// Particles and links: packed tables with swap removal, integration with
// wall bounces, the velocity-level link solver and link breaking.
#include "game/physics.h"
#include "app/sound.h"
#include "game/game.h"

#include <assert.h>
#if GAME_SSE
#include <xmmintrin.h>
#endif
#include <string.h>

Particle g_particles[MAX_PARTICLES];
int32_t g_particle_count;
Link g_links[MAX_LINKS];
int32_t g_link_count;

ParticleType g_particle_params;
LinkType g_link_params;

Vec3 g_well_corners[4] = {{4, 22, 0}, {16, 22, 0}, {16, 0, 0}, {4, 0, 0}};

// Solver scratch, sized for the full tables so nothing is allocated per step.
// Vectors are padded to four floats (the fourth stays 0) so a whole one moves
// in one SSE register.
struct alignas(16) Vec4 {
    float x, y, z, w;
};
static Vec4 s_working[MAX_PARTICLES];
static Vec4 s_snapshot[MAX_PARTICLES];
static Vec4 s_base[MAX_LINKS]; // separation b - a at the start of the solve
static float s_rest[MAX_LINKS];
alignas(16) static float s_weight_a[MAX_LINKS];
alignas(16) static float s_weight_b[MAX_LINKS];

// Each particle's links, as a doubly linked list threaded through the link
// slots: node 2k stands for end a of link k, node 2k + 1 for its end b. A
// particle's links are then found among its own few instead of by a scan of
// the whole table. -1 ends a list.
static int32_t s_first_node[MAX_PARTICLES];
static int32_t s_next_node[2 * MAX_LINKS];
static int32_t s_prev_node[2 * MAX_LINKS];

static inline int32_t node_link(int32_t node)
{
    return node >> 1;
}

// The particle at the other end of the node's link.
static inline int32_t node_other_end(int32_t node)
{
    const Link &l = g_links[node_link(node)];
    return node & 1 ? l.a : l.b;
}

static void attach_node(int32_t node, int32_t p)
{
    const int32_t first = s_first_node[p];
    s_prev_node[node] = -1;
    s_next_node[node] = first;
    if (first >= 0) s_prev_node[first] = node;
    s_first_node[p] = node;
}

static void detach_node(int32_t node, int32_t p)
{
    const int32_t prev = s_prev_node[node], next = s_next_node[node];
    if (prev >= 0)
        s_next_node[prev] = next;
    else
        s_first_node[p] = next;
    if (next >= 0) s_prev_node[next] = prev;
}

// Node to takes the place of node from in p's list (its link moved slots).
static void move_node(int32_t from, int32_t to, int32_t p)
{
    const int32_t prev = s_prev_node[from], next = s_next_node[from];
    s_prev_node[to] = prev;
    s_next_node[to] = next;
    if (prev >= 0)
        s_next_node[prev] = to;
    else
        s_first_node[p] = to;
    if (next >= 0) s_prev_node[next] = to;
}

#define MIN_MASS 0.001f

void init_physics_tables()
{
    g_particle_params.damping = 0.99f;
    g_particle_params.gravity = NORMAL_GRAVITY;
    g_particle_params.bounce = 1.2f;
    g_particle_params.friction = 0.001f;
    g_particle_params.collides = 1;

    g_link_params.stiffness = 0.19999f;
    g_link_params.squash_limit = 0.5f;
    g_link_params.stretch_limit = 0.5f;

    // Bevelled squares; ring order clockwise from the left end of the top side.
    static const float big[8][2] = {{-1.75f, 1.99f},  {1.75f, 1.99f},  {1.99f, 1.75f},
                                    {1.99f, -1.75f},  {1.75f, -1.99f}, {-1.75f, -1.99f},
                                    {-1.99f, -1.75f}, {-1.99f, 1.75f}};
    static const float normal[8][2] = {{-0.75f, 0.99f},  {0.75f, 0.99f},  {0.99f, 0.75f},
                                       {0.99f, -0.75f},  {0.75f, -0.99f}, {-0.75f, -0.99f},
                                       {-0.99f, -0.75f}, {-0.99f, 0.75f}};
    memset(g_block_shapes, 0, sizeof g_block_shapes);
    for (int k = 0; k < 8; k++) {
        g_block_shapes[SHAPE_BIG].points[k] = vec3(big[k][0], big[k][1], 0.0f);
        g_block_shapes[SHAPE_NORMAL].points[k] = vec3(normal[k][0], normal[k][1], 0.0f);
    }
    for (int s = 0; s < SHAPE_COUNT; s++) {
        g_block_shapes[s].point_count = 8;
        g_block_shapes[s].mass = 1.0f;
    }
}

void set_game_well()
{
    g_well_corners[0] = vec3(4, 22, 0);
    g_well_corners[1] = vec3(16, 22, 0);
    g_well_corners[2] = vec3(16, 0, 0);
    g_well_corners[3] = vec3(4, 0, 0);
}

int32_t add_particle(const Vec3 &pos, const Vec3 *vel, float mass, int32_t owner, int32_t life)
{
    if (g_particle_count > PARTICLE_LIMIT) return -1;
    int32_t i = g_particle_count;
    Particle &p = g_particles[i];
    memset(&p, 0, sizeof p);
    p.pos = pos;
    p.prev_pos = pos;
    if (vel) p.vel = *vel;
    p.mass = mass > 0.0f ? mass : MIN_MASS;
    p.block = owner;
    p.life = life;
    p.damping = g_particle_params.damping;
    p.gravity = g_particle_params.gravity;
    p.bounce = g_particle_params.bounce;
    p.friction = g_particle_params.friction;
    p.collides = g_particle_params.collides;
    s_first_node[i] = -1;
    g_particle_count = i + 1;
    return i;
}

void rebuild_link_lists()
{
    for (int32_t i = 0; i < g_particle_count; i++)
        s_first_node[i] = -1;
    for (int32_t k = 0; k < g_link_count; k++) {
        attach_node(2 * k, g_links[k].a);
        attach_node(2 * k + 1, g_links[k].b);
    }
}

int link_lists_consistent()
{
    int32_t listed = 0;
    for (int32_t i = 0; i < g_particle_count; i++) {
        int32_t prev = -1;
        for (int32_t node = s_first_node[i]; node >= 0; node = s_next_node[node]) {
            if (node_link(node) >= g_link_count || s_prev_node[node] != prev) return 0;
            const Link &l = g_links[node_link(node)];
            if ((node & 1 ? l.b : l.a) != i) return 0;
            // More nodes than links means a list runs in a circle.
            if (++listed > 2 * g_link_count) return 0;
            prev = node;
        }
    }
    return listed == 2 * g_link_count;
}

void remove_link(int32_t i)
{
    if (i < 0 || i >= g_link_count) return;
    detach_node(2 * i, g_links[i].a);
    detach_node(2 * i + 1, g_links[i].b);
    g_link_count--;
    const int32_t last = g_link_count;
    if (i == last) return;
    g_links[i] = g_links[last];
    move_node(2 * last, 2 * i, g_links[i].a);
    move_node(2 * last + 1, 2 * i + 1, g_links[i].b);
}

void remove_particle(int32_t i)
{
    if (i < 0 || i >= g_particle_count) return;
    g_particle_count--;
    int32_t last = g_particle_count;
    // Its links go in the order of a scan of the table from the start, which
    // removes the lowest slot first and examines the link moved into it next:
    // the order the links are left in depends on it.
    for (;;) {
        int32_t lowest = -1;
        for (int32_t node = s_first_node[i]; node >= 0; node = s_next_node[node])
            if (lowest < 0 || node_link(node) < lowest) lowest = node_link(node);
        if (lowest < 0) break;
        remove_link(lowest);
    }
    if (i == last) return;
    g_particles[i] = g_particles[last];
    for (int32_t node = s_first_node[last]; node >= 0; node = s_next_node[node]) {
        Link &l = g_links[node_link(node)];
        if (node & 1)
            l.b = i;
        else
            l.a = i;
    }
    s_first_node[i] = s_first_node[last];
    s_first_node[last] = -1;
    int32_t owner = g_particles[i].block;
    if (owner == -1) return;
    assert(owner >= 0 && owner < g_block_count);
    if (owner < 0 || owner >= g_block_count) return;
    Block &bl = g_blocks[owner];
    for (int32_t k = 0; k < bl.particle_count; k++)
        if (bl.particles[k] == last) bl.particles[k] = i;
}

void expire_particles()
{
    for (int32_t i = 0; i < g_particle_count; i++) {
        if (g_particles[i].life < LIFE_PERMANENT) g_particles[i].life--;
        while (i < g_particle_count && g_particles[i].life < 0) {
            remove_particle(i);
            if (i < g_particle_count && g_particles[i].life < LIFE_PERMANENT) g_particles[i].life--;
        }
    }
}

int32_t add_link(int32_t a, int32_t b, int32_t owner)
{
    if (a < 0 || b < 0 || a >= g_particle_count || b >= g_particle_count) return -1;
    if (g_link_count >= MAX_LINKS) return -1;
    for (int32_t node = s_first_node[a]; node >= 0; node = s_next_node[node])
        if (node_other_end(node) == b) return -1;
    Vec3 d;
    vec_sub(&d, g_particles[a].pos, g_particles[b].pos);
    float rest = vec_length(d);
    if (rest == 0.0f) return -1;
    int32_t i = g_link_count;
    Link &l = g_links[i];
    l.a = a;
    l.b = b;
    l.state = LINK_INTACT;
    l.owner = owner;
    l.rest = rest;
    l.stiffness = g_link_params.stiffness;
    l.squash_limit = g_link_params.squash_limit;
    l.stretch_limit = g_link_params.stretch_limit;
    g_link_count = i + 1;
    attach_node(2 * i, a);
    attach_node(2 * i + 1, b);
    return i;
}

void integrate_particles()
{
    for (int32_t i = 0; i < g_particle_count; i++) {
        Particle &p = g_particles[i];
        p.vel.y -= p.gravity;
        vec_scale(&p.vel, p.vel, p.damping);
    }
    for (int32_t i = 0; i < g_particle_count; i++) {
        Particle &p = g_particles[i];
        p.prev_pos = p.pos;
        vec_add(&p.pos, p.pos, p.vel);
        if (p.collides == 1) collide_wall(i);
    }
}

int cross_well_wall(Vec3 *hit, Vec3 *normal, float *t, const Vec3 &a, const Vec3 &b)
{
    for (int w = 0; w < 4; w++)
        if (segment_hits_edge(hit, normal, t, a, b, g_well_corners[w], g_well_corners[(w + 1) & 3]))
            return 1;
    return 0;
}

void collide_wall(int32_t i)
{
    Particle &p = g_particles[i];
    float remaining = 1.0f;
    for (int iter = 0; iter < MAX_WALL_BOUNCES; iter++) {
        Vec3 hit, n;
        float t;
        if (!cross_well_wall(&hit, &n, &t, p.prev_pos, p.pos)) break;
        vec_add_scaled(&p.pos, hit, n, WALL_SKIN);
        remaining = (1.0f - t) * remaining;
        Vec3 impulse = p.vel;
        bounce_velocity(&impulse, n, p.friction);
        vec_add_scaled(&p.vel, p.vel, impulse, -p.bounce);
        if (iter == 0) {
            float strength = vec_length(impulse);
            if (strength > COLLIDE_SOUND_MIN) {
                play_sound(SND_COLLIDE, 0.5f * strength);
                // A hard wall impact shows the landed look, even on an energized block.
                if (p.block >= 0 && p.block < g_block_count) g_blocks[p.block].look = LOOK_LANDED;
            }
        }
        p.prev_pos = p.pos;
        vec_add_scaled(&p.pos, p.pos, p.vel, remaining);
    }
}

void bounce_velocity(Vec3 *v, const Vec3 &n, float f)
{
    Vec3 vn, vt, dir;
    vec_scale(&vn, n, vec_dot(*v, n));
    vec_sub(&vt, *v, vn);
    float lt = vec_length(vt);
    float cone = f * vec_length(vn);
    if (lt > cone) lt = cone;
    vec_normalize(&dir, vt);
    vec_add_scaled(v, vn, dir, lt);
}

// One link's correction of a pass, from the pass's snapshot: d is the
// separation after the next move, u its direction, e the length error.
// Returns 0 for a zero separation, which has no direction to correct along.
static inline int link_correction(int32_t k, Vec4 *ca, Vec4 *cb)
{
    const Link &l = g_links[k];
    const Vec4 &base = s_base[k], &sa = s_snapshot[l.a], &sb = s_snapshot[l.b];
    Vec3 d = {(base.x + sb.x) - sa.x, (base.y + sb.y) - sa.y, (base.z + sb.z) - sa.z};
    float len = vec_length(d);
    if (len == 0.0f) return 0;
    Vec3 u = {d.x / len, d.y / len, d.z / len};
    float e = len - s_rest[k];
    float ea = e * s_weight_a[k], eb = e * s_weight_b[k];
    *ca = {ea * u.x, ea * u.y, ea * u.z, 0.0f};
    *cb = {eb * u.x, eb * u.y, eb * u.z, 0.0f};
    return 1;
}

static inline void apply_correction(int32_t k, const Vec4 &ca, const Vec4 &cb)
{
    Vec4 &wa = s_working[g_links[k].a];
    Vec4 &wb = s_working[g_links[k].b];
    wa.x = wa.x + ca.x;
    wa.y = wa.y + ca.y;
    wa.z = wa.z + ca.z;
    wb.x = wb.x - cb.x;
    wb.y = wb.y - cb.y;
    wb.z = wb.z - cb.z;
}

#if GAME_SSE
// Consecutive links mostly share their first particle (a body's links run
// 0-1, 0-2, ... 0-7, 1-2, ...): its working velocity is held in a register
// while they do. Its additions stay in link order.
struct HeldVelocity {
    int32_t index; // -1 when nothing is held
    __m128 value;
};

static inline void release_held(HeldVelocity &h)
{
    if (h.index >= 0) _mm_store_ps(&s_working[h.index].x, h.value);
    h.index = -1;
}

// Four links at once. Every lane does the same correctly rounded operations
// as link_correction, and the corrections are added in link order, so the
// result is the same to the last bit.
static void solve_four(int32_t k, HeldVelocity &held)
{
    __m128 d[4];
    for (int i = 0; i < 4; i++) {
        const Link &l = g_links[k + i];
        __m128 base = _mm_load_ps(&s_base[k + i].x);
        __m128 sb = _mm_load_ps(&s_snapshot[l.b].x);
        __m128 sa = _mm_load_ps(&s_snapshot[l.a].x);
        d[i] = _mm_sub_ps(_mm_add_ps(base, sb), sa);
    }
    _MM_TRANSPOSE4_PS(d[0], d[1], d[2], d[3]); // now x, y, z, 0 of the four links
    __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(d[0], d[0]), _mm_mul_ps(d[1], d[1])),
                                        _mm_mul_ps(d[2], d[2])));
    const int zero = _mm_movemask_ps(_mm_cmpeq_ps(len, _mm_setzero_ps()));
    __m128 e = _mm_sub_ps(len, _mm_loadu_ps(&s_rest[k]));
    __m128 ea = _mm_mul_ps(e, _mm_load_ps(&s_weight_a[k]));
    __m128 eb = _mm_mul_ps(e, _mm_load_ps(&s_weight_b[k]));
    __m128 ux = _mm_div_ps(d[0], len), uy = _mm_div_ps(d[1], len), uz = _mm_div_ps(d[2], len);
    __m128 ca[4] = {_mm_mul_ps(ea, ux), _mm_mul_ps(ea, uy), _mm_mul_ps(ea, uz), _mm_setzero_ps()};
    __m128 cb[4] = {_mm_mul_ps(eb, ux), _mm_mul_ps(eb, uy), _mm_mul_ps(eb, uz), _mm_setzero_ps()};
    _MM_TRANSPOSE4_PS(ca[0], ca[1], ca[2], ca[3]);
    _MM_TRANSPOSE4_PS(cb[0], cb[1], cb[2], cb[3]);
    for (int i = 0; i < 4; i++) {
        if (zero & (1 << i)) continue;
        const Link &l = g_links[k + i];
        if (l.a != held.index) {
            release_held(held);
            held.index = l.a;
            held.value = _mm_load_ps(&s_working[l.a].x);
        }
        held.value = _mm_add_ps(held.value, ca[i]);
        // b never equals a (a link joins two particles), so it is never the held one.
        float *wb = &s_working[l.b].x;
        _mm_store_ps(wb, _mm_sub_ps(_mm_load_ps(wb), cb[i]));
    }
}
#endif

void solve_links()
{
    const int32_t np = g_particle_count, nl = g_link_count;
    for (int32_t i = 0; i < np; i++) {
        const Vec3 &v = g_particles[i].vel;
        s_working[i] = {v.x, v.y, v.z, 0.0f};
    }
    for (int32_t k = 0; k < nl; k++) {
        const Link &l = g_links[k];
        const Particle &pa = g_particles[l.a], &pb = g_particles[l.b];
        s_base[k] = {pb.pos.x - pa.pos.x, pb.pos.y - pa.pos.y, pb.pos.z - pa.pos.z, 0.0f};
        s_rest[k] = l.rest;
        float total = pa.mass + pb.mass;
        s_weight_a[k] = l.stiffness * pb.mass / total;
        s_weight_b[k] = l.stiffness * pa.mass / total;
    }
    for (int pass = 0; pass < SOLVER_PASSES; pass++) {
        memcpy(s_snapshot, s_working, sizeof(Vec4) * (size_t)np);
        int32_t k = 0;
#if GAME_SSE
        HeldVelocity held = {-1, _mm_setzero_ps()};
        for (; k + 4 <= nl; k += 4)
            solve_four(k, held);
        release_held(held);
#endif
        for (; k < nl; k++) {
            Vec4 ca, cb;
            if (link_correction(k, &ca, &cb)) apply_correction(k, ca, cb);
        }
    }
    for (int32_t i = 0; i < np; i++) {
        const Vec4 &w = s_working[i];
        g_particles[i].vel = vec3(w.x, w.y, w.z);
    }
}

void update_link_strain()
{
    for (int32_t k = 0; k < g_link_count; k++) {
        Link &l = g_links[k];
        const Particle &pa = g_particles[l.a], &pb = g_particles[l.b];
        Vec3 d, dv;
        vec_sub(&d, pb.pos, pa.pos);
        vec_sub(&dv, pb.vel, pa.vel);
        vec_add(&d, d, dv);
        float len = vec_length(d);
        float strain =
            len >= l.rest ? (len - l.rest) / l.stretch_limit : (l.rest - len) / l.squash_limit;
        if (strain > 1.0f) l.state = LINK_BROKEN;
    }
    for (int32_t k = 0; k < g_link_count;) {
        if (g_links[k].state == LINK_BROKEN)
            remove_link(k);
        else
            k++;
    }
}
