// soft_present into screen surfaces of other layouts than the frame store's:
// every pixel converted with each 5- or 6-bit channel shifted up (full red
// is 248), into 16-, 24- and 32-bit rows that carry padding at their ends.
#include "app/app.h"
#include "app/platform.h"
#include "render/render.h"

#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace
{

const int W = 7, H = 5;  // an odd width: rows end off any word boundary
const int SURFACE_H = 6; // the picture's 7 x 5 rectangle, and a bar row below it
const uint8_t PAD = 0xAB;

struct Layout {
    const char *name;
    int bits;
    uint32_t rmask, gmask, bmask, amask;
};

int lowest_bit(uint32_t m)
{
    int n = 0;
    while (m && !(m & 1))
        m >>= 1, n++;
    return n;
}

int bit_count(uint32_t m)
{
    int n = 0;
    for (; m; m >>= 1)
        n += (int)(m & 1);
    return n;
}

// One 8-bit channel value placed in a mask: its top bits, at the mask's
// place; in a mask wider than 8 bits, at its top.
uint32_t place(uint32_t c8, uint32_t mask)
{
    if (!mask) return 0;
    const int bits = bit_count(mask);
    return bits >= 8 ? c8 << (lowest_bit(mask) + bits - 8) : (c8 >> (8 - bits)) << lowest_bit(mask);
}

uint32_t expected_value(uint16_t p, const Layout &l)
{
    const uint32_t r = ((p >> 11) & 0x1F) << 3, g = ((p >> 5) & 0x3F) << 2, b = (p & 0x1F) << 3;
    return place(r, l.rmask) | place(g, l.gmask) | place(b, l.bmask) | l.amask;
}

struct Present : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        g_video = {W, SURFACE_H, 16, 0, 0};
        alloc_frame_buffers();
        ASSERT_EQ(g_frame_width, W);
        ASSERT_EQ(g_frame_height, H);
        const uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0x1234};
        for (int i = 0; i < W * H; i++)
            g_frame_store[i] = colours[i % 7] ^ (uint16_t)(i / 7 * 0x0841);
    }
    void TearDown() override
    {
        g_screen_surface = nullptr;
        free_frame_buffers();
        SDL_Quit();
    }

    // Presents into a surface of layout l whose rows are padded; checks
    // every pixel, the bar row black, and that the padding is untouched.
    void check(const Layout &l)
    {
        const int bytes = l.bits / 8, pitch = W * bytes + 2 * bytes + 2;
        std::vector<uint8_t> memory((size_t)pitch * SURFACE_H, PAD);
        SDL_Surface *s = SDL_CreateRGBSurfaceFrom(memory.data(), W, SURFACE_H, l.bits, pitch,
                                                  l.rmask, l.gmask, l.bmask, l.amask);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        ASSERT_EQ(s->pitch, pitch);
        g_screen_surface = s;
        soft_present();
        for (int y = 0; y < SURFACE_H; y++) {
            const uint8_t *row = memory.data() + (size_t)y * pitch;
            for (int x = 0; x < W; x++) {
                uint32_t got = 0;
                memcpy(&got, row + x * bytes, (size_t)bytes);
                const uint16_t p = y < H ? g_frame_store[y * W + x] : 0;
                EXPECT_EQ(got, expected_value(p, l))
                    << l.name << " at (" << x << ", " << y << ") from " << std::hex << p;
            }
            for (int k = W * bytes; k < pitch; k++)
                EXPECT_EQ(row[k], PAD) << l.name << ": padding byte " << k << " of row " << y;
        }
        SDL_FreeSurface(s);
    }
};

TEST_F(Present, EveryLayoutGetsThePixelsWithChannelsShiftedUp)
{
    // Layouts in turn, so that each conversion follows one of another kind.
    const Layout layouts[] = {
        {"16-bit 5-6-5 as the frame store", 16, 0xF800, 0x07E0, 0x001F, 0},
        {"16-bit 5-5-5", 16, 0x7C00, 0x03E0, 0x001F, 0},
        {"16-bit 5-6-5 blue first", 16, 0x001F, 0x07E0, 0xF800, 0},
        {"24-bit red high", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"24-bit red low", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0},
        {"32-bit XRGB", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"32-bit ABGR", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
        {"32-bit RGBX", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0},
        {"16-bit 5-5-5 again", 16, 0x7C00, 0x03E0, 0x001F, 0},
    };
    for (const Layout &l : layouts)
        check(l);
}

// A window made larger after the frame store was: the 4 x 3 picture doubled
// into the 8 x 6 rectangle of a 10 x 6 surface, one black column either side.
TEST_F(Present, AResizedWindowGetsThePictureScaledAndCentredBetweenBars)
{
    g_video = {4, 3, 16, 0, 0};
    alloc_frame_buffers();
    for (int i = 0; i < 12; i++)
        g_frame_store[i] = (uint16_t)(0x1082 * (i + 1));
    const Layout layouts[] = {
        {"16-bit 5-6-5 as the frame store", 16, 0xF800, 0x07E0, 0x001F, 0},
        {"32-bit XRGB", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    };
    const int SW = 10, SH = 6;
    for (const Layout &l : layouts) {
        const int bytes = l.bits / 8;
        std::vector<uint8_t> memory((size_t)SW * bytes * SH, PAD);
        SDL_Surface *s = SDL_CreateRGBSurfaceFrom(memory.data(), SW, SH, l.bits, SW * bytes,
                                                  l.rmask, l.gmask, l.bmask, l.amask);
        ASSERT_NE(s, nullptr);
        g_screen_surface = s;
        soft_present();
        for (int y = 0; y < SH; y++)
            for (int x = 0; x < SW; x++) {
                uint32_t got = 0;
                memcpy(&got, memory.data() + ((size_t)y * SW + x) * bytes, (size_t)bytes);
                const int bar = x == 0 || x == SW - 1;
                const uint16_t p = bar ? 0 : g_frame_store[(y / 2) * 4 + (x - 1) / 2];
                EXPECT_EQ(got, expected_value(p, l)) << l.name << " at (" << x << ", " << y << ")";
            }
        SDL_FreeSurface(s);
    }
}

// Every 5-6-5 colour, widened by zeros or by its own top bits (as SDL
// widens a 16-bit screen surface), into 32-bit layouts whose channels are
// whole bytes and one whose channels are wider.
TEST_F(Present, EveryColourInEvery32BitLayoutWidenedBothWays)
{
    const int32_t PW = 320, PH = 240; // 76,800 pixels: every colour, then some again
    g_video = {PW, PH, 16, 0, 0};
    alloc_frame_buffers();
    for (int i = 0; i < PW * PH; i++)
        g_frame_store[i] = (uint16_t)(i * 40503u); // odd: the first 65,536 are all different
    const Layout layouts[] = {
        {"XRGB", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"ABGR", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
        {"RGBX", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0},
        {"10-10-10", 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0},
    };
    std::vector<uint32_t> pixels((size_t)PW * PH);
    for (const Layout &l : layouts)
        for (int widen = 0; widen < 2; widen++) {
            WindowPixels w = {(uint8_t *)pixels.data(), PW,      PH,      PW * 4,  4,
                              l.rmask,                  l.gmask, l.bmask, l.amask, widen};
            present_into(w);
            int wrong = 0;
            for (int i = 0; i < PW * PH; i++) {
                const uint32_t p = g_frame_store[i];
                uint32_t r = ((p >> 11) & 0x1F) << 3, g = ((p >> 5) & 0x3F) << 2,
                         b = (p & 0x1F) << 3;
                if (widen) r |= r >> 5, g |= g >> 6, b |= b >> 5;
                const uint32_t want =
                    place(r, l.rmask) | place(g, l.gmask) | place(b, l.bmask) | l.amask;
                if (pixels[i] != want && wrong++ < 3)
                    ADD_FAILURE() << l.name << " widen " << widen << ": " << std::hex << p
                                  << " gave " << pixels[i] << " not " << want;
            }
            EXPECT_EQ(wrong, 0) << l.name << " widen " << widen;
        }
}

TEST_F(Present, FullRedIs248AtEveryDepth)
{
    g_frame_store[0] = 0xF800;
    const Layout layouts[] = {
        {"24-bit", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"32-bit", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    };
    for (const Layout &l : layouts) {
        const int bytes = l.bits / 8;
        std::vector<uint8_t> memory((size_t)W * bytes * SURFACE_H, 0);
        SDL_Surface *s = SDL_CreateRGBSurfaceFrom(memory.data(), W, SURFACE_H, l.bits, W * bytes,
                                                  l.rmask, l.gmask, l.bmask, l.amask);
        ASSERT_NE(s, nullptr);
        g_screen_surface = s;
        soft_present();
        EXPECT_EQ(memory[0], 0) << l.name; // blue
        EXPECT_EQ(memory[1], 0) << l.name; // green
        EXPECT_EQ(memory[2], 248) << l.name;
        SDL_FreeSurface(s);
    }
}

} // namespace
