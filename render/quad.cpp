// The quad primitive on both paths, the texture slots, the per-frame view and
// the software present step.
#include "render/render.h"
#include "app/app.h"
#include "app/platform.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <string.h>

TextureSlot g_texture_slots[TEXTURE_SLOTS];
SoftView g_soft_view;
int32_t g_gl_batching = 1;

// ---------------------------------------------------------------- [OpenGL batch]

#define GL_BATCH_QUADS 1024

// One corner as glColor4f, glTexCoord2f and glVertex3f would give it.
struct GlVertex {
    float x, y, z; // view plane; z = -1, the near plane
    float u, v;
    float r, g, b, a;
};

static GlVertex gl_batch[GL_BATCH_QUADS * 4];
static int32_t gl_batch_quads;    // quads waiting in gl_batch
static uint32_t gl_batch_texture; // the texture name they are drawn with

void flush_quads()
{
    if (gl_batch_quads == 0) return;
    glBindTexture(GL_TEXTURE_2D, gl_batch_texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GlVertex), &gl_batch[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &gl_batch[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(GlVertex), &gl_batch[0].r);
    glDrawArrays(GL_QUADS, 0, gl_batch_quads * 4);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl_batch_quads = 0;
}

static void gl_quad(const Quad &q, uint32_t texture)
{
    if (!g_gl_batching) {
        flush_quads();
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; i++) {
            glColor4f(q.r[i], q.g[i], q.b[i], q.a[i]);
            glTexCoord2f(q.u[i], q.v[i]);
            glVertex3f(q.x[i], q.y[i], -1.0f);
        }
        glEnd();
        return;
    }
    if (gl_batch_quads == GL_BATCH_QUADS || (gl_batch_quads > 0 && texture != gl_batch_texture))
        flush_quads();
    gl_batch_texture = texture;
    GlVertex *corner = gl_batch + 4 * gl_batch_quads++;
    for (int i = 0; i < 4; i++)
        corner[i] = {q.x[i], q.y[i], -1.0f, q.u[i], q.v[i], q.r[i], q.g[i], q.b[i], q.a[i]};
}

// ---------------------------------------------------------------- [texture slots]

uint32_t *alloc_texture(int slot, int width, int height)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS || width <= 0 || height <= 0) return nullptr;
    TextureSlot &t = g_texture_slots[slot];
    free(t.pixels);
    t.pixels = (uint32_t *)calloc((size_t)width * (size_t)height, 4);
    if (!t.pixels) {
        t.width = t.height = 0;
        return nullptr;
    }
    t.width = width;
    t.height = height;
    return t.pixels;
}

void finish_texture(int slot)
{
    if (g_video.use_opengl)
        upload_texture(slot);
    else
        pack_texture_565(slot);
}

void upload_texture(int slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS) return;
    const TextureSlot &t = g_texture_slots[slot];
    flush_quads();
    glBindTexture(GL_TEXTURE_2D, t.gl_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, platform_texture_edge_mode());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, platform_texture_edge_mode());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels);
}

void pack_texture_565(int slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS) return;
    TextureSlot &t = g_texture_slots[slot];
    if (!t.pixels) return;
    size_t count = (size_t)t.width * (size_t)t.height;
    for (size_t i = 0; i < count; i++) {
        uint32_t c = t.pixels[i];
        uint32_t red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
        t.pixels[i] = (c & 0xFF000000u) | ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
    }
}

// ---------------------------------------------------------------- [quads]

// Device coordinates far outside any screen are pinned, so that no edge of
// the rasteriser spans 2^15 pixels or more (2^31 in 16.16).
static int32_t to_device(float f)
{
    if (!(f > (float)-RASTER_DEVICE_LIMIT)) return -RASTER_DEVICE_LIMIT; // also catches NaN
    if (f > (float)RASTER_DEVICE_LIMIT) return RASTER_DEVICE_LIMIT;
    return (int32_t)f;
}

static int32_t clamp_texel(int32_t c, int32_t size)
{
    int32_t hi = (size - 1) * 65536 + 32767;
    if (c > hi) c = hi;
    if (c < 32768) c = 32768;
    return c;
}

static int32_t fixed_colour(float c)
{
    float f = c * 65536.0f * 255.0f;
    if (f != f) return 0;
    if (f < (float)-RASTER_COLOUR_LIMIT) return -RASTER_COLOUR_LIMIT;
    if (f > (float)RASTER_COLOUR_LIMIT) return RASTER_COLOUR_LIMIT;
    return (int32_t)f;
}

static int32_t fixed_texel(float c, int32_t size)
{
    float f = c * 65536.0f * (float)size;
    if (!(f > -2147483520.0f)) f = 0.0f;
    if (f > 2147483520.0f) f = 2147483520.0f;
    return clamp_texel((int32_t)f, size);
}

void draw_quad(const Quad &q, int32_t slot, int32_t mode)
{
    if (q.x[0] < -1.0f && q.x[1] < -1.0f && q.x[2] < -1.0f && q.x[3] < -1.0f) return;
    if (q.x[0] > 1.0f && q.x[1] > 1.0f && q.x[2] > 1.0f && q.x[3] > 1.0f) return;
    if (q.y[0] < -1.0f && q.y[1] < -1.0f && q.y[2] < -1.0f && q.y[3] < -1.0f) return;
    if (q.y[0] > 1.0f && q.y[1] > 1.0f && q.y[2] > 1.0f && q.y[3] > 1.0f) return;
    if (slot < 0 || slot >= TEXTURE_SLOTS) return;
    // An empty slot has nothing to show: nothing is drawn, on either path.
    const TextureSlot &t = g_texture_slots[slot];
    if (t.width <= 0 || t.height <= 0 || !t.pixels) return;

    if (g_video.use_opengl) {
        gl_quad(q, t.gl_name);
        return;
    }
    if (t.width > RASTER_TEXTURE_LIMIT || t.height > RASTER_TEXTURE_LIMIT) return;

    int32_t v[32];
    for (int i = 0; i < 4; i++) {
        v[i] = to_device(g_soft_view.scale * q.x[i] + g_soft_view.centre_x);
        v[4 + i] = to_device(-q.y[i] * g_soft_view.scale + g_soft_view.centre_y);
        v[8 + i] = fixed_texel(q.u[i], t.width);
        v[12 + i] = fixed_texel(q.v[i], t.height);
        v[16 + i] = fixed_colour(q.r[i]);
        v[20 + i] = fixed_colour(q.g[i]);
        v[24 + i] = fixed_colour(q.b[i]);
        v[28 + i] = fixed_colour(q.a[i]);
    }
    rasterize_quad(v, slot, mode);
}

void set_view(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (g_video.use_opengl) {
        // Drawn at the window's own pixels inside the picture's rectangle;
        // OpenGL counts rows from the bottom.
        const ScreenFit fit = fit_logical_screen(g_video.width, g_video.height);
        flush_quads();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(fit.x, g_video.height - fit.y - fit.height, fit.width, fit.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        return;
    }
    const int32_t W = g_frame_width, H = g_frame_height;
    int32_t half = w / 2;
    g_soft_view.scale = (float)half * (float)W / 640.0f;
    g_soft_view.centre_x = (float)(x + half) * (float)W / 640.0f;
    g_soft_view.centre_y = (float)(y + h / 2) * (float)H / 480.0f;
    g_soft_view.clip_left = x * W / 640;
    g_soft_view.clip_top = y * H / 480;
    g_soft_view.clip_right = (x + w) * W / 640;
    g_soft_view.clip_bottom = (y + h) * H / 480;
}

// ---------------------------------------------------------------- [present]

// The window's pixel value for each 5-6-5 colour, each channel shifted up
// (full red is 248) and placed in its mask as SDL_MapRGB places it, for the
// layout present_layout holds; remade when the layout changes.
static uint32_t present_table[65536];
static WindowPixels present_layout; // bytes 0: no table yet

static int same_layout(const WindowPixels &a, const WindowPixels &b)
{
    return a.bytes == b.bytes && a.rmask == b.rmask && a.gmask == b.gmask && a.bmask == b.bmask &&
           a.amask == b.amask && a.widen == b.widen;
}

// An 8-bit channel value in a mask: its top bits, at the mask's place.
static uint32_t place_channel(uint32_t c8, uint32_t mask)
{
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1))
        shift++;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1))
        bits++;
    return bits >= 8 ? c8 << (shift + bits - 8) : (c8 >> (8 - bits)) << shift;
}

static void make_present_table(const WindowPixels &w)
{
    for (uint32_t p = 0; p < 65536; p++) {
        const uint32_t r5 = (p >> 11) & 0x1F, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
        uint32_t r = r5 << 3, g = g6 << 2, b = b5 << 3;
        if (w.widen) {
            r |= r5 >> 2;
            g |= g6 >> 4;
            b |= b5 >> 2;
        }
        present_table[p] = place_channel(r, w.rmask) | place_channel(g, w.gmask) |
                           place_channel(b, w.bmask) | w.amask;
    }
    present_layout = w;
}

// Copies one row of 5-6-5 pixels into a window row of another layout
// through present_table.
static void convert_row(const uint16_t *src, uint8_t *dst, int32_t count, int32_t bytes)
{
    switch (bytes) {
    case 2:
        for (int32_t i = 0; i < count; i++) {
            const uint16_t c = (uint16_t)present_table[src[i]];
            memcpy(dst + 2 * i, &c, 2);
        }
        break;
    case 3:
        for (int32_t i = 0; i < count; i++)
            memcpy(dst + 3 * i, &present_table[src[i]], 3);
        break;
    case 4:
        for (int32_t i = 0; i < count; i++)
            memcpy(dst + 4 * i, &present_table[src[i]], 4);
        break;
    default:
        break;
    }
}

// count pixels of black in a window row of that many bytes per pixel.
static void black_row(uint8_t *dst, int32_t count, int32_t bytes, uint32_t black)
{
    if (count <= 0) return;
    if (black == 0) {
        memset(dst, 0, (size_t)count * (size_t)bytes);
        return;
    }
    for (int32_t i = 0; i < count; i++)
        memcpy(dst + (size_t)i * (size_t)bytes, &black, (size_t)bytes);
}

#define PRESENT_WIDTH_LIMIT 16384 // widest picture presented, in window pixels

// For nearest-neighbour scaling: the frame store's column for each column of
// the picture in the window, remade when either width changes; and one
// picture row gathered from the frame store through it.
static int32_t present_columns[PRESENT_WIDTH_LIMIT];
static int32_t columns_from, columns_to; // the widths the table was made for
static uint16_t scaled_row[PRESENT_WIDTH_LIMIT];

// The frame store into the window's pixels: the picture in its rectangle,
// scaled to it (nearest texel) when the window was resized since the frame
// store was made, and the bars around it black.
void present_into(const WindowPixels &w)
{
    if (w.bytes < 2 || w.bytes > 4 || !w.pixels) return;
    ScreenFit fit = fit_logical_screen(w.width, w.height);
    if (fit.width > PRESENT_WIDTH_LIMIT) fit.width = PRESENT_WIDTH_LIMIT;
    const int32_t fw = g_frame_width, fh = g_frame_height;
    // A window resized since the frame store was made: its picture is
    // scaled to the new rectangle rather than drawn again at a new size.
    const int scaled = fw != fit.width || fh != fit.height;
    if (scaled && (columns_from != fw || columns_to != fit.width)) {
        for (int32_t x = 0; x < fit.width; x++)
            present_columns[x] = (int32_t)((int64_t)x * fw / fit.width);
        columns_from = fw;
        columns_to = fit.width;
    }
    const int same = w.bytes == 2 && w.rmask == 0xF800 && w.gmask == 0x07E0 && w.bmask == 0x001F &&
                     w.amask == 0;
    if (!same && !same_layout(w, present_layout)) make_present_table(w);
    const int32_t bytes = w.bytes;
    const uint32_t black = same ? 0 : present_table[0];
    const size_t picture_bytes = (size_t)fit.width * (size_t)bytes;
    int32_t last_row = -1; // the frame store row in the previous window row
    for (int32_t y = 0; y < w.height; y++) {
        uint8_t *dst = w.pixels + (size_t)y * (size_t)w.pitch;
        if (y < fit.y || y >= fit.y + fit.height) {
            black_row(dst, w.width, bytes, black);
            continue;
        }
        black_row(dst, fit.x, bytes, black);
        uint8_t *out = dst + (size_t)fit.x * (size_t)bytes;
        black_row(out + picture_bytes, w.width - fit.x - fit.width, bytes, black);
        const int32_t row = scaled ? (int32_t)((int64_t)(y - fit.y) * fh / fit.height) : y - fit.y;
        if (row == last_row) { // scaled up: the row above again
            memcpy(out, out - w.pitch, picture_bytes);
            continue;
        }
        last_row = row;
        const uint16_t *src = g_frame_store + (size_t)row * (size_t)fw;
        if (scaled) {
            for (int32_t x = 0; x < fit.width; x++)
                scaled_row[x] = src[present_columns[x]];
            src = scaled_row;
        }
        if (same)
            memcpy(out, src, (size_t)fit.width * 2);
        else
            convert_row(src, out, fit.width, bytes);
    }
}

void soft_present()
{
    SDL_Surface *s = g_screen_surface;
    if (!s || !g_frame_store) return;
    WindowPixels w;
    if (platform_window_pixels(s, &w)) {
        present_into(w);
        platform_show_window_pixels();
        return;
    }
    if (SDL_LockSurface(s) == 0) {
        const SDL_PixelFormat *f = s->format;
        w = {(uint8_t *)s->pixels, s->w, s->h, s->pitch, f->BytesPerPixel,
             f->Rmask, f->Gmask, f->Bmask, f->Amask, 0};
        present_into(w);
        SDL_UnlockSurface(s);
    }
    SDL_Flip(s);
}

void clear_frame()
{
    if (g_video.use_opengl) {
        flush_quads();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (g_frame_store) {
        memset(g_frame_store, 0, (size_t)g_frame_width * (size_t)g_frame_height * 2);
    }
}

void present_frame()
{
    if (g_video.use_opengl) {
        flush_quads();
        SDL_GL_SwapBuffers();
    } else {
        soft_present();
    }
    platform_end_frame();
}
