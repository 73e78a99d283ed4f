// The texture store: the TGA reader and its refusals, block tinting, the
// generated block kinds and the procedural textures.
#include "game/random.h"
#include "app/app.h"
#include "app/platform.h"
#include "persist/settings.h"
#include "render/render.h"
#include "render/textures.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{

using namespace test_support;

// Runs each test in a fresh empty folder, with unpacked (OpenGL-path)
// texels unless a test says otherwise; every slot a test fills is emptied.
struct TextureStore : ::testing::Test {
    // Holds the working directory from before SetUp so TearDown can return to it; getcwd returns
    // null if the path does not fit the 4096 bytes, and SetUp's assertion then stops the test.
    char old_dir[4096];
    std::string dir;

    void SetUp() override
    {
        // The old folder is saved before the chdir, since after it only the temporary folder is
        // known.
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        dir = test_support::make_temp_dir("quambrel_tex");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(platform_chdir(dir.c_str()), 0);
        // Each test starts on the OpenGL path with unpacked texels; tests that want packed
        // software texels clear use_opengl afterwards.
        g_video = {64, 48, 16, 0, 1};
        // Tests change g_block_colours, so each starts and ends on the defaults.
        default_colours();
    }
    void TearDown() override
    {
        // Width and height are zeroed as well as the pixels, because several tests detect an
        // unbuilt slot by width 0 and would see a slot left by an earlier test.
        for (int s = 0; s < TEXTURE_SLOTS; s++) {
            if (s == 511) continue; // the font belongs to the text tests
            free(g_texture_slots[s].pixels);
            g_texture_slots[s].pixels = nullptr;
            g_texture_slots[s].width = g_texture_slots[s].height = 0;
        }
        default_colours();
        // The test leaves the temporary folder before removing it, so the process is not standing
        // in the tree it deletes.
        platform_chdir(old_dir);
        remove_tree(dir.c_str());
    }

    // Rows are stored top row first: index y * width + x, with no bounds check, so the slot must
    // already be built and large enough.
    static uint32_t texel(int slot, int x, int y)
    {
        const TextureSlot &t = g_texture_slots[slot];
        return t.pixels[y * t.width + x];
    }
    // Alpha is the top byte of an unpacked texel.
    static uint32_t alpha(int slot, int x, int y) { return texel(slot, x, y) >> 24; }
};

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Red sits in the low byte and alpha in the high byte, for example rgba(1, 2, 3, 4) ==
    // 0x04030201.
    return r | g << 8 | b << 16 | a << 24;
}

// A TGA file of a picture given top row first, left to right, stored from
// the corner the descriptor names.
struct Tga {
    // Type 2 is the uncompressed true-colour TGA type; the failure cases overwrite type, depth or
    // a side.
    int type = 2, width = 0, height = 0, depth = 24, descriptor = 0;
    int id_length = 0, map_length = 0, map_bits = 0;
    std::vector<uint32_t> picture; // RGBA
    // A value of -1 writes the whole file; any other value truncates the finished byte stream,
    // header included.
    long cut = -1;                 // keep only this many bytes
};

void write_tga(const char *path, const Tga &t)
{
    // The standard 18-byte TGA header: ID length, colour-map flag, image type, map origin (zero),
    // map length and entry bits, x and y origin (zero), width, height, depth and descriptor, with
    // 16-bit fields little-endian.
    std::vector<uint8_t> b = {(uint8_t)t.id_length,
                              (uint8_t)(t.map_length ? 1 : 0),
                              (uint8_t)t.type,
                              0,
                              0,
                              (uint8_t)t.map_length,
                              (uint8_t)(t.map_length >> 8),
                              (uint8_t)t.map_bits,
                              0,
                              0,
                              0,
                              0,
                              (uint8_t)t.width,
                              (uint8_t)(t.width >> 8),
                              (uint8_t)t.height,
                              (uint8_t)(t.height >> 8),
                              (uint8_t)t.depth,
                              (uint8_t)t.descriptor};
    // The ID and colour-map bytes are filler that the loader has to skip, so their values never
    // reach a texel.
    for (int i = 0; i < t.id_length; i++)
        b.push_back(0xEE);
    // The map size in bytes is entries times bytes per entry rounded up: 3 entries of 24 bits give
    // 9 bytes.
    for (int i = 0; i < t.map_length * ((t.map_bits + 7) / 8); i++)
        b.push_back(0xDD);
    // Descriptor bits 4 and 5: bit 4 (origin & 1) stores rows right to left, bit 5 (origin & 2)
    // stores them top to bottom, so descriptor 0 writes the bottom row first.
    int origin = (t.descriptor >> 4) & 3;
    // An empty picture writes no pixel bytes at all, so the 8192-wide case is a header and nothing
    // else.
    for (int i = 0; i < t.height && !t.picture.empty(); i++) {
        // With height 2 and origin 0, the first stored row (i = 0) is picture row y = 1.
        int y = (origin & 2) ? i : t.height - 1 - i;
        for (int j = 0; j < t.width; j++) {
            int x = (origin & 1) ? t.width - 1 - j : j;
            size_t i = (size_t)y * t.width + x; // texels past the picture are black
            uint32_t c = i < t.picture.size() ? t.picture[i] : 0;
            // Each texel is written as blue, green, red, then alpha at depth 32; with rgba's
            // layout, c >> 16 is blue.
            b.push_back((uint8_t)(c >> 16));
            b.push_back((uint8_t)(c >> 8));
            b.push_back((uint8_t)c);
            if (t.depth == 32) b.push_back((uint8_t)(c >> 24));
        }
    }
    // The cut is applied after the whole file is assembled, so it counts from the first header
    // byte.
    if (t.cut >= 0) b.resize((size_t)t.cut);
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// A 4 x 2 picture with every texel different.
Tga sample_tga(int depth, int descriptor)
{
    // Texel i is (10 + i, 100 + i, 200 + i) with alpha 30 * i at depth 32, so texel 0 has alpha 0
    // and texel 7 has alpha 210, and no two texels are equal; at depth 24 alpha is 255.
    Tga t;
    t.width = 4;
    t.height = 2;
    t.depth = depth;
    t.descriptor = descriptor;
    for (int i = 0; i < 8; i++)
        t.picture.push_back(rgba(10 + i, 100 + i, 200 + i, depth == 32 ? 30 * i : 255));
    return t;
}

// Eight files in all (two depths times four corners); each must load to the same top-row-first
// picture.
TEST_F(TextureStore, EveryOriginCornerGivesTheSamePictureTopRowFirst)
{
    make_dir("texture");
    for (int depth : {24, 32}) {
        for (int origin = 0; origin < 4; origin++) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " origin " << origin);
            // 32-bit files say 8 alpha bits; an ID and a colour map are skipped.
            Tga t = sample_tga(depth, origin << 4 | (depth == 32 ? 8 : 0));
            t.id_length = 5;
            t.map_length = 3;
            t.map_bits = 24;
            write_tga("texture/pic.tga", t);
            // load_tga returns 1 on success, and the name is looked up inside the "texture" folder
            // when it exists.
            ASSERT_EQ(load_tga(40, "pic.tga"), 1);
            ASSERT_EQ(g_texture_slots[40].width, 4);
            ASSERT_EQ(g_texture_slots[40].height, 2);
            // Picture index i maps to column i % 4 and row i / 4.
            for (int i = 0; i < 8; i++)
                EXPECT_EQ(texel(40, i % 4, i / 4), t.picture[i]);
        }
    }
    // 24-bit pictures come out opaque.
    EXPECT_EQ(alpha(40, 0, 0), 0u); // the last one was 32-bit with alpha 0 at the top left
    // Reloading a 24-bit file into the same slot must replace the alpha-0 texel left by the last
    // 32-bit file with opaque texels.
    write_tga("texture/pic.tga", sample_tga(24, 0));
    load_tga(40, "pic.tga");
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(alpha(40, i % 4, i / 4), 255u);
}

TEST_F(TextureStore, UnusableFilesLeaveTheSlotAsItWas)
{
    make_dir("texture");
    // The oversized case is 8192 x 1 with no pixel data, so only its header is offered.
    Tga big = sample_tga(24, 0);
    big.width = 8192;
    big.height = 1;
    big.picture.clear();
    struct Case {
        const char *what;
        Tga tga;
    } cases[] = {
        {"zero width", sample_tga(24, 0)},
        {"width 3", sample_tga(24, 0)},
        {"height 6", sample_tga(24, 0)},
        {"side above the limit", big},
        {"run-length type", sample_tga(24, 0)},
        {"colour-mapped type", sample_tga(24, 0)},
        {"16-bit pixels", sample_tga(24, 0)},
        {"32-bit without 8 alpha bits", sample_tga(32, 0)},
        {"truncated pixels", sample_tga(24, 0)},
        {"truncated header", sample_tga(24, 0)},
        {"cut inside the colour map", sample_tga(24, 0)},
    };
    // Sides 0, 3 and 6 are refused here, while the 4 x 2 sample loads in the tests above.
    cases[0].tga.width = 0;
    cases[1].tga.width = 3;
    cases[2].tga.height = 6;
    // Header types 10 and 1 are the TGA run-length and colour-mapped types; case 7 keeps
    // descriptor 0, which claims no alpha bits for 32-bit pixels.
    cases[4].tga.type = 10;
    cases[5].tga.type = 1;
    cases[6].tga.depth = 16;
    // 18 header bytes plus 8 texels of 3 bytes, minus one: 41 bytes, a single byte short of the
    // pixels.
    cases[8].tga.cut = 18 + 8 * 3 - 1;
    // 17 bytes is one byte short of the header.
    cases[9].tga.cut = 17;
    // A 256-entry, 24-bit map takes 768 bytes, so a cut at byte 118 falls inside it.
    cases[10].tga.map_length = 256;
    cases[10].tga.map_bits = 24;
    cases[10].tga.cut = 18 + 100;

    // The slot is given known contents, and the pointer is compared too, so a failed load must
    // neither reallocate nor free nor write the old buffer.
    uint32_t *before = alloc_texture(41, 2, 2);
    for (int i = 0; i < 4; i++)
        before[i] = 0x12345678u + i;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_tga("texture/bad.tga", c.tga);
        EXPECT_EQ(load_tga(41, "bad.tga"), 0);
        EXPECT_EQ(g_texture_slots[41].pixels, before);
        EXPECT_EQ(g_texture_slots[41].width, 2);
        EXPECT_EQ(g_texture_slots[41].height, 2);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(before[i], 0x12345678u + i);
    }
    // A file that does not exist is refused in the same way.
    EXPECT_EQ(load_tga(41, "missing.tga"), 0);
    EXPECT_EQ(g_texture_slots[41].pixels, before);
}

TEST_F(TextureStore, FolderIsLeftAgainAndItsAbsenceMeansTheCurrentFolder)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    write_tga("pic.tga", sample_tga(24, 0));
    // Without a "texture" folder the name resolves in the current folder, and the working
    // directory must be the same afterwards.
    EXPECT_EQ(load_tga(42, "pic.tga"), 1); // no folder "texture": found here
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, here);

    make_dir("texture");
    // Once the folder exists, only it is searched; pic.tga is not in it, so the load fails and the
    // directory is still unchanged.
    EXPECT_EQ(load_tga(43, "pic.tga"), 0); // the folder exists: only it is searched
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, here);
}

// A 2 x 2 white picture for every block picture file.
void write_white_pictures()
{
    // Three white 2 x 2 files, so any tinted texel shows the tint directly.
    make_dir("texture");
    Tga t;
    t.width = t.height = 2;
    t.picture.assign(4, rgba(255, 255, 255, 255));
    for (const char *name : {"texture/1.tga", "texture/2.tga", "texture/3.tga"})
        write_tga(name, t);
}

// The tint is channel * colour / 256, truncated: 255 * 255 / 256 gives 254, 255 * 100 / 256 gives
// 99, 50 gives 49 and 3 gives 2; the grey kind's 127 matches 255 * 128 / 256 = 127.5 truncated.
TEST_F(TextureStore, BlockPicturesAreTintedByColourOver256)
{
    write_white_pictures();
    g_block_colours[2] = make_colour(255, 255, 255, 255);
    g_block_colours[5] = make_colour(255, 0, 0, 255);
    g_block_colours[6] = make_colour(100, 50, 3, 255);
    make_block_textures(2);
    make_block_textures(5);
    make_block_textures(6);
    make_block_textures(GREY_KIND);
    for (int p = 0; p < BLOCK_PICTURES; p++) {
        EXPECT_EQ(texel(block_slot(2, p), 1, 1), rgba(254, 254, 254, 255));
        EXPECT_EQ(texel(block_slot(5, p), 0, 1), rgba(254, 0, 0, 255));
        EXPECT_EQ(texel(block_slot(6, p), 1, 0), rgba(99, 49, 2, 255));
        EXPECT_EQ(texel(block_slot(GREY_KIND, p), 0, 0), rgba(127, 127, 127, 255));
    }
    // Only the kinds passed to make_block_textures are built; the fixture left kind 3's slot at
    // width 0.
    EXPECT_EQ(g_texture_slots[block_slot(3, 0)].width, 0); // kind 3 was not built
}

TEST_F(TextureStore, AMissingPictureAtARebuildKeepsTheEarlierTextureUntouched)
{
    write_white_pictures();
    g_video.use_opengl = 0;
    g_block_colours[1] = make_colour(255, 0, 0, 255);
    make_block_textures(1);
    // On the software path a texel packs RGB 565 into its low 16 bits under an 0xFF top byte, so
    // full red is 31 << 11 and full blue is 31.
    const uint32_t packed_red = 0xFF000000u | (31u << 11);
    EXPECT_EQ(texel(21, 0, 0), packed_red);

    // Slot 21 is the one this test ties to 2.tga; rebuilding without that file must leave its red
    // texel as it was, neither retinted blue nor packed a second time.
    remove("texture/2.tga");
    g_block_colours[1] = make_colour(0, 0, 255, 255);
    make_block_textures(1);
    EXPECT_EQ(texel(1, 0, 0), 0xFF000000u | 31u); // rebuilt: blue
    EXPECT_EQ(texel(21, 0, 0), packed_red);       // kept, not tinted or packed twice
}

TEST_F(TextureStore, GeneratedFrameAndCrossKinds)
{
    // Generated kinds fill only their base slot at 128 x 128; the slots at kind + 20 and kind + 40
    // stay empty.
    make_block_textures(FRAME_KIND);
    make_block_textures(CROSS_KIND);
    for (int kind : {FRAME_KIND, CROSS_KIND}) {
        EXPECT_EQ(g_texture_slots[kind].width, 128);
        EXPECT_EQ(g_texture_slots[kind].height, 128);
        EXPECT_EQ(g_texture_slots[kind + 20].width, 0);
        EXPECT_EQ(g_texture_slots[kind + 40].width, 0);
    }
    struct Case {
        int kind, x, y;
        uint32_t alpha;
    } cases[] = {
        {FRAME_KIND, 0, 0, 0},      {FRAME_KIND, 15, 0, 0},     {FRAME_KIND, 16, 0, 192},
        {FRAME_KIND, 0, 113, 0},    {FRAME_KIND, 0, 112, 192},  {FRAME_KIND, 127, 127, 0},
        {FRAME_KIND, 113, 0, 0},    {FRAME_KIND, 112, 0, 192},  {FRAME_KIND, 15, 64, 192},
        {FRAME_KIND, 16, 16, 0},    {FRAME_KIND, 111, 111, 0},  {FRAME_KIND, 112, 64, 192},
        {CROSS_KIND, 0, 0, 0},      {CROSS_KIND, 20, 20, 192},  {CROSS_KIND, 48, 24, 96},
        {CROSS_KIND, 56, 32, 0},    {CROSS_KIND, 32, 56, 0},    {CROSS_KIND, 24, 48, 96},
        {CROSS_KIND, 96, 64, 96},   {CROSS_KIND, 112, 64, 192}, {CROSS_KIND, 64, 100, 96},
        {CROSS_KIND, 64, 104, 192},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.x << ", " << c.y);
        EXPECT_EQ(alpha(c.kind, c.x, c.y), c.alpha);
    }
    // Only the RGB under the alpha is compared: light grey for the frame, (128, 64, 0) for the
    // cross.
    EXPECT_EQ(texel(FRAME_KIND, 64, 5) & 0xFFFFFF, rgba(224, 224, 224, 0));
    EXPECT_EQ(texel(CROSS_KIND, 64, 5) & 0xFFFFFF, rgba(128, 64, 0, 0));
}

TEST_F(TextureStore, BarKeepsItsSoftRowsOnlyOnTheOpenGLPath)
{
    // On the OpenGL path the column's alpha is 14 * (16 - |y - 16|): 0 at row 0, 14 at row 1, 126
    // at row 9, 224 at row 16 and 14 at row 31.
    make_bar_texture(BAR_SLOT);
    EXPECT_EQ(alpha(BAR_SLOT, 5, 0), 0u);
    EXPECT_EQ(alpha(BAR_SLOT, 5, 1), 14u);
    EXPECT_EQ(alpha(BAR_SLOT, 5, 9), 126u);
    EXPECT_EQ(alpha(BAR_SLOT, 5, 16), 224u);
    EXPECT_EQ(alpha(BAR_SLOT, 5, 31), 14u);
    EXPECT_EQ(texel(BAR_SLOT, 127, 16), rgba(192, 192, 192, 224));

    g_video.use_opengl = 0;
    make_bar_texture(BAR_SLOT);
    // Grey 192 in 565 is 192 >> 3 = 24 for red and blue and 192 >> 2 = 48 for green.
    const uint32_t grey565 = (24u << 11) | (48u << 5) | 24u;
    for (int y = 0; y < 32; y++) {
        SCOPED_TRACE(y);
        // On the software path only rows 10 to 22 keep that alpha (row 10 gives 6 * 14 = 84);
        // every other row becomes 0.
        uint32_t expected = y >= 10 && y <= 22 ? (uint32_t)(16 - abs(y - 16)) * 14 : 0;
        EXPECT_EQ(alpha(BAR_SLOT, 64, y), expected);
    }
    EXPECT_EQ(texel(BAR_SLOT, 0, 16) & 0xFFFF, grey565);
}

// Columns and rows of every lit texel of one digit cell, as a picture.
std::vector<std::string> digit_cell(int d)
{
    std::vector<std::string> rows;
    for (int y = 0; y < 16; y++) {
        std::string row;
        for (int x = 0; x < 16; x++) {
            // The strip is 256 wide, made of sixteen 16 x 16 cells side by side, so cell d starts
            // at column d * 16.
            uint32_t t = g_texture_slots[DIGIT_SLOT].pixels[y * 256 + d * 16 + x];
            // Every texel of a cell must be white with alpha exactly 0 or 255; '?' marks anything
            // in between, so a soft edge fails the comparison.
            EXPECT_EQ(t & 0xFFFFFF, 0xFFFFFFu);
            row += (t >> 24) == 255 ? '#' : (t >> 24) == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(TextureStore, DigitStripCells)
{
    make_digit_texture(DIGIT_SLOT);
    ASSERT_EQ(g_texture_slots[DIGIT_SLOT].width, 256);
    ASSERT_EQ(g_texture_slots[DIGIT_SLOT].height, 16);
    // 1: the two right-hand verticals only.
    const std::vector<std::string> one = {
        "................", "............#...", "...........###..", "...........###..",
        "...........###..", "...........###..", "...........###..", "............#...",
        "............#...", "...........###..", "...........###..", "...........###..",
        "...........###..", "...........###..", "............#...", "................",
    };
    EXPECT_EQ(digit_cell(1), one);
    // 8: all seven segments; 0: the same without the middle bar.
    std::vector<std::string> eight = {
        "......####......", "....#######.#...", "...#######.###..", "...###.....###..",
        "...###.....###..", "...###.....###..", "...#######.###..", "....#######.#...",
        "....#.####..#...", "...###.....###..", "...###.....###..", "...###.....###..",
        "...###.....###..", "...#######.###..", "....#######.#...", "......####......",
    };
    EXPECT_EQ(digit_cell(8), eight);
    // Zero is eight with the middle bar's rows 6 to 8 cleared.
    eight[6] = "...###.....###..";
    eight[7] = "....#.......#...";
    eight[8] = "....#.......#...";
    EXPECT_EQ(digit_cell(0), eight);
    // Cells 10 to 15 must be entirely clear.
    for (int d = 10; d < 16; d++)
        for (const std::string &row : digit_cell(d))
            EXPECT_EQ(row, std::string(16, '.'));
}

TEST_F(TextureStore, PanelGradientArrowAndFlatTextures)
{
    // Panel cases: middle grey 48 inside, 36 on the top and left edges, 24 on the bottom and
    // right, with (64, 10) already inside, so the bevel is narrower than ten texels.
    make_panel_texture(PANEL_SLOT);
    // The gradient is 2 * min(y, 128 - y): 60 at row 30, 128 at row 64, 2 at row 127.
    make_gradient_texture(GRADIENT_SLOT);
    // Arrow texels at alpha 0 keep the grey RGB, so only alpha marks the arrow's outline.
    make_arrow_texture(ARROW_SLOT);
    make_white_texture(WHITE_SLOT);
    make_green_texture(GREEN_SLOT);
    auto grey = [](uint32_t v) { return rgba(v, v, v, 255); };
    struct Case {
        int slot, x, y;
        uint32_t texel;
    } cases[] = {
        {PANEL_SLOT, 64, 64, grey(48)},
        {PANEL_SLOT, 64, 0, grey(36)},
        {PANEL_SLOT, 0, 64, grey(36)},
        {PANEL_SLOT, 64, 127, grey(24)},
        {PANEL_SLOT, 127, 64, grey(24)},
        {PANEL_SLOT, 64, 10, grey(48)},
        {PANEL_SLOT, 2, 5, grey(36)},
        {PANEL_SLOT, 125, 122, grey(24)},
        {PANEL_SLOT, 122, 125, grey(24)},
        {PANEL_SLOT, 3, 3, grey(48)}, // the mitre itself
        {PANEL_SLOT, 124, 3, grey(36)},
        {PANEL_SLOT, 124, 124, grey(48)},
        {GRADIENT_SLOT, 7, 0, grey(0)},
        {GRADIENT_SLOT, 7, 30, grey(60)},
        {GRADIENT_SLOT, 7, 64, grey(128)},
        {GRADIENT_SLOT, 7, 127, grey(2)},
        {ARROW_SLOT, 50, 32, rgba(0, 255, 0, 255)},
        {ARROW_SLOT, 50, 41, rgba(128, 128, 128, 255)},
        {ARROW_SLOT, 50, 44, rgba(128, 128, 128, 0)},
        {ARROW_SLOT, 2, 32, rgba(128, 128, 128, 255)},
        {ARROW_SLOT, 96, 60, rgba(128, 128, 128, 255)},
        {ARROW_SLOT, 98, 32, rgba(0, 255, 0, 255)},
        {ARROW_SLOT, 110, 32, rgba(0, 255, 0, 255)},
        {ARROW_SLOT, 122, 32, rgba(0, 255, 0, 255)},
        {ARROW_SLOT, 127, 32, rgba(128, 128, 128, 255)},
        {ARROW_SLOT, 110, 20, rgba(0, 255, 0, 255)},
        {ARROW_SLOT, 110, 15, rgba(128, 128, 128, 255)},
        {ARROW_SLOT, 110, 12, rgba(128, 128, 128, 0)},
        {WHITE_SLOT, 31, 31, 0xFFFFFFFFu},
        {GREEN_SLOT, 0, 0, rgba(0, 224, 0, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " at " << c.x << ", " << c.y);
        EXPECT_EQ(texel(c.slot, c.x, c.y), c.texel);
    }
}

TEST_F(TextureStore, BoltsAreNarrowStreaksWithTheirOwnPaths)
{
    // A fixed seed makes the bolts repeatable, so the same paths are checked on every run.
    seed_random(7);
    for (int i = 0; i < BOLT_SLOTS; i++)
        make_bolt_texture(BOLT_SLOT + i);
    for (int i = 0; i < BOLT_SLOTS; i++) {
        int slot = BOLT_SLOT + i;
        ASSERT_EQ(g_texture_slots[slot].width, 256);
        ASSERT_EQ(g_texture_slots[slot].height, 32);
        for (int x = 0; x < 256; x++) {
            // The core wanders within rows 8..24, so rows 0 and 31 stay dark,
            // and some row of every column is at least 3 x 63 bright.
            EXPECT_EQ(alpha(slot, x, 0), 0u);
            EXPECT_EQ(alpha(slot, x, 31), 0u);
            uint32_t brightest = 0;
            for (int y = 0; y < 32; y++) {
                uint32_t a = alpha(slot, x, y);
                // Alpha comes only in steps of 63 or as 255, so 189 is three steps.
                EXPECT_TRUE(a % 63 == 0 || a == 255) << a;
                EXPECT_EQ(texel(slot, x, y) & 0xFFFFFF, 0xFFFFFFu);
                if (a > brightest) brightest = a;
            }
            EXPECT_GE(brightest, 189u);
        }
    }
    // Slots 8 and 9 must not hold identical streaks.
    EXPECT_NE(memcmp(g_texture_slots[8].pixels, g_texture_slots[9].pixels, 256 * 32 * 4), 0);
}

// Points of a symbol in texels from the texture's centre, y up: 'D' well
// inside the symbol, 'R' on its rim only, '.' clear of both.
struct SymbolProbe {
    int x, y;
    char what;
};

TEST_F(TextureStore, SymbolsHaveTheirShapesRimsAndSoftEdges)
{
    const std::vector<SymbolProbe> probes[BLOCK_KINDS] = {
        // circle, radius 20
        {{0, 0, 'D'}, {0, 17, 'D'}, {-17, 0, 'D'}, {12, 12, 'D'}, {0, 22, 'R'}, {18, 18, '.'}},
        // triangle, point up
        {{0, 0, 'D'},
         {0, 18, 'D'},
         {-16, -12, 'D'},
         {14, -12, 'D'},
         {-12, 14, '.'},
         {0, -19, 'R'},
         {0, -23, '.'}},
        // square, 34 wide
        {{0, 0, 'D'}, {14, 14, 'D'}, {-14, -14, 'D'}, {0, 19, 'R'}, {0, 23, '.'}, {21, 21, '.'}},
        // diamond, taller than wide
        {{0, 0, 'D'}, {0, 19, 'D'}, {11, 0, 'D'}, {16, 0, 'R'}, {14, 14, '.'}, {21, 0, '.'}},
        // cross
        {{0, 0, 'D'}, {0, 19, 'D'}, {-19, 0, 'D'}, {0, -19, 'D'}, {10, 10, 'R'}, {16, 16, '.'}},
        // star, five points, the first up
        {{0, 0, 'D'}, {0, 17, 'D'}, {-15, 4, 'D'}, {0, -22, '.'}, {0, 28, '.'}},
        // ring, with a hole of radius 13
        {{0, 0, '.'},
         {0, 17, 'D'},
         {-17, 0, 'D'},
         {12, 12, 'D'},
         {0, 11, 'R'},
         {0, 24, 'R'},
         {20, 20, '.'}},
        // bar, lying
        {{0, 0, 'D'}, {-19, 0, 'D'}, {19, 3, 'D'}, {0, 9, 'R'}, {0, 14, '.'}, {28, 0, '.'}},
    };
    for (int kind = 0; kind < BLOCK_KINDS; kind++) {
        SCOPED_TRACE(kind);
        make_symbol_textures(kind);
        int core = SYMBOL_SLOT + kind, rim = SYMBOL_RIM_SLOT + kind;
        ASSERT_EQ(g_texture_slots[core].width, 64);
        ASSERT_EQ(g_texture_slots[rim].height, 64);
        for (const SymbolProbe &p : probes[kind]) {
            // Probe coordinates are measured from (32, 31) with y upward, so (0, 17) is column 32,
            // row 14.
            int col = 32 + p.x, row = 31 - p.y;
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            // The core is opaque only at 'D' points; the rim is opaque at 'D' and 'R' points and
            // clear at '.' points.
            EXPECT_EQ(alpha(core, col, row), p.what == 'D' ? 255u : 0u);
            EXPECT_EQ(alpha(rim, col, row), p.what == '.' ? 0u : 255u);
        }
        // White throughout; the rim holds the whole symbol; both fade over
        // a few texels and end inside the texture with a clear border.
        int soft = 0;
        for (int row = 0; row < 64; row++)
            for (int col = 0; col < 64; col++) {
                ASSERT_EQ(texel(core, col, row) & 0xFFFFFF, 0xFFFFFFu);
                ASSERT_GE(alpha(rim, col, row), alpha(core, col, row));
                uint32_t a = alpha(core, col, row);
                soft += a > 0 && a < 255;
                // The rim must be clear in the outer two texels on every side.
                if (row < 2 || row > 61 || col < 2 || col > 61) {
                    ASSERT_EQ(alpha(rim, col, row), 0u) << col << "," << row;
                }
            }
        // More than 30 texels of partial alpha show that the edge fades rather than cutting off
        // sharply.
        EXPECT_GT(soft, 30);
    }
    // No two symbols alike: each pair differs over many fully covered texels.
    for (int a = 0; a < BLOCK_KINDS; a++)
        for (int b = a + 1; b < BLOCK_KINDS; b++) {
            int differ = 0;
            // Only fully opaque texels are compared, so soft edges alone cannot make two symbols
            // pass as different.
            for (int i = 0; i < 64 * 64; i++)
                differ += (g_texture_slots[SYMBOL_SLOT + a].pixels[i] >> 24 == 255) !=
                          (g_texture_slots[SYMBOL_SLOT + b].pixels[i] >> 24 == 255);
            EXPECT_GT(differ, 150) << a << " and " << b;
        }
}

TEST_F(TextureStore, BuildFillsTheSlotMapAndPacksOnTheSoftwarePath)
{
    write_white_pictures();
    g_video.use_opengl = 0;
    build_textures();
    // The slots listed first must be built with width above 0, and the second list must stay empty
    // after a full build.
    for (int slot : {0,  7,  8,  11, 12, 13, 14, 15, 16,  17,  18,  20,
                     27, 32, 33, 34, 40, 47, 54, 74, 120, 127, 128, 135})
        EXPECT_GT(g_texture_slots[slot].width, 0) << slot;
    for (int slot : {19, 28, 31, 35, 48, 52, 53, 72, 73, 119, 136})
        EXPECT_EQ(g_texture_slots[slot].width, 0) << slot;
    // Packed white is the 0xFF top byte plus 0xFFFF; green 224 becomes the 6-bit value 56 in bits
    // 5 to 10.
    EXPECT_EQ(texel(WHITE_SLOT, 0, 0), 0xFF00FFFFu);              // packed white
    EXPECT_EQ(texel(GREEN_SLOT, 0, 0), 0xFF000000u | (56u << 5)); // 224 >> 2
    EXPECT_EQ(texel(0, 0, 0), 0xFF000000u | (31u << 11));         // default colour 0 is red
}

} // namespace
