// The hardware configuration file and the input snapshot's pure parts.
#include "app/app.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace
{

// The first `bytes` bytes of the words, each stored little-endian.
void write_file(const char *path, const std::vector<int32_t> &words, size_t bytes)
{
    std::vector<uint8_t> b;
    for (int32_t w : words)
        for (int k = 0; k < 4; k++)
            b.push_back((uint8_t)((uint32_t)w >> (8 * k)));
    b.resize(bytes);
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

TEST(HwConfig, MissingWrongVersionShortAndFullFiles)
{
    const char *path = "test_hwconfig.cfg";
    remove(path);
    load_hwconfig_from(path);
    const HwConfig defaults = {640, 480, 16, 0, 1, 1, 1};
    EXPECT_EQ(memcmp(&g_hwconfig, &defaults, sizeof defaults), 0);

    write_file(path, {2, 800, 600, 32, 1, 0, 0, 0}, 32);
    load_hwconfig_from(path);
    EXPECT_EQ(memcmp(&g_hwconfig, &defaults, sizeof defaults), 0);

    // Version 1, then width and half of height: only the bytes present count,
    // the low bytes of height first.
    write_file(path, {1, 1024, 0x00000300}, 10);
    load_hwconfig_from(path);
    EXPECT_EQ(g_hwconfig.width, 1024);
    EXPECT_EQ(g_hwconfig.height, (480 & ~0xFFFF) | 0x0300);
    EXPECT_EQ(g_hwconfig.depth, 16);
    EXPECT_EQ(g_hwconfig.use_opengl, 1);

    // Every byte of every field in place, high bytes and signs included.
    write_file(path, {1, 800, 600, 32, 1, 0, -2, 0x01020304}, 32);
    load_hwconfig_from(path);
    EXPECT_EQ(g_hwconfig.width, 800);
    EXPECT_EQ(g_hwconfig.height, 600);
    EXPECT_EQ(g_hwconfig.depth, 32);
    EXPECT_EQ(g_hwconfig.fullscreen, 1);
    EXPECT_EQ(g_hwconfig.use_opengl, 0);
    EXPECT_EQ(g_hwconfig.sound, -2);
    EXPECT_EQ(g_hwconfig.joystick, 0x01020304);
    remove(path);
}

TEST(HwConfig, ModesThatCannotBeDrawnFallBack)
{
    struct {
        VideoMode in;
        bool changed;
        int w, h, d;
    } cases[] = {
        {{640, 480, 16, 0, 1}, false, 640, 480, 16},
        {{1024, 768, 32, 1, 0}, false, 1024, 768, 32},
        {{0, 480, 16, 0, 0}, true, 640, 480, 16},
        {{-640, -480, 16, 0, 0}, true, 640, 480, 16},
        {{1000000, 480, 16, 0, 0}, true, 640, 480, 16},
        {{800, 600, 8, 0, 0}, true, 800, 600, 16},
        {{800, 600, -3, 0, 0}, true, 800, 600, 16},
    };
    for (auto &c : cases) {
        VideoMode m = c.in;
        EXPECT_EQ(sanitize_video_mode(&m) != 0, c.changed);
        EXPECT_EQ(m.width, c.w);
        EXPECT_EQ(m.height, c.h);
        EXPECT_EQ(m.depth, c.d);
        EXPECT_EQ(m.use_opengl, c.in.use_opengl);
    }
}

// Refused modes are replaced by the nearest ones: the asked size and full
// screen are kept while only the depth was at fault, and OpenGL is given up last.
TEST(HwConfig, RefusedModesFallBackOneValueAtATime)
{
    struct {
        VideoMode asked;
        std::vector<std::vector<int32_t>> tried; // width, height, depth, fullscreen, opengl
    } cases[] = {
        {{800, 600, 15, 0, 1},
         {{800, 600, 15, 0, 1},
          {800, 600, 16, 0, 1},
          {640, 480, 16, 0, 1},
          {800, 600, 15, 0, 0},
          {800, 600, 16, 0, 0},
          {640, 480, 16, 0, 0}}},
        {{1024, 768, 32, 1, 0},
         {{1024, 768, 32, 1, 0},
          {1024, 768, 16, 1, 0},
          {1024, 768, 16, 0, 0},
          {640, 480, 16, 1, 0},
          {640, 480, 16, 0, 0}}},
        {{640, 480, 16, 1, 1},
         {{640, 480, 16, 1, 1}, {640, 480, 16, 0, 1}, {640, 480, 16, 1, 0}, {640, 480, 16, 0, 0}}},
        {{640, 480, 16, 0, 0}, {{640, 480, 16, 0, 0}}},
    };
    for (auto &c : cases) {
        VideoMode list[MAX_VIDEO_FALLBACKS];
        int count = video_mode_fallbacks(c.asked, list, MAX_VIDEO_FALLBACKS);
        std::vector<std::vector<int32_t>> tried;
        for (int i = 0; i < count; i++)
            tried.push_back({list[i].width, list[i].height, list[i].depth, list[i].fullscreen,
                             list[i].use_opengl});
        EXPECT_EQ(tried, c.tried) << c.asked.width << "x" << c.asked.height << "x" << c.asked.depth;
    }
    // A short list keeps the first ones.
    VideoMode two[2];
    ASSERT_EQ(video_mode_fallbacks({800, 600, 15, 1, 1}, two, 2), 2);
    EXPECT_EQ(two[1].depth, 16);
    EXPECT_EQ(two[1].width, 800);
    EXPECT_EQ(two[1].fullscreen, 1);
}

TEST(Input, MouseScalesToTheLogicalScreen)
{
    g_video = {1024, 768, 16, 0, 1};
    int32_t x, y;
    scale_mouse_position(1023, 767, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
    scale_mouse_position(512, 384, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
}

TEST(Input, KeypadFoldsIntoArrowsWithoutFalseEdges)
{
    uint8_t keys[KEY_COUNT] = {};
    keys[SDLK_KP4] = 1;
    fold_keys(keys);
    EXPECT_EQ(keys[SDLK_LEFT], 1);
    EXPECT_EQ(keys[SDLK_KP4], 1);

    // Left already held, keypad 4 pressed as well: Left is not newly pressed.
    memset(g_prev_keys, 0, KEY_COUNT);
    memset(g_keys, 0, KEY_COUNT);
    g_prev_keys[SDLK_LEFT] = 1;
    g_keys[SDLK_LEFT] = 1;
    g_keys[SDLK_KP4] = 1;
    fold_keys(g_keys);
    EXPECT_FALSE(key_pressed(SDLK_LEFT));

    const int pairs[][2] = {{SDLK_KP_ENTER, SDLK_RETURN}, {SDLK_RCTRL, SDLK_LCTRL},
                            {SDLK_RSHIFT, SDLK_LSHIFT},   {SDLK_KP6, SDLK_RIGHT},
                            {SDLK_KP8, SDLK_UP},          {SDLK_KP2, SDLK_DOWN}};
    for (auto &p : pairs) {
        uint8_t k[KEY_COUNT] = {};
        k[p[0]] = 1;
        fold_keys(k);
        EXPECT_EQ(k[p[1]], 1) << p[0];
    }
    uint8_t none[KEY_COUNT] = {};
    none[SDLK_LEFT] = 1;
    fold_keys(none);
    EXPECT_EQ(none[SDLK_KP4], 0); // folding never runs backwards
}

TEST(Input, KeyTablesNameTheBindableKeys)
{
    init_key_tables();
    EXPECT_STREQ(g_key_name['a'], "A");
    EXPECT_STREQ(g_key_name['7'], "7");
    EXPECT_STREQ(g_key_name[SDLK_RETURN], "Enter");
    EXPECT_STREQ(g_key_name[SDLK_KP3], "PgDn");
    EXPECT_STREQ(g_key_name[SDLK_RALT], "");
    EXPECT_STREQ(g_key_name[SDLK_KP4], "");
    EXPECT_EQ(g_key_char['q'], 'q');
    EXPECT_EQ(g_key_char[SDLK_ESCAPE], 27);
    EXPECT_EQ(g_key_char[SDLK_LEFT], 0);
}

} // namespace
