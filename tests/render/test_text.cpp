// Bitmap text: the font file, message expansion and its bounds, placement
// flags, glyph and digit cells, and the pointer, pixel by pixel on the
// software path.
#include "app/app.h"
#include "app/platform.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"

#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{

using namespace test_support;

// The test font: each 16 x 16 cell is 4 x 4 blocks of 4 x 4 texels. The left
// column of blocks is always opaque (so a glyph's left and top edges show);
// the other twelve spell the code: block j = by x 3 + bx - 1 is opaque when
// bit j of the code is set (j < 7), or when bit j - 7 is clear (j >= 7).
bool font_block(int code, int bx, int by)
{
    if (bx == 0) return true;
    int j = by * 3 + bx - 1;
    return j < 7 ? (code >> j) & 1 : !((code >> (j - 7)) & 1);
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        b[at + k] = (uint8_t)(v >> (8 * k));
}

// font.bmp of the test font, a 256 x 128 24-bit bitmap with its pixel rows
// at data_offset (the bytes before them after the first 54 hold 0x5A), cut
// to keep_bytes. Blue and green hold 0xAA so that only the red byte can be
// the opacity.
std::vector<uint8_t> test_font_bytes(bool top_down = false, uint32_t info_size = 40,
                                     uint32_t data_offset = 54)
{
    std::vector<uint8_t> b(data_offset, 0x5A);
    std::fill(b.begin(), b.begin() + 54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, data_offset + 128 * 768);
    put32(b, 10, data_offset);
    put32(b, 14, info_size);
    put32(b, 18, 256);
    put32(b, 22, top_down ? (uint32_t)-128 : 128);
    b[26] = 1;
    b[28] = 24;
    put32(b, 34, 128 * 768);
    for (int i = 0; i < 128; i++) {
        int row = top_down ? i : 127 - i;
        for (int x = 0; x < 256; x++) {
            int code = (row / 16) * 16 + x / 16;
            bool on = font_block(code, (x % 16) / 4, (row % 16) / 4);
            b.push_back(0xAA);
            b.push_back(0xAA);
            b.push_back(on ? 255 : 0);
        }
    }
    return b;
}

void write_file(const char *path, const std::vector<uint8_t> &b)
{
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

void write_test_font(const char *path, size_t keep_bytes = (size_t)-1)
{
    std::vector<uint8_t> b = test_font_bytes();
    if (keep_bytes < b.size()) b.resize(keep_bytes);
    write_file(path, b);
}

template <typename... Args> std::string expand(const char *message, Args... args)
{
    char buf[TEXT_BUFFER_SIZE];
    int len = expand_text(buf, message, args...);
    EXPECT_EQ(len, (int)strlen(buf));
    return buf;
}

// A 640 x 480 software frame store (one device pixel per logical pixel),
// the test font and the digit strip, in a fresh folder.
struct Text : ::testing::Test {
    char old_dir[4096];
    std::string dir;

    void SetUp() override
    {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        dir = test_support::make_temp_dir("quambrel_text");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(platform_chdir(dir.c_str()), 0);
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        write_test_font(FONT_FILE);
        load_font();
        make_digit_texture(DIGIT_SLOT);
    }
    void TearDown() override
    {
        free_frame_buffers();
        platform_chdir(old_dir);
        remove_tree(dir.c_str());
    }

    static bool lit(int x, int y) { return g_frame_store[y * 640 + x] != 0; }
    static void clear() { memset(g_frame_store, 0, 640 * 480 * 2); }
    // Top-left corner of everything drawn; (-1, -1) when nothing is.
    static std::pair<int, int> top_left()
    {
        int left = -1, top = -1;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (lit(x, y)) {
                    if (left < 0 || x < left) left = x;
                    if (top < 0) top = y;
                }
        return {left, top};
    }
    // Whether the glyph drawn at size 16 at (x, y) shows the blocks of code.
    static void expect_glyph(int x, int y, int code)
    {
        for (int by = 0; by < 4; by++)
            for (int bx = 0; bx < 4; bx++)
                EXPECT_EQ(lit(x + 4 * bx + 2, y + 4 * by + 2), font_block(code, bx, by))
                    << "code " << code << " block " << bx << ", " << by;
    }
};

TEST_F(Text, Escapes)
{
    struct Case {
        std::string got;
        const char *want;
    } cases[] = {
        {expand("/j", 1000000), "1,000,000"},
        {expand("/j", 1000), "1,000"},
        {expand("/j", 1005), "1,005"},
        {expand("/j", 1234567), "1,234,567"},
        {expand("/j", 5000), "5,000"},
        {expand("/j", 999), "999"},
        {expand("/j", 0), "0"},
        {expand("/j", -1500), "-1500"},
        {expand("Level /i", 5), "Level 5"},
        {expand("/i Points Awarded", -12), "-12 Points Awarded"},
        {expand("/u", -1), "4294967295"},
        {expand("[/c][/c]/i", 0, 'A', 7), "[][A]7"}, // a zero character is skipped but consumed
        {expand("/c/i", 256, 9), "9"},               // so is one whose low byte is zero
        {expand("/f /i", 2.5, 3), "2.500000 3"},     // a double takes its two slots
        {expand("Press /s to drop", "Space"), "Press Space to drop"},
        {expand("/s!", (const char *)nullptr), "!"},
        {expand("Design//Programming"), "Design/Programming"},
        {expand("a/qb"), "aqb"},
        {expand("ab/"), "ab"},
        {expand("/s", "/i //"), "/i //"}, // strings are not expanded again
        {expand(""), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST_F(Text, ExpansionNeverPassesItsBuffer)
{
    std::string huge(3000, 'x');
    std::string many_escapes;
    for (int i = 0; i < 1200; i++)
        many_escapes += "//";
    struct Case {
        const char *what;
        std::string message;
        const char *arg;
    } cases[] = {
        {"long message", huge, nullptr},
        {"long string argument", "ab/s", huge.c_str()},
        {"escapes past the end", many_escapes, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char buf[TEXT_BUFFER_SIZE + 64];
        memset(buf, 0x55, sizeof buf);
        int len = expand_text(buf, c.message.c_str(), c.arg);
        EXPECT_EQ(len, TEXT_BUFFER_SIZE - 1);
        EXPECT_EQ(strlen(buf), (size_t)TEXT_BUFFER_SIZE - 1);
        for (size_t i = TEXT_BUFFER_SIZE; i < sizeof buf; i++)
            ASSERT_EQ(buf[i], 0x55);
    }
    // Drawing such a text draws its first 1023 characters, as far as they fit.
    draw_text(huge.c_str(), 0, 0, 1, 1, 1, 1, 1);
    EXPECT_TRUE(lit(0, 0));
    EXPECT_TRUE(lit(639, 0));
}

TEST_F(Text, Placement)
{
    struct Case {
        const char *message;
        int x, y, size, left, top;
    } cases[] = {
        {"Credits", TEXT_SCREEN_CENTRE, 100, 20, 250, 100},
        {"abcd", TEXT_RIGHT | 192, 50, 16, 128, 50},
        {"abcd", TEXT_CENTRE_X | 320, 50, 16, 288, 50},
        {"abcd", TEXT_CENTRE_X | TEXT_RIGHT | 320, 50, 16, 288, 50},
        {"abcd", TEXT_SCREEN_CENTRE | TEXT_DIGITS, 50, 16, 288, 50},
        {"ab", 40, TEXT_CENTRE_Y | 100, 12, 40, 94},
        {"abc", TEXT_RIGHT | 300, TEXT_CENTRE_Y | 200, 10, 270, 195},
        // Negative positions are positions, not flags.
        {"ab", -16, 50, 16, 0, 50},
        {"ab", 40, -8, 16, 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " at " << c.x << ", " << c.y);
        clear();
        draw_text(c.message, c.x, c.y, c.size, 1, 1, 1, 1);
        EXPECT_EQ(top_left(), std::make_pair(c.left, c.top));
    }
}

// A text wider than its place is drawn at the largest size that fits, in the
// middle of its line, never below TEXT_MIN_SIZE (nor above its own size);
// one that fits is drawn as draw_text draws it.
TEST_F(Text, FittedTextsShrinkToTheirWidth)
{
    struct Case {
        const char *message;
        int x, y, size, width;
        int drawn, left, top;
    } cases[] = {
        {"abcd", 40, 100, 16, 64, 16, 40, 100},
        {"abcdef", 40, 100, 16, 64, 10, 40, 103},
        {"abcdef", 40, 100, 12, 66, 11, 40, 100},
        {"abcdefghij", 40, 100, 16, 64, TEXT_MIN_SIZE, 40, 103},
        {"abcdef", TEXT_RIGHT | 200, 100, 16, 64, 10, 140, 103},
        {"abcdef", TEXT_CENTRE_X | 320, TEXT_CENTRE_Y | 100, 16, 64, 10, 290, 95},
        {"abcdef", 40, 100, 8, 10, 8, 40, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " in " << c.width << " at " << c.size);
        clear();
        EXPECT_EQ(draw_fitted_text(c.message, c.x, c.y, c.size, c.width, 1, 1, 1, 1), c.drawn);
        EXPECT_EQ(top_left(), std::make_pair(c.left, c.top));
    }
}

// A translation wrapped into a box of lines takes the largest size at which
// its lines fit the box's height, each line as wide as the box.
TEST_F(Text, WrappedIntoABoxOfLines)
{
    TextLine lines[TEXT_MAX_LINES];
    int32_t n = 0;
    // 13 columns and 2 lines of 12: three lines at 12 and 11, two of 14 at 10.
    EXPECT_EQ(wrap_text_in_box("aaaa bbbb cccc dddd eeee ffff", 12, 12, 13, 2, 0, lines, &n), 10);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(lines[0].columns, 14);
    EXPECT_EQ(wrap_text_in_box("aaaa bbbb cccc", 12, 12, 12, 2, 0, lines, &n), 12);
    EXPECT_EQ(n, 2);
    // Too long even at the smallest size: that size, with all its lines.
    EXPECT_EQ(wrap_text_in_box("aaaa bbbb cccc dddd eeee ffff", 12, 12, 4, 2, 0, lines, &n),
              TEXT_MIN_SIZE);
    EXPECT_EQ(n, 6);
}

TEST_F(Text, GlyphCellsAndCodesWithoutCells)
{
    draw_text("A/c", 100, 100, 16, 1, 1, 1, 1, 127);
    expect_glyph(100, 100, 'A');
    expect_glyph(116, 100, 127);

    // A byte that is not UTF-8, or a character without a glyph, draws the
    // frame of a box in its square, and the text goes on one square later.
    clear();
    draw_text("/ca\xC8z\xE2\x98\x83.", 0, 200, 16, 1, 1, 1, 1, 0xE9);
    for (int left : {0, 32, 64}) {
        SCOPED_TRACE(left);
        for (int x = left + 3; x < left + 13; x++) {
            EXPECT_TRUE(lit(x, 202)) << x; // top side
            EXPECT_TRUE(lit(x, 213)) << x; // bottom side
        }
        for (int x = left + 5; x < left + 11; x++)
            EXPECT_FALSE(lit(x, 208)) << x; // hollow
        EXPECT_TRUE(lit(left + 2, 208));
        EXPECT_TRUE(lit(left + 13, 208));
    }
    expect_glyph(16, 200, 'a');
    expect_glyph(48, 200, 'z');
    expect_glyph(80, 200, '.');
}

TEST_F(Text, DigitModeTakesOnlyDigitsFromTheStrip)
{
    // Lit at the upper-left (segment 0) and lower-left (segment 2) bars.
    auto upper_left = [](int x) { return lit(x + 4, 304); };
    auto lower_left = [](int x) { return lit(x + 4, 312); };

    draw_text("/i", TEXT_RIGHT | TEXT_DIGITS | 192, 300, 16, 1, 1, 1, 1, 42);
    EXPECT_TRUE(upper_left(160)); // 4
    EXPECT_FALSE(lower_left(160));
    EXPECT_FALSE(upper_left(176)); // 2
    EXPECT_TRUE(lower_left(176));

    clear();
    draw_text("Level 5", TEXT_DIGITS | 0, 300, 16, 1, 1, 1, 1);
    expect_glyph(0, 300, 'L');
    expect_glyph(80, 300, ' ');
    EXPECT_TRUE(upper_left(96));
    EXPECT_FALSE(lower_left(96));
    EXPECT_FALSE(lit(96 + 12, 304)); // no upper-right bar in a 5

    clear();
    draw_text("5", 96, 300, 16, 1, 1, 1, 1); // without the flag: the font's 5
    expect_glyph(96, 300, '5');
}

TEST_F(Text, PointerIsCentredOnTheMouse)
{
    g_mouse.x = 100;
    g_mouse.y = 120;
    draw_pointer(1, 1, 1, 1);
    EXPECT_EQ(top_left(), std::make_pair(84, 104));
    // Cells 0 and 17 of the font, without the half-texel inset of text.
    EXPECT_TRUE(lit(86, 106));
    EXPECT_FALSE(lit(90, 106)); // code 0 has bit 0 clear
    EXPECT_TRUE(lit(84 + 18, 104 + 18));
    EXPECT_FALSE(lit(117, 110));

    clear();
    g_touch = TOUCH_POINTING; // a finger on the screen: no arrow under it
    draw_pointer(1, 1, 1, 1);
    EXPECT_FALSE(lit(86, 106));
    EXPECT_FALSE(lit(84 + 18, 104 + 18));
    g_touch = 0;
    g_mouse = MouseState();
}

TEST_F(Text, FontFileBecomesWhiteTexelsWithRedAsOpacity)
{
    const TextureSlot &t = g_texture_slots[FONT_SLOT];
    ASSERT_EQ(t.width, 256);
    ASSERT_EQ(t.height, 256);
    EXPECT_EQ(t.pixels[0], 0xFFFFFFFFu);               // top-left of cell 0: opaque
    EXPECT_EQ(t.pixels[4], 0x00FFFFFFu);               // code 0, bit 0 clear
    EXPECT_EQ(t.pixels[127 * 256 + 240], 0xFFFFFFFFu); // bottom-left of cell 127
    for (int i = 128 * 256; i < 256 * 256; i++)
        ASSERT_EQ(t.pixels[i] >> 24, 0u);

    // Larger information headers and either row order: the same texels.
    const std::vector<uint32_t> plain(t.pixels, t.pixels + 256 * 256);
    struct {
        uint32_t info_size, data_offset;
    } headers[] = {{40, 54}, {108, 122}, {124, 138}, {124, 138 + 1024}};
    for (auto &h : headers)
        for (bool top_down : {false, true}) {
            SCOPED_TRACE(testing::Message() << h.info_size << "-byte header, rows at "
                                            << h.data_offset << (top_down ? ", top-down" : ""));
            write_file(FONT_FILE, test_font_bytes(top_down, h.info_size, h.data_offset));
            load_font();
            ASSERT_EQ(std::vector<uint32_t>(t.pixels, t.pixels + 256 * 256), plain);
        }

    // Headers that do not describe the font, and pixel rows that are not all
    // in the file: no glyphs at all.
    struct {
        const char *what;
        size_t at;
        uint32_t value; // 4 bytes, little-endian
    } bad[] = {
        {"signature", 0, 0x4D58},
        {"width 255", 18, 255},
        {"width 512", 18, 512},
        {"height 127", 22, 127},
        {"height 256", 22, 256},
        {"height -127", 22, (uint32_t)-127},
        {"32 bits per pixel", 28, 32},
        {"bit fields", 30, 3},
        {"pixel data inside the header", 10, 53},
        {"last row past the end", 10, 55},
    };
    for (auto &c : bad) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = test_font_bytes();
        put32(b, c.at, c.value);
        write_file(FONT_FILE, b);
        load_font();
        for (int i = 0; i < 256 * 256; i++)
            ASSERT_EQ(t.pixels[i] >> 24, 0u) << i;
    }

    // Missing and short files: a transparent font of the same size.
    for (int missing = 0; missing < 2; missing++) {
        SCOPED_TRACE(missing ? "missing" : "short");
        remove(FONT_FILE);
        if (!missing) write_test_font(FONT_FILE, 54 + 128 * 768 - 1);
        load_font();
        ASSERT_EQ(t.width, 256);
        ASSERT_EQ(t.height, 256);
        for (int i = 0; i < 256 * 256; i++)
            ASSERT_EQ(t.pixels[i] >> 24, 0u);
        draw_text("Hello", 0, 0, 16, 1, 1, 1, 1);
        EXPECT_EQ(top_left(), std::make_pair(-1, -1));
    }
}

} // namespace
