// The software rasteriser and the quad primitive, pixel for pixel.
#include "app/app.h"
#include "render/render.h"

#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace
{

const int W = 64, H = 48;
const int SLOT = 3;

// A 64 x 48 software frame store, full view, and one texture slot.
struct Raster : ::testing::Test {
    void SetUp() override
    {
        g_video = {W, H, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        g_soft_view.clip_left = 0;
        g_soft_view.clip_top = 0;
        g_soft_view.clip_right = W;
        g_soft_view.clip_bottom = H;
    }
    void TearDown() override { free_frame_buffers(); }

    // Fills SLOT with width x height texels of one RGBA value, packed.
    void texture(int w, int h, uint32_t rgba)
    {
        uint32_t *t = alloc_texture(SLOT, w, h);
        for (int i = 0; i < w * h; i++)
            t[i] = rgba;
        pack_texture_565(SLOT);
    }
    void fill(uint16_t c)
    {
        for (int i = 0; i < W * H; i++)
            g_frame_store[i] = c;
    }
    uint16_t px(int x, int y) const { return g_frame_store[y * W + x]; }

    // Device-space quad with constant texture corners (u, v at texel centres
    // of a 2 x 2 texture) and one colour.
    void quad(const int xs[4], const int ys[4], int32_t colour16, int32_t opacity16, int mode)
    {
        int32_t v[32];
        for (int i = 0; i < 4; i++) {
            v[i] = xs[i];
            v[4 + i] = ys[i];
            v[8 + i] = 0x8000;
            v[12 + i] = 0x8000;
            v[16 + i] = v[20 + i] = v[24 + i] = colour16;
            v[28 + i] = opacity16;
        }
        rasterize_quad(v, SLOT, mode);
    }
    std::vector<std::pair<int, int>> written(uint16_t background) const
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (px(x, y) != background) out.push_back({x, y});
        return out;
    }
};

TEST_F(Raster, ThreeByThreeQuadWritesExactlyNinePixels)
{
    texture(2, 2, 0xFFFFFFFF);
    const int xs[4] = {10, 12, 12, 10}, ys[4] = {10, 10, 12, 12};
    quad(xs, ys, 0, 0, QUAD_COPY);
    auto w = written(0);
    ASSERT_EQ(w.size(), 9u);
    for (auto p : w) {
        EXPECT_GE(p.first, 10);
        EXPECT_LE(p.first, 12);
        EXPECT_GE(p.second, 10);
        EXPECT_LE(p.second, 12);
        EXPECT_EQ(px(p.first, p.second), 0xFFFF);
    }
}

TEST_F(Raster, CounterClockwiseQuadDrawsNothing)
{
    texture(2, 2, 0xFFFFFFFF);
    const int xs[4] = {10, 10, 12, 12}, ys[4] = {10, 12, 12, 10};
    quad(xs, ys, 0, 0, QUAD_COPY);
    EXPECT_TRUE(written(0).empty());
}

TEST_F(Raster, DiamondStartsWithOnePixelAndIsWidestInTheMiddle)
{
    texture(2, 2, 0xFFFFFFFF);
    const int xs[4] = {20, 24, 20, 16}, ys[4] = {16, 20, 24, 20};
    quad(xs, ys, 0, 0, QUAD_COPY);
    int first_row_count = 0, min_x = W, max_x = -1;
    for (int x = 0; x < W; x++) {
        if (px(x, 16)) first_row_count++;
        if (px(x, 20)) min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    }
    EXPECT_EQ(first_row_count, 1);
    EXPECT_EQ(px(20, 16), 0xFFFF);
    EXPECT_EQ(min_x, 16);
    EXPECT_EQ(max_x, 24);
    for (int x = 0; x < W; x++)
        EXPECT_EQ(px(x, 15), 0);
}

TEST_F(Raster, CopyKeysOnTexelAlpha)
{
    // Left column opaque red, right column transparent green.
    uint32_t *t = alloc_texture(SLOT, 2, 1);
    t[0] = 0xFF0000FF;
    t[1] = 0x0000FF00;
    pack_texture_565(SLOT);
    fill(0x1234);
    int32_t v[32];
    const int xs[4] = {0, 9, 9, 0}, ys[4] = {0, 0, 3, 3};
    for (int i = 0; i < 4; i++) {
        v[i] = xs[i];
        v[4 + i] = ys[i];
        v[8 + i] = (i == 0 || i == 3) ? 0x8000 : 0x17FFF; // texel centres, as draw_quad clamps them
        v[12 + i] = 0x8000;
        v[16 + i] = v[20 + i] = v[24 + i] = 0;
        v[28 + i] = 0; // colour and opacity play no part in a copy
    }
    rasterize_quad(v, SLOT, QUAD_COPY);
    EXPECT_EQ(px(0, 1), 0xF800);
    EXPECT_EQ(px(9, 1), 0x1234);
    EXPECT_EQ(px(20, 1), 0x1234);
}

TEST_F(Raster, TintOpacityZeroLeavesPixelsAndOpaqueWhiteGivesWhite)
{
    texture(2, 2, 0xFFFFFFFF);
    const int xs[4] = {4, 8, 8, 4}, ys[4] = {4, 4, 8, 8};
    const uint16_t backgrounds[] = {0x0000, 0x1234, 0xF81F};
    for (uint16_t bg : backgrounds) {
        fill(bg);
        quad(xs, ys, 255 << 16, 0, QUAD_TINT);
        EXPECT_TRUE(written(bg).empty());
        quad(xs, ys, 255 << 16, 255 << 16, QUAD_TINT);
        EXPECT_EQ(px(6, 6), 0xFFFF) << "over " << bg;
        EXPECT_EQ(px(4, 4), 0xFFFF);
    }
}

// A glyph's empty texels leave the pixels under them as they were, and the
// colour and opacity go on along the span past them: where the texture turns
// opaque the pixels are those of a quad whose texture is opaque throughout.
TEST_F(Raster, TintSkipsEmptyTexelsAndKeepsTheSpanGoing)
{
    const int xs[4] = {0, 40, 40, 0}, ys[4] = {2, 2, 5, 5};
    int32_t v[32];
    for (int i = 0; i < 4; i++) {
        const int right = i == 1 || i == 2;
        v[i] = xs[i];
        v[4 + i] = ys[i];
        v[8 + i] = right ? 7 * 65536 + 0x7FFF : 0x8000;
        v[12 + i] = 0x8000;
        v[16 + i] = (right ? 255 : 0) << 16; // red climbs along the span,
        v[20 + i] = (right ? 0 : 255) << 16; // green falls
        v[24 + i] = 96 << 16;
        v[28 + i] = (right ? 255 : 64) << 16;
    }
    const uint16_t backgrounds[] = {0x1234, 0xFFFF, 0x0000};
    for (uint16_t bg : backgrounds) {
        uint32_t *t = alloc_texture(SLOT, 8, 1);
        for (int i = 0; i < 8; i++)
            t[i] = 0xFFFFFFFF;
        pack_texture_565(SLOT);
        fill(bg);
        rasterize_quad(v, SLOT, QUAD_TINT);
        const std::vector<uint16_t> opaque(g_frame_store, g_frame_store + W * H);

        t = alloc_texture(SLOT, 8, 1);
        for (int i = 0; i < 8; i++)
            t[i] = i < 4 ? 0x00FFFFFF : 0xFFFFFFFF; // the left half empty
        pack_texture_565(SLOT);
        fill(bg);
        rasterize_quad(v, SLOT, QUAD_TINT);
        int kept = 0, same_as_opaque = 0;
        for (int x = 0; x < 40; x++) {
            const uint16_t p = px(x, 3);
            if (x < 17) { // under texels 0..3, short of the bilinear seam
                EXPECT_EQ(p, bg) << "x " << x;
                kept++;
            } else if (x >= 24 && x < 38) { // under texels 4..7 alone
                EXPECT_EQ(p, opaque[3 * W + x]) << "x " << x << " over " << bg;
                same_as_opaque++;
            }
        }
        EXPECT_EQ(kept, 17);
        EXPECT_EQ(same_as_opaque, 14);
        EXPECT_NE(px(30, 3), bg); // the opaque half was drawn at all
    }
}

TEST_F(Raster, LeftClipKeepsTextureAlignment)
{
    // A 16-texel ramp of stripes: even columns opaque, odd transparent.
    uint32_t *t = alloc_texture(SLOT, 16, 1);
    for (int i = 0; i < 16; i++)
        t[i] = (i % 2 == 0) ? 0xFFFFFFFF : 0;
    pack_texture_565(SLOT);
    auto draw = [&](int clip_left) {
        memset(g_frame_store, 0, W * H * 2);
        g_soft_view.clip_left = clip_left;
        int32_t v[32];
        const int xs[4] = {-8, 23, 23, -8}, ys[4] = {2, 2, 4, 4};
        for (int i = 0; i < 4; i++) {
            v[i] = xs[i];
            v[4 + i] = ys[i];
            v[8 + i] = (i == 0 || i == 3) ? 0x8000 : 15 * 65536 + 0x7FFF;
            v[12 + i] = 0x8000;
            v[16 + i] = v[20 + i] = v[24 + i] = v[28 + i] = 0;
        }
        rasterize_quad(v, SLOT, QUAD_COPY);
        std::vector<uint16_t> row(g_frame_store + 3 * W, g_frame_store + 4 * W);
        return row;
    };
    // Unclipped reference drawn far right of the clip is not possible, so
    // compare the clip at 0 against a clip at 5: columns 5.. must agree.
    auto at0 = draw(0);
    auto at5 = draw(5);
    for (int x = 0; x < 5; x++)
        EXPECT_EQ(at5[x], 0) << x;
    for (int x = 5; x < W; x++)
        EXPECT_EQ(at5[x], at0[x]) << x;
    // The stripes keep their two-pixel rhythm from the true start at -8.
    EXPECT_EQ(at0[0], 0xFFFF);
    EXPECT_EQ(at0[2], 0);
}

TEST_F(Raster, PixelsOutsideTheClipRectangleAreNeverWritten)
{
    texture(2, 2, 0xFFFFFFFF);
    g_soft_view.clip_left = 10;
    g_soft_view.clip_right = 20;
    g_soft_view.clip_top = 5;
    g_soft_view.clip_bottom = 15;
    const int xs[4] = {-100, 200, 200, -100}, ys[4] = {-100, -100, 200, 200};
    quad(xs, ys, 0, 0, QUAD_COPY);
    auto w = written(0);
    EXPECT_EQ(w.size(), 100u);
    for (auto p : w) {
        EXPECT_TRUE(p.first >= 10 && p.first < 20 && p.second >= 5 && p.second < 15);
    }
}

// Quads of every shape (folded into darts, crossed, huge, tiny) with texture
// coordinates anywhere between the outer texel centres, seeded. The texture's
// texels sit inside a ring of guard texels: a copy that read a guard would
// show its colour, and a tint over the transparent texture that read an
// opaque guard would change a pixel. Nothing may change outside the clip.
TEST_F(Raster, NoQuadReadsOutsideItsTextureOrWritesOutsideTheClip)
{
    const uint16_t GUARD = 0xF81F, BACKGROUND = 0x2104;
    const struct {
        int w, h, mode;
    } cases[] = {{1, 1, QUAD_TINT}, {1, 1, QUAD_COPY}, {1, 4, QUAD_TINT}, {4, 1, QUAD_TINT},
                 {3, 2, QUAD_TINT}, {3, 2, QUAD_COPY}, {5, 5, QUAD_COPY}};
    uint32_t seed = 99;
    auto random = [&](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (int)((seed >> 8) % (uint32_t)(hi - lo + 1));
    };
    for (const auto &c : cases) {
        // The texels with a row's worth of guards before and after them.
        const int guard = c.w + 8;
        std::vector<uint32_t> texels((size_t)c.w * c.h + 2 * (size_t)guard, 0xFF000000u | GUARD);
        for (int i = 0; i < c.w * c.h; i++)
            texels[(size_t)guard + i] = c.mode == QUAD_COPY ? 0xFF00FFFFu : 0;
        TextureSlot &slot = g_texture_slots[SLOT];
        const TextureSlot saved = slot;
        slot.width = c.w;
        slot.height = c.h;
        slot.pixels = texels.data() + guard;

        g_soft_view.clip_left = 5;
        g_soft_view.clip_right = W - 5;
        g_soft_view.clip_top = 4;
        g_soft_view.clip_bottom = H - 4;
        fill(BACKGROUND);
        for (int k = 0; k < 3000; k++) {
            int32_t v[32];
            const int reach = k % 3 == 0 ? 400 : 40;
            for (int i = 0; i < 4; i++) {
                v[i] = W / 2 + random(-reach, reach);
                v[4 + i] = H / 2 + random(-reach, reach);
                v[8 + i] = random(0x8000, std::max(0x8000, (c.w - 1) * 65536 + 0x7FFF));
                v[12 + i] = random(0x8000, std::max(0x8000, (c.h - 1) * 65536 + 0x7FFF));
                v[16 + i] = random(0, 255) << 16;
                v[20 + i] = random(0, 255) << 16;
                v[24 + i] = random(0, 255) << 16;
                v[28 + i] = random(0, 255) << 16;
            }
            rasterize_quad(v, SLOT, c.mode);
        }
        int guards = 0, outside = 0, changed = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const bool in = x >= 5 && x < W - 5 && y >= 4 && y < H - 4;
                if (!in && px(x, y) != BACKGROUND) outside++;
                if (px(x, y) == GUARD) guards++;
                if (px(x, y) != BACKGROUND) changed++;
            }
        EXPECT_EQ(outside, 0) << c.w << " x " << c.h << " mode " << c.mode;
        if (c.mode == QUAD_COPY) {
            EXPECT_EQ(guards, 0) << c.w << " x " << c.h;
            EXPECT_GT(changed, W * H / 2) << "the quads hardly drew";
        } else {
            EXPECT_EQ(changed, 0) << c.w << " x " << c.h << ": a tint read an opaque guard";
        }
        slot = saved;
    }
}

TEST(Pack565, PacksColourAndKeepsAlpha)
{
    uint32_t *t = alloc_texture(5, 1, 1);
    t[0] = 255u | 128u << 8 | 64u << 16 | 200u << 24;
    pack_texture_565(5);
    EXPECT_EQ(g_texture_slots[5].pixels[0], 0xC8000000u | 0xFC08u);
}

struct SoftViewCase {
    int w, h;
    float scale, cx, cy;
    int left, top, right, bottom;
};

TEST(SetView, SoftwareViewForModes)
{
    // 1280 x 1024 is not 4:3: the frame store holds its 1280 x 960 picture,
    // and the present puts the bars above and below it.
    const SoftViewCase cases[] = {
        {640, 480, 320, 320, 240, 0, 0, 640, 480},
        {800, 600, 400, 400, 300, 0, 0, 800, 600},
        {1280, 1024, 640, 640, 480, 0, 0, 1280, 960},
    };
    const int32_t old_w = g_frame_width, old_h = g_frame_height;
    for (const auto &c : cases) {
        g_video = {c.w, c.h, 16, 0, 0};
        const ScreenFit fit = fit_logical_screen(c.w, c.h);
        g_frame_width = fit.width;
        g_frame_height = fit.height;
        set_view(0, 0, 640, 480);
        EXPECT_FLOAT_EQ(g_soft_view.scale, c.scale);
        EXPECT_FLOAT_EQ(g_soft_view.centre_x, c.cx);
        EXPECT_FLOAT_EQ(g_soft_view.centre_y, c.cy);
        EXPECT_EQ(g_soft_view.clip_left, c.left);
        EXPECT_EQ(g_soft_view.clip_top, c.top);
        EXPECT_EQ(g_soft_view.clip_right, c.right);
        EXPECT_EQ(g_soft_view.clip_bottom, c.bottom);
        // The logical screen's top row is the frame store's first.
        float top_row = -0.75f * g_soft_view.scale + g_soft_view.centre_y;
        EXPECT_FLOAT_EQ(top_row, 0.0f);
    }
    g_frame_width = old_w;
    g_frame_height = old_h;
}

// draw_quad on the software path: rejection, conversion and texel clamps.
struct DrawQuad : Raster {
    Quad q;
    void rect(float x0, float y0, float x1, float y1)
    {
        float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; i++) {
            q.x[i] = xs[i], q.y[i] = ys[i], q.u[i] = us[i], q.v[i] = vs[i];
            q.r[i] = q.g[i] = q.b[i] = q.a[i] = 1.0f;
        }
    }
    void SetUp() override
    {
        Raster::SetUp();
        g_video = {W, H, 16, 0, 0};
        set_view(0, 0, 640, 480); // scale 32: one view unit = 32 device pixels
    }
};

TEST_F(DrawQuad, RejectsQuadsWhollyOutsideAndClipsStraddlers)
{
    texture(2, 2, 0xFFFFFFFF);
    struct {
        float x0, y0, x1, y1;
        bool visible;
    } cases[] = {
        {1.01f, 0.5f, 1.5f, -0.5f, false},   // right of the screen
        {-1.5f, 0.5f, -1.01f, -0.5f, false}, // left
        {-0.5f, 0.99f, 0.5f, 0.8f, false},   // strip above the view: processed, clipped away
        {-0.5f, -0.8f, 0.5f, -0.99f, false}, {0.9f, 0.1f, 1.5f, -0.1f, true}, // straddles x = 1
    };
    for (const auto &c : cases) {
        fill(0);
        rect(c.x0, c.y0, c.x1, c.y1);
        draw_quad(q, SLOT, QUAD_COPY);
        auto w = written(0);
        EXPECT_EQ(!w.empty(), c.visible) << c.x0 << "," << c.y0;
        for (auto p : w)
            EXPECT_LT(p.first, W);
    }
}

TEST_F(DrawQuad, TexelCoordinatesAreClampedToTexelCentres)
{
    // u = 0 and u = 1 sample the first and last columns' centres: a
    // two-texel texture drawn wide shows exactly its two colours.
    uint32_t *t = alloc_texture(SLOT, 2, 2);
    t[0] = t[2] = 0xFF0000FF; // red left column
    t[1] = t[3] = 0xFFFF0000; // blue right column
    pack_texture_565(SLOT);
    rect(-1.0f, 0.5f, 0.0f, -0.5f);
    draw_quad(q, SLOT, QUAD_COPY);
    EXPECT_EQ(px(0, 24), 0xF800);
    EXPECT_EQ(px(32, 24), 0x001F);
}

TEST_F(DrawQuad, ConvertsViewPlaneToDevicePixels)
{
    texture(2, 2, 0xFFFFFFFF);
    // Logical (320, 240)..(330, 250) is device (32, 24)..(33, 25) at 64 x 48.
    rect(view_x(320), view_y(240), view_x(330), view_y(250));
    draw_quad(q, SLOT, QUAD_COPY);
    auto w = written(0);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w.front(), std::make_pair(32, 24));
    EXPECT_EQ(w.back(), std::make_pair(33, 25));
}

// A quad far larger than the screen on every side covers all of it: its
// corners are pinned where no edge can overflow.
TEST_F(DrawQuad, HugeQuadCoversTheWholeClip)
{
    texture(2, 2, 0xFFFFFFFF);
    const float sizes[] = {2.0f, 600.0f, 1000.0f, 1e9f};
    for (float size : sizes) {
        fill(0);
        rect(-size, size, size, -size);
        draw_quad(q, SLOT, QUAD_COPY);
        EXPECT_EQ(written(0).size(), (size_t)(W * H)) << size;
    }
}

} // namespace
