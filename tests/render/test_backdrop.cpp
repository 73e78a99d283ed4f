// Backdrop tiles from bitmaps of both row orders and of damaged headers, the
// drawn backdrop with its bottom strip, the background cache, and screenshot
// names and files.
#include "render/backdrop.h"
#include "render/render.h"
#include "app/app.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace test_support;

typedef std::vector<uint8_t> Bytes;

const int TILE_SLOT = 300; // a slot the game leaves unused

void put16(Bytes &b, size_t at, uint32_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

void put32(Bytes &b, size_t at, uint32_t v)
{
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

uint32_t get32(const Bytes &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// A distinct colour for every pixel of a small picture.
void test_colour(int x, int y, uint8_t rgb[3])
{
    rgb[0] = (uint8_t)(x * 8 + 3);
    rgb[1] = (uint8_t)(y * 4 + 1);
    rgb[2] = (uint8_t)((x ^ y) * 8);
}

// A large picture whose packed 5-6-5 colour says where it came from: red the
// 128-pixel tile column, green and blue the picture row (row = g * 8 + b).
void position_colour(int x, int y, uint8_t rgb[3])
{
    rgb[0] = (uint8_t)((x / 128) << 3);
    rgb[1] = (uint8_t)((y >> 3) << 2);
    rgb[2] = (uint8_t)((y & 7) << 3);
}

int shown_row(uint16_t p)
{
    return ((p >> 5) & 0x3F) * 8 + (p & 0x1F);
}
int shown_tile_column(uint16_t p)
{
    return p >> 11;
}

// A 24-bit bitmap, bottom-up or top-down, rows padded to four bytes. The
// pixel rows start at data_offset; the bytes between the 54 read as the
// header and the rows (the rest of a larger information header, or a gap)
// hold 0x5A, which no test colour uses.
Bytes make_bmp(int w, int h, bool top_down, void (*colour)(int, int, uint8_t *),
               uint32_t info_size = 40, uint32_t data_offset = 54)
{
    size_t row = ((size_t)w * 3 + 3) & ~(size_t)3;
    Bytes b(data_offset + row * h, 0);
    if (data_offset > 54) memset(&b[54], 0x5A, data_offset - 54);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, (uint32_t)b.size());
    put32(b, 10, data_offset);
    put32(b, 14, info_size);
    put32(b, 18, (uint32_t)w);
    put32(b, 22, (uint32_t)(top_down ? -h : h));
    put16(b, 26, 1);
    put16(b, 28, 24);
    put32(b, 34, (uint32_t)(row * h));
    put32(b, 38, 2835); // 72 dots per inch, as painting programs write
    put32(b, 42, 2835);
    for (int y = 0; y < h; y++) {
        size_t stored = top_down ? y : h - 1 - y;
        for (int x = 0; x < w; x++) {
            uint8_t rgb[3];
            colour(x, y, rgb);
            uint8_t *p = &b[data_offset + stored * row + 3 * x];
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
        }
    }
    return b;
}

void write_bytes(const char *path, const Bytes &b)
{
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

uint32_t packed(const uint8_t rgb[3])
{
    return 0xFF000000u | (uint32_t)(rgb[0] >> 3) << 11 | (uint32_t)(rgb[1] >> 2) << 5 |
           (uint32_t)(rgb[2] >> 3);
}

// Software path at 640 x 480, in a fresh temporary folder.
struct Backdrop : ::testing::Test {
    std::string dir;
    char old_cwd[4096];
    VideoMode old_video;

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = make_temp_dir("quambrel_backdrop");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        old_video = g_video;
        g_video = {640, 480, 16, 0, 0};
    }
    void TearDown() override
    {
        free_frame_buffers();
        g_video = old_video;
        ASSERT_EQ(chdir(old_cwd), 0);
        remove_tree(dir.c_str());
    }
    static std::vector<uint32_t> texels(int slot)
    {
        const TextureSlot &t = g_texture_slots[slot];
        if (!t.pixels) return {};
        return std::vector<uint32_t>(t.pixels, t.pixels + (size_t)t.width * t.height);
    }
};

TEST_F(Backdrop, TopDownAndBottomUpFilesGiveTheSameTiles)
{
    // 37 pixels wide: 111-byte rows padded to 112.
    write_bytes("up.bmp", make_bmp(37, 30, false, test_colour));
    write_bytes("down.bmp", make_bmp(37, 30, true, test_colour));
    struct {
        int w, h, x, y;
    } tiles[] = {{16, 8, 5, 7}, {37, 30, 0, 0}, {4, 4, 33, 26}, {1, 1, 0, 29}};
    for (auto &c : tiles) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        load_bmp_tile(TILE_SLOT, "up.bmp", c.w, c.h, c.x, c.y);
        std::vector<uint32_t> up = texels(TILE_SLOT);
        load_bmp_tile(TILE_SLOT, "down.bmp", c.w, c.h, c.x, c.y);
        std::vector<uint32_t> down = texels(TILE_SLOT);
        ASSERT_EQ(g_texture_slots[TILE_SLOT].width, c.w);
        ASSERT_EQ(g_texture_slots[TILE_SLOT].height, c.h);
        ASSERT_EQ(up.size(), (size_t)c.w * c.h);
        EXPECT_EQ(up, down);
        for (int r = 0; r < c.h; r++)
            for (int i = 0; i < c.w; i++) {
                uint8_t rgb[3];
                test_colour(c.x + i, c.y + r, rgb);
                ASSERT_EQ(up[(size_t)r * c.w + i], packed(rgb)) << i << "," << r;
            }
    }
}

TEST_F(Backdrop, LargerHeadersGiveTheSameTiles)
{
    // Information headers of 40, 108 and 124 bytes, and a gap after the
    // header, in both row orders: the tiles of the plain 54-byte file.
    write_bytes("plain.bmp", make_bmp(37, 30, false, test_colour));
    load_bmp_tile(TILE_SLOT, "plain.bmp", 32, 24, 3, 5);
    const std::vector<uint32_t> plain = texels(TILE_SLOT);
    ASSERT_EQ(plain.size(), 32u * 24u);
    struct {
        uint32_t info_size, data_offset;
    } headers[] = {{40, 54}, {108, 122}, {124, 138}, {40, 70}, {124, 138 + 4096}};
    for (auto &h : headers)
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(testing::Message() << h.info_size << "-byte header, rows at "
                                            << h.data_offset << (top_down ? ", top-down" : ""));
            write_bytes("big.bmp",
                        make_bmp(37, 30, top_down, test_colour, h.info_size, h.data_offset));
            load_bmp_tile(TILE_SLOT, "big.bmp", 32, 24, 3, 5);
            EXPECT_EQ(texels(TILE_SLOT), plain);
        }
}

TEST_F(Backdrop, BadHeadersGiveAnOpaqueBlackTile)
{
    const Bytes good = make_bmp(8, 8, false, test_colour);
    struct Damage {
        const char *what;
        size_t at;
        int bytes; // 1, 2 or 4
        uint32_t value;
        size_t cut; // file length, 0 = whole
    } cases[] = {
        {"signature", 1, 1, 'X', 0},
        {"16 bits per pixel", 28, 2, 16, 0},
        {"32 bits per pixel", 28, 2, 32, 0},
        {"compressed", 30, 4, 1, 0},
        {"width 0", 18, 4, 0, 0},
        {"negative width", 18, 4, (uint32_t)-8, 0},
        {"huge width", 18, 4, 0x7FFFFFFF, 0},
        {"height 0", 22, 4, 0, 0},
        {"huge height", 22, 4, 0x40000000, 0},
        {"most negative height", 22, 4, 0x80000000u, 0},
        {"header cut short", 0, 1, 'B', 30},
        {"pixel data at 0", 10, 4, 0, 0},
        {"pixel data inside the header", 10, 4, 53, 0},
        {"pixel data past the end", 10, 4, 54 + 8 * 24 + 1, 0},
        {"pixel data far past the end", 10, 4, 0xFFFFFFF0u, 0},
    };
    for (const Damage &d : cases) {
        SCOPED_TRACE(d.what);
        Bytes b = good;
        if (d.bytes == 1) b[d.at] = (uint8_t)d.value;
        if (d.bytes == 2) put16(b, d.at, d.value);
        if (d.bytes == 4) put32(b, d.at, d.value);
        if (d.cut) b.resize(d.cut);
        write_bytes("bad.bmp", b);
        load_bmp_tile(TILE_SLOT, "bad.bmp", 4, 2, 1, 1);
        ASSERT_EQ(g_texture_slots[TILE_SLOT].width, 4);
        ASSERT_EQ(g_texture_slots[TILE_SLOT].height, 2);
        EXPECT_EQ(texels(TILE_SLOT), std::vector<uint32_t>(8, 0xFF000000u));
    }

    // A file that does not open leaves the slot as it was.
    load_bmp_tile(TILE_SLOT, "bad.bmp", 4, 2, 0, 0);
    uint32_t *before = g_texture_slots[TILE_SLOT].pixels;
    load_bmp_tile(TILE_SLOT, "missing.bmp", 16, 16, 0, 0);
    EXPECT_EQ(g_texture_slots[TILE_SLOT].pixels, before);
    EXPECT_EQ(g_texture_slots[TILE_SLOT].width, 4);
}

TEST_F(Backdrop, TileBeyondThePictureOrTheFileStaysBlack)
{
    const uint32_t black = 0xFF000000u;
    for (bool top_down : {false, true}) {
        SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
        // A tile reaching past the right and bottom edges of a 20 x 20 picture.
        write_bytes("small.bmp", make_bmp(20, 20, top_down, test_colour));
        load_bmp_tile(TILE_SLOT, "small.bmp", 32, 32, 12, 10);
        std::vector<uint32_t> t = texels(TILE_SLOT);
        ASSERT_EQ(t.size(), 32u * 32u);
        for (int r = 0; r < 32; r++)
            for (int i = 0; i < 32; i++) {
                uint8_t rgb[3];
                test_colour(12 + i, 10 + r, rgb);
                bool inside = 12 + i < 20 && 10 + r < 20;
                ASSERT_EQ(t[r * 32 + i], inside ? packed(rgb) : black) << i << "," << r;
            }

        // Left of and above the picture.
        load_bmp_tile(TILE_SLOT, "small.bmp", 8, 8, -3, -5);
        t = texels(TILE_SLOT);
        uint8_t rgb[3];
        test_colour(0, 0, rgb);
        EXPECT_EQ(t[5 * 8 + 3], packed(rgb));
        EXPECT_EQ(t[5 * 8 + 2], black);
        EXPECT_EQ(t[4 * 8 + 3], black);

        // Pixel data cut after 5 stored rows and a half: the rest is black.
        Bytes b = make_bmp(20, 20, top_down, test_colour);
        b.resize(54 + 60 * 5 + 30);
        write_bytes("cut.bmp", b);
        load_bmp_tile(TILE_SLOT, "cut.bmp", 20, 20, 0, 0);
        t = texels(TILE_SLOT);
        for (int y = 0; y < 20; y++) {
            int stored = top_down ? y : 19 - y;
            for (int x = 0; x < 20; x++) {
                test_colour(x, y, rgb);
                bool present = stored < 5 || (stored == 5 && x < 10);
                ASSERT_EQ(t[y * 20 + x], present ? packed(rgb) : black) << x << "," << y;
            }
        }
    }
}

TEST_F(Backdrop, DrawnBackdropShowsEveryTileAndTheBottomStrip)
{
    write_bytes("bg.bmp", make_bmp(640, 480, false, position_colour));
    load_game_backdrop(GAME_BACKDROP_SLOT);
    for (int k = 0; k < BACKDROP_TILES; k++) {
        ASSERT_EQ(g_texture_slots[GAME_BACKDROP_SLOT + k].width, 128);
        ASSERT_EQ(g_texture_slots[GAME_BACKDROP_SLOT + k].height, 128);
    }
    // Bottom tiles start at picture row 352: texel row 32 is picture row 384.
    EXPECT_EQ(shown_row((uint16_t)g_texture_slots[GAME_BACKDROP_SLOT + 17].pixels[32 * 128]), 384);

    alloc_frame_buffers();
    begin_background_cache();
    draw_game_backdrop();
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            uint16_t p = g_frame_store[y * 640 + x];
            ASSERT_EQ(shown_tile_column(p), x / 128) << x << "," << y;
            int row = shown_row(p);
            if (y < 384) {
                // Each tile row band shows its own 128 picture rows.
                ASSERT_EQ(row / 128, y / 128) << x << "," << y;
                ASSERT_LE(row, y) << x << "," << y;
                ASSERT_GE(row, y - 3) << x << "," << y;
            } else {
                // The strip shows only picture rows 384 to 479, starting at 384.
                ASSERT_GE(row, 384) << x << "," << y;
                ASSERT_LE(row, y) << x << "," << y;
                if (y == 384) {
                    ASSERT_EQ(row, 384) << x;
                }
            }
        }
    // The title backdrop draws from its own slots: none are filled here.
    begin_background_cache();
    draw_title_backdrop();
    for (int i = 0; i < 640 * 480; i++)
        ASSERT_EQ(g_frame_store[i], 0) << i;
}

TEST_F(Backdrop, BackgroundCacheKeepsTheStaticPicture)
{
    g_video = {64, 48, 16, 0, 0};
    alloc_frame_buffers();
    for (int i = 0; i < 64 * 48; i++)
        g_frame_store[i] = 0x1234;
    begin_background_cache();
    for (int i = 0; i < 64 * 48; i++)
        ASSERT_EQ(g_frame_store[i], 0);
    EXPECT_EQ(g_soft_view.clip_right, 64);
    EXPECT_EQ(g_soft_view.clip_bottom, 48);
    for (int i = 0; i < 64 * 48; i++)
        g_frame_store[i] = (uint16_t)i;
    store_background_cache();
    for (int i = 0; i < 64 * 48; i++)
        g_frame_store[i] = 0xFFFF;
    restore_background_cache();
    for (int i = 0; i < 64 * 48; i++)
        ASSERT_EQ(g_frame_store[i], (uint16_t)i);

    // The OpenGL path keeps no cache.
    g_video.use_opengl = 1;
    for (int i = 0; i < 64 * 48; i++)
        g_frame_store[i] = 7;
    begin_background_cache();
    restore_background_cache();
    for (int i = 0; i < 64 * 48; i++)
        ASSERT_EQ(g_frame_store[i], 7);
}

TEST_F(Backdrop, ScreenshotTakesTheFirstFreeNumber)
{
    struct {
        std::vector<int> present;
        const char *expect;
    } cases[] = {
        {{}, "scsht000.bmp"},
        {{0, 1}, "scsht002.bmp"},
        {{1}, "scsht000.bmp"},
        {{0, 1, 2, 4, 998}, "scsht003.bmp"},
    };
    char name[SCREENSHOT_NAME_SIZE];
    for (auto &c : cases) {
        SCOPED_TRACE(c.expect);
        for (int n = 0; n < 1000; n++) {
            snprintf(name, sizeof name, "scsht%03d.bmp", n);
            remove(name);
        }
        for (int n : c.present) {
            snprintf(name, sizeof name, "scsht%03d.bmp", n);
            write_bytes(name, Bytes{1});
        }
        ASSERT_EQ(find_screenshot_name(name), 1);
        EXPECT_STREQ(name, c.expect);
    }

    for (int n = 0; n < 1000; n++) {
        snprintf(name, sizeof name, "scsht%03d.bmp", n);
        write_bytes(name, Bytes{1});
    }
    EXPECT_EQ(find_screenshot_name(name), 0);
}

TEST_F(Backdrop, SoftwarePathTakesNoScreenshot)
{
    alloc_frame_buffers();
    save_screenshot();
    EXPECT_FALSE(exists("scsht000.bmp"));
}

TEST_F(Backdrop, ScreenshotFileHeaderAndPixels)
{
    // 640 x 480: 921,654 bytes with the header of a bottom-up 24-bit bitmap.
    std::vector<uint8_t> rgba(640 * 480 * 4, 0x80);
    ASSERT_EQ(write_screenshot_bmp("big.bmp", rgba.data(), 640, 480), 1);
    Bytes big = read_bytes("big.bmp");
    ASSERT_EQ(big.size(), 921654u);
    Bytes header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    put32(header, 2, 921654);
    put32(header, 10, 54);
    put32(header, 14, 40);
    put32(header, 18, 640);
    put32(header, 22, 480);
    put16(header, 26, 1);
    put16(header, 28, 24);
    put32(header, 34, 921600);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), big.begin()));

    // 3 x 2: rows of 9 bytes padded to 12, in read-back order (bottom first),
    // blue, green, red, the alpha dropped.
    uint8_t small[3 * 2 * 4];
    for (int i = 0; i < 6; i++) {
        small[4 * i] = (uint8_t)(10 + i);     // red
        small[4 * i + 1] = (uint8_t)(20 + i); // green
        small[4 * i + 2] = (uint8_t)(30 + i); // blue
        small[4 * i + 3] = 0xEE;
    }
    ASSERT_EQ(write_screenshot_bmp("small.bmp", small, 3, 2), 1);
    Bytes s = read_bytes("small.bmp");
    ASSERT_EQ(s.size(), 54u + 24u);
    EXPECT_EQ(get32(s, 2), 78u);
    EXPECT_EQ(get32(s, 18), 3u);
    EXPECT_EQ(get32(s, 22), 2u);
    EXPECT_EQ(get32(s, 34), 24u);
    const uint8_t pixels[24] = {30, 20, 10, 31, 21, 11, 32, 22, 12, 0, 0, 0,
                                33, 23, 13, 34, 24, 14, 35, 25, 15, 0, 0, 0};
    EXPECT_EQ(memcmp(s.data() + 54, pixels, 24), 0);

    // A file that cannot be created is skipped.
    ASSERT_EQ(make_dir("dir.bmp"), 0);
    EXPECT_EQ(write_screenshot_bmp("dir.bmp", small, 3, 2), 0);
}

} // namespace
