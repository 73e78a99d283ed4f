// World-space vectors and orientations, the crossing test every collision
// uses, and the perspective projection through the camera to the screen.
#pragma once

#include <math.h>
#include <stdint.h>

// World units: the play plane is z = 0, x to the right, y up; a normal block
// is 2 units wide and the well spans x 4..16, y 0..22.
struct Vec3 {
    float x, y, z;
};

// Local axes of an object in world space; a local point (lx, ly) about an
// origin o lies at o + lx * x_axis + ly * y_axis.
struct Mat3 {
    Vec3 x_axis, y_axis, z_axis;
};

extern const Vec3 VEC_X; // (1, 0, 0)
extern const Vec3 VEC_Y; // (0, 1, 0)
extern const Vec3 VEC_Z; // (0, 0, 1): the axis of every turn

// Eye of every projection; looks along -z. The game uses (10, 10.5, 17).
extern Vec3 g_camera;

// Angles of one, two and three clockwise quarter turns, as the floats the
// pieces and their preview are turned by.
#define QUARTER_TURN_1 1.5707964f
#define QUARTER_TURN_2 3.1415927f
#define QUARTER_TURN_3 4.712389f

// Outputs come first. Every operation but vec_cross may write over one of
// its inputs; vec_cross needs an output distinct from both.
inline void vec_zero(Vec3 *v)
{
    v->x = 0.0f;
    v->y = 0.0f;
    v->z = 0.0f;
}
inline float vec_dot(const Vec3 &a, const Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline void vec_cross(Vec3 *out, const Vec3 &a, const Vec3 &b)
{
    float x = a.y * b.z - a.z * b.y;
    float y = a.z * b.x - a.x * b.z;
    float z = a.x * b.y - a.y * b.x;
    out->x = x;
    out->y = y;
    out->z = z;
}
inline float vec_length(const Vec3 &v)
{
    return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
}
// Unit length; a zero vector stays zero.
inline void vec_normalize(Vec3 *out, const Vec3 &v)
{
    float l = vec_length(v);
    if (l == 0.0f) {
        vec_zero(out);
        return;
    }
    float k = 1.0f / l;
    out->x = k * v.x;
    out->y = k * v.y;
    out->z = k * v.z;
}
inline void vec_copy(Vec3 *dst, const Vec3 &src)
{
    *dst = src;
}
inline void vec_sub(Vec3 *out, const Vec3 &a, const Vec3 &b)
{
    out->x = a.x - b.x;
    out->y = a.y - b.y;
    out->z = a.z - b.z;
}
inline void vec_add(Vec3 *out, const Vec3 &a, const Vec3 &b)
{
    out->x = a.x + b.x;
    out->y = a.y + b.y;
    out->z = a.z + b.z;
}
inline void vec_scale(Vec3 *out, const Vec3 &a, float s)
{
    out->x = s * a.x;
    out->y = s * a.y;
    out->z = s * a.z;
}
// out = a + s * b.
inline void vec_add_scaled(Vec3 *out, const Vec3 &a, const Vec3 &b, float s)
{
    out->x = a.x + s * b.x;
    out->y = a.y + s * b.y;
    out->z = a.z + s * b.z;
}
inline Vec3 vec3(float x, float y, float z)
{
    Vec3 v = {x, y, z};
    return v;
}

void mat3_identity(Mat3 *m);
// Turns every row of m clockwise by angle (radians) about axis (any length),
// seen from the axis tip; angles below 0.003 in size leave m unchanged.
void mat3_rotate(Mat3 *m, const Vec3 &axis, float angle);
// Identity turned by 0..3 clockwise quarter turns about VEC_Z.
void mat3_quarter_turns(Mat3 *m, int32_t turns);

// Does the path a -> b cross the edge q -> r (x and y only)? On 1, hit is the
// crossing, normal the unit edge normal on the side the path starts from, and
// t the fraction of the path at the crossing. t is also written for a
// crossing of the edge's line beyond its ends.
int segment_hits_edge(Vec3 *hit, Vec3 *normal, float *t, const Vec3 &a, const Vec3 &b,
                      const Vec3 &q, const Vec3 &r);

// The steps of segment_hits_edge, for callers that test many paths against
// the same edges and want the same results to the last bit. The edge's
// normal (nx, ny) is (q.y - r.y, r.x - q.x).
// Which side of the edge's line p lies on (by sign).
inline float edge_side(float nx, float ny, const Vec3 &q, const Vec3 &p)
{
    return nx * (p.x - q.x) + ny * (p.y - q.y);
}
// 1 when the ends' sides rule a crossing out: both strictly on one side, or
// both on the line.
inline int ends_apart(float sa, float sb)
{
    return (sa > 0.0f && sb > 0.0f) || (sa < 0.0f && sb < 0.0f) || (sa == 0.0f && sb == 0.0f);
}
// The unit edge normal turned towards the side sa of the path's start.
void edge_unit_normal(Vec3 *n, const Vec3 &q, const Vec3 &r, float sa);
// The rest of the test, given that unit normal.
int edge_crossing(Vec3 *hit, Vec3 *normal, float *t, const Vec3 &a, const Vec3 &b, const Vec3 &q,
                  const Vec3 &r, const Vec3 &n);

// World point to view-plane (u -1..1 left to right, v 0.75..-0.75 top to bottom).
void project_point(float *u, float *v, const Vec3 &p);
// View plane to logical 640 x 480 screen pixels.
void to_screen(float *x, float *y, float u, float v);
