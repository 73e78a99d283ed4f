// The browser's packed pictures: what the generator packs, the browser
// game's unpacking gives back byte for byte, so its backdrops and glyphs are
// the desktop's; and it refuses what it cannot give back.
#include "app/platform_web_host.h"
#include "tools/assets.h"

#include <gtest/gtest.h>
#include <string.h>

namespace
{

typedef std::vector<uint8_t> Bytes;

Bytes unpacked(const Bytes &packed)
{
    const size_t size = unpacked_bitmap_size(packed.data(), packed.size());
    Bytes out(size);
    if (!size || !unpack_bitmap(packed.data(), packed.size(), out.data())) out.clear();
    return out;
}

// A 24-bit bitmap of w x h (top-down when h < 0) whose pixel at (x, y) is
// colour(x, y), with the padding at zero; grey when every colour is.
Bytes bitmap(int32_t w, int32_t h, uint32_t (*colour)(int32_t, int32_t))
{
    Picture p;
    const int32_t rows = h < 0 ? -h : h;
    picture_init(&p, w, rows);
    Bytes bmp;
    encode_bmp24(p, 0, 0, &bmp);
    const size_t row_size = ((size_t)w * 3 + 3) & ~(size_t)3;
    uint32_t height = (uint32_t)h;
    memcpy(&bmp[22], &height, 4);
    for (int32_t y = 0; y < rows; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t c = colour(x, y);
            for (int k = 0; k < 3; k++)
                bmp[54 + row_size * y + 3 * x + k] = (uint8_t)(c >> (8 * k));
        }
    return bmp;
}

uint32_t gradient(int32_t x, int32_t y)
{
    return (uint32_t)(x * 7 + y * 3) | (uint32_t)(x * y) << 8 | (uint32_t)(255 - x) << 16;
}
uint32_t grey_steps(int32_t x, int32_t y)
{
    return 0x010101u * (uint32_t)((x * 37 + y * 11) % 256);
}

} // namespace

TEST(PackedPictures, TheGeneratorsBackdropsAndGlyphsUnpackToTheirOwnBytes)
{
    Bytes title, game, glyphs;
    make_title_backdrop(&title);
    make_game_backdrop(&game);
    std::vector<uint32_t> codes;
    const char text[] = "Übung · Русский · 日本語";
    add_glyph_codes(text, sizeof text - 1, &codes);
    finish_glyph_codes(&codes);
    std::string table;
    ASSERT_TRUE(make_glyphs(codes, &glyphs, &table));
    for (const Bytes *picture : {&title, &game, &glyphs}) {
        Bytes packed;
        ASSERT_TRUE(pack_bitmap(*picture, &packed));
        EXPECT_EQ(packed[4], picture == &glyphs ? 1 : 3) << "the channels kept";
        EXPECT_TRUE(unpacked(packed) == *picture);
    }
}

TEST(PackedPictures, PaddedTopDownGreyAndSinglePixelPicturesComeBackWhole)
{
    const struct {
        int32_t w, h;
        uint32_t (*colour)(int32_t, int32_t);
        int channels;
    } cases[] = {
        {33, 17, gradient, 3},   // three bytes of padding a row
        {30, -9, gradient, 3},   // stored top row first
        {35, 12, grey_steps, 1}, // grey, padded
        {1, 1, gradient, 3},
    };
    for (const auto &c : cases) {
        const Bytes bmp = bitmap(c.w, c.h, c.colour);
        Bytes packed;
        ASSERT_TRUE(pack_bitmap(bmp, &packed)) << c.w << " x " << c.h;
        EXPECT_EQ(packed[4], c.channels) << c.w << " x " << c.h;
        EXPECT_TRUE(unpacked(packed) == bmp) << c.w << " x " << c.h;
    }
}

TEST(PackedPictures, WhatWouldNotComeBackTheSameIsNotPacked)
{
    Bytes bmp = bitmap(33, 4, gradient), packed;
    Bytes padded = bmp;
    padded[54 + 99] = 1; // a padding byte
    Bytes longer = bmp;
    longer.push_back(0);
    Bytes paletted = bmp;
    paletted[28] = 8;
    for (const Bytes *b : {&padded, &longer, &paletted}) {
        EXPECT_FALSE(pack_bitmap(*b, &packed));
        EXPECT_TRUE(packed.empty());
    }
}

TEST(PackedPictures, ADamagedPackedFileUnpacksToNothing)
{
    Bytes packed;
    ASSERT_TRUE(pack_bitmap(bitmap(20, 6, gradient), &packed));
    ASSERT_FALSE(unpacked(packed).empty());
    Bytes shorter(packed.begin(), packed.end() - 1),
        longer = packed, marked = packed, filtered = packed, channels = packed, huge = packed;
    longer.push_back(0);
    marked[0] = 'X';
    filtered[5 + 54 + 2 * (1 + 60)] = PACKED_FILTERS; // the third row's filter
    channels[4] = 2;
    const int32_t wide = 1 << 20;
    memcpy(&huge[5 + 18], &wide, 4);
    for (const Bytes *b : {&shorter, &longer, &marked, &filtered, &channels, &huge})
        EXPECT_TRUE(unpacked(*b).empty());
    EXPECT_EQ(unpacked_bitmap_size(packed.data(), 10), 0u);
}
