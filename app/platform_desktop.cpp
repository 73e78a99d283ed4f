// The window, frame and sound calls of the desktop build (Linux and Windows
// alike), all through SDL 1.2; the browser build has its own in platform_web.cpp.
#include "app/platform.h"
#include "app/app.h"

#include <string.h>

int platform_choose_renderer(int configured_opengl)
{
    return configured_opengl ? 1 : 0;
}

void platform_minimise_window()
{
    SDL_WM_IconifyWindow();
}

// Sleeps until the next frame is due at the command line's frame cap.
void platform_frame_wait()
{
    pace_frame();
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
