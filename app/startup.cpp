// Start-up and shutdown: the hardware configuration, SDL, the window with its
// caption and icon, the shared resources, and the main menu in between.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "app/sound.h"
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

static SDL_Surface *set_mode(const VideoMode &m)
{
    Uint32 flags;
    if (m.use_opengl) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1); // a real display paces the swaps
        flags = SDL_OPENGL | (m.fullscreen ? SDL_FULLSCREEN : 0);
    } else {
        flags = m.fullscreen ? (SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_HWSURFACE) : 0;
    }
    return SDL_SetVideoMode(m.width, m.height, m.depth, flags);
}

// Sets the configured mode; when that fails, a 640 x 480 window on the same
// path, and last the software path.
static void open_video()
{
    if (sanitize_video_mode(&g_video))
        fprintf(stderr,
                "quambrel: hwconfig.cfg asks for a mode that cannot be drawn; using %dx%dx%d\n",
                g_video.width, g_video.height, g_video.depth);
    SDL_Surface *s = set_mode(g_video);
    if (!s) {
        const VideoMode fallbacks[2] = {{640, 480, 16, 0, g_video.use_opengl},
                                        {640, 480, 16, 0, 0}};
        for (const VideoMode &m : fallbacks) {
            fprintf(stderr, "quambrel: cannot set %dx%dx%d%s; trying %dx%d in a window%s\n",
                    g_video.width, g_video.height, g_video.depth,
                    g_video.use_opengl ? " with OpenGL" : "", m.width, m.height,
                    m.use_opengl ? " with OpenGL" : " without OpenGL");
            g_video = m;
            s = set_mode(g_video);
            if (s) break;
        }
    }
    if (g_video.use_opengl) {
        for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
            glGenTextures(1, &g_texture_slots[slot].gl_name);
    } else {
        g_screen_surface = s;
    }
}

int run_game()
{
    load_hwconfig();
    Uint32 flags = SDL_INIT_TIMER | SDL_INIT_VIDEO;
    if (g_hwconfig.sound) flags |= SDL_INIT_AUDIO;
    if (g_hwconfig.joystick) flags |= SDL_INIT_JOYSTICK;
    if (SDL_Init(flags) != 0) {
        fprintf(stderr, "quambrel: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(0);
    g_video.width = g_hwconfig.width;
    g_video.height = g_hwconfig.height;
    g_video.depth = g_hwconfig.depth;
    g_video.fullscreen = g_hwconfig.fullscreen;
    g_video.use_opengl = platform_choose_renderer(g_hwconfig.use_opengl);
    g_app_active = 1;
    SDL_WM_SetCaption("Quambrel", "SDL");

    char icon_path[PATH_CAPACITY];
    run_file_path(ICON_FILE, icon_path, sizeof icon_path);
    SDL_Surface *icon = SDL_LoadBMP_RW(SDL_RWFromFile(icon_path, "rb"), 1);
    if (icon) {
        static Uint8 mask[128];
        make_icon_mask(mask);
        SDL_WM_SetIcon(icon, mask);
    }

    open_video();
    if (!g_video.use_opengl && !g_screen_surface) {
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

    main_menu();

    platform_minimise_window();
    if (g_hwconfig.joystick && g_joystick && SDL_JoystickOpened(0)) SDL_JoystickClose(g_joystick);
    if (g_hwconfig.sound) SDL_CloseAudio();
    SDL_Quit();
    platform_game_ended();
    return 0;
}
