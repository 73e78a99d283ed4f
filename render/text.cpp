// Bitmap text: the font picture, the message expansion with its escapes, the
// placement flags and one quad per character; and the mouse pointer.
#include "render/text.h"
#include "app/paths.h"
#include "app/app.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/textures.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdint.h>

#define FONT_SIDE 256     // texture texels; only rows 0..127 hold the picture
#define FONT_ROWS 128     // picture rows in the file
#define FONT_CELL 16      // texels per character cell
#define FONT_CHARS 128    // codes 0..127 have cells; higher codes draw nothing
#define POINTER_SIDE 32   // texels at the font's top-left corner, logical pixels on screen
#define DIGIT_STRIP_W 256 // texels of the seven-segment strip
#define DIGIT_STRIP_H 16

void load_font()
{
    uint32_t *t = alloc_texture(FONT_SLOT, FONT_SIDE, FONT_SIDE);
    if (!t) return;
    // Transparent white: no glyph, and no dark fringe under linear filtering.
    for (int i = 0; i < FONT_SIDE * FONT_SIDE; i++)
        t[i] = 0x00FFFFFFu;

    char path[PATH_CAPACITY];
    FILE *f = fopen(run_file_path(FONT_FILE, path, sizeof path), "rb");
    if (f) {
        static uint8_t bytes[FONT_ROWS * FONT_SIDE * 3];
        // Only a complete picture of the font's size is used; anything else
        // leaves no glyphs.
        BmpInfo bmp;
        if (read_bmp_header(f, &bmp) && bmp.width == FONT_SIDE && bmp.height == FONT_ROWS &&
            bmp.file_size - bmp.data_offset >= (long)sizeof bytes &&
            fseek(f, bmp.data_offset, SEEK_SET) == 0 &&
            fread(bytes, 1, sizeof bytes, f) == sizeof bytes) {
            for (int i = 0; i < FONT_ROWS; i++) {
                const uint8_t *row = bytes + (size_t)i * FONT_SIDE * 3;
                uint32_t *out = t + (size_t)(bmp.top_down ? i : FONT_ROWS - 1 - i) * FONT_SIDE;
                for (int x = 0; x < FONT_SIDE; x++)
                    out[x] = (uint32_t)row[x * 3 + 2] << 24 | 0xFFFFFFu; // red is the opacity
            }
        }
        fclose(f);
    }
    if (g_video.use_opengl) upload_texture(FONT_SLOT);
}

// ---------------------------------------------------------------- [expansion]

struct TextOut {
    char *buf;
    int len; // never above TEXT_BUFFER_SIZE - 1
};

static void put_char(TextOut *o, char c)
{
    if (o->len < TEXT_BUFFER_SIZE - 1) o->buf[o->len++] = c;
    o->buf[o->len] = 0;
}

static void put_string(TextOut *o, const char *s)
{
    while (*s && o->len < TEXT_BUFFER_SIZE - 1)
        o->buf[o->len++] = *s++;
    o->buf[o->len] = 0;
}

// Formats one value through the scratch buffer and appends it.
__attribute__((format(printf, 2, 3))) static void put_format(TextOut *o, const char *format, ...)
{
    static char scratch[TEXT_BUFFER_SIZE];
    va_list ap;
    va_start(ap, format);
    vsnprintf(scratch, sizeof scratch, format, ap);
    va_end(ap);
    put_string(o, scratch);
}

// n with thousands separators; negative values plain.
static void put_thousands(TextOut *o, int n)
{
    if (n >= 1000000) put_format(o, "%d,", n / 1000000);
    if (n >= 1000) put_format(o, n >= 1000000 ? "%.3d," : "%d,", (n / 1000) % 1000);
    if (n >= 1000)
        put_format(o, "%.3d", n % 1000);
    else
        put_format(o, "%d", n);
}

static int expand_va(char out[TEXT_BUFFER_SIZE], const char *message, va_list ap)
{
    TextOut o = {out, 0};
    out[0] = 0;
    if (!message) return 0;
    for (const char *p = message; *p && o.len < TEXT_BUFFER_SIZE - 1; p++) {
        if (*p != '/') {
            put_char(&o, *p);
            continue;
        }
        switch (p[1]) {
        case '/':
            put_char(&o, '/');
            break;
        case 'c': {
            // A zero byte would end the text: only non-zero characters are appended.
            char c = (char)(va_arg(ap, int) & 0xFF);
            if (c) put_char(&o, c);
            break;
        }
        case 'i':
            put_format(&o, "%d", va_arg(ap, int));
            break;
        case 'u':
            put_format(&o, "%u", va_arg(ap, unsigned));
            break;
        case 'f':
            put_format(&o, "%f", va_arg(ap, double));
            break;
        case 's': {
            const char *s = va_arg(ap, const char *);
            if (s) put_string(&o, s);
            break;
        }
        case 'j':
            put_thousands(&o, va_arg(ap, int));
            break;
        default:
            continue; // an unknown escape drops only the slash
        }
        p++;
    }
    return o.len;
}

int expand_text(char out[TEXT_BUFFER_SIZE], const char *message, ...)
{
    va_list ap;
    va_start(ap, message);
    int len = expand_va(out, message, ap);
    va_end(ap);
    return len;
}

// ---------------------------------------------------------------- [drawing]

static void set_corners(Quad *q, float x0, float y0, float x1, float y1)
{
    q->x[0] = q->x[3] = view_x(x0);
    q->x[1] = q->x[2] = view_x(x1);
    q->y[0] = q->y[1] = view_y(y0);
    q->y[2] = q->y[3] = view_y(y1);
}

static void set_texels(Quad *q, float u0, float v0, float u1, float v1)
{
    q->u[0] = q->u[3] = u0;
    q->u[1] = q->u[2] = u1;
    q->v[0] = q->v[1] = v0;
    q->v[2] = q->v[3] = v1;
}

static void set_colour(Quad *q, float r, float g, float b, float a)
{
    for (int i = 0; i < 4; i++) {
        q->r[i] = r;
        q->g[i] = g;
        q->b[i] = b;
        q->a[i] = a;
    }
}

void draw_text(const char *message, int x, int y, int size, float r, float g, float b, double a,
               ...)
{
    static char text[TEXT_BUFFER_SIZE];
    va_list ap;
    va_start(ap, a);
    int len = expand_va(text, message, ap);
    va_end(ap);

    // Flags live above the low 16 bits of a non-negative coordinate; a
    // negative one is a plain position (off the top or left of the screen).
    int64_t width = (int64_t)len * size;
    int64_t left = x, top = y;
    int digits = 0;
    if (x >= 0) {
        if (x & TEXT_DIGITS) {
            digits = 1;
            x &= ~TEXT_DIGITS;
            left = x;
        }
        if (x == TEXT_SCREEN_CENTRE)
            left = 320 - width / 2;
        else if (x & TEXT_CENTRE_X)
            left = (x & 0xFFFF) - width / 2;
        else if (x & TEXT_RIGHT)
            left = (x & 0xFFFF) - width;
    }
    if (y >= 0 && (y & TEXT_CENTRE_Y)) top = (y & 0xFFFF) - size / 2;

    Quad q;
    set_colour(&q, r, g, b, (float)a);
    for (int i = 0; i < len; i++) {
        int c = (unsigned char)text[i];
        if (c >= FONT_CHARS) continue; // no cell: an empty square
        set_corners(&q, (float)(left + (int64_t)i * size), (float)top,
                    (float)(left + (int64_t)(i + 1) * size), (float)(top + size));
        if (digits && c >= '0' && c <= '9') {
            int d = c - '0';
            set_texels(&q, (16.0f * d + 0.5f) / DIGIT_STRIP_W, 0.5f / DIGIT_STRIP_H,
                       (16.0f * d + 15.5f) / DIGIT_STRIP_W, 15.5f / DIGIT_STRIP_H);
            draw_quad(q, DIGIT_SLOT, QUAD_TINT);
        } else {
            int col = c % 16, row = c / 16;
            set_texels(&q, (FONT_CELL * col + 0.5f) / FONT_SIDE,
                       (FONT_CELL * row + 0.5f) / FONT_SIDE, (FONT_CELL * col + 15.5f) / FONT_SIDE,
                       (FONT_CELL * row + 15.5f) / FONT_SIDE);
            draw_quad(q, FONT_SLOT, QUAD_TINT);
        }
    }
}

void draw_pointer(float r, float g, float b, float a)
{
    if (g_touch & TOUCH_POINTING) return; // a finger needs no arrow under it
    const float half = POINTER_SIDE / 2, edge = (float)POINTER_SIDE / FONT_SIDE;
    Quad q;
    set_corners(&q, (float)g_mouse.x - half, (float)g_mouse.y - half, (float)g_mouse.x + half,
                (float)g_mouse.y + half);
    set_texels(&q, 0.0f, 0.0f, edge, edge);
    set_colour(&q, r, g, b, a);
    draw_quad(q, FONT_SLOT, QUAD_TINT);
}
