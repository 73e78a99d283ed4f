// Fuzzes the font reader: whatever font.bmp holds, the font slot is a
// 256 x 256 picture of white texels, with glyphs only from a complete
// 24-bit uncompressed 256 x 128 bitmap, read from where its header says.
#include "harness.h"
#include "render/render.h"
#include "render/text.h"

#include <vector>

#define PICTURE_BYTES (128 * 256 * 3) // 128 rows of 256 pixels, 3 bytes each

static void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        b[at + k] = (uint8_t)(v >> (8 * k));
}

// A checker of 16 x 16 cells in the red bytes, which carry the opacity,
// behind an information header of info_size bytes.
static std::vector<uint8_t> checker_font(uint32_t info_size, bool top_down)
{
    uint32_t offset = 14 + info_size;
    std::vector<uint8_t> b(offset, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, offset + PICTURE_BYTES);
    put32(b, 10, offset);
    put32(b, 14, info_size);
    put32(b, 18, 256);
    put32(b, 22, top_down ? (uint32_t)-128 : 128);
    b[26] = 1, b[28] = 24;
    put32(b, 34, PICTURE_BYTES);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 256; x++) {
            uint8_t v = ((x / 16 + y / 16) & 1) ? 255 : (uint8_t)(x ^ y);
            b.push_back(0), b.push_back(0), b.push_back(v);
        }
    return b;
}

void fuzz_write_seeds()
{
    std::vector<uint8_t> b = checker_font(40, false);
    fuzz_write_file("checker", b.data(), b.size());
    fuzz_write_file("cut_short", b.data(), b.size() / 2);
    b = checker_font(124, true);
    fuzz_write_file("header_124_top_down", b.data(), b.size());
    b = checker_font(108, false);
    fuzz_write_file("header_108", b.data(), b.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file(FONT_FILE, data, size);
    fuzz_load_in_folder(load_font);

    // Which file gives glyphs, and where its rows start.
    int32_t offset = fuzz_i32(data, size, 10, -1);
    int32_t height = fuzz_i32(data, size, 22, 0);
    int complete = size >= 54 && data[0] == 'B' && data[1] == 'M' &&
                   fuzz_i32(data, size, 18, 0) == 256 && (height == 128 || height == -128) &&
                   (data[28] | data[29] << 8) == 24 && fuzz_i32(data, size, 30, -1) == 0 &&
                   offset >= 54 && (size_t)offset <= size && size - (size_t)offset >= PICTURE_BYTES;

    const TextureSlot &s = g_texture_slots[FONT_SLOT];
    FUZZ_CHECK(s.width == 256 && s.height == 256 && s.pixels != nullptr);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            uint32_t t = s.pixels[y * 256 + x];
            FUZZ_CHECK((t & 0xFFFFFFu) == 0xFFFFFFu);
            // Texel rows 128..255 stay empty.
            uint32_t alpha = 0;
            if (complete && y < 128) {
                int stored = height < 0 ? y : 127 - y;
                alpha = data[offset + (stored * 256 + x) * 3 + 2];
            }
            FUZZ_CHECK(t >> 24 == alpha);
        }
    return 0;
}
