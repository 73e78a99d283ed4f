// Fuzzes the bitmap tile reader behind both backdrops: whatever the picture
// file holds, every tile comes out at its size, fully opaque, and black
// wherever it lies outside the picture or the header is refused.
#include "harness.h"
#include "render/backdrop.h"
#include "render/render.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define FUZZ_SLOT 100
#define PACKED_BLACK 0xFF000000u // opaque black after the software path's packing

// A bottom-up picture of w x h pixels with a colour ramp, as the screenshot
// writer stores it.
static void write_picture(const char *name, int32_t w, int32_t h)
{
    uint8_t *rgba = (uint8_t *)malloc((size_t)w * (size_t)h * 4);
    for (int32_t i = 0; i < w * h; i++) {
        rgba[4 * i] = (uint8_t)(i * 7);
        rgba[4 * i + 1] = (uint8_t)(i / w * 13);
        rgba[4 * i + 2] = (uint8_t)(255 - i);
        rgba[4 * i + 3] = 255;
    }
    write_screenshot_bmp(name, rgba, w, h);
    free(rgba);
}

void fuzz_write_seeds()
{
    write_picture("ramp_40x30", 40, 30);
    write_picture("padded_7x5", 7, 5);
    write_picture("one_pixel", 1, 1);

    // The 7 x 5 picture again, stored top-down under a negative height.
    FILE *f = fopen("padded_7x5", "rb");
    uint8_t bytes[BMP_HEADER_SIZE + 5 * 24];
    size_t got = f ? fread(bytes, 1, sizeof bytes, f) : 0;
    if (f) fclose(f);
    FUZZ_CHECK(got == sizeof bytes);
    uint8_t flipped[sizeof bytes];
    memcpy(flipped, bytes, BMP_HEADER_SIZE);
    for (int r = 0; r < 5; r++)
        memcpy(flipped + BMP_HEADER_SIZE + 24 * r, bytes + BMP_HEADER_SIZE + 24 * (4 - r), 24);
    const uint32_t minus_five = (uint32_t)-5;
    for (int i = 0; i < 4; i++)
        flipped[22 + i] = (uint8_t)(minus_five >> (8 * i));
    fuzz_write_file("top_down_7x5", flipped, sizeof flipped);

    // Both again behind the 108- and 124-byte information headers that image
    // editors write: the rows start after the longer header.
    const uint8_t *sources[2] = {bytes, flipped};
    const uint32_t info_sizes[2] = {124, 108};
    const char *names[2] = {"header_124_7x5", "header_108_top_down_7x5"};
    for (int k = 0; k < 2; k++) {
        uint32_t offset = 14 + info_sizes[k];
        uint8_t longer[14 + 124 + 5 * 24] = {0};
        memcpy(longer, sources[k], BMP_HEADER_SIZE);
        memcpy(longer + offset, sources[k] + BMP_HEADER_SIZE, 5 * 24);
        for (int i = 0; i < 4; i++) {
            longer[2 + i] = (uint8_t)((offset + 5 * 24) >> (8 * i));
            longer[10 + i] = (uint8_t)(offset >> (8 * i));
            longer[14 + i] = (uint8_t)(info_sizes[k] >> (8 * i));
        }
        fuzz_write_file(names[k], longer, offset + 5 * 24);
    }
}

static int32_t clamp_side(int64_t v)
{
    if (v < 0) v = -v;
    return (int32_t)(v > BMP_PICTURE_MAX ? BMP_PICTURE_MAX : v);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char path[4096];
    if (!path[0]) snprintf(path, sizeof path, "%s", fuzz_path("bg.bmp"));
    fuzz_write_file("bg.bmp", data, size);
    // The picture size the header claims; a header the reader refuses gives
    // an all-black tile, for which "outside" may be any part of it.
    int32_t w = fuzz_i32(data, size, 18, 0);
    int32_t pw = w > 0 ? clamp_side(w) : 0;
    int32_t ph = clamp_side(fuzz_i32(data, size, 22, 0));
    // Pixel rows said to start inside the header or past the end of the
    // file: the header is refused.
    uint32_t offset = (uint32_t)fuzz_i32(data, size, 10, 0);
    int refused = offset < BMP_HEADER_SIZE || offset > size;

    struct Tile {
        int w, h, x, y;
    } tiles[] = {
        {BACKDROP_TILE_SIZE, BACKDROP_TILE_SIZE, 0, 0}, // a backdrop's first tile
        {8, 8, pw - 3, ph - 3},                         // across the far corner
        {16, 16, -5, -7},                               // from outside the top-left
        {1, 64, pw / 2, -10},                           // a thin column through the top
    };
    for (const Tile &t : tiles) {
        load_bmp_tile(FUZZ_SLOT, path, t.w, t.h, t.x, t.y);
        const TextureSlot &s = g_texture_slots[FUZZ_SLOT];
        FUZZ_CHECK(s.width == t.w && s.height == t.h && s.pixels);
        for (int y = 0; y < t.h; y++)
            for (int x = 0; x < t.w; x++) {
                uint32_t texel = s.pixels[y * t.w + x];
                FUZZ_CHECK(texel >> 24 == 0xFF);
                long px = (long)t.x + x, py = (long)t.y + y;
                if (refused || px < 0 || px >= pw || py < 0 || py >= ph)
                    FUZZ_CHECK(texel == PACKED_BLACK);
            }
    }
    return 0;
}
