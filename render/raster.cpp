// The software rasteriser: convex quads filled row by row into the 16-bit
// frame store, in integer and 16.16 fixed-point arithmetic only. Any quad at
// all (folded, crossed, huge) stays inside the clip rectangle and reads only
// texels of its texture.
#include "render/render.h"
#include "app/app.h"

#include <assert.h>
#include <stdlib.h>

uint16_t *g_frame_store;
uint16_t *g_background_cache;
int32_t g_frame_width;
int32_t g_frame_height;

void alloc_frame_buffers()
{
    free_frame_buffers();
    const ScreenFit fit = fit_logical_screen(g_video.width, g_video.height);
    g_frame_width = fit.width;
    g_frame_height = fit.height;
    size_t bytes = (size_t)g_frame_width * (size_t)g_frame_height * 2;
    g_frame_store = (uint16_t *)malloc(bytes);
    if (!g_frame_store) exit(1);
    g_background_cache = (uint16_t *)malloc(bytes);
    if (!g_background_cache) exit(1);
    // Fresh buffers start black rather than with whatever malloc left.
    for (size_t i = 0; i < bytes / 2; i++)
        g_frame_store[i] = g_background_cache[i] = 0;
}

void free_frame_buffers()
{
    free(g_frame_store);
    free(g_background_cache);
    g_frame_store = nullptr;
    g_background_cache = nullptr;
}

// One edge of the polygon: x and six interpolated values, each 16.16 with a
// per-row step. Index 0 = x, 1 = u, 2 = v, 3..5 = r, g, b, 6 = opacity.
// 64 bits: on a folded quad an edge can run on past its corner for thousands
// of rows, far beyond any value a corner has.
struct Edge {
    int64_t val[7];
    int64_t step[7];
};

// What a span may touch: the clip rectangle within the frame store, and for
// each of u, v, r, g, b and opacity the range its values are kept in.
struct SpanLimits {
    int32_t left, right, top, bottom; // columns left..right-1, rows top..bottom-1
    int32_t lo[6], hi[6];
};

static void corner_values(const int32_t v[32], int c, int64_t out[7])
{
    out[0] = (int64_t)v[c] * 65536;
    for (int k = 1; k < 7; k++)
        out[k] = v[(k + 1) * 4 + c];
}

// Steps from corner a to corner b over Yb - Ya + 1 rows (at least 1).
static void edge_steps(Edge *e, const int32_t v[32], int a, int b)
{
    int32_t count = v[4 + b] - v[4 + a] + 1;
    if (count < 1) count = 1;
    int64_t va[7], vb[7];
    corner_values(v, a, va);
    corner_values(v, b, vb);
    for (int k = 0; k < 7; k++)
        e->step[k] = (vb[k] - va[k]) / count;
}

static void edge_start(Edge *e, const int32_t v[32], int a, int b)
{
    corner_values(v, a, e->val);
    edge_steps(e, v, a, b);
}

static int64_t clamp64(int64_t x, int64_t lo, int64_t hi)
{
    return x < lo ? lo : x > hi ? hi : x;
}

// Texel coordinates are kept between the centres of the outermost texels,
// the range draw_quad gives the corners: every bilinear tap and every copied
// texel lies inside the texture. Colours and opacity are kept within their
// corners' range widened by its own width on each side, which no convex
// quad's edges leave.
static void span_limits(const int32_t v[32], const TextureSlot &tex, SpanLimits *s)
{
    s->left = g_soft_view.clip_left < 0 ? 0 : g_soft_view.clip_left;
    s->top = g_soft_view.clip_top < 0 ? 0 : g_soft_view.clip_top;
    s->right = g_soft_view.clip_right > g_frame_width ? g_frame_width : g_soft_view.clip_right;
    s->bottom = g_soft_view.clip_bottom > g_frame_height ? g_frame_height : g_soft_view.clip_bottom;
    const int32_t sizes[2] = {tex.width, tex.height};
    for (int k = 0; k < 2; k++) {
        s->lo[k] = 0x8000;
        s->hi[k] = (sizes[k] - 1) * 65536 + 0x7FFF;
        if (s->hi[k] < s->lo[k]) s->hi[k] = s->lo[k];
    }
    for (int k = 2; k < 6; k++) {
        const int32_t *c = v + (k + 2) * 4;
        int32_t lo = c[0], hi = c[0];
        for (int i = 1; i < 4; i++) {
            if (c[i] < lo) lo = c[i];
            if (c[i] > hi) hi = c[i];
        }
        s->lo[k] = lo - (hi - lo);
        s->hi[k] = hi + (hi - lo);
    }
}

static void draw_span(int32_t y, const Edge &l, const Edge &r, const TextureSlot &tex, int32_t mode,
                      const SpanLimits &lim)
{
    const int64_t first = l.val[0] >> 16;
    const int64_t n = ((r.val[0] - l.val[0]) >> 16) + 1;
    if (n <= 0 || first >= lim.right || first + n <= lim.left) return;
    // Per-pixel steps from the kept start and end values: every pixel's
    // values lie between the two.
    int32_t d[6], s[6];
    for (int k = 0; k < 6; k++) {
        const int32_t a = (int32_t)clamp64(l.val[k + 1], lim.lo[k], lim.hi[k]);
        const int32_t b = (int32_t)clamp64(r.val[k + 1], lim.lo[k], lim.hi[k]);
        d[k] = n > INT32_MAX ? 0 : (b - a) / (int32_t)n;
        s[k] = a;
    }
    int64_t xs = first;
    if (xs < lim.left) {
        const int64_t skip = lim.left - xs;
        for (int k = 0; k < 6; k++)
            s[k] = (int32_t)(s[k] + skip * d[k]);
        xs = lim.left;
    }
    const int64_t end = first + n < lim.right ? first + n : lim.right;
    const int32_t count = (int32_t)(end - xs);
    if (count <= 0 || !tex.pixels) return;

    uint16_t *dst = g_frame_store + (size_t)y * (size_t)g_frame_width + (size_t)xs;
    const uint32_t *texels = tex.pixels;
    const int32_t tw = tex.width;
    int32_t u = s[0], v = s[1];
    if (mode & QUAD_COPY) {
        for (int32_t i = 0; i < count; i++) {
            uint32_t t = texels[(u >> 16) + (v >> 16) * tw];
            if (t >> 24) dst[i] = (uint16_t)t;
            u += d[0];
            v += d[1];
        }
        return;
    }
    if (!(mode & QUAD_TINT)) return;
    // The right and lower taps of a texture one texel wide or high fall on
    // the texel itself; their weights are zero there anyway.
    const int32_t right_tap = tw > 1 ? 1 : 0, lower_tap = tex.height > 1 ? tw : 0;
    int32_t red = s[2], green = s[3], blue = s[4], opacity = s[5];
    for (int32_t i = 0; i < count; i++) {
        int32_t tx = (u - 0x8000) >> 16;
        int32_t ty = (v - 0x8000) >> 16;
        const uint32_t *row = texels + ty * tw + tx;
        uint32_t a00 = row[0] >> 24, a10 = row[right_tap] >> 24;
        uint32_t a01 = row[lower_tap] >> 24, a11 = row[lower_tap + right_tap] >> 24;
        // No coverage blends the pixel with itself: most of a glyph's quad.
        if (a00 | a10 | a01 | a11) {
            uint32_t fu = (uint32_t)(u + 0x8000) & 0xFFFF;
            uint32_t fv = (uint32_t)(v + 0x8000) & 0xFFFF;
            uint32_t w00 = ((0xFFFF - fu) * (0xFFFF - fv)) >> 16;
            uint32_t w10 = (fu * (0xFFFF - fv)) >> 16;
            uint32_t w11 = (fu * fv) >> 16;
            uint32_t w01 = ((0xFFFF - fu) * fv) >> 16;
            uint32_t coverage = ((a00 * w00 + a10 * w10 + a11 * w11 + a01 * w01) >> 16) & 0xFF;
            // 64-bit products: opacity below 0 makes alpha huge.
            int64_t alpha = (int32_t)(coverage * (uint32_t)(opacity >> 16)) >> 8;
            uint32_t px = dst[i];
            int64_t dr = ((px >> 11) & 0x1F) << 3;
            int64_t dg = ((px >> 5) & 0x3F) << 2;
            int64_t db = (px & 0x1F) << 3;
            int64_t nr = ((red >> 16) * alpha + dr * (256 - alpha)) >> 11;
            int64_t ng = ((green >> 16) * alpha + dg * (256 - alpha)) >> 10;
            int64_t nb = ((blue >> 16) * alpha + db * (256 - alpha)) >> 11;
            dst[i] = (uint16_t)(((uint32_t)nr << 11) + ((uint32_t)ng << 5) + (uint32_t)nb);
        }
        u += d[0];
        v += d[1];
        red += d[2];
        green += d[3];
        blue += d[4];
        opacity += d[5];
    }
}

void rasterize_quad(const int32_t v[32], int32_t slot, int32_t mode)
{
    if (!g_frame_store || slot < 0 || slot >= TEXTURE_SLOTS) return;
    const TextureSlot &tex = g_texture_slots[slot];
    if (tex.width <= 0 || tex.height <= 0 || tex.width > RASTER_TEXTURE_LIMIT ||
        tex.height > RASTER_TEXTURE_LIMIT)
        return;
    for (int i = 0; i < 8; i++)
        assert(v[i] >= -RASTER_DEVICE_LIMIT && v[i] <= RASTER_DEVICE_LIMIT);
    for (int i = 16; i < 32; i++)
        assert(v[i] >= -RASTER_COLOUR_LIMIT && v[i] <= RASTER_COLOUR_LIMIT);
    const int32_t *ys = v + 4;
    SpanLimits lim;
    span_limits(v, tex, &lim);
    for (int i = 0; i < 4; i++) {
        assert(v[8 + i] >= lim.lo[0] && v[8 + i] <= lim.hi[0]);
        assert(v[12 + i] >= lim.lo[1] && v[12 + i] <= lim.hi[1]);
    }

    // Top corner: smallest row; among equals the highest-numbered corner.
    int t = 0;
    for (int c = 1; c < 4; c++)
        if (ys[c] <= ys[t]) t = c;
    int n = (t + 1) & 3, o = (t + 2) & 3, p = (t + 3) & 3;

    Edge left, right;
    edge_start(&left, v, t, p);
    edge_start(&right, v, t, n);

    for (int32_t y = ys[t]; y <= ys[n] || y <= ys[o] || y <= ys[p]; y++) {
        if (y == ys[p]) edge_start(&left, v, p, o);
        if (y == ys[n]) edge_start(&right, v, n, o);
        if (y == ys[o]) {
            if (y >= ys[p])
                edge_steps(&left, v, o, n);
            else
                edge_steps(&right, v, o, p);
        }
        if (y >= lim.top && y < lim.bottom) draw_span(y, left, right, tex, mode, lim);
        for (int k = 0; k < 7; k++) {
            left.val[k] += left.step[k];
            right.val[k] += right.step[k];
        }
    }
}
