// Flash counting: every pixel follows its own relative luminance and red
// measure from peak to valley, each change big enough to count marks a
// transition in the frame that brought it, and each second's counts are
// measured over every field position.
#include "tools/flash_count.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#define OVER_LEVEL (2 * FLASH_LIMIT + 1) // transitions of more than FLASH_LIMIT flashes

static float s_luminance[65536];
static float s_red[65536];
static uint8_t s_saturated[65536];
static int s_tables_ready;

static float linear(float c)
{
    return c <= 0.04045f ? c / 12.92f : powf((c + 0.055f) / 1.055f, 2.4f);
}

static void make_tables()
{
    if (s_tables_ready) return;
    for (int p = 0; p < 65536; p++) {
        const float r = linear((float)((p >> 11) & 31) / 31.0f);
        const float g = linear((float)((p >> 5) & 63) / 63.0f);
        const float b = linear((float)(p & 31) / 31.0f);
        s_luminance[p] = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        const float red = (r - g - b) * 320.0f;
        s_red[p] = red > 0.0f ? red : 0.0f;
        s_saturated[p] = r + g + b > 0.0f && r >= FLASH_RED_SATURATION * (r + g + b);
    }
    s_tables_ready = 1;
}

float flash_luminance(uint16_t colour)
{
    make_tables();
    return s_luminance[colour];
}

float flash_red_value(uint16_t colour)
{
    make_tables();
    return s_red[colour];
}

int flash_saturated_red(uint16_t colour)
{
    make_tables();
    return s_saturated[colour];
}

int flash_begin(FlashCounter *c, int32_t width, int32_t height)
{
    memset(c, 0, sizeof *c);
    if (width < 3 || height < 3) return 0;
    make_tables();
    c->width = width;
    c->height = height;
    // WCAG's 341 x 256 of a 1024 x 768 picture: a third of either side.
    c->field_w = width / 3;
    c->field_h = height / 3;
    const size_t n = (size_t)width * (size_t)height;
    for (int k = 0; k < FLASH_KINDS; k++)
        c->tracks[k] = (FlashTrack *)calloc(n, sizeof(FlashTrack));
    c->counts = (uint8_t *)calloc(n, 1);
    c->previous = (uint16_t *)calloc(n, sizeof(uint16_t));
    c->sums = (uint32_t *)calloc((size_t)(width + 1) * (size_t)(height + 1), sizeof(uint32_t));
    for (FlashWorst &w : c->worst) {
        w.frame = w.over_frame = -1;
    }
    if (!c->tracks[0] || !c->tracks[1] || !c->counts || !c->previous || !c->sums) {
        flash_end(c);
        return 0;
    }
    return 1;
}

void flash_end(FlashCounter *c)
{
    for (int k = 0; k < FLASH_KINDS; k++)
        free(c->tracks[k]);
    free(c->counts);
    free(c->previous);
    free(c->sums);
    memset(c->tracks, 0, sizeof c->tracks);
    c->counts = nullptr;
    c->previous = nullptr;
    c->sums = nullptr;
}

int flash_fails(const FlashWorst &w)
{
    return w.over_area > FLASH_AREA_LIMIT;
}

// Whether a change from the state (v0, red0) to (v1, red1), v1 above v0,
// is a transition of the kind.
static int is_transition(int kind, float v0, int red0, float v1, int red1)
{
    if (kind == FLASH_GENERAL) return v1 - v0 >= FLASH_GENERAL_STEP && v0 < FLASH_DARK_LIMIT;
    return v1 - v0 > FLASH_RED_STEP && (red0 || red1);
}

// Follows one pixel to its new state; returns 1 when that makes a transition.
static int follow(FlashTrack *t, int kind, float v, int red)
{
    if (t->direction <= 0) { // a rise comes next
        if (v < t->low) {
            t->low = v;
            t->low_red = (uint8_t)red;
        } else if (is_transition(kind, t->low, t->low_red, v, red)) {
            t->direction = 1;
            t->high = v;
            t->high_red = (uint8_t)red;
            return 1;
        }
    }
    if (t->direction >= 0) { // a fall comes next
        if (v > t->high) {
            t->high = v;
            t->high_red = (uint8_t)red;
        } else if (is_transition(kind, v, red, t->high, t->high_red)) {
            t->direction = -1;
            t->low = v;
            t->low_red = (uint8_t)red;
            return 1;
        }
    }
    return 0;
}

// The largest share of a field whose pixels have at least level transitions
// in the latest second, and where that field lies.
static float largest_share(FlashCounter *c, int32_t level, int32_t *fx, int32_t *fy)
{
    const int32_t w = c->width, h = c->height, stride = w + 1;
    uint32_t *s = c->sums;
    for (int32_t y = 0; y < h; y++) {
        uint32_t row = 0;
        const uint8_t *counts = c->counts + (size_t)y * w;
        uint32_t *above = s + (size_t)y * stride, *here = above + stride;
        for (int32_t x = 0; x < w; x++) {
            row += counts[x] >= level;
            here[x + 1] = above[x + 1] + row;
        }
    }
    uint32_t best = 0;
    const int32_t last_x = w - c->field_w, last_y = h - c->field_h;
    for (int32_t y = 0;; y = y + FLASH_FIELD_STRIDE < last_y ? y + FLASH_FIELD_STRIDE : last_y) {
        const uint32_t *top = s + (size_t)y * stride, *bottom = top + (size_t)c->field_h * stride;
        for (int32_t x = 0;;
             x = x + FLASH_FIELD_STRIDE < last_x ? x + FLASH_FIELD_STRIDE : last_x) {
            const uint32_t n = bottom[x + c->field_w] - bottom[x] - top[x + c->field_w] + top[x];
            if (n > best) {
                best = n;
                *fx = x;
                *fy = y;
            }
            if (x == last_x) break;
        }
        if (y == last_y) break;
    }
    return (float)best / (float)(c->field_w * c->field_h);
}

// The latest second's counts of one kind measured against its worst so far.
// at_least[k] is the number of pixels in the whole picture with k or more
// transitions: no field holds more, so most levels need no measuring.
static void measure_second(FlashCounter *c, FlashWorst *w, int32_t most, const uint32_t *at_least)
{
    const int32_t frame = c->frames - 1;
    const float field = (float)(c->field_w * c->field_h);
    int32_t x = 0, y = 0;
    int raised = 0;
    while (w->transitions < most &&
           (float)at_least[w->transitions + 1] / field > FLASH_AREA_LIMIT) {
        const float share = largest_share(c, w->transitions + 1, &x, &y);
        if (share <= FLASH_AREA_LIMIT) break;
        *w = {w->transitions + 1, frame, x, y, share, w->over_area, w->over_frame};
        raised = 1;
    }
    if (!raised && w->transitions > 0 && w->transitions <= most &&
        (float)at_least[w->transitions] / field > w->area) {
        const float share = largest_share(c, w->transitions, &x, &y);
        if (share > w->area) *w = {w->transitions, frame, x, y, share, w->over_area, w->over_frame};
    }
    if (most >= OVER_LEVEL && (float)at_least[OVER_LEVEL] / field > w->over_area) {
        const float share = largest_share(c, OVER_LEVEL, &x, &y);
        if (share > w->over_area) {
            w->over_area = share;
            w->over_frame = frame;
        }
    }
}

void flash_add_frame(FlashCounter *c, const uint16_t *pixels)
{
    const size_t n = (size_t)c->width * (size_t)c->height;
    const int first = c->frames == 0;
    c->frames++;
    for (int kind = 0; kind < FLASH_KINDS; kind++) {
        const float *value = kind == FLASH_GENERAL ? s_luminance : s_red;
        FlashTrack *tracks = c->tracks[kind];
        uint32_t at_least[FLASH_FPS + 2] = {};
        int32_t most = 0;
        for (size_t i = 0; i < n; i++) {
            FlashTrack &t = tracks[i];
            const uint16_t p = pixels[i];
            if (first) {
                t.low = t.high = value[p];
                t.low_red = t.high_red = s_saturated[p];
                t.direction = 0;
                t.count = 0;
                t.recent = 0;
                continue;
            }
            // An unchanged pixel makes no transition; one without any for
            // a second has nothing to count either.
            const int same = p == c->previous[i];
            if (same && t.recent == 0) {
                c->counts[i] = 0;
                continue;
            }
            const uint64_t event = same ? 0 : (uint64_t)follow(&t, kind, value[p], s_saturated[p]);
            t.count = (uint8_t)(t.count - ((t.recent >> (FLASH_FPS - 1)) & 1) + event);
            t.recent = (t.recent << 1 | event) & ((1ull << FLASH_FPS) - 1);
            c->counts[i] = t.count;
            at_least[t.count]++;
            if (t.count > most) most = t.count;
        }
        if (most > 0) {
            for (int32_t k = FLASH_FPS; k >= 0; k--)
                at_least[k] += at_least[k + 1];
            measure_second(c, &c->worst[kind], most, at_least);
        }
    }
    memcpy(c->previous, pixels, n * sizeof(uint16_t));
}
