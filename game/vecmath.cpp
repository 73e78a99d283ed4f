// Vector operations, orientation turns, the path-against-edge crossing test
// and the camera projection.
#include "game/vecmath.h"

#include <math.h>

const Vec3 VEC_X = {1.0f, 0.0f, 0.0f};
const Vec3 VEC_Y = {0.0f, 1.0f, 0.0f};
const Vec3 VEC_Z = {0.0f, 0.0f, 1.0f};

Vec3 g_camera = {10.0f, 10.5f, 17.0f};

// Turns smaller than this are not worth renormalising the rows for.
#define MIN_TURN 0.003f

void mat3_identity(Mat3 *m)
{
    m->x_axis = VEC_X;
    m->y_axis = VEC_Y;
    m->z_axis = VEC_Z;
}

// One row: split into the part along n and the part across it, turn the part
// across within the plane spanned by f (its direction) and e = f x n.
static void rotate_row(Vec3 *w, const Vec3 &n, float c, float s)
{
    Vec3 e, f, t;
    vec_cross(&t, *w, n);
    vec_normalize(&e, t);
    vec_cross(&t, n, e);
    vec_normalize(&f, t);
    float a = vec_dot(n, *w);
    Vec3 u;
    vec_add_scaled(&u, *w, n, -a);
    float l = vec_length(u);
    Vec3 turned;
    vec_scale(&turned, f, c);
    vec_add_scaled(&turned, turned, e, s);
    Vec3 row;
    vec_scale(&row, n, a);
    vec_add_scaled(&row, row, turned, l);
    vec_normalize(w, row);
}

void mat3_rotate(Mat3 *m, const Vec3 &axis, float angle)
{
    Vec3 n;
    vec_normalize(&n, axis);
    if (fabsf(angle) < MIN_TURN) return;
    float c = cosf(angle), s = sinf(angle);
    rotate_row(&m->x_axis, n, c, s);
    rotate_row(&m->y_axis, n, c, s);
    rotate_row(&m->z_axis, n, c, s);
}

void mat3_quarter_turns(Mat3 *m, int32_t turns)
{
    // cosf and sinf of QUARTER_TURN_1..3 as glibc gives them, fixed here so
    // that no build's maths library can turn a piece differently.
    static const float cosines[4] = {1.0f, -0x1.777a5cp-25f, -1.0f, 0x1.99bc5cp-27f};
    static const float sines[4] = {0.0f, 0x1p+0f, -0x1.777a5cp-24f, -1.0f};
    mat3_identity(m);
    int k = turns & 3;
    if (k == 0) return;
    rotate_row(&m->x_axis, VEC_Z, cosines[k], sines[k]);
    rotate_row(&m->y_axis, VEC_Z, cosines[k], sines[k]);
    rotate_row(&m->z_axis, VEC_Z, cosines[k], sines[k]);
}

// Dot product in the x-y plane only.
static inline float dot2(float ax, float ay, float bx, float by)
{
    return ax * bx + ay * by;
}

void edge_unit_normal(Vec3 *n, const Vec3 &q, const Vec3 &r, float sa)
{
    Vec3 m = {q.y - r.y, r.x - q.x, 0.0f};
    vec_normalize(n, m);
    if (sa < 0.0f) {
        n->x = -n->x;
        n->y = -n->y;
    }
}

int edge_crossing(Vec3 *hit, Vec3 *normal, float *t, const Vec3 &a, const Vec3 &b, const Vec3 &q,
                  const Vec3 &r, const Vec3 &n)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float den = dot2(n.x, n.y, dx, dy);
    if (den == 0.0f) return 0;
    float tt = dot2(n.x, n.y, q.x - a.x, q.y - a.y) / den;
    *t = tt;
    Vec3 h = {a.x + tt * dx, a.y + tt * dy, a.z + tt * (b.z - a.z)};
    if (dot2(h.x - q.x, h.y - q.y, r.x - q.x, r.y - q.y) < 0.0f) return 0;
    if (dot2(h.x - r.x, h.y - r.y, q.x - r.x, q.y - r.y) < 0.0f) return 0;
    *hit = h;
    *normal = n;
    return 1;
}

int segment_hits_edge(Vec3 *hit, Vec3 *normal, float *t, const Vec3 &a, const Vec3 &b,
                      const Vec3 &q, const Vec3 &r)
{
    const float nx = q.y - r.y, ny = r.x - q.x;
    const float sa = edge_side(nx, ny, q, a), sb = edge_side(nx, ny, q, b);
    if (ends_apart(sa, sb)) return 0;
    Vec3 n;
    edge_unit_normal(&n, q, r, sa);
    return edge_crossing(hit, normal, t, a, b, q, r, n);
}

void project_point(float *u, float *v, const Vec3 &p)
{
    float dz = p.z - g_camera.z;
    *u = -(p.x - g_camera.x) / dz;
    *v = -(p.y - g_camera.y) / dz;
}

void to_screen(float *x, float *y, float u, float v)
{
    *x = 320.0f + 320.0f * u;
    *y = 240.0f - 320.0f * v;
}
