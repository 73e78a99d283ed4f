// The software rasteriser: convex quads filled row by row into the 16-bit
// frame store, in integer and 16.16 fixed-point arithmetic only.
#include "render/render.h"
#include "app/app.h"

#include <stdlib.h>

uint16_t *g_frame_store;
uint16_t *g_background_cache;

void alloc_frame_buffers()
{
    free_frame_buffers();
    size_t bytes = (size_t)g_video.width * (size_t)g_video.height * 2;
    g_frame_store = (uint16_t *)malloc(bytes);
    if (!g_frame_store) exit(1);
    g_background_cache = (uint16_t *)malloc(bytes);
    if (!g_background_cache) exit(1);
    // Fresh buffers start black rather than with whatever malloc left.
    for (size_t i = 0; i < bytes / 2; i++) g_frame_store[i] = g_background_cache[i] = 0;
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
struct Edge {
    int32_t val[7];
    int32_t step[7];
};

static void corner_values(const int32_t v[32], const int32_t xs[4], int c, int32_t out[7])
{
    out[0] = xs[c];
    for (int k = 1; k < 7; k++) out[k] = v[(k + 1) * 4 + c];
}

// Steps from corner a to corner b over Yb - Ya + 1 rows (at least 1).
static void edge_steps(Edge *e, const int32_t v[32], const int32_t xs[4], int a, int b)
{
    int32_t count = v[4 + b] - v[4 + a] + 1;
    if (count < 1) count = 1;
    int32_t va[7], vb[7];
    corner_values(v, xs, a, va);
    corner_values(v, xs, b, vb);
    for (int k = 0; k < 7; k++) e->step[k] = (vb[k] - va[k]) / count;
}

static void edge_start(Edge *e, const int32_t v[32], const int32_t xs[4], int a, int b)
{
    corner_values(v, xs, a, e->val);
    edge_steps(e, v, xs, a, b);
}

static void draw_span(int32_t y, const Edge &l, const Edge &r, const TextureSlot &tex, int32_t mode)
{
    int32_t xs = l.val[0] >> 16;
    int32_t n = ((r.val[0] - l.val[0]) >> 16) + 1;
    if (n <= 0) return;
    int32_t d[6], s[6];
    for (int k = 0; k < 6; k++) {
        d[k] = (r.val[k + 1] - l.val[k + 1]) / n;
        s[k] = l.val[k + 1];
    }
    if (xs < g_soft_view.clip_left) {
        int32_t skip = g_soft_view.clip_left - xs;
        for (int k = 0; k < 6; k++) s[k] = (int32_t)(s[k] + (int64_t)skip * d[k]);
        n -= skip;
        xs = g_soft_view.clip_left;
    }
    if (xs + n >= g_soft_view.clip_right) n = g_soft_view.clip_right - xs;
    if (n <= 0 || !tex.pixels) return;

    uint16_t *dst = g_frame_store + (size_t)y * g_video.width + xs;
    const uint32_t *texels = tex.pixels;
    int32_t tw = tex.width;
    int32_t u = s[0], v = s[1];
    if (mode & QUAD_COPY) {
        for (int32_t i = 0; i < n; i++) {
            uint32_t t = texels[(u >> 16) + (v >> 16) * tw];
            if (t >> 24) dst[i] = (uint16_t)t;
            u += d[0];
            v += d[1];
        }
        return;
    }
    if (!(mode & QUAD_TINT)) return;
    int32_t red = s[2], green = s[3], blue = s[4], opacity = s[5];
    for (int32_t i = 0; i < n; i++) {
        uint32_t fu = (uint32_t)(u + 0x8000) & 0xFFFF;
        uint32_t fv = (uint32_t)(v + 0x8000) & 0xFFFF;
        int32_t tx = (u - 0x8000) >> 16;
        int32_t ty = (v - 0x8000) >> 16;
        uint32_t w00 = ((0xFFFF - fu) * (0xFFFF - fv)) >> 16;
        uint32_t w10 = (fu * (0xFFFF - fv)) >> 16;
        uint32_t w11 = (fu * fv) >> 16;
        uint32_t w01 = ((0xFFFF - fu) * fv) >> 16;
        const uint32_t *row = texels + ty * tw + tx;
        uint32_t a00 = row[0] >> 24, a10 = row[1] >> 24;
        uint32_t a01 = row[tw] >> 24, a11 = row[tw + 1] >> 24;
        uint32_t coverage = ((a00 * w00 + a10 * w10 + a11 * w11 + a01 * w01) >> 16) & 0xFF;
        int32_t alpha = (int32_t)(coverage * (uint32_t)(opacity >> 16)) >> 8;
        int32_t sr = red >> 16, sg = green >> 16, sb = blue >> 16;
        uint32_t px = dst[i];
        int32_t dr = ((px >> 11) & 0x1F) << 3;
        int32_t dg = ((px >> 5) & 0x3F) << 2;
        int32_t db = (px & 0x1F) << 3;
        int32_t nr = (sr * alpha + dr * (256 - alpha)) >> 11;
        int32_t ng = (sg * alpha + dg * (256 - alpha)) >> 10;
        int32_t nb = (sb * alpha + db * (256 - alpha)) >> 11;
        dst[i] = (uint16_t)((nr << 11) + (ng << 5) + nb);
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
    const int32_t *ys = v + 4;

    // Top corner: smallest row; among equals the highest-numbered corner.
    int t = 0;
    for (int c = 1; c < 4; c++)
        if (ys[c] <= ys[t]) t = c;
    int n = (t + 1) & 3, o = (t + 2) & 3, p = (t + 3) & 3;

    int32_t xs[4];
    for (int c = 0; c < 4; c++) xs[c] = (int32_t)((uint32_t)v[c] << 16);

    Edge left, right;
    edge_start(&left, v, xs, t, p);
    edge_start(&right, v, xs, t, n);

    for (int32_t y = ys[t]; y <= ys[n] || y <= ys[o] || y <= ys[p]; y++) {
        if (y == ys[p]) edge_start(&left, v, xs, p, o);
        if (y == ys[n]) edge_start(&right, v, xs, n, o);
        if (y == ys[o]) {
            if (y >= ys[p])
                edge_steps(&left, v, xs, o, n);
            else
                edge_steps(&right, v, xs, o, p);
        }
        if (y >= g_soft_view.clip_top && y < g_soft_view.clip_bottom)
            draw_span(y, left, right, tex, mode);
        for (int k = 0; k < 7; k++) {
            left.val[k] += left.step[k];
            right.val[k] += right.step[k];
        }
    }
}
