// The texture store: block pictures read from TGA files in the folder
// "texture" and tinted with the block colours, and the procedural textures
// (lightning, panel, ramp, bars, digits, arrow) computed texel by texel.
#include "render/textures.h"
#include "app/paths.h"
#include "app/app.h"
#include "app/platform.h"
#include "game/random.h"
#include "persist/settings.h"
#include "render/render.h"

#include <assert.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#define TGA_HEADER_SIZE 18
#define TGA_TRUE_COLOUR 2 // uncompressed true colour: the only image type read

#define GENERATED_SIDE 128 // kinds 32 and 33
#define CORNER_CUT 16      // texels cut diagonally off each corner of kinds 32 and 33
#define FRAME_WIDTH 16     // border of kind 32 around its empty window
#define BLOCK_ALPHA 192    // opacity of the generated kinds
#define CROSS_OUTLINE_ALPHA 96
#define CROSS_CELL 8 // texels per cell of the cross map

static const char *const picture_files[BLOCK_PICTURES] = {"1.tga", "2.tga", "3.tga"};

static uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

static int power_of_two(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// ---------------------------------------------------------------- [TGA reader]

// Reads the open file into new texels and hands them to the slot only when
// the whole picture was there.
static int read_tga(FILE *f, int slot)
{
    uint8_t h[TGA_HEADER_SIZE];
    if (fread(h, 1, TGA_HEADER_SIZE, f) != TGA_HEADER_SIZE) return 0;
    int id_length = h[0];
    int type = h[2];
    int map_length = h[5] | h[6] << 8;
    int map_bits = h[7];
    int width = h[12] | h[13] << 8;
    int height = h[14] | h[15] << 8;
    int depth = h[16];
    int alpha_bits = h[17] & 0x0F;
    int origin = (h[17] >> 4) & 3; // bit 0: columns right to left; bit 1: rows from the top

    if (type != TGA_TRUE_COLOUR) return 0;
    if (!power_of_two(width) || !power_of_two(height)) return 0;
    if (width > TGA_MAX_SIDE || height > TGA_MAX_SIDE) return 0;
    int bytes;
    if (depth == 24)
        bytes = 3;
    else if (depth == 32 && alpha_bits == 8)
        bytes = 4;
    else
        return 0;

    long skip = id_length + (long)map_length * ((map_bits + 7) / 8);
    if (skip > 0 && fseek(f, skip, SEEK_CUR) != 0) return 0;

    uint32_t *texels = (uint32_t *)malloc((size_t)width * (size_t)height * 4);
    if (!texels) return 0;
    static uint8_t row[TGA_MAX_SIDE * 4];
    for (int i = 0; i < height; i++) {
        if (fread(row, (size_t)bytes, (size_t)width, f) != (size_t)width) {
            free(texels);
            return 0;
        }
        int ty = (origin & 2) ? i : height - 1 - i;
        uint32_t *out = texels + (size_t)ty * width;
        for (int x = 0; x < width; x++) {
            const uint8_t *p = row + x * bytes;
            uint32_t alpha = bytes == 4 ? p[3] : 255;
            int tx = (origin & 1) ? width - 1 - x : x;
            out[tx] = rgba(p[2], p[1], p[0], alpha);
        }
    }
    TextureSlot &t = g_texture_slots[slot];
    free(t.pixels);
    t.pixels = texels;
    t.width = width;
    t.height = height;
    return 1;
}

int load_tga(int slot, const char *name)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS || !name) return 0;
    // Without the folder the file is looked for beside it.
    char in_folder[PATH_CAPACITY], path[PATH_CAPACITY];
    snprintf(in_folder, sizeof in_folder, "%s/%s", TGA_FOLDER, name);
    run_file_path(in_folder, path, sizeof path);
    if (!g_places.installed && !platform_is_dir(TGA_FOLDER)) run_file_path(name, path, sizeof path);
    int filled = 0;
    FILE *f = fopen(path, "rb");
    if (f) {
        filled = read_tga(f, slot);
        fclose(f);
    }
    return filled;
}

// ---------------------------------------------------------------- [block textures]

// Kind 33: 16 x 16 cells of 8 x 8 texels; 1 = outline, 2 = window.
static const char *const cross_map[GENERATED_SIDE / CROSS_CELL] = {
    "0000000000000000", "0000000000000000", "0000000000000000", "0000001111000000",
    "0000001221000000", "0000001221000000", "0001111221111000", "0001222222221000",
    "0001222222221000", "0001111221111000", "0000001221000000", "0000001221000000",
    "0000001111000000", "0000000000000000", "0000000000000000", "0000000000000000",
};

static int corner_cut(int x, int y)
{
    const int s = GENERATED_SIDE;
    return x + y < CORNER_CUT || (s - y) + x < CORNER_CUT || (s - y) + (s - x) < CORNER_CUT ||
           y + (s - x) < CORNER_CUT;
}

static void tint_slot(int slot, int cr, int cg, int cb)
{
    TextureSlot &t = g_texture_slots[slot];
    size_t count = (size_t)t.width * (size_t)t.height;
    for (size_t i = 0; i < count; i++) {
        uint32_t c = t.pixels[i];
        // Division by 256: a white texel under a 255 tint becomes 254.
        uint32_t r = (c & 0xFF) * (uint32_t)cr / 256;
        uint32_t g = ((c >> 8) & 0xFF) * (uint32_t)cg / 256;
        uint32_t b = ((c >> 16) & 0xFF) * (uint32_t)cb / 256;
        t.pixels[i] = rgba(r, g, b, c >> 24);
    }
}

static void fill_frame_kind(uint32_t *t)
{
    for (int y = 0; y < GENERATED_SIDE; y++)
        for (int x = 0; x < GENERATED_SIDE; x++) {
            int window = x >= FRAME_WIDTH && x < GENERATED_SIDE - FRAME_WIDTH && y >= FRAME_WIDTH &&
                         y < GENERATED_SIDE - FRAME_WIDTH;
            uint32_t a = corner_cut(x, y) || window ? 0 : BLOCK_ALPHA;
            t[y * GENERATED_SIDE + x] = rgba(224, 224, 224, a);
        }
}

static void fill_cross_kind(uint32_t *t)
{
    for (int y = 0; y < GENERATED_SIDE; y++)
        for (int x = 0; x < GENERATED_SIDE; x++) {
            uint32_t a = corner_cut(x, y) ? 0 : BLOCK_ALPHA;
            char cell = cross_map[y / CROSS_CELL][x / CROSS_CELL];
            if (cell == '1') a = CROSS_OUTLINE_ALPHA;
            if (cell == '2') a = 0;
            t[y * GENERATED_SIDE + x] = rgba(128, 64, 0, a);
        }
}

void make_block_textures(int kind)
{
    int generated = kind == FRAME_KIND || kind == CROSS_KIND;
    int known = (kind >= 0 && kind < BLOCK_KINDS) || kind == GREY_KIND || generated;
    assert(known);
    if (!known) return;

    // Only slots filled in this call are tinted and finished: a picture that
    // could not be read again keeps its earlier, already finished texels.
    int filled[BLOCK_PICTURES] = {0, 0, 0};
    if (generated)
        filled[0] = alloc_texture(kind, GENERATED_SIDE, GENERATED_SIDE) != nullptr;
    else
        for (int p = 0; p < BLOCK_PICTURES; p++)
            filled[p] = load_tga(block_slot(kind, p), picture_files[p]);

    int cr, cg, cb;
    if (kind == FRAME_KIND)
        cr = cg = cb = 224;
    else if (kind == CROSS_KIND)
        cr = 128, cg = 64, cb = 0;
    else if (kind == GREY_KIND)
        cr = cg = cb = 128;
    else {
        uint32_t c = g_block_colours[kind];
        cr = colour_red(c), cg = colour_green(c), cb = colour_blue(c);
    }
    for (int p = 0; p < BLOCK_PICTURES; p++)
        if (filled[p]) tint_slot(block_slot(kind, p), cr, cg, cb);

    if (kind == FRAME_KIND && filled[0]) fill_frame_kind(g_texture_slots[kind].pixels);
    if (kind == CROSS_KIND && filled[0]) fill_cross_kind(g_texture_slots[kind].pixels);

    for (int p = 0; p < BLOCK_PICTURES; p++)
        if (filled[p]) finish_texture(block_slot(kind, p));
}

// ---------------------------------------------------------------- [block symbols]

// Symbols are laid out in texels around the texture's centre, y pointing up
// (towards row 0, the block's local top). Each reaches at most 24 texels
// from the centre, so that its rim and soft edge end inside the texture.
#define SYMBOL_RIM 4.5f  // texels of light rim around the symbol
#define SYMBOL_EDGE 2.0f // texels over which an edge fades out

struct SymbolPoint {
    float x, y;
};

// Outlines, counter-clockwise; the circle and the ring are computed directly.
static const SymbolPoint TRIANGLE[3] = {{0, 23}, {-22, -16}, {22, -16}};
static const SymbolPoint SQUARE[4] = {{-17, 17}, {-17, -17}, {17, -17}, {17, 17}};
// Taller than wide, so that it never passes for a tilted square.
static const SymbolPoint DIAMOND[4] = {{0, 23}, {-15, 0}, {0, -23}, {15, 0}};
static const SymbolPoint CROSS[12] = {{-7, 22}, {-7, 7}, {-22, 7}, {-22, -7}, {-7, -7}, {-7, -22},
                                      {7, -22}, {7, -7}, {22, -7}, {22, 7},   {7, 7},   {7, 22}};
static const SymbolPoint BAR[4] = {{-22, 7}, {-22, -7}, {22, -7}, {22, 7}};
// Five points 24 texels out, ten and a half between them, lowered by two so
// that it sits in the middle.
static const SymbolPoint STAR[10] = {
    {0.00f, 22.00f},   {-6.17f, 6.49f},   {-22.83f, 5.42f}, {-9.99f, -5.24f}, {-14.11f, -21.42f},
    {-0.00f, -12.50f}, {14.11f, -21.42f}, {9.99f, -5.24f},  {22.83f, 5.42f},  {6.17f, 6.49f}};

static float min_f(float a, float b)
{
    return a < b ? a : b;
}

static float clamp01(float f)
{
    return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

// Distance to the outline, negative inside (by the even-odd rule).
static float polygon_distance(const SymbolPoint *p, int n, float x, float y)
{
    float nearest = 1e30f;
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        float ex = p[i].x - p[j].x, ey = p[i].y - p[j].y;
        float wx = x - p[j].x, wy = y - p[j].y;
        float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float dx = wx - ex * t, dy = wy - ey * t;
        nearest = min_f(nearest, dx * dx + dy * dy);
        if ((p[i].y > y) != (p[j].y > y) && x < p[j].x + (y - p[j].y) * ex / ey) inside = !inside;
    }
    float d = sqrtf(nearest);
    return inside ? -d : d;
}

// (x, y) in texels from the texture's centre, y up.
static float symbol_distance(int kind, float x, float y)
{
    float r = sqrtf(x * x + y * y);
    switch (kind) {
    case 0:
        return r - 20.0f;
    case 1:
        return polygon_distance(TRIANGLE, 3, x, y);
    case 2:
        return polygon_distance(SQUARE, 4, x, y);
    case 3:
        return polygon_distance(DIAMOND, 4, x, y);
    case 4:
        return polygon_distance(CROSS, 12, x, y);
    case 5:
        return polygon_distance(STAR, 10, x, y);
    case 6:
        return fabsf(r - 17.5f) - 4.5f; // outer radius 22, hole 13
    default:
        return polygon_distance(BAR, 4, x, y);
    }
}

void make_symbol_textures(int kind)
{
    assert(kind >= 0 && kind < BLOCK_KINDS);
    if (kind < 0 || kind >= BLOCK_KINDS) return;
    uint32_t *core = alloc_texture(SYMBOL_SLOT + kind, SYMBOL_SIDE, SYMBOL_SIDE);
    uint32_t *rim = alloc_texture(SYMBOL_RIM_SLOT + kind, SYMBOL_SIDE, SYMBOL_SIDE);
    const float half = SYMBOL_SIDE / 2.0f;
    for (int row = 0; row < SYMBOL_SIDE; row++)
        for (int col = 0; col < SYMBOL_SIDE; col++) {
            float d = symbol_distance(kind, (float)col + 0.5f - half, half - (float)row - 0.5f);
            // Coverage falls from full to none across SYMBOL_EDGE texels
            // centred on the edge.
            uint32_t a = (uint32_t)(255.0f * clamp01(0.5f - d / SYMBOL_EDGE) + 0.5f);
            uint32_t ar =
                (uint32_t)(255.0f * clamp01(0.5f - (d - SYMBOL_RIM) / SYMBOL_EDGE) + 0.5f);
            if (core) core[row * SYMBOL_SIDE + col] = rgba(255, 255, 255, a);
            if (rim) rim[row * SYMBOL_SIDE + col] = rgba(255, 255, 255, ar);
        }
    if (core) finish_texture(SYMBOL_SLOT + kind);
    if (rim) finish_texture(SYMBOL_RIM_SLOT + kind);
}

// ---------------------------------------------------------------- [procedural textures]

#define BOLT_W 256
#define BOLT_H 32

void make_bolt_texture(int slot)
{
    uint32_t *t = alloc_texture(slot, BOLT_W, BOLT_H);
    if (!t) return;
    int c = BOLT_H / 2; // row of the streak's core, wandering from column to column
    for (int x = 0; x < BOLT_W; x++) {
        for (int y = 0; y < BOLT_H; y++) {
            int a = ((next_random() % 4) + 3 - abs(y - c)) * 63;
            if (a < 0) a = 0;
            if (a > 255) a = 255;
            t[y * BOLT_W + x] = rgba(255, 255, 255, (uint32_t)a);
        }
        c += (next_random() % 5) - 2;
        if (c < 8) c = 8;
        if (c > 24) c = 24;
    }
    finish_texture(slot);
}

void make_panel_texture(int slot)
{
    const int S = 128, BEVEL = 10;
    uint32_t *t = alloc_texture(slot, S, S);
    if (!t) return;
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            int v = 48;
            // Mitred at the corners: the edge nearer to the texel wins.
            int vertical = abs(64 - y) > abs(64 - x), horizontal = abs(64 - x) > abs(64 - y);
            if (y < BEVEL && vertical) v = v / 2 + v / 4;
            if (x < BEVEL && horizontal) v = v / 2 + v / 4;
            if (y >= S - BEVEL && vertical) v = v / 2;
            if (x >= S - BEVEL && horizontal) v = v / 2;
            t[y * S + x] = rgba((uint32_t)v, (uint32_t)v, (uint32_t)v, 255);
        }
    finish_texture(slot);
}

void make_gradient_texture(int slot)
{
    const int S = 128;
    uint32_t *t = alloc_texture(slot, S, S);
    if (!t) return;
    for (int y = 0; y < S; y++) {
        uint32_t v = (uint32_t)(y <= 64 ? 2 * y : 256 - 2 * y);
        for (int x = 0; x < S; x++)
            t[y * S + x] = rgba(v, v, v, 255);
    }
    finish_texture(slot);
}

static void make_flat_texture(int slot, uint32_t texel)
{
    const int S = 32;
    uint32_t *t = alloc_texture(slot, S, S);
    if (!t) return;
    for (int i = 0; i < S * S; i++)
        t[i] = texel;
    finish_texture(slot);
}

void make_white_texture(int slot)
{
    make_flat_texture(slot, rgba(255, 255, 255, 255));
}

void make_green_texture(int slot)
{
    make_flat_texture(slot, rgba(0, 224, 0, 255));
}

void make_bar_texture(int slot)
{
    const int W = 128, H = 32;
    uint32_t *t = alloc_texture(slot, W, H);
    if (!t) return;
    for (int y = 0; y < H; y++) {
        int a = (16 - abs(y - 16)) * 14;
        // The software path copies the bar unblended: a hard-edged band.
        if (!g_video.use_opengl && a < 128) a = 0;
        for (int x = 0; x < W; x++)
            t[y * W + x] = rgba(192, 192, 192, (uint32_t)a);
    }
    finish_texture(slot);
}

// Seven segments in a 16 x 16 cell: 0 upper left, 1 upper right, 2 lower
// left, 3 lower right (vertical, 3 texels wide with pointed ends), 4 top,
// 5 middle, 6 bottom (horizontal, 3 texels high with pointed ends).
static int segment_set(int s, int x, int y)
{
    static const int vertical[4][2] = {{4, 1}, {12, 1}, {4, 8}, {12, 8}}; // centre column, top row
    static const int horizontal[3] = {1, 7, 14};                          // centre row
    if (s < 4) {
        int cx = vertical[s][0], top = vertical[s][1];
        if (x == cx && (y == top || y == top + 6)) return 1;
        return x >= cx - 1 && x <= cx + 1 && y > top && y < top + 6;
    }
    if (s < 7) {
        int cy = horizontal[s - 4];
        if (x >= 6 && x <= 9 && (y == cy - 1 || y == cy + 1)) return 1;
        return x >= 5 && x <= 10 && y == cy;
    }
    return 0;
}

#define SEG(n) (1 << (n))
static const int digit_segments[16] = {
    SEG(0) | SEG(1) | SEG(2) | SEG(3) | SEG(4) | SEG(6),          // 0
    SEG(1) | SEG(3),                                              // 1
    SEG(1) | SEG(2) | SEG(4) | SEG(5) | SEG(6),                   // 2
    SEG(1) | SEG(3) | SEG(4) | SEG(5) | SEG(6),                   // 3
    SEG(0) | SEG(1) | SEG(3) | SEG(5),                            // 4
    SEG(0) | SEG(3) | SEG(4) | SEG(5) | SEG(6),                   // 5
    SEG(0) | SEG(2) | SEG(3) | SEG(4) | SEG(5) | SEG(6),          // 6
    SEG(1) | SEG(3) | SEG(4),                                     // 7
    SEG(0) | SEG(1) | SEG(2) | SEG(3) | SEG(4) | SEG(5) | SEG(6), // 8
    SEG(0) | SEG(1) | SEG(3) | SEG(4) | SEG(5),                   // 9
    0,
    0,
    0,
    0,
    0,
    0, // cells 10..15 stay dark
};
#undef SEG

void make_digit_texture(int slot)
{
    const int W = 256, H = 16, CELL = 16;
    uint32_t *t = alloc_texture(slot, W, H);
    if (!t) return;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int lit = 0;
            for (int s = 0; s < 7; s++)
                if ((digit_segments[x / CELL] & (1 << s)) && segment_set(s, x % CELL, y % CELL))
                    lit = 1;
            t[y * W + x] = rgba(255, 255, 255, lit ? 255 : 0);
        }
    finish_texture(slot);
}

void make_arrow_texture(int slot)
{
    const int W = 128, H = 64, HEAD = 96;
    uint32_t *t = alloc_texture(slot, W, H);
    if (!t) return;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int d = abs(y - 32);
            int opaque, grey;
            if (x < HEAD) {
                opaque = d < 12;
                grey = x < 4 || d > 8;
            } else {
                opaque = d < 128 - x;
                grey = (x < HEAD + 4 && d > 8) || d > 124 - x;
            }
            uint32_t a = opaque ? 255 : 0;
            t[y * W + x] = grey ? rgba(128, 128, 128, a) : rgba(0, 255, 0, a);
        }
    finish_texture(slot);
}

// ---------------------------------------------------------------- [the whole store]

void build_textures()
{
    for (int kind = 0; kind < BLOCK_KINDS; kind++)
        make_block_textures(kind);
    for (int i = 0; i < BOLT_SLOTS; i++)
        make_bolt_texture(BOLT_SLOT + i);
    make_panel_texture(PANEL_SLOT);
    make_gradient_texture(GRADIENT_SLOT);
    make_white_texture(WHITE_SLOT);
    make_bar_texture(BAR_SLOT);
    make_green_texture(GREEN_SLOT);
    make_digit_texture(DIGIT_SLOT);
    make_arrow_texture(ARROW_SLOT);
    make_block_textures(FRAME_KIND);
    make_block_textures(CROSS_KIND);
    make_block_textures(GREY_KIND);
    for (int kind = 0; kind < BLOCK_KINDS; kind++)
        make_symbol_textures(kind);

    // A block picture that is still missing leaves its blocks undrawn; say
    // which file the installation lacks.
    for (int p = 0; p < BLOCK_PICTURES; p++)
        if (g_texture_slots[block_slot(0, p)].width == 0)
            fprintf(stderr, "quambrel: %s/%s is missing or unreadable\n", TGA_FOLDER,
                    picture_files[p]);
}
