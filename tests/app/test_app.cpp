// The hardware configuration file and the input snapshot's pure parts.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"

#include <algorithm>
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

// What the game writes back at exit: only a changed size or full-screen flag
// leads to a write, and then every other field stays as the file had it.
TEST(HwConfig, SavedOnlyWhenTheSizeChangedWithOtherFieldsAsRead)
{
    const HwConfig read = {800, 600, 32, 0, 1, 0, 1};
    const HwConfig defaults = {640, 480, 16, 0, 1, 1, 1};
    const struct {
        const char *what;
        HwConfig read;
        int32_t found;
        VideoMode opened, now;
        int written;
        HwConfig out;
    } cases[] = {
        {"never resized", read, 1, {800, 600, 32, 0, 0}, {800, 600, 32, 0, 0}, 0, {}},
        {"resized and back", read, 1, {800, 600, 32, 0, 0}, {800, 600, 32, 0, 0}, 0, {}},
        // The renderer fell back to software at start-up: the file keeps OpenGL.
        {"resized",
         read,
         1,
         {800, 600, 32, 0, 0},
         {1280, 720, 32, 0, 0},
         1,
         {1280, 720, 32, 0, 1, 0, 1}},
        {"full screen",
         read,
         1,
         {800, 600, 32, 0, 1},
         {1920, 1080, 32, 1, 1},
         1,
         {1920, 1080, 32, 1, 1, 0, 1}},
        // No file: the defaults, with the renderer the game chose.
        {"created",
         defaults,
         0,
         {1152, 864, 16, 0, 0},
         {1000, 700, 16, 0, 0},
         1,
         {1000, 700, 16, 0, 0, 1, 1}},
        {"created, no change", defaults, 0, {1152, 864, 16, 0, 0}, {1152, 864, 16, 0, 0}, 0, {}},
    };
    for (const auto &c : cases) {
        HwConfig out = {-1, -1, -1, -1, -1, -1, -1};
        EXPECT_EQ(hwconfig_to_save(c.read, c.found, c.opened, c.now, &out), c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(memcmp(&out, &c.out, sizeof out), 0) << c.what;
        }
    }
}

// The whole way, for an installed game: read the per-user folder's file,
// change the mode, save, read it again.
TEST(HwConfig, SaveWritesTheFileTheGameReads)
{
    const FilePlaces old_places = g_places;
    char reason[128];
    ASSERT_EQ(platform_make_dirs("test_hwconfig_user", reason, sizeof reason), 0) << reason;
    g_places.installed = 1;
    g_places.can_save = 1;
    snprintf(g_places.user_dir, sizeof g_places.user_dir, "test_hwconfig_user");
    char path[PATH_CAPACITY];
    ASSERT_NE(user_file_path(HWCONFIG_FILE, path, sizeof path), nullptr);
    write_file(path, {1, 800, 600, 24, 0, 1, 0, 1}, 32);
    load_hwconfig();
    ASSERT_EQ(g_hwconfig_found, 1);
    g_hwconfig.sound = 0; // start-up's own changes are not written back
    const VideoMode old_video = g_video, old_opened = g_opened_video;
    g_opened_video = {800, 600, 24, 0, 1};
    g_video = g_opened_video;
    save_hwconfig(); // unchanged: the file stays as it was
    g_video.width = 1500;
    g_video.height = 1000;
    save_hwconfig();
    load_hwconfig_from(path);
    const HwConfig expected = {1500, 1000, 24, 0, 1, 0, 1};
    EXPECT_EQ(memcmp(&g_hwconfig, &expected, sizeof expected), 0);
    g_video = old_video;
    g_opened_video = old_opened;
    g_places = old_places;
    remove(path);
    remove("test_hwconfig_user");
}

TEST(HwConfig, SoftwareOpenGLRenderersAreKnownByName)
{
    const struct {
        const char *line;
        int software;
    } cases[] = {
        {"OpenGL 4.5 (Compatibility Profile) Mesa 22.3.6 on llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"OpenGL 3.3 (Compatibility Profile) Mesa 22.3.6 on softpipe", 1},
        {"OpenGL 2.1 Mesa 10.0 on Mesa X11 swrast", 1},
        {"OpenGL 2.1 Mesa 7.0 on Software Rasterizer", 1},
        {"OpenGL 1.1.0 on GDI Generic", 1},
        {"OpenGL 4.6.0 NVIDIA 535.54 on NVIDIA GeForce RTX 3060/PCIe/SSE2", 0},
        {"OpenGL 4.6 (Compatibility Profile) Mesa 22.3.6 on AMD Radeon RX 6600 (navi23)", 0},
        {"OpenGL 4.6 Mesa 22.3.6 on Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_software_opengl(c.line), c.software) << c.line;
}

TEST(ScreenFit, LargestCentredFourByThreeRectangle)
{
    const struct {
        int32_t w, h;
        ScreenFit fit;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},  // 16:9: bars left and right
        {1080, 1920, {0, 555, 1080, 810}},   // tall: bars above and below
        {1001, 480, {180, 0, 640, 480}},     // odd leftover: the extra pixel right
        {641, 481, {0, 0, 641, 480}},        // a hair too tall: width decides
        {10000, 3, {4998, 0, 4, 3}},         // very wide
        {3, 10000, {0, 4999, 3, 2}},         // very tall
        {1, 1, {0, 0, 1, 1}},                // never smaller than a pixel
        {0, -5, {0, 0, 1, 1}},               // no size counts as 1 x 1
        {8192, 8192, {0, 1024, 8192, 6144}}, // no overflow at the largest mode
    };
    for (const auto &c : cases) {
        const ScreenFit f = fit_logical_screen(c.w, c.h);
        EXPECT_EQ(std::vector<int32_t>({f.x, f.y, f.width, f.height}),
                  std::vector<int32_t>({c.fit.x, c.fit.y, c.fit.width, c.fit.height}))
            << c.w << "x" << c.h;
    }
}

TEST(ScreenFit, WindowPixelsMapThroughTheRectangleAndBarsHitNothing)
{
    const struct {
        int32_t w, h, px, py;
        int32_t x, y, inside;
    } cases[] = {
        {640, 480, 0, 0, 0, 0, 1},
        {640, 480, 639, 479, 639, 479, 1},
        {1024, 768, 512, 384, 320, 240, 1},
        {1024, 768, 1023, 767, 639, 479, 1},
        {1920, 1080, 240, 0, 0, 0, 1},         // the picture's first column
        {1920, 1080, 1679, 1079, 639, 479, 1}, // and its last
        {1920, 1080, 239, 500, -1, 222, 0},    // the left bar
        {1920, 1080, 1680, 0, 640, 0, 0},      // the right bar
        {1920, 1080, 0, 0, -107, 0, 0},        // the window's corner: far off
        {1080, 1920, 0, 554, 0, -1, 0},        // the top bar
        {1080, 1920, 0, 555, 0, 0, 1},
        {1080, 1920, 1079, 1364, 639, 479, 1},
        {1080, 1920, 0, 1365, 0, 480, 0}, // the bottom bar
        {1, 1, 0, 0, 0, 0, 1},
        {1001, 480, 180, 240, 0, 240, 1},
        {1001, 480, 820, 240, 640, 240, 0},
    };
    for (const auto &c : cases) {
        int32_t x = 12345, y = 12345;
        EXPECT_EQ(window_to_logical(c.w, c.h, c.px, c.py, &x, &y), c.inside)
            << c.w << "x" << c.h << " at " << c.px << "," << c.py;
        EXPECT_EQ(x, c.x) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    }
}

TEST(ScreenFit, FirstWindowFromTheDesktop)
{
    const struct {
        int32_t desktop_w, desktop_h, w, h;
    } cases[] = {
        {1920, 1080, 1152, 864},  {1366, 768, 768, 576},    {1024, 768, 768, 576},
        {2560, 1440, 1536, 1152}, {3840, 2160, 2304, 1728}, {1280, 1024, 1088, 816},
        {800, 600, 640, 480},                              // exactly 480: kept
        {640, 480, 640, 480},                              // smaller than 640 x 480: raised to it
        {320, 200, 640, 480},     {1080, 1920, 1024, 768}, // turned on its side: no wider than the
                                                           // desktop
    };
    for (const auto &c : cases) {
        int32_t w = 0, h = 0;
        first_window_size(c.desktop_w, c.desktop_h, &w, &h);
        EXPECT_EQ(w, c.w) << c.desktop_w << "x" << c.desktop_h;
        EXPECT_EQ(h, c.h) << c.desktop_w << "x" << c.desktop_h;
    }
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

// Frame by frame: the keys held, whether the toggle fires, and which of the
// held keys the screens still see.
TEST(Input, ToggleKeysFireOnceAndStayHiddenWhileHeld)
{
    uint8_t none[KEY_COUNT] = {};
    take_toggle_keys(none); // whatever an earlier test left held is let go
    const struct {
        std::vector<int> held;
        int toggle;
        std::vector<int> seen;
    } frames[] = {
        {{SDLK_LALT}, 0, {SDLK_LALT}},     // Alt alone is an ordinary key
        {{SDLK_LALT, SDLK_RETURN}, 1, {}}, // Alt+Enter: neither is seen
        {{SDLK_LALT, SDLK_RETURN}, 0, {}}, // held on: once only, still hidden
        {{SDLK_LALT, SDLK_RETURN, SDLK_a}, 0, {SDLK_a}},
        {{SDLK_RETURN}, 0, {}}, // hidden until let go
        {{}, 0, {}},
        {{SDLK_RETURN}, 0, {SDLK_RETURN}},                       // Enter alone is Enter
        {{SDLK_RETURN, SDLK_LALT}, 0, {SDLK_RETURN, SDLK_LALT}}, // Alt after Enter: no toggle
        {{}, 0, {}},
        {{SDLK_F11}, 1, {}},
        {{SDLK_F11, SDLK_SPACE}, 0, {SDLK_SPACE}},
        {{}, 0, {}},
        {{SDLK_RALT, SDLK_KP_ENTER}, 1, {}}, // the right Alt and the keypad's Enter
        {{}, 0, {}},
    };
    int n = 0;
    for (const auto &f : frames) {
        uint8_t keys[KEY_COUNT] = {};
        for (int k : f.held)
            keys[k] = 1;
        EXPECT_EQ(take_toggle_keys(keys), f.toggle) << "frame " << n;
        std::vector<int> seen;
        for (int k = 0; k < KEY_COUNT; k++)
            if (keys[k]) seen.push_back(k);
        std::vector<int> expected = f.seen;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "frame " << n;
        n++;
    }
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
