// The host calls of the browser build: the page around the canvas, animation
// frames for pacing, the browser's IndexedDB behind the saved files, Web
// Audio through SDL, and downloads and new tabs instead of files and programs.
// The page's half of each call is in platform_web.js; the POSIX calls the
// browser shares with Linux are in platform_posix.cpp, and the pure helpers
// in platform_web_host.cpp.
#include "app/platform.h"
#include "app/app.h"
#include "app/platform_web_host.h"
#include "persist/files.h"

#include <GL/gl.h>
#include <emscripten.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

// The browser has no executable file: the game is laid out in its memory
// file system as an installed game, with the packed run-time files in
// /usr/share/games/quambrel (see platform_web.cmake), found from here.
#define WEB_GAME_DIR "/usr/games"

// 1 once the game has shown a frame: by then it has loaded its files, so
// saving them when the page is hidden keeps the player's, never the defaults.
// Whether the browser's store was read at all platform_replace_file asks.
static int g_frame_shown;

// Counts presented frames for the page (its tests and figures), then sleeps
// until the browser's next animation frame.
EM_JS(void, web_wait_animation_frame, (), {
    Module.quambrelFrames = (Module.quambrelFrames || 0) + 1;
    if (Module.quambrelFrames == 1) Module.quambrelFirstFrameAt = performance.now();
    Asyncify.handleSleep(function(wake) { requestAnimationFrame(function() { wake(); }); });
});

// Mounts the player's folder kept in IndexedDB and waits until it is loaded.
EM_JS(void, web_load_user_folder, (const char *path), {
    var folder = UTF8ToString(path);
    Asyncify.handleSleep(function(wake) { Module.quambrelLoadUserFolder(folder, wake); });
});

EM_JS(int, web_choose_renderer, (int configured),
      { return Module.quambrelChooseRenderer(configured); });

EM_JS(void, web_open_link, (const char *address),
      { window.open(UTF8ToString(address), "_blank", "noopener"); });

EM_JS(int, web_may_keep, (const char *from, const char *to),
      { return Module.quambrelMayKeep(UTF8ToString(from), UTF8ToString(to)); });

// A tab another one took over sleeps from its next frame on.
EM_JS(void, web_hold_if_stopped, (), {
    if (Module.quambrelStopped) Asyncify.handleSleep(function(wake) {});
});

EM_JS(void, web_file_saved, (const char *path), { Module.quambrelFileSaved(UTF8ToString(path)); });

EM_JS(void, web_file_removed, (const char *path),
      { Module.quambrelFileRemoved(UTF8ToString(path)); });

EM_JS(void, web_offer_file, (const char *path), { Module.quambrelOfferFile(UTF8ToString(path)); });

EM_JS(void, web_game_ended, (), { Module.quambrelGameEnded(); });

EM_JS(int, web_pad_attached, (int index), {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    return pads[index] && pads[index].connected ? 1 : 0;
});

int platform_choose_renderer(int configured_opengl, int configured)
{
    (void)configured;
    return web_choose_renderer(configured_opengl ? 1 : 0);
}

// The page always has its canvas.
int platform_display_missing()
{
    return 0;
}

int platform_window_resizes()
{
    return 0;
}

// The browser's SDL draws into the page's canvas on either path.
void platform_prepare_video(int use_opengl)
{
    (void)use_opengl;
}

// WebGL knows no GL_CLAMP.
int platform_texture_edge_mode()
{
    return GL_CLAMP_TO_EDGE;
}

void platform_minimise_window() {}

void platform_ask_paced_swaps() {}

void platform_end_frame()
{
    look_for_pad(platform_microseconds());
    g_frame_shown = 1;
    web_hold_if_stopped();
    web_wait_animation_frame();
}

// A hidden page gets no animation frames, so it is paced by the browser.
void platform_inactive_wait() {}

void platform_read_keys(unsigned char *keys, int count)
{
    int have = 0;
    const Uint8 *state = SDL_GetKeyboardState(&have);
    translate_web_keys(state, have, keys, count);
}

void platform_translate_event(SDL_Event *e)
{
    if (e->type != SDL_WINDOWEVENT) return;
    int event = e->window.event;
    if (event != SDL_WINDOWEVENT_FOCUS_GAINED && event != SDL_WINDOWEVENT_FOCUS_LOST) return;
    e->type = SDL_ACTIVEEVENT;
    e->active.gain = event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
    e->active.state = SDL_APPINPUTFOCUS;
}

void platform_mix_audio(unsigned char *dst, const unsigned char *src, unsigned len, int volume)
{
    mix_s16(dst, src, len, volume);
}

void platform_offer_file(const char *path)
{
    web_offer_file(path);
}

void platform_game_ended()
{
    web_game_ended();
}

// ---------------------------------------------------------------- [game pads]
// SDL's browser emulation reads the Gamepad API afresh on every call.

static int pad_look()
{
    return SDL_NumJoysticks(); // the page's slots, empty ones too
}

static SDL_Joystick *pad_open(int index)
{
    SDL_Joystick *pad = SDL_JoystickOpen(index);
    if (pad) SDL_JoystickEventState(SDL_IGNORE);
    return pad;
}

static int pad_attached(SDL_Joystick *pad)
{
    return web_pad_attached(SDL_JoystickIndex(pad));
}

static int pad_axis(SDL_Joystick *pad, int axis)
{
    return SDL_JoystickGetAxis(pad, axis);
}

static int pad_button(SDL_Joystick *pad, int button)
{
    return SDL_JoystickGetButton(pad, button) ? 1 : 0;
}

// The standard gamepad's d-pad: buttons 12 up, 13 down, 14 left, 15 right.
static int pad_hat(SDL_Joystick *pad)
{
    return (pad_button(pad, 12) ? SDL_HAT_UP : 0) | (pad_button(pad, 13) ? SDL_HAT_DOWN : 0) |
           (pad_button(pad, 14) ? SDL_HAT_LEFT : 0) | (pad_button(pad, 15) ? SDL_HAT_RIGHT : 0);
}

const PlatformPads g_platform_pads = {pad_look,           pad_open, SDL_JoystickClose, pad_attached,
                                      SDL_JoystickUpdate, pad_axis, pad_button,        pad_hat};

int platform_open_link(const char *address)
{
    if (!address || !address[0]) return 0;
    web_open_link(address);
    return 1;
}

// The browser's file system lives in memory; durability comes from the copy
// in IndexedDB that platform_replace_file asks for.
int platform_sync_file(FILE *f)
{
    (void)f;
    return 0;
}

// Refused before anything was read from the browser's store, in a tab that
// gave way to another, and when local storage is full.
int platform_replace_file(const char *from, const char *to)
{
    switch (web_may_keep(from, to)) {
    case 0:
        break;
    case 2:
        errno = ENOSPC;
        return -1;
    default:
        errno = EROFS;
        return -1;
    }
    if (rename(from, to) != 0) return -1;
    web_file_saved(to);
    return 0;
}

int platform_remove_file(const char *path)
{
    const int gone = remove(path) == 0 || errno == ENOENT;
    web_file_removed(path);
    return gone ? 0 : -1;
}

void platform_load_user_dir(const char *path)
{
    web_load_user_folder(path);
}

int platform_exe_dir(char *out, size_t size)
{
    if (size < sizeof WEB_GAME_DIR) return -1;
    memcpy(out, WEB_GAME_DIR, sizeof WEB_GAME_DIR);
    return 0;
}

// The page calls this when it is hidden or left: a player closes a tab
// rather than choosing Exit.
extern "C" EMSCRIPTEN_KEEPALIVE void quambrel_save_now()
{
    if (!g_frame_shown) return;
    save_colours();
    save_settings();
    save_scores();
}
