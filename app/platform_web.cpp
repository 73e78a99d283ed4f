// The host calls of the browser build: the page around the canvas, animation
// frames for pacing, the browser's IndexedDB behind the saved files, Web
// Audio through SDL, and downloads and new tabs instead of files and programs.
// The page's half of each call is in platform_web.js; the POSIX calls the
// browser shares with Linux are in platform_posix.cpp, and the pure helpers
// in platform_web_host.cpp.
#include "app/platform.h"
#include "app/app.h"
#include "app/paths.h"
#include "app/platform_web_host.h"
#include "persist/assisted.h"
#include "persist/files.h"
#include "persist/replays.h"

#include <GL/gl.h>
#include <dirent.h>
#include <emscripten.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The browser has no executable file: the game is laid out in its memory
// file system as an installed game, with the packed run-time files in
// /usr/share/games/quambrel (see platform_web.cmake), found from here.
#define WEB_GAME_DIR "/usr/games"
#define PACKED_FILES_MAX 8   // packed pictures in the data folder
#define PACKED_NAME_SIZE 256 // a packed picture's name and its terminator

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

static void take_canvas_size();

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

EM_JS(int, web_page_full_screen, (), { return document.fullscreenElement ? 1 : 0; });

int platform_page_full_screen()
{
    return web_page_full_screen();
}

// The click or key that asked is at most a frame old, so the browser still
// counts it as the player's own gesture.
EM_JS(void, web_set_page_full_screen, (int on), { Module.quambrelFullScreen(on); });

void platform_set_page_full_screen(int on)
{
    web_set_page_full_screen(on);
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
    web_hold_if_stopped();
    web_wait_animation_frame();
    take_canvas_size();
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

EM_JS(void, web_show_refusal, (const char *line), { Module.quambrelRefused(UTF8ToString(line)); });

void platform_show_refusal(const char *line)
{
    web_show_refusal(line);
}

EM_JS(int, web_share_link, (const char *code),
      { return Module.quambrelShare(UTF8ToString(code)); });

// The page's own address leads to the link, not the one the build was told.
int platform_share_link(const char *link, const char *code)
{
    (void)link;
    return web_share_link(code);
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
// rather than choosing Exit. Only the files this run has read are saved
// (a replay watched on its own never reads the scores), and only once the
// browser's store was read, which platform_replace_file asks.
extern "C" EMSCRIPTEN_KEEPALIVE void quambrel_save_now()
{
    save_colours();
    save_settings();
    keep_scores();
    save_additions();
    save_assisted_scores();
}

// ---------------------------------------------------------------- [the page's layout, touch]
// The page (platform_web.html) lays out the game area and keeps the touch
// buttons, the name box a phone's keyboard types into and the wake lock;
// the game reads and tells it once a frame.

// The canvas's size in its own pixels for the OpenGL path, as the page's
// layout asks for it; 0 while it asks for none (the software path, or no
// change).
EM_JS(int, web_take_canvas_size, (int32_t *width, int32_t *height), {
    var size = Module.quambrelTakeCanvasSize();
    if (!size) return 0;
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
    return 1;
});

EM_JS(uint32_t, web_read_touch, (), { return Module.quambrelReadTouch(); });

EM_JS(void, web_offer_typing, (const char *text),
      { Module.quambrelOfferTyping(text ? UTF8ToString(text) : null); });

EM_JS(int, web_read_typing, (char *out, int size, int32_t *ended), {
    var typed = Module.quambrelReadTyping();
    HEAP32[ended >> 2] = typed && typed.ended ? 1 : 0;
    if (!typed || typed.text === null) return 0;
    stringToUTF8(typed.text, out, size);
    return 1;
});

EM_JS(void, web_keep_awake, (int awake), { Module.quambrelKeepAwake(awake); });

// Between frames, so that every frame is drawn whole at one size: the OpenGL
// path draws at the canvas's real pixels. The page, not the player, sizes the
// canvas, so nothing of it is remembered in hwconfig.cfg.
static void take_canvas_size()
{
    int32_t width = 0, height = 0;
    if (!g_video.use_opengl || !web_take_canvas_size(&width, &height)) return;
    if (width <= 0 || height <= 0) return;
    g_video.width = g_opened_video.width = width;
    g_video.height = g_opened_video.height = height;
}

uint32_t platform_read_touch()
{
    return web_read_touch();
}

void platform_offer_typing(const char *text)
{
    web_offer_typing(text);
}

int platform_read_typing(char *out, int size, int32_t *ended)
{
    return web_read_typing(out, size, ended);
}

void platform_keep_awake(int awake)
{
    static int asked = -1;
    if (awake == asked) return;
    asked = awake;
    web_keep_awake(awake);
}

// ---------------------------------------------------------------- [the window's pixels]
// SDL's browser emulation reads the whole canvas back into its screen surface
// on every lock and makes every pixel opaque twice, in JavaScript, around
// the copy out; the software path writes RGBA with full alpha into a buffer
// of its own and puts that on the canvas in one call.

static uint8_t *web_pixels;
static int32_t web_pixels_width, web_pixels_height;

EM_JS(void, web_show_pixels, (const uint8_t *pixels, int width, int height), {
    var image = Module.quambrelImage;
    // Remade when the buffer moves or the wasm memory grows under it.
    if (!image || image.width != width || image.height != height ||
        image.data.buffer !== HEAPU8.buffer || image.data.byteOffset != pixels) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                              width, height);
        Module.quambrelImage = image;
    }
    Module['canvas'].getContext('2d').putImageData(image, 0, 0);
});

int platform_window_pixels(SDL_Surface *screen, WindowPixels *out)
{
    if (!screen || screen != SDL_GetVideoSurface() || (screen->flags & SDL_OPENGL)) return 0;
    if (screen->w <= 0 || screen->h <= 0) return 0;
    // Made once per size: the canvas keeps its size for a whole game.
    if (web_pixels_width != screen->w || web_pixels_height != screen->h) {
        free(web_pixels);
        web_pixels = (uint8_t *)malloc((size_t)screen->w * (size_t)screen->h * 4);
        web_pixels_width = web_pixels ? screen->w : 0;
        web_pixels_height = web_pixels ? screen->h : 0;
        if (!web_pixels) return 0;
    }
    *out = {web_pixels, web_pixels_width, web_pixels_height, web_pixels_width * 4, 4,
            0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u, 0};
    return 1;
}

void platform_show_window_pixels()
{
    if (web_pixels) web_show_pixels(web_pixels, web_pixels_width, web_pixels_height);
}

EM_JS(void, web_preferred_languages, (char *out, int size), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : [navigator.language || ''];
    stringToUTF8(list.join(':'), out, size);
});

void platform_preferred_languages(char *out, size_t size)
{
    if (size == 0) return;
    out[0] = 0;
    web_preferred_languages(out, (int)size);
}

EM_JS(void, web_language_changed, (const char *code), {
    if (window.quambrelSetPageLanguage) window.quambrelSetPageLanguage(UTF8ToString(code));
});

void platform_language_changed(const char *code)
{
    web_language_changed(code);
}

// ---------------------------------------------------------------- [the packed pictures]
// The backdrops and glyphs come packed for a smaller download (NAME.packed,
// see platform_web_host.h); the page has them unpacked into the data folder
// before the game starts, so that the game reads the desktop's very bitmaps.

EM_JS(void, web_data_folder, (char *out, int size),
      { stringToUTF8(QUAMBREL_DATA_FOLDER, out, size); });

// Returns 1 when folder/name was unpacked into folder/NAME and taken away.
static int unpack_data_file(const char *folder, const char *name)
{
    char packed_path[PATH_CAPACITY], bitmap_path[PATH_CAPACITY];
    const size_t stem = strlen(name) - (sizeof PACKED_BITMAP_SUFFIX - 1);
    snprintf(packed_path, sizeof packed_path, "%s/%s", folder, name);
    snprintf(bitmap_path, sizeof bitmap_path, "%s/%.*s", folder, (int)stem, name);
    FILE *f = fopen(packed_path, "rb");
    if (!f) return 0;
    uint8_t *packed = nullptr, *bitmap = nullptr;
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    int ok = size > 0 && fseek(f, 0, SEEK_SET) == 0 && (packed = (uint8_t *)malloc((size_t)size)) &&
             fread(packed, 1, (size_t)size, f) == (size_t)size;
    fclose(f);
    const size_t bytes = ok ? unpacked_bitmap_size(packed, (size_t)size) : 0;
    ok =
        bytes && (bitmap = (uint8_t *)malloc(bytes)) && unpack_bitmap(packed, (size_t)size, bitmap);
    FILE *g = ok ? fopen(bitmap_path, "wb") : nullptr;
    ok = g && fwrite(bitmap, 1, bytes, g) == bytes;
    if (g && fclose(g) != 0) ok = 0;
    free(packed);
    free(bitmap);
    if (!ok) {
        remove(bitmap_path);
        return 0;
    }
    remove(packed_path);
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void quambrel_unpack_data()
{
    char folder[PATH_CAPACITY];
    web_data_folder(folder, sizeof folder);
    DIR *d = opendir(folder);
    if (!d) return;
    char names[PACKED_FILES_MAX][PACKED_NAME_SIZE];
    int count = 0;
    while (struct dirent *e = readdir(d)) {
        const size_t n = strlen(e->d_name), suffix = sizeof PACKED_BITMAP_SUFFIX - 1;
        if (count < PACKED_FILES_MAX && n > suffix &&
            !strcmp(e->d_name + n - suffix, PACKED_BITMAP_SUFFIX))
            snprintf(names[count++], sizeof names[0], "%s", e->d_name);
    }
    closedir(d);
    for (int i = 0; i < count; i++)
        if (!unpack_data_file(folder, names[i]))
            fprintf(stderr, "quambrel: cannot unpack %s/%s\n", folder, names[i]);
}
