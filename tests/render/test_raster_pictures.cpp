// Pinned pictures of the software rasteriser: many seeded convex quads with
// rectangle texture mappings, drawn through draw_quad, hashed batch by batch.
// The hashes were taken from a known-good build; any pixel that changes in
// such a quad changes a hash.
#include "app/app.h"
#include "render/render.h"

#include <gtest/gtest.h>
#include <math.h>

namespace
{

const int W = 160, H = 120;
const int SLOT = 7;

uint32_t g_seed;

// A generator of the test's own, so that nothing else shifts its sequence.
uint32_t next_random()
{
    g_seed = g_seed * 1664525u + 1013904223u;
    return g_seed >> 8;
}

float uniform(float lo, float hi)
{
    return lo + (hi - lo) * (float)(next_random() & 0xFFFF) / 65535.0f;
}

// A texture of w x h texels: alpha 0, 255 or anything, any colour.
void random_texture(int w, int h)
{
    uint32_t *t = alloc_texture(SLOT, w, h);
    for (int i = 0; i < w * h; i++) {
        uint32_t alpha = next_random() % 3 == 0 ? 0
                         : next_random() % 2    ? 255
                                                : next_random() & 0xFF;
        t[i] = (next_random() & 0xFFFFFF) | alpha << 24;
    }
    pack_texture_565(SLOT);
}

// A rectangle turned, scaled and seen in perspective (which keeps it convex
// and clockwise), its corners mapped to a rectangle of the texture in one of
// four turns, mirrored or not; corner colours random or all one.
Quad random_convex_quad()
{
    Quad q;
    const float cx = uniform(-1.3f, 1.3f), cy = uniform(-1.0f, 1.0f);
    const float sx = uniform(0.002f, 0.7f), sy = uniform(0.002f, 0.7f);
    const float turn = uniform(0.0f, 6.2831853f);
    const float px = uniform(-0.4f, 0.4f), py = uniform(-0.4f, 0.4f);
    const float cs = cosf(turn), sn = sinf(turn);
    const float lx[4] = {-sx, sx, sx, -sx}, ly[4] = {sy, sy, -sy, -sy};
    for (int i = 0; i < 4; i++) {
        const float rx = lx[i] * cs - ly[i] * sn, ry = lx[i] * sn + ly[i] * cs;
        const float w = 1.0f + px * rx + py * ry; // at least 0.44: |rx|, |ry| < 0.7
        q.x[i] = cx + rx / w;
        q.y[i] = cy + ry / w;
    }
    const float u0 = uniform(0, 1), u1 = uniform(0, 1), v0 = uniform(0, 1), v1 = uniform(0, 1);
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const int rot = (int)(next_random() & 3);
    for (int i = 0; i < 4; i++) {
        q.u[i] = us[(i + rot) & 3];
        q.v[i] = vs[(i + rot) & 3];
    }
    const bool flat = next_random() & 1;
    for (int i = 0; i < 4; i++) {
        if (flat && i > 0) {
            q.r[i] = q.r[0], q.g[i] = q.g[0], q.b[i] = q.b[0], q.a[i] = q.a[0];
            continue;
        }
        q.r[i] = uniform(0, 1), q.g[i] = uniform(0, 1), q.b[i] = uniform(0, 1);
        q.a[i] = uniform(0, 1);
    }
    return q;
}

uint32_t frame_hash()
{
    uint32_t h = 2166136261u;
    for (int i = 0; i < W * H; i++) {
        h = (h ^ (g_frame_store[i] & 0xFF)) * 16777619u;
        h = (h ^ (g_frame_store[i] >> 8)) * 16777619u;
    }
    return h;
}

struct PictureCase {
    int tw, th, mode;
    uint32_t hash; // of the frame store after the case's quads
};

TEST(RasterPictures, ConvexRectangleMappedQuadsKeepEveryPixel)
{
    const PictureCase cases[] = {
        {1, 1, QUAD_TINT, 0x12107E81u},   {1, 1, QUAD_COPY, 0x4B99B729u},
        {1, 8, QUAD_TINT, 0x3CD7FBB1u},   {8, 1, QUAD_TINT, 0x595CCA16u},
        {8, 1, QUAD_COPY, 0xA2C74034u},   {2, 2, QUAD_TINT, 0x0493AA2Eu},
        {2, 2, QUAD_COPY, 0x3196695Du},   {5, 3, QUAD_TINT, 0x091FDEEDu},
        {5, 3, QUAD_COPY, 0x3D573CADu},   {16, 16, QUAD_TINT, 0xEFA70492u},
        {16, 16, QUAD_COPY, 0x11D625A3u}, {64, 32, QUAD_TINT, 0x0342F8A8u},
        {64, 32, QUAD_COPY, 0x94B9118Au},
    };
    g_video = {W, H, 16, 0, 0};
    alloc_frame_buffers();
    set_view(0, 0, 640, 480);
    g_seed = 12345;
    for (const PictureCase &c : cases) {
        random_texture(c.tw, c.th);
        for (int i = 0; i < W * H; i++)
            g_frame_store[i] = (uint16_t)next_random();
        for (int k = 0; k < 300; k++)
            draw_quad(random_convex_quad(), SLOT, c.mode);
        const uint32_t h = frame_hash();
        EXPECT_EQ(h, c.hash) << c.tw << " x " << c.th << " mode " << c.mode;
    }
    free_frame_buffers();
}

} // namespace
