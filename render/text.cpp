// Bitmap text: the font picture, the message expansion with its escapes, the
// placement flags and one quad per character; and the mouse pointer.
#include "render/text.h"
#include "app/paths.h"
#include "app/app.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/textures.h"
#include "app/language.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define FONT_SIDE 256     // texture texels; only rows 0..127 hold the picture
#define FONT_ROWS 128     // picture rows in the file
#define FONT_CELL 16      // texels per character cell
#define FONT_CHARS 128    // codes 0..127 have cells; higher codes draw nothing
#define POINTER_SIDE 32   // texels at the font's top-left corner, logical pixels on screen
#define DIGIT_STRIP_W 256 // texels of the seven-segment strip
#define DIGIT_STRIP_H 16
#define GLYPH_COLUMNS 32 // cells a row of the glyph picture
#define GLYPH_SIDE 512   // texels across the glyph picture; its height is a power of two

// The characters beyond ASCII, sorted by code point, and their cells in the
// glyph picture.
struct GlyphEntry {
    uint32_t code;
    int32_t cell;
};
TextLog *g_text_log;

static GlyphEntry g_glyphs[GLYPH_CAPACITY];
static int32_t g_glyph_count;
static int32_t g_glyph_rows_side; // texels down the glyph texture, 0 when none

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
    load_glyphs();
}

// ---------------------------------------------------------------- [glyphs]

static int compare_glyphs(const void *a, const void *b)
{
    uint32_t x = ((const GlyphEntry *)a)->code, y = ((const GlyphEntry *)b)->code;
    return x < y ? -1 : x > y;
}

int load_glyph_table(const char *text, size_t length)
{
    static char copy[GLYPH_CAPACITY * 4 + 1];
    g_glyph_count = 0;
    if (length >= sizeof copy) length = sizeof copy - 1;
    memcpy(copy, text, length);
    copy[length] = 0;
    const char *p = copy;
    for (int32_t cell = 0; *p && cell < GLYPH_CAPACITY; cell++) {
        uint32_t c = next_code_point(&p);
        if (c < FONT_CHARS || c == 0xFFFD) continue; // ASCII is font.bmp's; a bad byte no glyph
        g_glyphs[g_glyph_count++] = {c, cell};
    }
    qsort(g_glyphs, (size_t)g_glyph_count, sizeof g_glyphs[0], compare_glyphs);
    return g_glyph_count;
}

void load_glyphs()
{
    g_glyph_count = 0;
    g_glyph_rows_side = 0;
    char path[PATH_CAPACITY];
    FILE *f = fopen(run_file_path(GLYPH_TABLE_FILE, path, sizeof path), "rb");
    if (!f) return;
    static char table[GLYPH_CAPACITY * 4];
    size_t n = fread(table, 1, sizeof table, f);
    fclose(f);
    if (!load_glyph_table(table, n)) return;

    f = fopen(run_file_path(GLYPH_PICTURE_FILE, path, sizeof path), "rb");
    BmpInfo bmp;
    int side = 16;
    if (f && read_bmp_header(f, &bmp) && bmp.width == GLYPH_SIDE) {
        while (side < bmp.height && side < GLYPH_SIDE * 2)
            side *= 2;
        uint32_t *t = bmp.height <= side ? alloc_texture(GLYPH_SLOT, GLYPH_SIDE, side) : nullptr;
        if (t) {
            for (int i = 0; i < GLYPH_SIDE * side; i++)
                t[i] = 0x00FFFFFFu;
            static uint8_t row[GLYPH_SIDE * 3];
            for (int i = 0; i < bmp.height; i++) {
                if (fseek(f, bmp.data_offset + (long)i * sizeof row, SEEK_SET) != 0 ||
                    fread(row, 1, sizeof row, f) != sizeof row)
                    break;
                uint32_t *out = t + (size_t)(bmp.top_down ? i : bmp.height - 1 - i) * GLYPH_SIDE;
                for (int x = 0; x < GLYPH_SIDE; x++)
                    out[x] = (uint32_t)row[x * 3 + 2] << 24 | 0xFFFFFFu;
            }
            g_glyph_rows_side = side;
            if (g_video.use_opengl) upload_texture(GLYPH_SLOT);
        }
    }
    if (f) fclose(f);
    // Cells past the picture's rows have no glyph.
    int32_t cells = g_glyph_rows_side ? (bmp.height / FONT_CELL) * GLYPH_COLUMNS : 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < g_glyph_count; i++)
        if (g_glyphs[i].cell < cells) g_glyphs[kept++] = g_glyphs[i];
    g_glyph_count = kept;
}

int32_t glyph_cell(uint32_t code)
{
    int32_t lo = 0, hi = g_glyph_count - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        if (g_glyphs[mid].code == code) return g_glyphs[mid].cell;
        if (g_glyphs[mid].code < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

uint32_t next_code_point(const char **p)
{
    const uint8_t *s = (const uint8_t *)*p;
    uint32_t c = s[0];
    if (c == 0) return 0;
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    if (more < 0) {
        (*p)++;
        return 0xFFFD;
    }
    uint32_t code = more == 0 ? c : c & (0x3Fu >> more);
    for (int k = 1; k <= more; k++) {
        if ((s[k] & 0xC0) != 0x80) {
            (*p)++;
            return 0xFFFD;
        }
        code = code << 6 | (s[k] & 0x3F);
    }
    static const uint32_t LEAST[4] = {0, 0x80, 0x800, 0x10000};
    *p += 1 + more;
    if (code < LEAST[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0xFFFD;
    return code;
}

int32_t text_columns(const char *text)
{
    int32_t n = 0;
    while (next_code_point(&text))
        n++;
    return n;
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

// A character beyond ASCII from the glyph picture, or the frame of a box
// where it has no glyph.
static void draw_glyph(Quad *q, uint32_t code, int64_t left, int64_t top, int size)
{
    int32_t cell = glyph_cell(code);
    if (cell >= 0) {
        set_corners(q, (float)left, (float)top, (float)(left + size), (float)(top + size));
        const float side = (float)g_glyph_rows_side;
        int col = cell % GLYPH_COLUMNS, row = cell / GLYPH_COLUMNS;
        set_texels(q, (FONT_CELL * col + 0.5f) / GLYPH_SIDE, (FONT_CELL * row + 0.5f) / side,
                   (FONT_CELL * col + 15.5f) / GLYPH_SIDE, (FONT_CELL * row + 15.5f) / side);
        draw_quad(*q, GLYPH_SLOT, QUAD_TINT);
        return;
    }
    // The frame's four sides cut from the font's solid square.
    const float solid = (FONT_CELL * (BLOCK_CHAR % 16) + 8.0f) / FONT_SIDE;
    const float solid_v = (FONT_CELL * (BLOCK_CHAR / 16) + 8.0f) / FONT_SIDE;
    set_texels(q, solid, solid_v, solid, solid_v);
    float l = (float)left + size * 0.125f, t = (float)top + size * 0.125f;
    float r = (float)left + size * 0.875f, b = (float)top + size * 0.875f;
    float w = size * NO_GLYPH_LINE / 16.0f < 1.0f ? 1.0f : size * NO_GLYPH_LINE / 16.0f;
    const float sides[4][4] = {
        {l, t, r, t + w}, {l, b - w, r, b}, {l, t, l + w, b}, {r - w, t, r, b}};
    for (const auto &e : sides) {
        set_corners(q, e[0], e[1], e[2], e[3]);
        draw_quad(*q, FONT_SLOT, QUAD_TINT);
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
    (void)len;
    int64_t width = (int64_t)text_columns(text) * size;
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
    if (g_text_log && width > 0) {
        if (g_text_log->count < TEXT_LOG_CAPACITY) {
            TextBox &box = g_text_log->boxes[g_text_log->count++];
            box = {(int32_t)left,         (int32_t)top, (int32_t)(left + width),
                   (int32_t)(top + size), {0},          0};
            snprintf(box.text, sizeof box.text, "%.95s", text);
        } else {
            g_text_log->dropped++;
        }
    }

    Quad q;
    set_colour(&q, r, g, b, (float)a);
    const char *p = text;
    for (int i = 0;; i++) {
        uint32_t c = next_code_point(&p);
        if (!c) break;
        if (c >= FONT_CHARS) {
            draw_glyph(&q, c, left + (int64_t)i * size, top, size);
            continue;
        }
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

int fitted_text_size(int32_t columns, int size, int32_t width)
{
    if (columns <= 0 || (int64_t)columns * size <= width) return size;
    const int fits = width > 0 ? (int)(width / columns) : 0;
    return fits > TEXT_MIN_SIZE ? fits : (size < TEXT_MIN_SIZE ? size : TEXT_MIN_SIZE);
}

int draw_fitted_text(const char *message, int x, int y, int size, int32_t width, float r, float g,
                     float b, double a, ...)
{
    static char text[TEXT_BUFFER_SIZE];
    va_list ap;
    va_start(ap, a);
    expand_va(text, message, ap);
    va_end(ap);
    const int s = fitted_text_size(text_columns(text), size, width);
    // A centred y already centres the smaller text.
    if (s != size && !(y >= 0 && (y & TEXT_CENTRE_Y))) y += (size - s) / 2;
    draw_text("/s", x, y, s, r, g, b, a, text);
    return s;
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

// ---------------------------------------------------------------- [wrapping]

// Characters a line must not start with: closing punctuation of Chinese and
// Japanese, and the Latin marks that follow a word.
static int closes(uint32_t c)
{
    static const uint32_t CLOSING[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A,
                                       0xFF1B, 0xFF09, 0x300D, 0x300F, 0x3011, 0x30FC, 0x2026,
                                       '!',    '?',    '.',    ',',    ':',    ';',    ')'};
    for (uint32_t k : CLOSING)
        if (c == k) return 1;
    return 0;
}

int32_t wrap_text(const char *text, int32_t box_columns, int cjk, TextLine *lines,
                  int32_t max_lines)
{
    int32_t count = 0;
    const char *line_start = text;
    while (count < max_lines) {
        // One hard line, from line_start to its newline or the end.
        const char *p = line_start, *last_break = nullptr;
        int32_t columns = 0, break_columns = 0;
        const char *end = nullptr;
        for (;;) {
            const char *here = p;
            uint32_t c = next_code_point(&p);
            if (c == 0 || c == '\n') {
                end = here;
                break;
            }
            if (box_columns > 0 && columns >= box_columns) {
                // Full: back to the last place a line may break, or here.
                if (last_break) {
                    end = last_break;
                    columns = break_columns;
                } else {
                    end = here;
                }
                break;
            }
            columns++;
            // A break may follow a space, or in CJK text any character the
            // next one does not close.
            const char *peek = p;
            uint32_t next = next_code_point(&peek);
            if (c == ' ' || (cjk && c >= 0x2E80 && !closes(next)) ||
                (cjk && next >= 0x2E80 && !closes(next) && c != ' ')) {
                last_break = p;
                break_columns = c == ' ' ? columns - 1 : columns;
            }
        }
        int32_t length = (int32_t)(end - line_start);
        // A line ending at a space leaves it out.
        while (length > 0 && line_start[length - 1] == ' ')
            length--;
        lines[count].start = (int32_t)(line_start - text);
        lines[count].length = length;
        lines[count].columns = 0;
        for (const char *q = line_start; q < line_start + length;) {
            next_code_point(&q);
            lines[count].columns++;
        }
        count++;
        if (*end == 0) break;
        line_start = *end == '\n' ? end + 1 : end;
        while (*line_start == ' ' && end != line_start - 1)
            line_start++; // a wrapped line starts at its word
    }
    return count;
}

int wrap_text_in_box(const char *text, int size, int line_height, int32_t box_columns,
                     int32_t box_lines, int cjk, TextLine lines[TEXT_MAX_LINES], int32_t *count)
{
    // The box's height: the last line's top and its size.
    const int32_t height = (box_lines - 1) * line_height + size;
    for (int s = size;; s--) {
        const int spacing = line_height * s / size;
        *count = wrap_text(text, box_columns * size / s, cjk, lines, TEXT_MAX_LINES);
        if (s <= TEXT_MIN_SIZE || (*count - 1) * spacing + s <= height) return s;
    }
}

void draw_wrapped_text(const char *english, int x, int y, int size, int line_height,
                       int32_t box_columns, int32_t box_lines, float r, float g, float b, double a,
                       ...)
{
    static char text[TEXT_BUFFER_SIZE], line[TEXT_BUFFER_SIZE];
    const char *message = tr(english);
    va_list ap;
    va_start(ap, a);
    expand_va(text, message, ap);
    va_end(ap);
    TextLine lines[TEXT_MAX_LINES];
    int32_t n;
    int s = size;
    if (message != english)
        s = wrap_text_in_box(text, size, line_height, box_columns, box_lines,
                             LANGUAGES[g_language].cjk, lines, &n);
    else
        n = wrap_text(text, 0, 0, lines, TEXT_MAX_LINES); // English keeps its own breaks
    const int spacing = line_height * s / size;
    for (int32_t k = 0; k < n; k++) {
        memcpy(line, text + lines[k].start, (size_t)lines[k].length);
        line[lines[k].length] = 0;
        const int32_t logged = g_text_log ? g_text_log->count : 0;
        draw_text("/s", x, y + spacing * k, s, r, g, b, a, line);
        if (g_text_log && g_text_log->count > logged) g_text_log->boxes[logged].line = k;
    }
}
