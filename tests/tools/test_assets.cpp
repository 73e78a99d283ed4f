// The generated run-time files: the header fields and layouts the game's
// readers rely on, the looks the game needs (light block pictures, dark
// backdrops, quiet sounds), and that the generator repeats itself byte for byte.
#include "tools/assets.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace
{

typedef std::vector<uint8_t> Bytes;

uint32_t le16(const Bytes &b, size_t at)
{
    return b[at] | (uint32_t)b[at + 1] << 8;
}
uint32_t le32(const Bytes &b, size_t at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// The run folder is build/run, beside the folder of the test binary.
std::string run_folder()
{
    std::string dir = test_support::exe_dir();
    return dir.empty() ? "../run/" : dir + "../run/";
}

Bytes read_run_file(const char *name)
{
    Bytes b;
    std::string path = run_folder() + name;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = fgetc(f)) != EOF)
        b.push_back((uint8_t)c);
    fclose(f);
    return b;
}

Bytes run_file(int id)
{
    Bytes b = read_run_file(g_asset_names[id]);
    EXPECT_FALSE(b.empty()) << g_asset_names[id] << " missing from " << run_folder();
    return b;
}

// The fields of a 24-bit bottom-up BMP with the 54-byte header and no row padding.
void expect_bmp24(const Bytes &b, uint32_t width, uint32_t height)
{
    ASSERT_EQ(b.size(), 54 + width * height * 3);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 10), 54u); // pixel data
    EXPECT_EQ(le32(b, 14), 40u); // information header
    EXPECT_EQ(le32(b, 18), width);
    EXPECT_EQ(le32(b, 22), height); // positive: bottom row first
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 24u);
    EXPECT_EQ(le32(b, 30), 0u); // uncompressed
}

// Red byte of picture pixel (x, y), row 0 at the top, as the font reader takes it.
int font_opacity(const Bytes &b, int x, int y)
{
    return b[54 + (size_t)(FONT_HEIGHT - 1 - y) * FONT_WIDTH * 3 + (size_t)x * 3 + 2];
}

double luminance(const uint8_t *bgr)
{
    return (0.0722 * bgr[0] + 0.7152 * bgr[1] + 0.2126 * bgr[2]) / 255.0;
}

} // namespace

TEST(GeneratedAssets, BuildOutputIsWhatTheGeneratorMakesAndRepeatsExactly)
{
    for (int id = 0; id < ASSET_COUNT; id++) {
        Bytes first, second;
        ASSERT_EQ(make_asset(id, &first), 1) << g_asset_names[id];
        ASSERT_EQ(make_asset(id, &second), 1) << g_asset_names[id];
        EXPECT_TRUE(first == second) << g_asset_names[id] << " differs between two runs";
        EXPECT_TRUE(run_file(id) == first) << g_asset_names[id] << " in the run folder is stale";
    }
    Bytes none;
    EXPECT_EQ(make_asset(ASSET_COUNT, &none), 0);
}

TEST(GeneratedAssets, FontHasEveryGlyphTheSolidBlockAndACentredPointer)
{
    Bytes b = run_file(ASSET_FONT);
    expect_bmp24(b, FONT_WIDTH, FONT_HEIGHT);
    ASSERT_FALSE(HasFailure());
    int partial = 0;
    for (int code = 0; code < 128; code++) {
        int cx = FONT_CELL * (code % 16), cy = FONT_CELL * (code / 16);
        int ink = 0, full = 0;
        for (int y = 0; y < FONT_CELL; y++)
            for (int x = 0; x < FONT_CELL; x++) {
                int a = font_opacity(b, cx + x, cy + y);
                ink += a > 0;
                full += a == 255;
                partial += a > 0 && a < 255;
            }
        int in_pointer = code % 16 < 2 && code / 16 < 2;
        if (code == 127) {
            EXPECT_EQ(full, FONT_CELL * FONT_CELL) << "code 127 is a solid block";
        } else if (code > 32) {
            EXPECT_GT(ink, 4) << "glyph " << (char)code << " is empty";
        } else if (!in_pointer) {
            EXPECT_EQ(ink, 0) << "code " << code << " has no glyph and must be clear";
        }
    }
    EXPECT_GT(partial, 500) << "glyph edges are not smooth";

    // The pointer is drawn centred on the mouse: its tip sits at the centre
    // of the 32 x 32 square and it points up and left from there.
    int top = POINTER_SIZE, left = POINTER_SIZE, ink = 0;
    for (int y = 0; y < POINTER_SIZE; y++)
        for (int x = 0; x < POINTER_SIZE; x++)
            if (font_opacity(b, x, y) > 0) {
                ink++;
                if (y < top) top = y;
                if (x < left) left = x;
            }
    EXPECT_GT(ink, 60);
    EXPECT_EQ(top, POINTER_SIZE / 2);
    EXPECT_EQ(left, POINTER_SIZE / 2);
    EXPECT_GT(font_opacity(b, 16, 18), 128) << "the tip's column is solid";
}

// The first and last rows of a cell (at x, y) with clear ink in them; last -1 for none.
struct InkedRows {
    int first, last;
};
InkedRows inked_rows(const Bytes &bmp, int width, int height, int x, int y)
{
    int first = FONT_CELL, last = -1;
    for (int r = 0; r < FONT_CELL; r++)
        for (int c = 0; c < FONT_CELL; c++) {
            size_t at = 54 + (size_t)(height - 1 - (y + r)) * width * 3 + (size_t)(x + c) * 3;
            if (bmp[at + 2] > 96) first = std::min(first, r), last = std::max(last, r);
        }
    return {first, last};
}

int inked_height(const Bytes &bmp, int width, int height, int x, int y)
{
    InkedRows r = inked_rows(bmp, width, height, x, y);
    return r.last < 0 ? 0 : r.last - r.first + 1;
}

TEST(GeneratedAssets, ChineseAndJapaneseGlyphsComeFromTheirFacesAsTallAsCapitals)
{
    // The collection's faces are found by family name, whatever their order.
    const int han = font_face_index(g_cjk_font_file, "Noto Sans CJK SC");
    const int kana = font_face_index(g_cjk_font_file, "Noto Sans CJK JP");
    EXPECT_GE(han, 0) << g_cjk_font_file;
    EXPECT_GE(kana, 0) << g_cjk_font_file;
    EXPECT_NE(han, kana);
    EXPECT_EQ(font_face_index(g_cjk_font_file, "Noto Sans CJK XX"), -1);
    EXPECT_EQ(font_face_index("no-such-font.ttc", "Noto Sans CJK SC"), -1);

    Bytes font = run_file(ASSET_FONT);
    ASSERT_FALSE(HasFailure());
    const int capital =
        inked_height(font, FONT_WIDTH, FONT_HEIGHT, FONT_CELL * ('H' % 16), FONT_CELL * ('H' / 16));
    ASSERT_GE(capital, 9);

    // Han characters of both languages and kana, each a full square; and the katakana long
    // vowel bar, a thin line.
    const uint32_t squares[] = {0x753B, 0x9078, 0x76F4, 0x3042, 0x30AD};
    const uint32_t bar = 0x30FC, full_stop = 0x3002; // the full stop sits low in its square
    std::vector<uint32_t> codes(squares, squares + sizeof squares / sizeof squares[0]);
    codes.push_back(bar);
    codes.push_back(full_stop);
    codes.push_back(0xC9); // É, from DejaVu Sans Bold
    finish_glyph_codes(&codes);
    Bytes picture;
    std::string table;
    ASSERT_EQ(make_glyphs(codes, &picture, &table), 1);
    const int width = GLYPH_PICTURE_COLUMNS * FONT_CELL;
    const int height =
        (int)((codes.size() + GLYPH_PICTURE_COLUMNS - 1) / GLYPH_PICTURE_COLUMNS) * FONT_CELL;
    expect_bmp24(picture, (uint32_t)width, (uint32_t)height);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(table.find("\xEF\xBF\xBD"), std::string::npos) << "a character drew as a box";
    for (size_t i = 0; i < codes.size(); i++) {
        const int x = FONT_CELL * (int)(i % GLYPH_PICTURE_COLUMNS);
        const int y = FONT_CELL * (int)(i / GLYPH_PICTURE_COLUMNS);
        const int tall = inked_height(picture, width, height, x, y);
        if (codes[i] == full_stop) {
            InkedRows r = inked_rows(picture, width, height, x, y);
            EXPECT_GE(r.first, FONT_CELL / 2) << "the full stop stands above the baseline";
        } else if (codes[i] == bar) {
            EXPECT_GT(tall, 0) << "the long vowel bar is empty";
        } else if (std::count(squares, squares + 5, codes[i])) {
            EXPECT_GE(tall, capital) << "U+" << std::hex << codes[i] << " is shorter than H";
            EXPECT_LE(tall, FONT_CELL);
        }
    }
}

TEST(GeneratedAssets, BlockPicturesAreLightDistinctPowerOfTwoTgas)
{
    Bytes looks[3];
    for (int look = 0; look < 3; look++) {
        Bytes &b = looks[look] = run_file(ASSET_BLOCK_FRESH + look);
        ASSERT_GE(b.size(), 18u);
        EXPECT_EQ(b[0], 0); // no image ID
        EXPECT_EQ(b[1], 0); // no colour map
        EXPECT_EQ(b[2], 2); // uncompressed true colour
        uint32_t w = le16(b, 12), h = le16(b, 14);
        EXPECT_EQ(w, (uint32_t)BLOCK_TEXTURE);
        EXPECT_EQ(h, w);
        EXPECT_EQ(w & (w - 1), 0u) << "power of two";
        EXPECT_EQ(b[16], 32);
        EXPECT_EQ(b[17] & 0x0F, 8) << "eight alpha bits";
        ASSERT_EQ(b.size(), 18 + w * h * 4);

        // Grey and mostly bright where opaque, so a tint gives strong colours;
        // the rounded corners are see-through and the middle is solid.
        double sum = 0.0;
        int opaque = 0;
        for (uint32_t i = 0; i < w * h; i++) {
            const uint8_t *t = &b[18 + i * 4];
            EXPECT_TRUE(t[0] == t[1] && t[1] == t[2]) << "texel " << i << " is not grey";
            if (t[3] == 255) {
                sum += t[2];
                opaque++;
            }
        }
        EXPECT_GT(opaque, (int)(w * h * 9 / 10));
        EXPECT_GT(sum / opaque, 0.68 * 255) << "look " << look << " is too dark for tinting";
        EXPECT_EQ(b[18 + 3], 0) << "top-left corner";
        EXPECT_EQ(b[18 + ((h / 2) * w + w / 2) * 4 + 3], 255) << "centre";
    }
    // Fresh, landed and energized must be told apart at a glance.
    for (int a = 0; a < 3; a++)
        for (int c = a + 1; c < 3; c++) {
            double diff = 0.0;
            for (size_t i = 18; i < looks[a].size(); i += 4)
                diff += abs((int)looks[a][i] - (int)looks[c][i]);
            EXPECT_GT(diff / (BLOCK_TEXTURE * BLOCK_TEXTURE), 12.0) << a << " vs " << c;
        }
}

TEST(GeneratedAssets, BackdropsAndIconAreUncompressed24BitBitmapsOfTheirSizes)
{
    for (int id : {ASSET_TITLE_BACKDROP, ASSET_GAME_BACKDROP}) {
        Bytes b = run_file(id);
        expect_bmp24(b, BACKDROP_WIDTH, BACKDROP_HEIGHT);
        ASSERT_FALSE(HasFailure()) << g_asset_names[id];
        // Dark enough behind white text, yet not a flat black.
        double sum = 0.0, lo = 1.0, hi = 0.0;
        for (size_t i = 54; i < b.size(); i += 3) {
            double l = luminance(&b[i]);
            sum += l;
            if (l < lo) lo = l;
            if (l > hi) hi = l;
        }
        double mean = sum / (BACKDROP_WIDTH * BACKDROP_HEIGHT);
        EXPECT_LT(mean, 0.16) << g_asset_names[id];
        EXPECT_GT(mean, 0.02) << g_asset_names[id];
        EXPECT_GT(hi - lo, 0.3) << g_asset_names[id];
    }
    Bytes icon = run_file(ASSET_ICON);
    expect_bmp24(icon, ICON_SIZE, ICON_SIZE);
    ASSERT_FALSE(HasFailure());
    // Four blocks of four different colours, one per quarter.
    uint32_t centres[4];
    for (int q = 0; q < 4; q++) {
        int x = 8 + 16 * (q % 2), y = 8 + 16 * (q / 2);
        const uint8_t *p = &icon[54 + (size_t)(ICON_SIZE - 1 - y) * ICON_SIZE * 3 + x * 3];
        centres[q] = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
        EXPECT_GT(p[0] + p[1] + p[2], 150) << "block " << q << " is lit";
    }
    for (int a = 0; a < 4; a++)
        for (int c = a + 1; c < 4; c++)
            EXPECT_NE(centres[a], centres[c]);
}

// The Windows program's icon: 16, 32 and 48 pixels, 32-bit with opacity and
// a mask; its 32-pixel image is the window icon where that is opaque, and
// the rounded corners of the blocks are see-through.
TEST(GeneratedAssets, WindowsIconHoldsTheWindowIconAtThreeSizes)
{
    Bytes ico;
    make_icon_ico(&ico);
    ASSERT_GE(ico.size(), 6u + 3 * 16);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u); // an icon
    ASSERT_EQ(le16(ico, 4), 3u);
    Bytes bmp = run_file(ASSET_ICON);
    ASSERT_EQ(bmp.size(), 54u + ICON_SIZE * ICON_SIZE * 3);
    size_t end = 6 + 3 * 16;
    const uint32_t sizes[3] = {16, 32, 48};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(sizes[i]);
        const size_t e = 6 + 16 * (size_t)i;
        const uint32_t n = sizes[i], mask_row = (n + 31) / 32 * 4;
        EXPECT_EQ(ico[e], n);
        EXPECT_EQ(ico[e + 1], n);
        EXPECT_EQ(le16(ico, e + 6), 32u); // bits per pixel
        const uint32_t bytes = le32(ico, e + 8), at = le32(ico, e + 12);
        ASSERT_EQ(bytes, 40 + n * n * 4 + mask_row * n);
        ASSERT_EQ(at, end); // images follow each other with no gap
        end += bytes;
        ASSERT_LE(end, ico.size());
        EXPECT_EQ(le32(ico, at), 40u);
        EXPECT_EQ(le32(ico, at + 4), n);
        EXPECT_EQ(le32(ico, at + 8), 2 * n); // colour rows and mask rows
        EXPECT_EQ(le16(ico, at + 14), 32u);
        // Row y from the top: BGRA, and its mask bit (set = see-through).
        auto pixel = [&](uint32_t x, uint32_t y) {
            return &ico[at + 40 + ((n - 1 - y) * n + x) * 4];
        };
        auto masked = [&](uint32_t x, uint32_t y) {
            return (ico[at + 40 + n * n * 4 + (n - 1 - y) * mask_row + x / 8] >> (7 - x % 8)) & 1;
        };
        int opaque = 0;
        for (uint32_t y = 0; y < n; y++) {
            for (uint32_t x = 0; x < n; x++) {
                const uint8_t *p = pixel(x, y);
                EXPECT_EQ(masked(x, y), p[3] < 128 ? 1 : 0) << x << "," << y;
                if (p[3] == 255) opaque++;
                if (n != ICON_SIZE || p[3] != 255) continue;
                const uint8_t *q = &bmp[54 + (size_t)(ICON_SIZE - 1 - y) * ICON_SIZE * 3 + x * 3];
                for (int k = 0; k < 3; k++)
                    EXPECT_NEAR(p[k], q[k], 1) << x << "," << y;
            }
        }
        EXPECT_GT(opaque, (int)(n * n * 3 / 4));
        // The outer corners of the four blocks, and the corners where they
        // meet, are mostly see-through (at 16 pixels the rounding is
        // narrower than a pixel).
        for (uint32_t c : {0u, n / 2 - 1, n / 2, n - 1}) {
            if (n < 32) break;
            EXPECT_LT(pixel(c, c)[3], 128) << c;
            EXPECT_EQ(masked(c, c), 1) << c;
        }
    }
    EXPECT_EQ(end, ico.size());
}

TEST(GeneratedAssets, SoundsArePcm22050Mono16WithHeadroom)
{
    struct Expect {
        int id;
        double min_seconds, max_seconds;
    };
    // The points tick restarts at every step of the count-up and the warning
    // repeats every 16 game steps (320 ms): both stay short.
    const Expect sounds[] = {
        {ASSET_LIGHTNING, 0.3, 1.5}, {ASSET_POINTS, 0.04, 0.15}, {ASSET_LEVELUP, 0.7, 1.6},
        {ASSET_WARNING, 0.08, 0.3},  {ASSET_COLLIDE, 0.04, 0.3},
    };
    for (const Expect &e : sounds) {
        const char *name = g_asset_names[e.id];
        Bytes b = run_file(e.id);
        ASSERT_GE(b.size(), 44u) << name;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
        EXPECT_EQ(le32(b, 4), b.size() - 8) << name;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << name;
        // Walk the chunks for "fmt " and "data".
        size_t at = 12, data = 0, data_size = 0;
        int have_format = 0;
        while (at + 8 <= b.size()) {
            std::string tag(b.begin() + at, b.begin() + at + 4);
            size_t size = le32(b, at + 4);
            if (tag == "fmt ") {
                have_format = 1;
                EXPECT_EQ(le16(b, at + 8), 1u) << name << ": PCM";
                EXPECT_EQ(le16(b, at + 10), 1u) << name << ": mono";
                EXPECT_EQ(le32(b, at + 12), (uint32_t)SAMPLE_RATE) << name;
                EXPECT_EQ(le32(b, at + 16), (uint32_t)SAMPLE_RATE * 2) << name;
                EXPECT_EQ(le16(b, at + 20), 2u) << name;
                EXPECT_EQ(le16(b, at + 22), 16u) << name;
            } else if (tag == "data") {
                data = at + 8;
                data_size = size;
            }
            at += 8 + size + (size & 1);
        }
        EXPECT_TRUE(have_format) << name;
        ASSERT_NE(data, 0u) << name;
        ASSERT_EQ(data + data_size, b.size()) << name;
        ASSERT_EQ(data_size % 2, 0u) << name;
        size_t count = data_size / 2;
        double seconds = (double)count / SAMPLE_RATE;
        EXPECT_GE(seconds, e.min_seconds) << name;
        EXPECT_LE(seconds, e.max_seconds) << name;

        // Peaks at -6 dBFS or below, something audible, no click at either end.
        int peak = 0;
        for (size_t i = 0; i < count; i++) {
            int s = (int16_t)le16(b, data + i * 2);
            if (abs(s) > peak) peak = abs(s);
        }
        EXPECT_LE(peak, 16423) << name;
        EXPECT_GE(peak, 8000) << name;
        EXPECT_EQ((int16_t)le16(b, data), 0) << name;
        EXPECT_LT(abs((int16_t)le16(b, data + (count - 1) * 2)), 64) << name;
    }
}

namespace
{

// A PNG read back as 8-bit RGBA, empty when it cannot be read.
Bytes read_png_rgba(const Bytes &file, uint32_t *width, uint32_t *height)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return Bytes();
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return Bytes();
    *width = image.width;
    *height = image.height;
    return pixels;
}

} // namespace

// The browser page's icons: palette pictures, a fraction of the download of
// the full-colour ones, and the same picture within the palette's steps.
TEST(GeneratedAssets, PageIconsArePalettePicturesOfTheDesktopIcon)
{
    for (int32_t size : WEB_ICON_SIZES) {
        SCOPED_TRACE(size);
        Bytes page, full;
        make_web_icon_png(size, &page);
        make_icon_png(size, &full);
        ASSERT_GT(page.size(), 33u);
        EXPECT_EQ(page[25], 3) << "not a palette picture"; // IHDR's colour type
        EXPECT_LT(page.size() * 5 / 2, full.size());
        uint32_t w = 0, h = 0, fw = 0, fh = 0;
        const Bytes a = read_png_rgba(page, &w, &h), b = read_png_rgba(full, &fw, &fh);
        ASSERT_EQ(w, (uint32_t)size);
        ASSERT_EQ(h, (uint32_t)size);
        ASSERT_EQ(a.size(), b.size());
        double total = 0;
        int worst = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            // Colour counts as much as it shows.
            const int alpha = b[i + 3];
            for (int k = 0; k < 4; k++) {
                const int d = abs((int)a[i + k] - (int)b[i + k]) * (k == 3 ? 255 : alpha) / 255;
                total += d;
                worst = std::max(worst, d);
            }
        }
        EXPECT_LT(total / (double)a.size(), 2.0);
        EXPECT_LT(worst, 48);
        EXPECT_LT(a[3], 128) << "the corner is not see-through";
        EXPECT_EQ(a[((size_t)size / 4 * (size_t)size + (size_t)size / 4) * 4 + 3], 255);
    }
}
