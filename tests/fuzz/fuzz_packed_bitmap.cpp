// Fuzzes the browser's unpacking of the pictures packed for its download:
// whatever the packed bytes, a picture is either refused or unpacked whole
// into a 24-bit bitmap of the size its header gives, its header the packed
// one and its padding zero.
#include "harness.h"
#include "app/platform_web_host.h"

#include <string.h>
#include <vector>

static void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        b[at + k] = (uint8_t)(v >> (8 * k));
}

// A packed w x h picture of the given channels, each row with filter
// (row % PACKED_FILTERS) and bytes that count up.
static std::vector<uint8_t> packed_picture(uint32_t w, int32_t h, uint8_t channels)
{
    std::vector<uint8_t> b(PACKED_BITMAP_PREFIX + 54, 0);
    memcpy(b.data(), PACKED_BITMAP_MAGIC, 4);
    b[4] = channels;
    uint8_t *bmp = b.data() + PACKED_BITMAP_PREFIX;
    bmp[0] = 'B', bmp[1] = 'M', bmp[26] = 1, bmp[28] = 24;
    std::vector<uint8_t> header(bmp, bmp + 54);
    put32(header, 10, 54);
    put32(header, 14, 40);
    put32(header, 18, w);
    put32(header, 22, (uint32_t)h);
    memcpy(bmp, header.data(), 54);
    const uint32_t rows = h < 0 ? (uint32_t)-h : (uint32_t)h;
    for (uint32_t y = 0; y < rows; y++) {
        b.push_back((uint8_t)(y % PACKED_FILTERS));
        for (uint32_t i = 0; i < w * channels; i++)
            b.push_back((uint8_t)(i + y));
    }
    return b;
}

void fuzz_write_seeds()
{
    std::vector<uint8_t> b = packed_picture(13, 7, 3);
    fuzz_write_file("colour", b.data(), b.size());
    fuzz_write_file("cut_short", b.data(), b.size() - 3);
    b = packed_picture(9, -5, 1);
    fuzz_write_file("grey_top_down", b.data(), b.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t bytes = unpacked_bitmap_size(data, size);
    if (!bytes) return 0;
    std::vector<uint8_t> out(bytes);
    if (!unpack_bitmap(data, size, out.data())) return 0;
    // A picture the game reads, laid out as its header says.
    const uint8_t *header = data + PACKED_BITMAP_PREFIX;
    const uint32_t offset = (uint32_t)fuzz_i32(header, size - PACKED_BITMAP_PREFIX, 10, 0);
    const int32_t w = fuzz_i32(header, size - PACKED_BITMAP_PREFIX, 18, 0);
    const int32_t h = fuzz_i32(header, size - PACKED_BITMAP_PREFIX, 22, 0);
    FUZZ_CHECK(w > 0 && h != 0 && offset >= 54);
    const size_t row = ((size_t)w * 3 + 3) & ~(size_t)3, rows = (size_t)(h < 0 ? -(int64_t)h : h);
    FUZZ_CHECK(bytes == offset + row * rows);
    FUZZ_CHECK(memcmp(out.data(), header, offset) == 0);
    for (size_t y = 0; y < rows; y++)
        for (size_t i = (size_t)w * 3; i < row; i++)
            FUZZ_CHECK(out[offset + row * y + i] == 0);
    if (data[4] == 1)
        for (size_t y = 0; y < rows; y++)
            for (size_t x = 0; x < (size_t)w; x++) {
                const uint8_t *p = &out[offset + row * y + 3 * x];
                FUZZ_CHECK(p[0] == p[1] && p[1] == p[2]);
            }
    return 0;
}
