// The browser platform's pure helpers, which stand in for SDL calls its
// emulation lacks. They use no Emscripten, so the desktop's unit tests
// check them too (tests/app/test_web_host.cpp).
#pragma once

#include <stdint.h>

// The browser's key states (its SDL emulation's numbering: characters as
// themselves, other keys as 1024 plus their USB scancode) into the game's SDL
// 1.2 key codes, so key names, bindings and the settings file stay the same.
void translate_web_keys(const uint8_t *web, int web_count, uint8_t *keys, int count);
// Adds len bytes of 16-bit signed little-endian samples from src, scaled by
// volume / 128 (truncated toward zero), to dst, clipping each sum: the samples
// SDL_MixAudio gives on that format, for hosts whose SDL has no mixer.
void mix_s16(uint8_t *dst, const uint8_t *src, uint32_t len, int volume);
