// The browser platform's pure helpers (see platform_web_host.h): its key
// numbering made into SDL 1.2 key codes, SDL_MixAudio's mix of 16-bit
// samples, and the packed pictures unpacked. Built into the browser game and
// the desktop's unit tests.
#include "app/platform_web_host.h"

#include <SDL/SDL.h>
#include <stdlib.h>
#include <string.h>

// Codes below 128 are the same characters in both numberings.
#define WEB_SCANCODE(code) (1024 + (code))
// Looked up by translate_web_keys once the first 128 codes have been copied across; each entry
// marks keys[key] when the browser's state at index web is down.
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

// Clears all count slots first, so any key the browser's state lacks reads as up, and a null state
// leaves every key up. Codes below 128 copy across one to one within both lengths. A table entry
// whose browser code or SDL key lies past either array is skipped.
void translate_web_keys(const uint8_t *web, int web_count, uint8_t *keys, int count)
{
    memset(keys, 0, (size_t)count);
    if (!web) return;
    for (int code = 0; code < 128 && code < web_count && code < count; code++)
        if (web[code]) keys[code] = 1;
    for (const auto &k : web_keys)
        if (k.web < web_count && k.key < count && web[k.web]) keys[k.key] = 1;
}

// Adds src, scaled by volume/128, onto dst as little-endian signed 16-bit samples, saturating.
// Example: 20000 at volume 128 stays 20000; added to a dst of 20000, the sum 40000 clamps to
// 32767. Volume 0 leaves dst untouched, and an odd last byte of len is ignored.
void mix_s16(uint8_t *dst, const uint8_t *src, uint32_t len, int volume)
{
    if (volume == 0) return;
    for (uint32_t i = 0; i + 1 < len; i += 2) {
        int16_t in = (int16_t)(uint16_t)(src[i] | src[i + 1] << 8);
        // Division truncates toward zero: -3 at volume 64 gives -192/128, so -1.
        int16_t scaled = (int16_t)(in * volume / 128);
        int32_t sum = scaled + (int16_t)(uint16_t)(dst[i] | dst[i + 1] << 8);
        if (sum > 32767) sum = 32767;
        if (sum < -32768) sum = -32768;
        dst[i] = (uint8_t)(sum & 0xFF);
        // Shifting the unsigned value keeps the two's-complement high byte, so a sum of -1 writes
        // 0xFF, 0xFF.
        dst[i + 1] = (uint8_t)((uint32_t)sum >> 8 & 0xFF);
    }
}

// ---------------------------------------------------------------- [packed pictures]

#define BMP_HEADER_BYTES 54      // the file header and the smallest information header
// Bounds checked by packed_layout.
#define PACKED_PICTURE_MAX 16384 // largest side, as the game's bitmap reader takes
#define PACKED_HEADER_MAX 65536  // largest header bytes before the pixels

// Little-endian read byte by byte, so p needs no alignment.
static uint32_t packed_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Filled by packed_layout and shared by unpacked_bitmap_size and unpack_bitmap.
struct PackedLayout {
    uint32_t channels; // 1 or 3
    uint32_t header;   // bytes before the pixel rows
    uint32_t width;    // pixels
    uint32_t height;   // rows
    uint64_t row_size; // bytes of an unpacked row, padding included
};

// Needs the magic, a channel byte at offset 4, then a BMP header read at its pixel offset (10),
// width (18), height (22), bit count (28) and compression (30). Only uncompressed 24-bit pictures
// pass, and a negative, top-down height counts by its size. The file must be exactly the prefix,
// the header and, per row, one filter byte plus width*channels bytes.
static int packed_layout(const uint8_t *packed, size_t size, PackedLayout *l)
{
    if (size < PACKED_BITMAP_PREFIX + BMP_HEADER_BYTES) return 0;
    if (memcmp(packed, PACKED_BITMAP_MAGIC, 4) != 0) return 0;
    const uint8_t *h = packed + PACKED_BITMAP_PREFIX;
    l->channels = packed[4];
    l->header = packed_u32(h + 10);
    const int32_t w = (int32_t)packed_u32(h + 18), hh = (int32_t)packed_u32(h + 22);
    const uint32_t bits = (uint32_t)h[28] | (uint32_t)h[29] << 8;
    if (l->channels != 1 && l->channels != 3) return 0;
    if (h[0] != 'B' || h[1] != 'M' || bits != 24 || packed_u32(h + 30) != 0) return 0;
    if (l->header < BMP_HEADER_BYTES || l->header > PACKED_HEADER_MAX) return 0;
    if (w <= 0 || w > PACKED_PICTURE_MAX || hh == 0 || hh > PACKED_PICTURE_MAX ||
        hh < -PACKED_PICTURE_MAX)
        return 0;
    l->width = (uint32_t)w;
    l->height = (uint32_t)(hh < 0 ? -hh : hh);
    // Rows pad to four bytes: width 5 gives 15 bytes, rounded up to 16.
    l->row_size = ((uint64_t)l->width * 3 + 3) & ~(uint64_t)3;
    // Example: header 54, one channel, width 5, height 2 gives the prefix plus 54 + 2*(1+5) bytes.
    const uint64_t stored = PACKED_BITMAP_PREFIX + (uint64_t)l->header +
                            (uint64_t)l->height * (1 + (uint64_t)l->width * l->channels);
    return stored == size;
}

// Header plus padded rows, e.g. 54 + 16*2 = 86 for the picture above; 0 when the input is invalid
// or the total exceeds size_t.
size_t unpacked_bitmap_size(const uint8_t *packed, size_t size)
{
    PackedLayout l;
    if (!packed_layout(packed, size, &l)) return 0;
    const uint64_t whole = l.header + l.row_size * l.height;
    return whole <= (uint64_t)SIZE_MAX ? (size_t)whole : 0;
}

// Paeth predictor: returns the neighbour closest to a+b-c, ties going to a, then b. Example a=10,
// b=20, c=15: p=15, pa=5, pb=5, pc=0, so c.
static int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// out must hold unpacked_bitmap_size bytes. The header is copied as is, then each row is rebuilt
// from its filter byte and residuals. It returns 0 on a bad layout or filter, possibly after
// earlier rows were written.
int unpack_bitmap(const uint8_t *packed, size_t size, uint8_t *out)
{
    PackedLayout l;
    if (!unpacked_bitmap_size(packed, size) || !packed_layout(packed, size, &l)) return 0;
    memcpy(out, packed + PACKED_BITMAP_PREFIX, l.header);
    const uint8_t *in = packed + PACKED_BITMAP_PREFIX + l.header;
    // Byte i of a row's kept channels lies at out[step * i]: a grey picture
    // keeps one of three equal bytes.
    const size_t step = l.channels == 1 ? 3 : 1, kept = (size_t)l.width * l.channels;
    // Distance back to the same channel of the previous pixel, counted in kept bytes: 1 for grey,
    // 3 for colour.
    const size_t left = l.channels;
    for (uint32_t y = 0; y < l.height; y++) {
        uint8_t *row = out + l.header + (size_t)l.row_size * y;
        // The first row has no row above, so b and c read as 0 there.
        const uint8_t *above = y ? row - l.row_size : nullptr;
        const int filter = *in++;
        // Filter 0 falls to the default and predicts 0.
        if (filter >= PACKED_FILTERS) return 0;
        for (size_t i = 0; i < kept; i++) {
            const int a = i >= left ? row[step * (i - left)] : 0;
            const int b = above ? above[step * i] : 0;
            const int c = above && i >= left ? above[step * (i - left)] : 0;
            int predicted = 0;
            switch (filter) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // Truncates: neighbours 5 and 8 predict 6.
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                break;
            }
            // Adds modulo 256: residual 250 plus prediction 10 gives 4.
            const uint8_t v = (uint8_t)(in[i] + predicted);
            row[step * i] = v;
            // A grey value fills all three bytes of its pixel; predictions read only its first
            // byte.
            if (step == 3) row[3 * i + 1] = row[3 * i + 2] = v;
        }
        in += kept;
        // Padding bytes are zeroed, so the written file depends only on the packed input.
        memset(row + (size_t)l.width * 3, 0, (size_t)l.row_size - (size_t)l.width * 3);
    }
    return 1;
}
