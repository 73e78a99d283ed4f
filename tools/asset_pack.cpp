// The browser build's packed pictures: a 24-bit bitmap with its pixel rows
// filtered as PNG filters them, which gzip on the way to the page then takes
// far smaller than the bitmap itself (the format: app/platform_web_host.h).
#include "tools/assets.h"
#include "app/platform_web_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

// Assembles a little-endian 32-bit value, the byte order of bitmap header fields; the caller must
// supply four readable bytes.
static uint32_t read_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// a is the byte one pixel to the left, b the byte above, c the byte above-left; filters 0 to 4
// predict as PNG's None, Sub, Up, Average and Paeth. Paeth example: a=10, b=20, c=15 gives p=15,
// pa=5, pb=5, pc=0, so it returns c.
static int predict(int filter, int a, int b, int c)
{
    switch (filter) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) / 2;
    case 4: {
        const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
        if (pa <= pb && pa <= pc) return a;
        return pb <= pc ? b : c;
    }
    default:
        return 0;
    }
}

// Returns 0 with out empty on any rejected input. On success out holds the magic, a channel count,
// the copied header, then one filter byte and the filtered bytes for each row in stored order.
int pack_bitmap(const std::vector<uint8_t> &bmp, std::vector<uint8_t> *out)
{
    out->clear();
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return 0;
    const uint32_t header = read_u32(&bmp[10]);
    const int32_t width = (int32_t)read_u32(&bmp[18]), signed_height = (int32_t)read_u32(&bmp[22]);
    const uint32_t bits = (uint32_t)bmp[28] | (uint32_t)bmp[29] << 8;
    // Only 24 bits a pixel with compression field zero is accepted; a negative height means
    // top-down rows and only changes how h is computed.
    if (bits != 24 || read_u32(&bmp[30]) != 0 || width <= 0 || signed_height == 0) return 0;
    const size_t w = (size_t)width,
                 h = (size_t)(signed_height < 0 ? -(int64_t)signed_height : signed_height);
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
    const size_t row_size = (w * 3 + 3) & ~(size_t)3;
    // Only what unpacks to the same bytes: no bytes after the rows, zero padding.
    if (header < 54 || header + row_size * h != bmp.size()) return 0;
    // grey survives only if every pixel's three bytes are equal; then only one byte a pixel is
    // kept.
    int grey = 1;
    for (size_t y = 0; y < h; y++) {
        const uint8_t *row = &bmp[header + row_size * y];
        for (size_t i = w * 3; i < row_size; i++)
            if (row[i]) return 0;
        for (size_t x = 0; x < w && grey; x++)
            grey = row[3 * x] == row[3 * x + 1] && row[3 * x] == row[3 * x + 2];
    }
    const size_t channels = grey ? 1 : 3, kept = w * channels;
    out->insert(out->end(), PACKED_BITMAP_MAGIC, PACKED_BITMAP_MAGIC + 4);
    out->push_back((uint8_t)channels);
    out->insert(out->end(), bmp.begin(), bmp.begin() + header);
    // above starts at zero, so the first row's Up, Average and Paeth predict from zeros.
    std::vector<uint8_t> now(kept), above(kept, 0), trial(kept), best(kept);
    for (size_t y = 0; y < h; y++) {
        const uint8_t *row = &bmp[header + row_size * y];
        for (size_t i = 0; i < kept; i++)
            now[i] = row[grey ? 3 * i : i];
        // Per row, the filter whose differences are smallest in sum, as
        // PNG's encoders choose.
        long best_sum = -1;
        int best_filter = 0;
        for (int filter = 0; filter < PACKED_FILTERS; filter++) {
            long sum = 0;
            for (size_t i = 0; i < kept; i++) {
                // The leftmost pixel's channels have no left or upper-left neighbour, so those
                // predict from zero.
                const int a = i >= channels ? now[i - channels] : 0;
                const int c = i >= channels ? above[i - channels] : 0;
                trial[i] = (uint8_t)(now[i] - predict(filter, a, above[i], c));
                // Each byte counts as a signed difference's size: 250 counts as 6.
                sum += trial[i] < 128 ? trial[i] : 256 - trial[i];
            }
            // The strict comparison keeps the lowest filter number on a tie.
            if (best_sum < 0 || sum < best_sum) {
                best_sum = sum;
                best_filter = filter;
                best.swap(trial);
            }
        }
        out->push_back((uint8_t)best_filter);
        out->insert(out->end(), best.begin(), best.end());
        // The current row becomes the previous one; now is refilled before its next use.
        above.swap(now);
    }
    return 1;
}

int write_packed_bitmaps(const char *from_dir, const char *to_dir, const char *const *names,
                         int count)
{
    for (int n = 0; n < count; n++) {
        std::string from = std::string(from_dir) + "/" + names[n];
        std::vector<uint8_t> bmp, packed;
        FILE *f = fopen(from.c_str(), "rb");
        if (f) {
            uint8_t buf[65536];
            size_t got;
            while ((got = fread(buf, 1, sizeof buf, f)) > 0)
                bmp.insert(bmp.end(), buf, buf + got);
            fclose(f);
        }
        // An unreadable file and an unpackable one both stop the whole run; files already written
        // stay.
        if (!f || !pack_bitmap(bmp, &packed)) {
            fprintf(stderr, "gen_assets: cannot pack %s: not a 24-bit bitmap the game reads\n",
                    from.c_str());
            return 0;
        }
        std::string to = std::string(to_dir) + "/" + names[n] + PACKED_BITMAP_SUFFIX;
        FILE *g = fopen(to.c_str(), "wb");
        int ok = g && fwrite(packed.data(), 1, packed.size(), g) == packed.size();
        // fclose can fail while flushing buffered data, so its result counts too.
        if (g && fclose(g) != 0) ok = 0;
        if (!ok) {
            fprintf(stderr, "gen_assets: cannot write %s\n", to.c_str());
            return 0;
        }
    }
    return 1;
}
