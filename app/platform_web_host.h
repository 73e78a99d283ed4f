// The browser platform's pure helpers, which stand in for SDL calls its
// emulation lacks and unpack the pictures packed for the page's download.
// They use no Emscripten, so the desktop's unit tests check them too
// (tests/app/test_web_host.cpp).
#pragma once

#include <stddef.h>
#include <stdint.h>

// The browser's key states (its SDL emulation's numbering: characters as
// themselves, other keys as 1024 plus their USB scancode) into the game's SDL
// 1.2 key codes, so key names, bindings and the settings file stay the same.
void translate_web_keys(const uint8_t *web, int web_count, uint8_t *keys, int count);
// Adds len bytes of 16-bit signed little-endian samples from src, scaled by
// volume / 128 (truncated toward zero), to dst, clipping each sum: the samples
// SDL_MixAudio gives on that format, for hosts whose SDL has no mixer.
void mix_s16(uint8_t *dst, const uint8_t *src, uint32_t len, int volume);

// A 24-bit bitmap packed for the page's download by the generator (its
// pack_bitmap), which gzip then takes to about four fifths: the four bytes
// PACKED_BITMAP_MAGIC, the channels kept (3, or 1 for a grey picture whose
// three are equal), the bitmap's header bytes as they were, then each pixel
// row in the file's order as one filter byte and its bytes without padding.
// The filters are PNG's (0 none, 1 the byte to the left, 2 the one above,
// 3 their average, 4 Paeth's choice): each byte is stored as its difference
// from that prediction, made from the bytes already unpacked.
#define PACKED_BITMAP_MAGIC "QPB1"
#define PACKED_BITMAP_PREFIX 5         // the magic and the channel count
#define PACKED_BITMAP_SUFFIX ".packed" // NAME.bmp.packed unpacks to NAME.bmp
#define PACKED_FILTERS 5

// The size in bytes of the bitmap packed holds; 0 when packed is not one
// whole packed bitmap (a wrong mark, a header the game would not read, or
// rows missing or left over).
size_t unpacked_bitmap_size(const uint8_t *packed, size_t size);
// Writes that bitmap, byte for byte as it was packed, into out, which holds
// unpacked_bitmap_size bytes. Returns 0, leaving out undefined, when the
// size is 0 or a row names an unknown filter.
int unpack_bitmap(const uint8_t *packed, size_t size, uint8_t *out);
