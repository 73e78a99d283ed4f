// Fuzzes the font reader: whatever font.bmp holds, the font slot is a
// 256 x 256 picture of white texels, with glyphs only from a complete file.
#include "harness.h"
#include "render/render.h"
#include "render/text.h"

#include <vector>

#define PICTURE_BYTES (128 * 256 * 3) // 128 rows of 256 pixels, 3 bytes each

void fuzz_write_seeds()
{
    // A checker of 16 x 16 cells in the red bytes, which carry the opacity.
    std::vector<uint8_t> b(FONT_BMP_OFFSET, 0);
    b[0] = 'B', b[1] = 'M';
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 256; x++) {
            uint8_t v = ((x / 16 + y / 16) & 1) ? 255 : (uint8_t)(x ^ y);
            b.push_back(0), b.push_back(0), b.push_back(v);
        }
    fuzz_write_file("checker", b.data(), b.size());
    fuzz_write_file("cut_short", b.data(), b.size() / 2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file(FONT_FILE, data, size);
    fuzz_load_in_folder(load_font);

    const TextureSlot &s = g_texture_slots[FONT_SLOT];
    FUZZ_CHECK(s.width == 256 && s.height == 256 && s.pixels != nullptr);
    int complete = size >= FONT_BMP_OFFSET + PICTURE_BYTES;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            uint32_t t = s.pixels[y * 256 + x];
            FUZZ_CHECK((t & 0xFFFFFFu) == 0xFFFFFFu);
            // Picture rows are stored bottom-up; texel rows 128..255 stay empty.
            uint32_t alpha = 0;
            if (complete && y < 128) alpha = data[FONT_BMP_OFFSET + ((127 - y) * 256 + x) * 3 + 2];
            FUZZ_CHECK(t >> 24 == alpha);
        }
    return 0;
}
