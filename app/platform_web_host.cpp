// The browser platform's pure helpers (see platform_web_host.h): its key
// numbering made into SDL 1.2 key codes, and SDL_MixAudio's mix of 16-bit
// samples. Built into the browser game and the desktop's unit tests.
#include "app/platform_web_host.h"

#include <SDL/SDL.h>
#include <string.h>

// Codes below 128 are the same characters in both numberings.
#define WEB_SCANCODE(code) (1024 + (code))
static const struct {
    int web;
    int key;
} web_keys[] = {
    // Chromium's own codes for three characters
    {186, ';'},
    {187, '='},
    {189, '-'},
    {145, SDLK_SCROLLOCK},
    {316, SDLK_PRINT},
    {WEB_SCANCODE(57), SDLK_CAPSLOCK},
    {WEB_SCANCODE(83), SDLK_NUMLOCK},
    {WEB_SCANCODE(58), SDLK_F1},
    {WEB_SCANCODE(59), SDLK_F2},
    {WEB_SCANCODE(60), SDLK_F3},
    {WEB_SCANCODE(61), SDLK_F4},
    {WEB_SCANCODE(62), SDLK_F5},
    {WEB_SCANCODE(63), SDLK_F6},
    {WEB_SCANCODE(64), SDLK_F7},
    {WEB_SCANCODE(65), SDLK_F8},
    {WEB_SCANCODE(66), SDLK_F9},
    {WEB_SCANCODE(67), SDLK_F10},
    {WEB_SCANCODE(68), SDLK_F11},
    {WEB_SCANCODE(69), SDLK_F12},
    {WEB_SCANCODE(104), SDLK_F13},
    {WEB_SCANCODE(105), SDLK_F14},
    {WEB_SCANCODE(106), SDLK_F15},
    {WEB_SCANCODE(73), SDLK_INSERT},
    {WEB_SCANCODE(74), SDLK_HOME},
    {WEB_SCANCODE(75), SDLK_PAGEUP},
    {WEB_SCANCODE(77), SDLK_END},
    {WEB_SCANCODE(78), SDLK_PAGEDOWN},
    {WEB_SCANCODE(79), SDLK_RIGHT},
    {WEB_SCANCODE(80), SDLK_LEFT},
    {WEB_SCANCODE(81), SDLK_DOWN},
    {WEB_SCANCODE(82), SDLK_UP},
    {WEB_SCANCODE(84), SDLK_KP_DIVIDE},
    {WEB_SCANCODE(85), SDLK_KP_MULTIPLY},
    {WEB_SCANCODE(86), SDLK_KP_MINUS},
    {WEB_SCANCODE(87), SDLK_KP_PLUS},
    {WEB_SCANCODE(89), SDLK_KP1},
    {WEB_SCANCODE(90), SDLK_KP2},
    {WEB_SCANCODE(91), SDLK_KP3},
    {WEB_SCANCODE(92), SDLK_KP4},
    {WEB_SCANCODE(93), SDLK_KP5},
    {WEB_SCANCODE(94), SDLK_KP6},
    {WEB_SCANCODE(95), SDLK_KP7},
    {WEB_SCANCODE(96), SDLK_KP8},
    {WEB_SCANCODE(97), SDLK_KP9},
    {WEB_SCANCODE(98), SDLK_KP0},
    {WEB_SCANCODE(99), SDLK_KP_PERIOD},
    {WEB_SCANCODE(101), SDLK_MENU},
    {WEB_SCANCODE(224), SDLK_LCTRL},
    {WEB_SCANCODE(225), SDLK_LSHIFT},
    {WEB_SCANCODE(226), SDLK_LALT},
    {WEB_SCANCODE(227), SDLK_LSUPER},
    {WEB_SCANCODE(228), SDLK_RCTRL},
    {WEB_SCANCODE(229), SDLK_RSHIFT},
    {WEB_SCANCODE(230), SDLK_RALT},
    {WEB_SCANCODE(231), SDLK_RSUPER},
};

void translate_web_keys(const uint8_t *web, int web_count, uint8_t *keys, int count)
{
    memset(keys, 0, (size_t)count);
    if (!web) return;
    for (int code = 0; code < 128 && code < web_count && code < count; code++)
        if (web[code]) keys[code] = 1;
    for (const auto &k : web_keys)
        if (k.web < web_count && k.key < count && web[k.web]) keys[k.key] = 1;
}

void mix_s16(uint8_t *dst, const uint8_t *src, uint32_t len, int volume)
{
    if (volume == 0) return;
    for (uint32_t i = 0; i + 1 < len; i += 2) {
        int16_t in = (int16_t)(uint16_t)(src[i] | src[i + 1] << 8);
        int16_t scaled = (int16_t)(in * volume / 128);
        int32_t sum = scaled + (int16_t)(uint16_t)(dst[i] | dst[i + 1] << 8);
        if (sum > 32767) sum = 32767;
        if (sum < -32768) sum = -32768;
        dst[i] = (uint8_t)(sum & 0xFF);
        dst[i + 1] = (uint8_t)((uint32_t)sum >> 8 & 0xFF);
    }
}
