// Frame services: the frame schedule of the pacing, what window focus and
// minimising do to the game's flags and the video mode, and the modes a
// resized window and the full-screen toggle get.
#include "app/app.h"
#include "render/render.h"

#include <string.h>

#include <gtest/gtest.h>

namespace
{

TEST(FramePacing, FramesFollowTheScheduleWithoutDriftOrBursts)
{
    FramePacer p = {};
    // 60 per second: the first frame goes at once, then each is due 1/60 s
    // after the start of the schedule, rounding never accumulating.
    EXPECT_EQ(next_frame_delay(&p, 5000000, 60), 0u);
    uint64_t now = 5000000;
    for (int n = 1; n <= 600; n++) {
        uint64_t wait = next_frame_delay(&p, now + 1000, 60); // a 1 ms frame
        now += 1000 + wait;
        EXPECT_EQ(now, 5000000u + (uint64_t)n * 1000000u / 60u) << n;
    }
    // Ten seconds of frames took ten seconds.
    EXPECT_EQ(now, 15000000u);

    // A frame that overran by less than a period is shown at once and the
    // schedule keeps its rhythm.
    uint64_t due = 5000000u + 601u * 1000000u / 60u;
    EXPECT_EQ(next_frame_delay(&p, due + 5000, 60), 0u);
    EXPECT_EQ(next_frame_delay(&p, due + 6000, 60),
              5000000u + 602u * 1000000u / 60u - (due + 6000));

    // A long stall (a 50 ms sleep while inactive) restarts the schedule
    // instead of racing through the missed frames.
    uint64_t late = due + 200000;
    EXPECT_EQ(next_frame_delay(&p, late, 60), 0u);
    EXPECT_EQ(next_frame_delay(&p, late + 1000, 60), 1000000u / 60u - 1000);

    // A clock that went back does not make the game wait for ages.
    EXPECT_EQ(next_frame_delay(&p, 1000, 60), 0u);
    EXPECT_EQ(next_frame_delay(&p, 2000, 60), 1000u + 1000000u / 60u - 2000);
}

TEST(FramePacing, NoCapNeverWaits)
{
    FramePacer p = {};
    for (uint64_t t = 0; t < 100; t++)
        EXPECT_EQ(next_frame_delay(&p, t, 0), 0u);
}

// The software path, so that a mode reset would be seen in g_screen_surface.
struct FocusTest : ::testing::Test {
    SDL_Surface *sentinel = reinterpret_cast<SDL_Surface *>(0x1000);
    void SetUp() override
    {
        g_video = {640, 480, 16, 0, 0};
        g_screen_surface = sentinel;
        g_app_active = 1;
        g_paused = 0;
    }
    void TearDown() override { g_screen_surface = nullptr; }
};

TEST_F(FocusTest, WindowSwitchPausesAndFocusComingBackResumesFullPace)
{
    handle_active_event(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS);
    EXPECT_EQ(g_app_active, 0);
    EXPECT_EQ(g_paused, 1);
    // Only the pointer coming and going changes nothing.
    handle_active_event(1, SDL_APPMOUSEFOCUS);
    EXPECT_EQ(g_app_active, 0);
    handle_active_event(1, SDL_APPINPUTFOCUS);
    EXPECT_EQ(g_app_active, 1);
    EXPECT_EQ(g_paused, 1); // the player resumes the game, not the window
    // The window was never minimised: the mode was not set again, even when
    // the window reports itself active.
    handle_active_event(1, SDL_APPACTIVE);
    EXPECT_EQ(g_screen_surface, sentinel);
}

TEST_F(FocusTest, RestoredWindowGetsItsModeBackOrKeepsNoStaleSurface)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    handle_active_event(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
    EXPECT_EQ(g_app_active, 0);
    EXPECT_EQ(g_screen_surface, sentinel);
    handle_active_event(1, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
    EXPECT_EQ(g_app_active, 1);
    ASSERT_NE(g_screen_surface, nullptr);
    EXPECT_NE(g_screen_surface, sentinel);
    EXPECT_EQ(g_screen_surface->w, 640);

    // A mode the layer refuses: the old surface, which went with the old
    // mode, is not kept. Classic SDL 1.2's dummy driver (the Windows
    // build's) takes every depth, so there is no refused mode to try there.
    if (SDL_SetVideoMode(640, 480, 15, 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "this SDL's dummy video driver takes a 15-bit mode: none is refused";
    }
    g_video.depth = 15;
    g_screen_surface = sentinel;
    handle_active_event(0, SDL_APPACTIVE);
    handle_active_event(1, SDL_APPACTIVE);
    EXPECT_EQ(g_screen_surface, nullptr);
    EXPECT_EQ(g_app_active, 1);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The colour of one pixel of the screen surface, 8 bits a channel.
void surface_rgb(int x, int y, Uint8 rgb[3])
{
    SDL_Surface *s = g_screen_surface;
    ASSERT_EQ(SDL_LockSurface(s), 0);
    Uint32 p = 0;
    memcpy(&p, (Uint8 *)s->pixels + (size_t)y * s->pitch + (size_t)x * s->format->BytesPerPixel,
           s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    SDL_GetRGB(p, s->format, &rgb[0], &rgb[1], &rgb[2]);
}

TEST_F(FocusTest, ResizedAndToggledWindowsGetTheirModesAndThePictureItsBars)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int32_t desktop_w = g_desktop_width, desktop_h = g_desktop_height;
    g_desktop_width = 800; // a 16:9 desktop
    g_desktop_height = 450;
    ASSERT_EQ(set_video_mode(g_video), 1);
    EXPECT_EQ(g_window_width, 640);
    alloc_frame_buffers(); // the picture drawn at 640 x 480
    for (int i = 0; i < g_frame_width * g_frame_height; i++)
        g_frame_store[i] = 0xFFFF;

    // Wider than 4:3: the picture is 666 x 500 from column 167, bars either side.
    resize_window(1000, 500);
    ASSERT_NE(g_screen_surface, nullptr);
    EXPECT_EQ(g_screen_surface->w, 1000);
    EXPECT_EQ(g_video.width, 1000);
    EXPECT_EQ(g_video.height, 500);
    soft_present();
    const struct {
        int x, y, white;
    } pixels[] = {{0, 250, 0}, {166, 250, 0}, {167, 0, 1}, {832, 499, 1}, {833, 250, 0}};
    for (const auto &p : pixels) {
        Uint8 rgb[3];
        surface_rgb(p.x, p.y, rgb);
        EXPECT_EQ(rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200, p.white) << p.x << "," << p.y;
        EXPECT_EQ(rgb[0] < 8 && rgb[1] < 8 && rgb[2] < 8, !p.white) << p.x << "," << p.y;
    }

    // Full screen at the desktop's size, and back to the window it left.
    toggle_full_screen();
    EXPECT_EQ(g_video.fullscreen, 1);
    EXPECT_EQ(g_video.width, 800);
    EXPECT_EQ(g_video.height, 450);
    EXPECT_EQ(g_screen_surface->w, 800);
    resize_window(300, 300); // a full screen is not resized
    EXPECT_EQ(g_video.width, 800);
    toggle_full_screen();
    EXPECT_EQ(g_video.fullscreen, 0);
    EXPECT_EQ(g_video.width, 1000);
    EXPECT_EQ(g_video.height, 500);
    EXPECT_EQ(g_screen_surface->w, 1000);

    free_frame_buffers();
    g_desktop_width = desktop_w;
    g_desktop_height = desktop_h;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
