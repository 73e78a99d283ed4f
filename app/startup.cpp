// Start-up and shutdown: the hardware configuration, SDL, the window with its
// caption and icon, the shared resources, and the main menu in between.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "app/sound.h"
#include "game/play.h"
#include "persist/files.h"
#include "persist/replays.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "screens/main_menu.h"

#include <GL/gl.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

HwConfig g_hwconfig;
HwConfig g_hwconfig_read;
int32_t g_hwconfig_found;
VideoMode g_video;
SDL_Surface *g_screen_surface;
SDL_Joystick *g_joystick;
int32_t g_desktop_width;
int32_t g_desktop_height;
int32_t g_window_width;
int32_t g_window_height;
VideoMode g_opened_video;

static const HwConfig default_hwconfig = {640, 480, 16, 0, 1, 1, 1};

// Resets g_hwconfig to the defaults, then reads a 4-byte little-endian version followed by up to
// seven little-endian 32-bit fields. A missing file, one shorter than 4 bytes or one with another
// version leaves the defaults, with g_hwconfig_found at 0.
void load_hwconfig_from(const char *path)
{
    g_hwconfig = default_hwconfig;
    g_hwconfig_read = g_hwconfig;
    g_hwconfig_found = 0;
    FILE *f = fopen(path, "rb");
    if (!f) return;
    unsigned char version[4];
    if (fread(version, 1, 4, f) == 4) {
        int32_t v =
            (int32_t)(version[0] | version[1] << 8 | version[2] << 16 | (uint32_t)version[3] << 24);
        if (v == HWCONFIG_VERSION) {
            g_hwconfig_found = 1;
            // A short file replaces only the bytes it holds: the defaults are
            // laid out little-endian, overwritten by the file and read back.
            int32_t *fields[] = {&g_hwconfig.width,      &g_hwconfig.height,     &g_hwconfig.depth,
                                 &g_hwconfig.fullscreen, &g_hwconfig.use_opengl, &g_hwconfig.sound,
                                 &g_hwconfig.joystick};
            const int count = (int)(sizeof fields / sizeof fields[0]);
            unsigned char bytes[sizeof fields / sizeof fields[0] * 4];
            for (int i = 0; i < count; i++)
                for (int k = 0; k < 4; k++)
                    bytes[4 * i + k] = (unsigned char)((uint32_t)*fields[i] >> (8 * k));
            // When the file stops partway, only the bytes it holds replace the defaults. For
            // example, 6 bytes after the version give a full width and the low two bytes of
            // height, while height's upper two bytes stay as they were in the default.
            if (fread(bytes, 1, sizeof bytes, f) > 0) {
                for (int i = 0; i < count; i++) {
                    const unsigned char *p = bytes + 4 * i;
                    *fields[i] = (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
                }
            }
        }
    }
    fclose(f);
    // Start-up may later turn sound or the joystick off in g_hwconfig. This copy keeps what the
    // file held, and save_hwconfig writes from it.
    g_hwconfig_read = g_hwconfig;
}

void load_hwconfig()
{
    char path[PATH_CAPACITY];
    // Without a user file path there is nothing to read, so the defaults are used as if no file
    // existed.
    if (user_file_path(HWCONFIG_FILE, path, sizeof path)) {
        load_hwconfig_from(path);
    } else {
        g_hwconfig = g_hwconfig_read = default_hwconfig;
        g_hwconfig_found = 0;
    }
}

// Returns 0, meaning nothing is saved, when width, height and full screen all match the mode
// opened at start-up. Depth or renderer changes alone never cause a write. Otherwise out holds the
// file's values with the current size and full-screen state. Without a file, it holds the defaults
// with the renderer actually in use.
int hwconfig_to_save(const HwConfig &read, int32_t found, const VideoMode &opened,
                     const VideoMode &now, HwConfig *out)
{
    if (now.width == opened.width && now.height == opened.height &&
        now.fullscreen == opened.fullscreen)
        return 0;
    *out = found ? read : default_hwconfig;
    if (!found) out->use_opengl = now.use_opengl;
    out->width = now.width;
    out->height = now.height;
    out->fullscreen = now.fullscreen;
    return 1;
}

void save_hwconfig()
{
    HwConfig c;
    if (!hwconfig_to_save(g_hwconfig_read, g_hwconfig_found, g_opened_video, g_video, &c)) return;
    // Same layout that load_hwconfig_from reads: the version, then the seven fields, 32 bytes in
    // all, each little-endian.
    const int32_t fields[] = {HWCONFIG_VERSION, c.width,      c.height, c.depth,
                              c.fullscreen,     c.use_opengl, c.sound,  c.joystick};
    uint8_t bytes[sizeof fields];
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; i++)
        for (int k = 0; k < 4; k++)
            bytes[4 * i + (size_t)k] = (uint8_t)((uint32_t)fields[i] >> (8 * k));
    replace_file(HWCONFIG_FILE, bytes, sizeof bytes); // the player file's place
}

// Returns 1 when any listed name appears anywhere in renderer_line, ignoring case. The names are
// written in lower case, so only the renderer text is lowered. For example, "Mesa LLVMpipe"
// matches "llvmpipe".
int is_software_opengl(const char *renderer_line)
{
    static const char *const names[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                        "gdi generic"};
    for (const char *name : names) {
        const size_t n = strlen(name);
        for (const char *p = renderer_line; *p; p++) {
            size_t k = 0;
            // The p[k] test stops the match at the end of renderer_line, so a name running past it
            // fails.
            while (k < n && p[k] && tolower((unsigned char)p[k]) == name[k])
                k++;
            if (k == n) return 1;
        }
    }
    return 0;
}

// A size outside 64..8192 wide or 48..8192 high becomes 640 x 480, both sides together. A depth
// other than 15, 16, 24 or 32 becomes 16. Full screen and renderer are left alone. Returns 1 when
// anything changed.
int sanitize_video_mode(VideoMode *mode)
{
    int changed = 0;
    if (mode->width < 64 || mode->width > 8192 || mode->height < 48 || mode->height > 8192) {
        mode->width = 640;
        mode->height = 480;
        changed = 1;
    }
    if (mode->depth != 15 && mode->depth != 16 && mode->depth != 24 && mode->depth != 32) {
        mode->depth = 16;
        changed = 1;
    }
    return changed;
}

// Four rounded 16 x 16 squares in a 2 x 2 arrangement; one bit per pixel,
// rows of four bytes, leftmost pixel in the most significant bit.
static void make_icon_mask(Uint8 mask[128])
{
    // Bits are only ORed in below, so the mask must start clear.
    memset(mask, 0, 128);
    for (int y = 0; y < 32; y++) {
        int row = y % 16;
        int from = 0, to = 15;
        // Rows 0 and 15 of each square cover columns 2..13, rows 1 and 14 cover 1..14, and the
        // rest cover 0..15, which rounds the corners. Pixel (17, 0), for example, is column 1 of
        // row 0, so it stays clear.
        if (row == 0 || row == 15)
            from = 2, to = 13;
        else if (row == 1 || row == 14)
            from = 1, to = 14;
        for (int x = 0; x < 32; x++) {
            int col = x % 16;
            if (col >= from && col <= to) mask[y * 4 + x / 8] |= (Uint8)(0x80 >> (x % 8));
        }
    }
}

static void set_gl_attributes()
{
    // 5-6-5 colour bits, the same as the 16-bit software frame.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    platform_ask_paced_swaps();
}

static SDL_Surface *set_mode(const VideoMode &m)
{
    Uint32 flags;
    if (m.use_opengl) {
        set_gl_attributes();
        flags = SDL_OPENGL | (m.fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    } else {
        // The software path asks for a double-buffered hardware surface only in full screen. A
        // window is just resizable.
        flags = m.fullscreen ? (SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWSURFACE) : SDL_RESIZABLE;
    }
    return SDL_SetVideoMode(m.width, m.height, m.depth, flags);
}

// The mode just set as s: its real size, and the window size full screen
// returns to.
static void take_mode(const VideoMode &m, SDL_Surface *s)
{
    g_video = m;
    // SDL may open a different size from the one asked. A surface with no size keeps the asked
    // size.
    if (s->w > 0 && s->h > 0) {
        g_video.width = s->w;
        g_video.height = s->h;
    }
    if (!g_video.fullscreen) {
        g_window_width = g_video.width;
        g_window_height = g_video.height;
    }
    // On the OpenGL path the surface is not drawn to, so g_screen_surface is left unchanged.
    if (!g_video.use_opengl) g_screen_surface = s;
}

// Adds m unless an identical mode is already listed. Once max is reached, further modes are
// dropped.
static void add_mode(VideoMode *list, int *count, int max, const VideoMode &m)
{
    for (int i = 0; i < *count; i++)
        if (!memcmp(&list[i], &m, sizeof m)) return;
    if (*count < max) list[(*count)++] = m;
}

// For each renderer, OpenGL first when asked, then software, it lists: the asked mode, the same at
// 16 bits, that windowed, 640 x 480 keeping full screen, and 640 x 480 windowed. Duplicates
// collapse. For example, 640x480x16 windowed with OpenGL gives just two entries, one for OpenGL
// and one for software.
int video_mode_fallbacks(const VideoMode &asked, VideoMode *list, int max)
{
    int count = 0;
    for (int path = asked.use_opengl; path >= 0; path--) {
        VideoMode m = asked;
        m.use_opengl = path;
        add_mode(list, &count, max, m);
        m.depth = 16; // 15 bits is refused by the compatibility layer, 24 by some displays
        add_mode(list, &count, max, m);
        VideoMode window = m;
        window.fullscreen = 0;
        add_mode(list, &count, max, window);
        VideoMode small = m;
        small.width = 640;
        small.height = 480;
        add_mode(list, &count, max, small);
        small.fullscreen = 0;
        add_mode(list, &count, max, small);
    }
    return count;
}

static void set_caption_and_icon()
{
    SDL_WM_SetCaption("Quambrel", "SDL");
    char icon_path[PATH_CAPACITY];
    run_file_path(ICON_FILE, icon_path, sizeof icon_path);
    SDL_Surface *icon = SDL_LoadBMP_RW(SDL_RWFromFile(icon_path, "rb"), 1);
    // A missing or unreadable icon file leaves the window without the game's icon; nothing else
    // depends on it.
    if (icon) {
        static Uint8 mask[128];
        make_icon_mask(mask);
        SDL_WM_SetIcon(icon, mask);
    }
}

static void describe_mode(char *text, size_t size, const VideoMode &m)
{
    snprintf(text, size, "%dx%dx%d %s %s OpenGL", m.width, m.height, m.depth,
             m.fullscreen ? "full screen" : "in a window", m.use_opengl ? "with" : "without");
}

// Returns 1 when m is set. A new OpenGL mode is given every texture slot that holds a picture
// (width nonzero) again, since the new mode may bring a new context.
int set_video_mode(const VideoMode &m)
{
    SDL_Surface *s = set_mode(m);
    if (!s) {
        char text[96];
        describe_mode(text, sizeof text, m);
        fprintf(stderr, "quambrel: cannot set %s: %s\n", text, SDL_GetError());
        return 0;
    }
    take_mode(m, s);
    if (g_video.use_opengl)
        for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
            if (g_texture_slots[slot].width) upload_texture(slot);
    return 1;
}

// The mode m, else the one in use before it again; the software path shows
// nothing while neither can be set.
static void change_mode(const VideoMode &m)
{
    // Copied before the attempt, because a successful or partial set_video_mode overwrites
    // g_video.
    const VideoMode before = g_video;
    if (set_video_mode(m) || set_video_mode(before)) return;
    if (!before.use_opengl) g_screen_surface = nullptr;
}

void resize_window(int32_t width, int32_t height)
{
    // Full screen ignores window resizes. A repeat of the current size is skipped so the mode is
    // not set again for nothing.
    if (g_video.fullscreen || width <= 0 || height <= 0) return;
    if (width == g_video.width && height == g_video.height) return;
    VideoMode m = g_video;
    m.width = width;
    m.height = height;
    change_mode(m);
}

void toggle_full_screen()
{
    VideoMode m = g_video;
    m.fullscreen = !g_video.fullscreen;
    // Full screen takes the desktop size. Leaving it returns to the last windowed size recorded by
    // take_mode. An unknown size keeps the current one.
    if (m.fullscreen && g_desktop_width > 0 && g_desktop_height > 0) {
        m.width = g_desktop_width;
        m.height = g_desktop_height;
    } else if (!m.fullscreen && g_window_width > 0 && g_window_height > 0) {
        m.width = g_window_width;
        m.height = g_window_height;
    }
    change_mode(m);
}

// Sets the configured mode or the nearest one that works, one line on stderr
// for each mode refused. Returns 0 when no mode at all could be set.
static int open_video()
{
    if (sanitize_video_mode(&g_video))
        fprintf(stderr,
                "quambrel: hwconfig.cfg asks for a mode that cannot be drawn; using %dx%dx%d\n",
                g_video.width, g_video.height, g_video.depth);
    VideoMode modes[MAX_VIDEO_FALLBACKS];
    int count = video_mode_fallbacks(g_video, modes, MAX_VIDEO_FALLBACKS);
    SDL_Surface *s = nullptr;
    // Stops at the first mode SDL accepts; each refusal is reported in the next pass.
    for (int i = 0; i < count && !s; i++) {
        if (i > 0) {
            char tried[96], next[96];
            describe_mode(tried, sizeof tried, modes[i - 1]);
            describe_mode(next, sizeof next, modes[i]);
            fprintf(stderr, "quambrel: cannot set %s (%s); trying %s\n", tried, SDL_GetError(),
                    next);
            // The first software mode after OpenGL ones restarts video prepared for software. A
            // fresh subsystem needs the hidden cursor, caption and icon again. If the restart
            // fails, no mode is possible.
            if (modes[i - 1].use_opengl && !modes[i].use_opengl) {
                // Video starts again, this time for a software present.
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                platform_prepare_video(0);
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
                SDL_ShowCursor(0);
                set_caption_and_icon();
            }
        }
        s = set_mode(modes[i]);
        if (s) take_mode(modes[i], s);
    }
    if (!s) return 0;
    // Texture names are made once here; set_video_mode later re-uploads pictures into the same
    // names.
    if (g_video.use_opengl)
        for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
            glGenTextures(1, &g_texture_slots[slot].gl_name);
    return 1;
}

// SDL with the subsystems the configuration asks for: video first, then
// sound and the joystick each on its own, so that one which cannot start is
// turned off with a line on stderr and the game runs without it. Returns 0
// when video cannot start.
static int start_sdl()
{
    // Timer and video start together. Without them the game cannot run at all.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) return 0;
    // Clearing the flag makes run_game skip init_sound and SDL_CloseAudio. The file's value stays
    // in g_hwconfig_read.
    if (g_hwconfig.sound && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "quambrel: no sound (%s): the game stays silent\n", SDL_GetError());
        g_hwconfig.sound = 0;
    }
    if (g_hwconfig.joystick && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "quambrel: no joystick (%s)\n", SDL_GetError());
        g_hwconfig.joystick = 0;
    }
    return 1;
}

// Opens a 64 x 48 OpenGL window with the game's attributes and prints GL_VERSION and GL_RENDERER.
// Returns 0 only when a context answers, 1 otherwise, and shuts SDL down again on both paths after
// a successful start.
int check_opengl()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "cannot start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    // Not the game's own caption: nothing should take this window for the game's.
    SDL_WM_SetCaption("Quambrel OpenGL check", "SDL");
    set_gl_attributes();
    int ok = 0;
    if (!SDL_SetVideoMode(64, 48, 0, SDL_OPENGL)) {
        fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
    } else {
        const GLubyte *version = glGetString(GL_VERSION);
        const GLubyte *renderer = glGetString(GL_RENDERER);
        if (!version) {
            fprintf(stderr, "an OpenGL window without a working context\n");
        } else {
            printf("OpenGL %s on %s\n", (const char *)version,
                   renderer ? (const char *)renderer : "an unnamed renderer");
            ok = 1;
        }
    }
    SDL_Quit();
    return ok ? 0 : 1;
}

// The desktop's size, and without hwconfig.cfg the first window's size from
// it; also the window size that full screen returns to. SDL 1.2 tells the
// desktop's size only before the first mode is set.
static void size_first_window()
{
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (info && info->current_w > 0 && info->current_h > 0) {
        g_desktop_width = info->current_w;
        g_desktop_height = info->current_h;
    }
    // LOGICAL_WIDTH x LOGICAL_HEIGHT when the desktop size is unknown.
    int32_t w = LOGICAL_WIDTH, h = LOGICAL_HEIGHT;
    if (g_desktop_width > 0) first_window_size(g_desktop_width, g_desktop_height, &w, &h);
    // A size read from hwconfig.cfg is kept as it is.
    if (!g_hwconfig_found) {
        g_video.width = w;
        g_video.height = h;
    }
    // Starting in full screen, leaving it later goes to the size computed for a first window.
    g_window_width = g_video.fullscreen ? w : g_video.width;
    g_window_height = g_video.fullscreen ? h : g_video.height;
}

// Returns 1 when there is no display, no SDL video or no video mode, and 0 after a normal
// shutdown. Renderer choice and platform preparation must come before SDL starts, and the desktop
// size must be read before open_video sets the first mode.
int run_game()
{
    load_hwconfig();
    g_video.width = g_hwconfig.width;
    g_video.height = g_hwconfig.height;
    g_video.depth = g_hwconfig.depth;
    g_video.fullscreen = g_hwconfig.fullscreen;
    if (platform_display_missing()) {
        fprintf(stderr, "quambrel: no display to open a window on\n");
        return 1;
    }
    g_video.use_opengl = platform_choose_renderer(g_hwconfig.use_opengl, g_hwconfig_found);
    platform_prepare_video(g_video.use_opengl);
    if (!start_sdl()) {
        fprintf(stderr, "quambrel: cannot start SDL's video, so there is nothing to show: %s\n",
                SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(0);
    g_app_active = 1;
    set_caption_and_icon();
    size_first_window();

    if (!open_video()) {
        fprintf(stderr, "quambrel: no video mode could be set: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The mode save_hwconfig compares against to decide whether anything is written.
    g_opened_video = g_video;

    look_for_pad(platform_microseconds());

    load_font();
    load_title_backdrop(TITLE_BACKDROP_SLOT);
    load_game_backdrop(GAME_BACKDROP_SLOT);
    // Only when the audio subsystem actually started.
    if (g_hwconfig.sound) init_sound();

    init_key_tables();

    // A replay from a link is watched without a write, then the title comes.
    const int link = g_command_line.replay && is_share_text(g_command_line.replay);
    // While a link's replay is watched, saves are held, so that replay writes nothing.
    if (g_command_line.replay) {
        g_saves_held = link;
        watch_replay_alone();
        g_saves_held = 0;
    }
    // A plain replay ends the run. After a link's replay, the main menu follows unless quit was
    // asked.
    if (!g_command_line.replay || (link && !g_quit_requested)) main_menu();
    // A link's replay that ended in a quit leaves hwconfig.cfg untouched.
    if (!link || !g_quit_requested) save_hwconfig();

    platform_minimise_window();
    close_pad();
    if (g_hwconfig.sound) SDL_CloseAudio();
    SDL_Quit();
    platform_game_ended();
    return 0;
}
