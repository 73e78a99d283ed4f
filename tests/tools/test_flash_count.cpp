// The flash counter on small made-up picture sequences with known answers:
// flicker rates either side of three flashes a second, areas either side of
// a quarter of a field, red flicker at an unchanged luminance, changes too
// small or too bright to count, and the colour measures themselves.
#include "tools/flash_count.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A third of these sides is a field of 32 x 24 pixels.
const int W = 96, H = 72;

const uint16_t BLACK = 0x0000, WHITE = 0xFFFF;
const uint16_t RED = 0xF800;
const uint16_t GREY_LIKE_RED = (16 << 11) | (32 << 5) | 16; // about the luminance of RED
const uint16_t GREY_LIGHTER = (18 << 11) | (36 << 5) | 18;  // under a tenth above it
const uint16_t LIGHT = (29 << 11) | (59 << 5) | 29;         // relative luminance above 0.8

// A patch of the picture switching between two colours at hz switches
// per second, over a steady background, for seconds.
struct Flicker {
    const char *name;
    uint16_t background, a, b;
    float hz;
    int patch_w, patch_h; // pixels, from the top-left corner
    float seconds;
    int general_fails, red_fails;
};

FlashCounter play(const Flicker &f)
{
    FlashCounter c;
    EXPECT_TRUE(flash_begin(&c, W, H));
    std::vector<uint16_t> picture(W * H);
    const int frames = (int)(f.seconds * FLASH_FPS);
    for (int i = 0; i < frames; i++) {
        // Two switches per period: colour a in its first half, b in its second.
        const int phase = (int)((float)i * 2.0f * f.hz / FLASH_FPS) % 2;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                picture[y * W + x] =
                    x < f.patch_w && y < f.patch_h ? (phase ? f.b : f.a) : f.background;
        flash_add_frame(&c, picture.data());
    }
    return c;
}

TEST(FlashCount, FlickerPassesOrFailsByRateAreaAndColour)
{
    const int QUARTER_PLUS = 14; // 14 x 14 of a 32 x 24 field: 26 %
    const Flicker CASES[] = {
        {"4 Hz over the whole picture", BLACK, WHITE, BLACK, 4.0f, W, H, 2.0f, 1, 0},
        {"3.5 Hz: three and a half flashes", BLACK, WHITE, BLACK, 3.5f, W, H, 2.0f, 1, 0},
        {"3 Hz over the whole picture", BLACK, WHITE, BLACK, 3.0f, W, H, 3.0f, 0, 0},
        {"2 Hz over the whole picture", BLACK, WHITE, BLACK, 2.0f, W, H, 3.0f, 0, 0},
        {"4 Hz for half a second", BLACK, WHITE, BLACK, 4.0f, W, H, 0.5f, 0, 0},
        {"8 Hz on a fifth of a field", BLACK, WHITE, BLACK, 8.0f, 16, 10, 2.0f, 0, 0},
        {"8 Hz on a little over a quarter", BLACK, WHITE, BLACK, 8.0f, QUARTER_PLUS, 14, 2.0f, 1,
         0},
        {"4 Hz between two bright states", BLACK, WHITE, LIGHT, 4.0f, W, H, 2.0f, 0, 0},
        {"4 Hz in a luminance step under a tenth", BLACK, GREY_LIKE_RED, GREY_LIGHTER, 4.0f, W, H,
         2.0f, 0, 0},
        {"saturated red on black at 4 Hz", BLACK, RED, BLACK, 4.0f, W, H, 2.0f, 1, 1},
        {"saturated red on a grey as bright", GREY_LIKE_RED, RED, GREY_LIKE_RED, 4.0f, W, H, 2.0f,
         0, 1},
        {"saturated red at 2 Hz", BLACK, RED, BLACK, 2.0f, W, H, 3.0f, 0, 0},
        {"white on grey, no red in it", GREY_LIKE_RED, WHITE, GREY_LIKE_RED, 4.0f, W, H, 2.0f, 1,
         0},
    };
    for (const Flicker &f : CASES) {
        FlashCounter c = play(f);
        EXPECT_EQ(flash_fails(c.worst[FLASH_GENERAL]), f.general_fails) << f.name;
        EXPECT_EQ(flash_fails(c.worst[FLASH_RED]), f.red_fails) << f.name;
        flash_end(&c);
    }
}

TEST(FlashCount, WorstSecondCountsTransitionsAndTheAreaTheyCover)
{
    // 4 Hz: eight switches in every second; over the whole picture.
    FlashCounter c = play({"", BLACK, WHITE, BLACK, 4.0f, W, H, 2.0f, 1, 0});
    const FlashWorst &w = c.worst[FLASH_GENERAL];
    EXPECT_EQ(w.transitions, 8);
    EXPECT_FLOAT_EQ(w.area, 1.0f);
    EXPECT_FLOAT_EQ(w.over_area, 1.0f);
    // The eighth switch comes at frame 60 (7.5 frames apart): the first
    // second that holds all eight ends there.
    EXPECT_EQ(w.frame, 60);
    EXPECT_EQ(c.worst[FLASH_RED].transitions, 0);
    EXPECT_EQ(c.worst[FLASH_RED].frame, -1);
    flash_end(&c);

    // A 2 Hz patch on 16 x 12 pixels: half of the field that holds it
    // flashes twice a second, so that field's worst second has four
    // transitions there, and nothing flashes more than three times.
    c = play({"", BLACK, WHITE, BLACK, 2.0f, 16, 12, 3.0f, 0, 0});
    EXPECT_EQ(c.worst[FLASH_GENERAL].transitions, 0) << "a quarter exactly is not more";
    flash_end(&c);
    c = play({"", BLACK, WHITE, BLACK, 2.0f, 20, 12, 3.0f, 0, 0});
    EXPECT_EQ(c.worst[FLASH_GENERAL].transitions, 4);
    EXPECT_NEAR(c.worst[FLASH_GENERAL].area, 240.0f / 768.0f, 1e-6);
    EXPECT_EQ(c.worst[FLASH_GENERAL].field_x, 0);
    EXPECT_EQ(c.worst[FLASH_GENERAL].over_area, 0.0f);
    EXPECT_EQ(c.worst[FLASH_GENERAL].over_frame, -1);
    flash_end(&c);
}

TEST(FlashCount, ASlowChangeCountsOnceAndStillPicturesNever)
{
    FlashCounter c;
    ASSERT_TRUE(flash_begin(&c, W, H));
    std::vector<uint16_t> picture(W * H, BLACK);
    for (int i = 0; i < 120; i++)
        flash_add_frame(&c, picture.data());
    EXPECT_EQ(c.worst[FLASH_GENERAL].transitions, 0);
    // Black to white by small steps: one rise, however it is cut up.
    for (int level = 0; level < 32; level++) {
        std::fill(picture.begin(), picture.end(), (uint16_t)(level << 11 | level << 6 | level));
        flash_add_frame(&c, picture.data());
    }
    EXPECT_EQ(c.worst[FLASH_GENERAL].transitions, 1);
    flash_end(&c);
}

TEST(FlashCount, ColourMeasuresFollowSrgb)
{
    EXPECT_FLOAT_EQ(flash_luminance(BLACK), 0.0f);
    EXPECT_NEAR(flash_luminance(WHITE), 1.0f, 1e-5);
    EXPECT_NEAR(flash_luminance(RED), 0.2126f, 1e-5);
    EXPECT_NEAR(flash_luminance(0x001F), 0.0722f, 1e-5);
    EXPECT_NEAR(flash_luminance(GREY_LIKE_RED), flash_luminance(RED), 0.02f);
    EXPECT_LT(flash_luminance(GREY_LIGHTER) - flash_luminance(GREY_LIKE_RED), FLASH_GENERAL_STEP);
    EXPECT_GT(flash_luminance(LIGHT), FLASH_DARK_LIMIT);
    EXPECT_NEAR(flash_red_value(RED), 320.0f, 1e-3);
    EXPECT_EQ(flash_red_value(WHITE), 0.0f);
    EXPECT_TRUE(flash_saturated_red(RED));
    EXPECT_FALSE(flash_saturated_red(BLACK));
    EXPECT_FALSE(flash_saturated_red(0xFDA0)); // orange
    EXPECT_TRUE(flash_saturated_red(0xFBE0));  // a deeper orange, red by the measure
    EXPECT_FALSE(flash_saturated_red(GREY_LIKE_RED));
}

} // namespace
