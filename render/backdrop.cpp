// The title and game backdrops: 24-bit bitmaps cut into twenty 128 x 128
// tiles and drawn back as quads; the software path's static background
// cache; screenshots of the OpenGL back buffer as numbered bitmaps.
#include "render/backdrop.h"
#include "app/paths.h"
#include "render/render.h"
#include "app/platform.h"
#include "app/app.h"

#include <GL/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define OPAQUE_BLACK 0xFF000000u

// One tile row of bitmap pixels, blue, green, red.
static uint8_t bmp_row[BMP_TILE_MAX * 3];

// The screenshot read-back buffer, grown to the video mode on first use and
// kept for the run.
static uint8_t *readback;
static size_t readback_size;

static uint32_t get_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void put_u16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put_u32(uint8_t *p, uint32_t v)
{
    put_u16(p, v);
    put_u16(p + 2, v >> 16);
}

// ---------------------------------------------------------------- [tiles]

int read_bmp_header(FILE *f, BmpInfo *info)
{
    uint8_t h[BMP_HEADER_SIZE];
    if (fseek(f, 0, SEEK_END) != 0) return 0;
    long size = ftell(f);
    if (size < BMP_HEADER_SIZE || fseek(f, 0, SEEK_SET) != 0) return 0;
    if (fread(h, 1, sizeof h, f) != sizeof h) return 0;
    if (h[0] != 'B' || h[1] != 'M') return 0;
    uint32_t offset = get_u32(h + 10);
    int32_t w = (int32_t)get_u32(h + 18);
    int32_t hh = (int32_t)get_u32(h + 22);
    uint32_t bits = (uint32_t)h[28] | (uint32_t)h[29] << 8;
    uint32_t compression = get_u32(h + 30);
    if (bits != 24 || compression != 0) return 0;
    if (w <= 0 || w > BMP_PICTURE_MAX) return 0;
    if (hh == 0 || hh > BMP_PICTURE_MAX || hh < -BMP_PICTURE_MAX) return 0;
    if (offset < BMP_HEADER_SIZE || offset > BMP_OFFSET_MAX || (long)offset > size) return 0;
    info->width = w;
    info->height = hh < 0 ? -hh : hh;
    info->top_down = hh < 0;
    info->data_offset = (long)offset;
    info->file_size = size;
    return 1;
}

void load_bmp_tile(int slot, const char *file, int tile_w, int tile_h, int src_x, int src_y)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS) return;
    if (tile_w <= 0 || tile_h <= 0 || tile_w > BMP_TILE_MAX || tile_h > BMP_TILE_MAX) return;
    FILE *f = fopen(file, "rb");
    if (!f) return;

    BmpInfo bmp = {0, 0, 0, 0, 0};
    int good = read_bmp_header(f, &bmp);
    const int32_t pw = bmp.width, ph = bmp.height;
    const int top_down = bmp.top_down;

    uint32_t *texels = alloc_texture(slot, tile_w, tile_h);
    if (!texels) {
        fclose(f);
        return;
    }
    for (long i = 0; i < (long)tile_w * tile_h; i++)
        texels[i] = OPAQUE_BLACK;

    // The columns of the tile that lie inside the picture.
    long first = src_x > 0 ? src_x : 0;
    long last = (long)src_x + tile_w < pw ? (long)src_x + tile_w : pw;
    if (good && first < last) {
        long row_size = ((long)pw * 3 + 3) & ~3L;
        // In file order: a bottom-up file holds the last tile row first.
        for (int k = 0; k < tile_h; k++) {
            int r = top_down ? k : tile_h - 1 - k;
            long y = (long)src_y + r;
            if (y < 0 || y >= ph) continue;
            long stored = top_down ? y : ph - 1 - y;
            if (fseek(f, bmp.data_offset + stored * row_size + first * 3, SEEK_SET) != 0) continue;
            // A file that ends early leaves the rest of the row black.
            size_t got = fread(bmp_row, 3, (size_t)(last - first), f);
            uint32_t *out = texels + (long)r * tile_w + (first - src_x);
            for (size_t i = 0; i < got; i++) {
                const uint8_t *p = bmp_row + 3 * i;
                out[i] = OPAQUE_BLACK | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            }
        }
    }

    if (g_video.use_opengl) {
        flush_quads();
        glBindTexture(GL_TEXTURE_2D, g_texture_slots[slot].gl_name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tile_w, tile_h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels);
    } else {
        pack_texture_565(slot);
    }
    fclose(f);
}

// Tiles 0..14 over picture rows 0..383, five to a row; tiles 15..19 from row
// 352, of which only the lower 96 rows are drawn.
static void load_backdrop(int first_slot, const char *name)
{
    char file[PATH_CAPACITY];
    run_file_path(name, file, sizeof file);
    int k = 0;
    for (int y = 0; y < 3 * BACKDROP_TILE_SIZE; y += BACKDROP_TILE_SIZE)
        for (int x = 0; x < 5 * BACKDROP_TILE_SIZE; x += BACKDROP_TILE_SIZE)
            load_bmp_tile(first_slot + k++, file, BACKDROP_TILE_SIZE, BACKDROP_TILE_SIZE, x, y);
    for (int x = 0; x < 5 * BACKDROP_TILE_SIZE; x += BACKDROP_TILE_SIZE)
        load_bmp_tile(first_slot + k++, file, BACKDROP_TILE_SIZE, BACKDROP_TILE_SIZE, x,
                      BACKDROP_STRIP_ROW);
}

void load_title_backdrop(int first_slot)
{
    load_backdrop(first_slot, "bgtitle.bmp");
}
void load_game_backdrop(int first_slot)
{
    load_backdrop(first_slot, "bg.bmp");
}

// ---------------------------------------------------------------- [drawing]

// An opaque white logical rectangle showing rows v0..v1 of a slot.
static void draw_tile(float left, float top, float right, float bottom, float v0, int slot)
{
    Quad q;
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {v0, v0, 1, 1};
    for (int i = 0; i < 4; i++) {
        q.x[i] = view_x(xs[i]);
        q.y[i] = view_y(ys[i]);
        q.u[i] = us[i];
        q.v[i] = vs[i];
        q.r[i] = q.g[i] = q.b[i] = q.a[i] = 1.0f;
    }
    draw_quad(q, slot, QUAD_COPY);
}

static void draw_backdrop(int base)
{
    const float s = BACKDROP_TILE_SIZE;
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 5; i++)
            draw_tile(s * i, s * j, s * (i + 1), s * (j + 1), 0.0f, base + 5 * j + i);
    // Logical rows 384..479 from texel rows 32..127 of the bottom tiles.
    for (int i = 0; i < 5; i++)
        draw_tile(s * i, 384.0f, s * (i + 1), 480.0f, 0.25f, base + 15 + i);
}

void draw_title_backdrop()
{
    draw_backdrop(TITLE_BACKDROP_SLOT);
}
void draw_game_backdrop()
{
    draw_backdrop(GAME_BACKDROP_SLOT);
}

// ---------------------------------------------------------------- [background cache]

static size_t frame_bytes()
{
    return (size_t)g_frame_width * (size_t)g_frame_height * 2;
}

void begin_background_cache()
{
    if (g_video.use_opengl || !g_frame_store) return;
    set_view(0, 0, 640, 480);
    memset(g_frame_store, 0, frame_bytes());
}

void store_background_cache()
{
    if (g_video.use_opengl || !g_frame_store || !g_background_cache) return;
    memcpy(g_background_cache, g_frame_store, frame_bytes());
}

void restore_background_cache()
{
    if (g_video.use_opengl || !g_frame_store || !g_background_cache) return;
    memcpy(g_frame_store, g_background_cache, frame_bytes());
}

// ---------------------------------------------------------------- [screenshots]

int find_screenshot_name(char name[SCREENSHOT_NAME_SIZE])
{
    for (int n = 0; n < SCREENSHOT_COUNT; n++) {
        char own[16];
        snprintf(own, sizeof own, "scsht%03d.bmp", n);
        if (!user_file_path(own, name, SCREENSHOT_NAME_SIZE)) break;
        FILE *f = fopen(name, "rb");
        if (!f) return 1;
        fclose(f);
    }
    name[0] = 0;
    return 0;
}

int write_screenshot_bmp(const char *name, uint8_t *rgba, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || w > BMP_PICTURE_MAX || h > BMP_PICTURE_MAX) return 0;
    uint32_t row_size = ((uint32_t)w * 3 + 3) & ~3u;
    uint32_t image_size = row_size * (uint32_t)h;

    uint8_t header[BMP_HEADER_SIZE] = {'B', 'M'};
    put_u32(header + 2, BMP_HEADER_SIZE + image_size);
    put_u32(header + 10, BMP_HEADER_SIZE);
    put_u32(header + 14, 40);
    put_u32(header + 18, (uint32_t)w);
    put_u32(header + 22, (uint32_t)h);
    put_u16(header + 26, 1);
    put_u16(header + 28, 24);
    put_u32(header + 34, image_size);

    FILE *f = fopen(name, "wb");
    if (!f) return 0;
    int ok = fwrite(header, 1, sizeof header, f) == sizeof header;
    // Each row is packed in place to blue, green, red and zero padding: the
    // row size never exceeds the 4 x w bytes the row arrived in.
    for (int32_t y = 0; ok && y < h; y++) {
        uint8_t *row = rgba + (size_t)y * (size_t)w * 4;
        for (int32_t x = 0; x < w; x++) {
            uint8_t r = row[4 * x], g = row[4 * x + 1], b = row[4 * x + 2];
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
        memset(row + 3 * (size_t)w, 0, row_size - 3 * (uint32_t)w);
        ok = fwrite(row, 1, row_size, f) == row_size;
    }
    if (fclose(f) != 0) ok = 0;
    // A half-written screenshot would only take up a number.
    if (!ok) remove(name);
    return ok;
}

void save_screenshot()
{
    if (!g_video.use_opengl) return;
    // The picture alone, without the bars around it.
    const ScreenFit fit = fit_logical_screen(g_video.width, g_video.height);
    int32_t w = fit.width, h = fit.height;
    if (w <= 0 || h <= 0) return;
    size_t need = (size_t)w * (size_t)h * 4;
    if (need > readback_size) {
        free(readback);
        readback = (uint8_t *)malloc(need);
        readback_size = readback ? need : 0;
        if (!readback) return;
    }
    flush_quads();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(fit.x, g_video.height - fit.y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback);
    char name[SCREENSHOT_NAME_SIZE];
    if (!find_screenshot_name(name)) return;
    if (write_screenshot_bmp(name, readback, w, h)) platform_offer_file(name);
}
