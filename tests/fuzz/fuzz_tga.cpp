// Fuzzes the TGA reader behind the block pictures: whatever the file holds,
// a slot is either filled whole, at power-of-two sides the file really
// covers, or left exactly as it was.
#include "harness.h"
#include "render/render.h"
#include "render/textures.h"

#include <stdio.h>
#include <sys/stat.h>
#include <vector>

#define FUZZ_SLOT 3
#define HEADER 18

static int filled;

// A picture of w x h texels in 24 or 32 bits, rows from the top or the bottom.
static void write_tga(const char *name, int w, int h, int bits, int from_top, int id_length)
{
    std::vector<uint8_t> b(HEADER, 0);
    b[0] = (uint8_t)id_length;
    b[2] = 2;
    b[12] = (uint8_t)w, b[13] = (uint8_t)(w >> 8);
    b[14] = (uint8_t)h, b[15] = (uint8_t)(h >> 8);
    b[16] = (uint8_t)bits;
    b[17] = (uint8_t)((bits == 32 ? 8 : 0) | (from_top ? 0x20 : 0));
    for (int i = 0; i < id_length; i++)
        b.push_back((uint8_t)('a' + i));
    for (int i = 0; i < w * h; i++)
        for (int c = 0; c < bits / 8; c++)
            b.push_back((uint8_t)(i * 5 + c * 60));
    fuzz_write_file(name, b.data(), b.size());
}

void fuzz_write_seeds()
{
    write_tga("rgb_8x4_bottom_up", 8, 4, 24, 0, 0);
    write_tga("rgba_4x8_top_down_with_id", 4, 8, 32, 1, 5);
    write_tga("rgba_1x1", 1, 1, 32, 0, 0);
}

static void load()
{
    filled = load_tga(FUZZ_SLOT, "fuzz.tga");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader looks in the folder "texture" when there is one.
    static int made_folder;
    if (!made_folder) {
        FUZZ_CHECK(mkdir(fuzz_path("texture"), 0755) == 0);
        made_folder = 1;
    }
    fuzz_write_file("texture/fuzz.tga", data, size);

    uint32_t *before = alloc_texture(FUZZ_SLOT, 2, 2);
    FUZZ_CHECK(before != nullptr);
    fuzz_load_in_folder(load);
    const TextureSlot &s = g_texture_slots[FUZZ_SLOT];
    if (!filled) {
        FUZZ_CHECK(s.pixels == before && s.width == 2 && s.height == 2);
        return 0;
    }
    FUZZ_CHECK(size >= HEADER);
    int w = data[12] | data[13] << 8, h = data[14] | data[15] << 8, bits = data[16];
    FUZZ_CHECK(s.width == w && s.height == h && s.pixels != nullptr);
    FUZZ_CHECK((w & (w - 1)) == 0 && (h & (h - 1)) == 0 && w <= TGA_MAX_SIDE && h <= TGA_MAX_SIDE);
    FUZZ_CHECK(bits == 24 || bits == 32);
    FUZZ_CHECK(size >= HEADER + (size_t)data[0] + (size_t)w * h * (bits / 8));
    for (int i = 0; i < w * h; i++)
        if (bits == 24) FUZZ_CHECK(s.pixels[i] >> 24 == 0xFF);
    return 0;
}
