// Start-up and shutdown: the hardware configuration, SDL, the window with its
// caption and icon, the shared resources, and the main menu in between.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "app/sound.h"
#include "game/play.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "screens/main_menu.h"

#include <GL/gl.h>
#include <stdio.h>
#include <string.h>

HwConfig g_hwconfig;
VideoMode g_video;
SDL_Surface *g_screen_surface;
SDL_Joystick *g_joystick;

static const HwConfig default_hwconfig = {640, 480, 16, 0, 1, 1, 1};

void load_hwconfig_from(const char *path)
{
    g_hwconfig = default_hwconfig;
    FILE *f = fopen(path, "rb");
    if (!f) return;
    unsigned char version[4];
    if (fread(version, 1, 4, f) == 4) {
        int32_t v =
            (int32_t)(version[0] | version[1] << 8 | version[2] << 16 | (uint32_t)version[3] << 24);
        if (v == HWCONFIG_VERSION) {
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
            if (fread(bytes, 1, sizeof bytes, f) > 0) {
                for (int i = 0; i < count; i++) {
                    const unsigned char *p = bytes + 4 * i;
                    *fields[i] = (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
                }
            }
        }
    }
    fclose(f);
}

void load_hwconfig()
{
    char path[PATH_CAPACITY];
    if (user_file_path(HWCONFIG_FILE, path, sizeof path))
        load_hwconfig_from(path);
    else
        g_hwconfig = default_hwconfig;
}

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
    memset(mask, 0, 128);
    for (int y = 0; y < 32; y++) {
        int row = y % 16;
        int from = 0, to = 15;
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
        flags = SDL_OPENGL | (m.fullscreen ? SDL_FULLSCREEN : 0);
    } else {
        flags = m.fullscreen ? (SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWSURFACE) : 0;
    }
    return SDL_SetVideoMode(m.width, m.height, m.depth, flags);
}

static void add_mode(VideoMode *list, int *count, int max, const VideoMode &m)
{
    for (int i = 0; i < *count; i++)
        if (!memcmp(&list[i], &m, sizeof m)) return;
    if (*count < max) list[(*count)++] = m;
}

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
    for (int i = 0; i < count && !s; i++) {
        if (i > 0) {
            char tried[96], next[96];
            describe_mode(tried, sizeof tried, modes[i - 1]);
            describe_mode(next, sizeof next, modes[i]);
            fprintf(stderr, "quambrel: cannot set %s (%s); trying %s\n", tried, SDL_GetError(),
                    next);
            if (modes[i - 1].use_opengl && !modes[i].use_opengl) {
                // Video starts again, this time for a software present.
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                platform_prepare_video(0);
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
                SDL_ShowCursor(0);
                set_caption_and_icon();
            }
        }
        g_video = modes[i];
        s = set_mode(g_video);
    }
    if (!s) return 0;
    if (g_video.use_opengl) {
        for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
            glGenTextures(1, &g_texture_slots[slot].gl_name);
    } else {
        g_screen_surface = s;
    }
    return 1;
}

// SDL with the subsystems the configuration asks for: video first, then
// sound and the joystick each on its own, so that one which cannot start is
// turned off with a line on stderr and the game runs without it. Returns 0
// when video cannot start.
static int start_sdl()
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) return 0;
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

int run_game()
{
    load_hwconfig();
    g_video.width = g_hwconfig.width;
    g_video.height = g_hwconfig.height;
    g_video.depth = g_hwconfig.depth;
    g_video.fullscreen = g_hwconfig.fullscreen;
    g_video.use_opengl = platform_choose_renderer(g_hwconfig.use_opengl);
    platform_prepare_video(g_video.use_opengl);
    if (!start_sdl()) {
        fprintf(stderr, "quambrel: cannot start SDL's video, so there is nothing to show: %s\n",
                SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(0);
    g_app_active = 1;
    set_caption_and_icon();

    if (!open_video()) {
        fprintf(stderr, "quambrel: no video mode could be set: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    if (g_hwconfig.joystick && SDL_NumJoysticks() > 0) {
        g_joystick = SDL_JoystickOpen(0);
        SDL_JoystickEventState(SDL_IGNORE);
    }

    load_font();
    load_title_backdrop(TITLE_BACKDROP_SLOT);
    load_game_backdrop(GAME_BACKDROP_SLOT);
    if (g_hwconfig.sound) init_sound();

    init_key_tables();

    if (g_command_line.replay)
        watch_replay_alone();
    else
        main_menu();

    platform_minimise_window();
    if (g_hwconfig.joystick && g_joystick && SDL_JoystickOpened(0)) SDL_JoystickClose(g_joystick);
    if (g_hwconfig.sound) SDL_CloseAudio();
    SDL_Quit();
    platform_game_ended();
    return 0;
}
