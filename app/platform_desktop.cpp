// The window, frame and sound calls of the desktop build (Linux and Windows
// alike), all through SDL 1.2; the browser build has its own in platform_web.cpp.
#include "app/platform.h"
#include "app/app.h"

#include <GL/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int platform_choose_renderer(int configured_opengl, int configured)
{
    if (!configured_opengl) return 0;
    char why[320];
    const int checked = platform_run_self(CHECK_OPENGL_OPTION, CHECK_OPENGL_MS, why, sizeof why);
    if (checked == 1) {
        if (configured || !is_software_opengl(why)) return 1;
        fprintf(stderr,
                "quambrel: OpenGL here draws on the processor (%s); drawing with the game's own "
                "renderer, which costs less\n",
                why);
        return 0;
    }
    if (checked < 0) {
        fprintf(stderr, "quambrel: the OpenGL check could not be run (%s); %s\n", why,
                configured ? "trying OpenGL as hwconfig.cfg asks" : "drawing without OpenGL");
        return configured ? 1 : 0;
    }
    fprintf(stderr, "quambrel: OpenGL cannot be had here (%s); drawing without it\n", why);
    return 0;
}

int platform_display_missing()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0; // start-up says why
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0) return 0;
    const char *named = getenv("SDL_VIDEODRIVER");
    return !named || !strstr(named, driver);
}

int platform_window_resizes()
{
    return 1;
}

int platform_page_full_screen()
{
    return 0;
}

void platform_set_page_full_screen(int) {}

// The compatibility layer over SDL 2 presents a software surface through a
// renderer that loads OpenGL unless told otherwise; these make it copy the
// pixels itself. A player's own setting of any of them is kept.
void platform_prepare_video(int use_opengl)
{
    if (use_opengl) return;
    static const char *const settings[][2] = {{"SDL12COMPAT_OPENGL_SCALING", "0"},
                                              {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                                              {"SDL_RENDER_DRIVER", "software"}};
    for (const auto &s : settings)
        if (!getenv(s[0])) platform_setenv(s[0], s[1]);
}

int platform_texture_edge_mode()
{
    return GL_CLAMP;
}

void platform_minimise_window()
{
    SDL_WM_IconifyWindow();
}

void platform_ask_paced_swaps()
{
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1); // a real display paces the swaps
}

void platform_end_frame()
{
    sleep_until_frame_due();
}

void platform_inactive_wait()
{
    SDL_Delay(50);
}

void platform_read_keys(unsigned char *keys, int count)
{
    int have = 0;
    const Uint8 *state = SDL_GetKeyState(&have);
    memset(keys, 0, (size_t)count);
    if (state) memcpy(keys, state, (size_t)(have < count ? have : count));
}

void platform_translate_event(SDL_Event *e)
{
    (void)e;
}

void platform_mix_audio(unsigned char *dst, const unsigned char *src, unsigned len, int volume)
{
    SDL_MixAudio(dst, src, len, volume);
}

void platform_offer_file(const char *path)
{
    (void)path;
}

void platform_game_ended() {}

void platform_show_refusal(const char *line)
{
    (void)line;
}

void platform_load_user_dir(const char *path)
{
    (void)path;
}

// ---------------------------------------------------------------- [touch, the phone's keyboard]

uint32_t platform_read_touch()
{
    return 0;
}

void platform_offer_typing(const char *text)
{
    (void)text;
}

int platform_read_typing(char *out, int size, int32_t *ended)
{
    (void)out;
    (void)size;
    *ended = 0;
    return 0;
}

void platform_keep_awake(int awake)
{
    (void)awake;
}

// ---------------------------------------------------------------- [game pads]

static int pad_look()
{
    int live = platform_live_pad_count(), counted = SDL_NumJoysticks();
    if (live >= 0 && counted >= 0 && live <= counted) return counted;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    platform_pads_counted();
    counted = SDL_NumJoysticks();
    return counted > 0 ? counted : 0;
}

static SDL_Joystick *pad_open(int index)
{
    SDL_Joystick *pad = SDL_JoystickOpen(index);
    if (pad) SDL_JoystickEventState(SDL_IGNORE); // read by polling, never queued
    return pad;
}

// SDL 1.2 keeps its list from when the subsystem started, and a pad pulled
// out in it; the system under it tells.
static int pad_attached(SDL_Joystick *pad)
{
    return platform_pad_plugged(SDL_JoystickIndex(pad));
}

static int pad_axis(SDL_Joystick *pad, int axis)
{
    return axis < SDL_JoystickNumAxes(pad) ? SDL_JoystickGetAxis(pad, axis) : 0;
}

static int pad_button(SDL_Joystick *pad, int button)
{
    return button < SDL_JoystickNumButtons(pad) && SDL_JoystickGetButton(pad, button) ? 1 : 0;
}

static int pad_hat(SDL_Joystick *pad)
{
    return SDL_JoystickNumHats(pad) > 0 ? SDL_JoystickGetHat(pad, 0) : 0;
}

const PlatformPads g_platform_pads = {pad_look,           pad_open, SDL_JoystickClose, pad_attached,
                                      SDL_JoystickUpdate, pad_axis, pad_button,        pad_hat};

void platform_language_changed(const char *) {}
