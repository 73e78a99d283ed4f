// Flash counting over a sequence of 5-6-5 pictures taken at 60 frames a
// second, after WCAG 2.3.1: general flashes from relative luminance, red
// flashes from transitions to or from saturated red, and their area within
// a 10-degree field (a third of the picture's width and height).
#pragma once

#include <stdint.h>

#define FLASH_FPS 60              // frames in one second
#define FLASH_LIMIT 3             // flashes a second that may still be shown
#define FLASH_GENERAL_STEP 0.1f   // relative luminance change of one transition
#define FLASH_DARK_LIMIT 0.8f     // the darker state of a transition lies below this
#define FLASH_RED_STEP 20.0f      // change of (R - G - B) x 320 of one red transition
#define FLASH_RED_SATURATION 0.8f // R / (R + G + B) of a saturated red
#define FLASH_AREA_LIMIT 0.25f    // share of a field that may flash any number of times
#define FLASH_FIELD_STRIDE 4      // pixels between the tried field positions
#define FLASH_KINDS 2             // general, red
#define FLASH_GENERAL 0
#define FLASH_RED 1

// The worst second of one kind of flash. Each pixel's transitions are
// counted on its own; a field flashes as often as more than a quarter of its
// pixels do within the same second. A flash is two opposing transitions.
struct FlashWorst {
    int32_t transitions;      // most transitions in one second over more than a quarter of a field
    int32_t frame;            // last frame of that second, -1 when none
    int32_t field_x, field_y; // top-left pixel of that field
    float area;               // share of that field's pixels with that many, 0..1
    float over_area;          // largest share of any field with more than FLASH_LIMIT flashes
    int32_t over_frame;       // last frame of that second, -1 when none
};

// Per-pixel trackers: the extremes since the last transition and its
// direction, and a bit for each of the latest frames that brought one.
struct FlashTrack {
    float low, high;  // valley and peak since the last transition
    uint8_t low_red;  // 1 when the valley's state is a saturated red (red kind)
    uint8_t high_red; // the same for the peak
    int8_t direction; // +1 after a rise, -1 after a fall, 0 before the first
    uint8_t count;    // transitions in the latest second: the set bits of recent
    uint64_t recent;  // bit k: a transition k frames ago, k < FLASH_FPS
};

struct FlashCounter {
    int32_t width, height;           // pixels of every picture
    int32_t field_w, field_h;        // the 10-degree field, pixels
    int32_t frames;                  // pictures taken so far
    FlashTrack *tracks[FLASH_KINDS]; // width x height each
    uint8_t *counts;                 // transitions of each pixel in the latest second
    uint16_t *previous;              // the picture before
    uint32_t *sums;                  // (width + 1) x (height + 1) summed-area table
    FlashWorst worst[FLASH_KINDS];
};

// Allocates the tables; returns 0 when memory is short or the picture is too small.
int flash_begin(FlashCounter *c, int32_t width, int32_t height);
void flash_end(FlashCounter *c);
// Takes the next picture (width x height 5-6-5 pixels, rows top first).
void flash_add_frame(FlashCounter *c, const uint16_t *pixels);
// 1 when more than a quarter of some field flashed more than FLASH_LIMIT times in one second.
int flash_fails(const FlashWorst &w);

// Relative luminance and the red measure of one 5-6-5 colour, from sRGB.
float flash_luminance(uint16_t colour);
float flash_red_value(uint16_t colour); // (R - G - B) x 320 of linear values, at least 0
int flash_saturated_red(uint16_t colour);
