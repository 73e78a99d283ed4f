// Vector operations, orientation turns, the path-against-edge test and the
// camera projection.
#include "game/vecmath.h"

#include <gtest/gtest.h>
#include <math.h>

namespace
{

void expect_vec(const Vec3 &v, float x, float y, float z, float tol = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(VecMath, BasicOperationsAndAliasing)
{
    Vec3 out;
    vec_normalize(&out, vec3(0, 0, 0));
    expect_vec(out, 0, 0, 0, 0);
    vec_normalize(&out, vec3(3, 4, 0));
    expect_vec(out, 0.6f, 0.8f, 0);
    vec_cross(&out, VEC_X, VEC_Y);
    expect_vec(out, 0, 0, 1, 0);
    vec_cross(&out, VEC_Z, vec3(2, 5, 0)); // left-hand normal of (2, 5)
    expect_vec(out, -5, 2, 0, 0);
    EXPECT_FLOAT_EQ(vec_dot(vec3(1, 2, 3), vec3(4, -5, 6)), 12.0f);
    EXPECT_FLOAT_EQ(vec_length(vec3(2, 3, 6)), 7.0f);

    // Output written over an input.
    Vec3 a = vec3(1, 2, 3);
    vec_add_scaled(&a, a, vec3(1, 1, 1), 2.0f);
    expect_vec(a, 3, 4, 5, 0);
    vec_sub(&a, a, vec3(3, 4, 5));
    expect_vec(a, 0, 0, 0, 0);
    Vec3 n = vec3(0, -7, 0);
    vec_normalize(&n, n);
    expect_vec(n, 0, -1, 0, 0);
}

TEST(VecMath, Mat3Rotate)
{
    Mat3 m;
    mat3_identity(&m);
    mat3_rotate(&m, VEC_Z, 0.002f); // below the smallest turn: untouched
    expect_vec(m.x_axis, 1, 0, 0, 0);
    expect_vec(m.y_axis, 0, 1, 0, 0);
    expect_vec(m.z_axis, 0, 0, 1, 0);

    mat3_rotate(&m, VEC_Z, 3.1415927f);
    expect_vec(m.x_axis, -1, 0, 0);
    expect_vec(m.y_axis, 0, -1, 0);
    expect_vec(m.z_axis, 0, 0, 1);

    Mat3 k;
    mat3_identity(&k);
    mat3_rotate(&k, vec3(0, 0, 5), 3.1415927f); // axis length does not matter
    EXPECT_EQ(memcmp(&k, &m, sizeof m), 0);

    // A quarter turn is clockwise on screen.
    mat3_quarter_turns(&m, 1);
    expect_vec(m.x_axis, 0, -1, 0);
    expect_vec(m.y_axis, 1, 0, 0);
    mat3_quarter_turns(&m, 3);
    expect_vec(m.x_axis, 0, 1, 0);
    expect_vec(m.y_axis, -1, 0, 0);
    mat3_quarter_turns(&m, 0);
    expect_vec(m.x_axis, 1, 0, 0, 0);

    // A turn about x keeps x and turns y towards -z (clockwise seen from +x).
    mat3_identity(&m);
    mat3_rotate(&m, VEC_X, 1.5707964f);
    expect_vec(m.x_axis, 1, 0, 0);
    expect_vec(m.y_axis, 0, 0, -1);
}

TEST(VecMath, SegmentHitsEdge)
{
    const Vec3 q = vec3(16, 0, 0), r = vec3(4, 0, 0);
    Vec3 hit, n;
    float t = -1;
    ASSERT_EQ(segment_hits_edge(&hit, &n, &t, vec3(10, 1, 0), vec3(10, -1, 0), q, r), 1);
    expect_vec(hit, 10, 0, 0);
    expect_vec(n, 0, 1, 0);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Normal points to the side the path starts from.
    ASSERT_EQ(segment_hits_edge(&hit, &n, &t, vec3(10, -1, 0), vec3(10, 2, 0), q, r), 1);
    expect_vec(n, 0, -1, 0);
    EXPECT_NEAR(t, 1.0f / 3.0f, 1e-6f);

    EXPECT_EQ(segment_hits_edge(&hit, &n, &t, vec3(10, 2, 0), vec3(10, 1, 0), q, r), 0);
    t = -1;
    EXPECT_EQ(segment_hits_edge(&hit, &n, &t, vec3(20, 1, 0), vec3(20, -1, 0), q, r), 0);
    EXPECT_FLOAT_EQ(t, 0.5f); // written even though the crossing is beyond the end

    // Ending exactly on the line is a hit with t = 1.
    ASSERT_EQ(segment_hits_edge(&hit, &n, &t, vec3(10, 1, 0), vec3(10, 0, 0), q, r), 1);
    EXPECT_FLOAT_EQ(t, 1.0f);
    // Along the line itself, and against a degenerate edge: no crossing.
    EXPECT_EQ(segment_hits_edge(&hit, &n, &t, vec3(5, 0, 0), vec3(12, 0, 0), q, r), 0);
    EXPECT_EQ(segment_hits_edge(&hit, &n, &t, vec3(10, 1, 0), vec3(10, -1, 0), q, q), 0);
    // z takes no part.
    ASSERT_EQ(segment_hits_edge(&hit, &n, &t, vec3(10, 1, 5), vec3(10, -1, -3), q, r), 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(VecMath, ProjectionOfTheWell)
{
    const Vec3 saved = g_camera;
    g_camera = vec3(10, 10.5f, 17);
    float u, v, x, y;
    project_point(&u, &v, vec3(4, 22, 0));
    EXPECT_NEAR(u, -6.0f / 17.0f, 1e-6f);
    EXPECT_NEAR(v, 11.5f / 17.0f, 1e-6f);
    to_screen(&x, &y, u, v);
    EXPECT_NEAR(x, 207.06f, 0.01f);
    EXPECT_NEAR(y, 23.53f, 0.01f);
    const float corners[4][4] = {{4, 22, 207.1f, 23.5f},
                                 {16, 22, 432.9f, 23.5f},
                                 {16, 0, 432.9f, 437.6f},
                                 {4, 0, 207.1f, 437.6f}};
    for (const auto &c : corners) {
        project_point(&u, &v, vec3(c[0], c[1], 0));
        to_screen(&x, &y, u, v);
        EXPECT_NEAR(x, c[2], 0.05f);
        EXPECT_NEAR(y, c[3], 0.05f);
    }
    project_point(&u, &v, vec3(10, 15, 0));
    to_screen(&x, &y, u, v);
    EXPECT_NEAR(x, 320.0f, 1e-4f);
    EXPECT_NEAR(y, 155.3f, 0.05f);

    g_camera = vec3(30, 2, 32); // the title camera: 10 pixels per unit
    project_point(&u, &v, vec3(31, 2, 0));
    to_screen(&x, &y, u, v);
    EXPECT_NEAR(x, 330.0f, 1e-4f);
    g_camera = saved;
}

} // namespace
