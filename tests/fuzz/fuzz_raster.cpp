// Fuzzes the software rasteriser through draw_quad: quads with any corners
// (folded, crossed, huge, tiny, not even numbers), texture coordinates and
// colours, on textures from 1 x 1 up, in every mode. Nothing may change
// outside the clip rectangle; the sanitizers catch any read outside the
// texture and any write outside the frame store.
#include "harness.h"
#include "app/app.h"
#include "render/render.h"

#include <string.h>

#define FUZZ_SLOT 9
// A small store, so that most quads reach past its edges; 4:3 like every
// frame store the game makes.
#define STORE_W 48
#define STORE_H 36
#define HEADER 11 // texture size, mode, clip rectangle, how each value is given

// Input: width - 1 and height - 1 of the texture (low 5 bits), the mode (low
// 2 bits), the clip rectangle as four bytes, then 32 bits saying for each of
// the 32 values of the quad whether it is a raw float (4 bytes) or a small
// fixed-point number (2 bytes, x and y in 1/8192, the rest in 1/16384 of a
// unit), then the values, then texels (4 bytes each, repeated as needed).
static float quad_value(int index, int raw, const uint8_t *p)
{
    if (raw) {
        float f;
        memcpy(&f, p, 4);
        return f;
    }
    const int16_t n = (int16_t)(p[0] | p[1] << 8);
    return (float)n / (index < 8 ? 8192.0f : 16384.0f);
}

static size_t decode_quad(const uint8_t *data, size_t size, Quad *q)
{
    float *values[8] = {q->x, q->y, q->u, q->v, q->r, q->g, q->b, q->a};
    const uint32_t raw = (uint32_t)data[7] | (uint32_t)data[8] << 8 | (uint32_t)data[9] << 16 |
                         (uint32_t)data[10] << 24;
    size_t at = HEADER;
    for (int k = 0; k < 32; k++) {
        const int is_raw = (raw >> k) & 1;
        const size_t need = is_raw ? 4 : 2;
        uint8_t zero[4] = {0, 0, 0, 0};
        const uint8_t *p = at + need <= size ? data + at : zero;
        values[k / 4][k % 4] = quad_value(k, is_raw, p);
        at += need;
    }
    return at < size ? at : size;
}

// Seeds: the byte layout above around quads the game could make.
static void write_seed(const char *name, int tw, int th, int mode, const float quad[32])
{
    uint8_t b[HEADER + 64 + 16];
    memset(b, 0, sizeof b);
    b[0] = (uint8_t)(tw - 1);
    b[1] = (uint8_t)(th - 1);
    b[2] = (uint8_t)mode;
    b[3] = 4, b[4] = 40, b[5] = 3, b[6] = 30; // clip (4, 3) to (44, 33)
    for (int k = 0; k < 32; k++) {
        const int16_t n = (int16_t)(quad[k] * (k < 8 ? 8192.0f : 16384.0f));
        b[HEADER + 2 * k] = (uint8_t)n;
        b[HEADER + 2 * k + 1] = (uint8_t)((uint16_t)n >> 8);
    }
    for (int i = 0; i < 16; i++)
        b[HEADER + 64 + i] = (uint8_t)(i % 4 == 3 ? 0xFF : i * 40);
    fuzz_write_file(name, b, sizeof b);
}

void fuzz_write_seeds()
{
    const float square[32] = {-0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0, 1, 1,
                              0,     0,    0,    1,     1,    1,    1,     1,     1, 1, 1,
                              1,     1,    1,    1,     1,    1,    1,     1,     1, 1};
    const float dart[32] = {-0.5f, 0.0f, 0.5f, 0.0f, 0.6f, 0.0f, 0.6f, -0.6f, 0, 1, 1,
                            0,     0,    0,    1,    1,    1,    0,    1,     0, 0, 1,
                            0,     1,    1,    1,    0,    0,    1,    1,     1, 1};
    const float crossed[32] = {-0.6f, 0.6f, -0.6f, 0.6f, 0.6f, 0.6f, -0.6f, -0.6f, 0.2f, 0.9f, 0.1f,
                               0.7f,  0.0f, 0.3f,  1.0f, 0.6f, 1,    1,     1,     1,    1,    1,
                               1,     1,    1,     1,    1,    1,    1,     0.5f,  1,    0.5f};
    write_seed("square_copy_4x4", 4, 4, QUAD_COPY, square);
    write_seed("square_tint_1x1", 1, 1, QUAD_TINT, square);
    write_seed("dart_tint_2x2", 2, 2, QUAD_TINT, dart);
    write_seed("dart_copy_1x3", 1, 3, QUAD_COPY, dart);
    write_seed("crossed_tint_3x1", 3, 1, QUAD_TINT, crossed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static uint16_t before[STORE_W * STORE_H];
    if (size < HEADER) return 0;
    const int tw = 1 + (data[0] & 31), th = 1 + (data[1] & 31), mode = data[2] & 3;

    if (!g_frame_store) {
        g_video = {STORE_W, STORE_H, 16, 0, 0};
        alloc_frame_buffers();
    }
    set_view(0, 0, 640, 480);
    SoftView &view = g_soft_view;
    view.clip_left = data[3] % STORE_W;
    view.clip_right = view.clip_left + data[4] % (STORE_W - view.clip_left + 1);
    view.clip_top = data[5] % STORE_H;
    view.clip_bottom = view.clip_top + data[6] % (STORE_H - view.clip_top + 1);

    Quad q;
    size_t at = decode_quad(data, size, &q);
    uint32_t *texels = alloc_texture(FUZZ_SLOT, tw, th);
    FUZZ_CHECK(texels != nullptr);
    for (int i = 0; i < tw * th; i++) {
        if (at + 4 <= size) {
            memcpy(&texels[i], data + at, 4);
            at += 4;
        } else {
            texels[i] = (uint32_t)i * 0x9E3779B9u;
        }
    }
    pack_texture_565(FUZZ_SLOT);

    for (int i = 0; i < STORE_W * STORE_H; i++)
        g_frame_store[i] = before[i] = (uint16_t)(i * 40503u + 0x5A5A);
    draw_quad(q, FUZZ_SLOT, mode);
    for (int y = 0; y < STORE_H; y++)
        for (int x = 0; x < STORE_W; x++) {
            const int inside = x >= view.clip_left && x < view.clip_right && y >= view.clip_top &&
                               y < view.clip_bottom;
            if (!inside) FUZZ_CHECK(g_frame_store[y * STORE_W + x] == before[y * STORE_W + x]);
        }
    return 0;
}
