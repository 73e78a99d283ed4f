// The render back-end: texture slots, the one quad primitive with its OpenGL
// and software paths, the per-frame view, and the software frame store.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------- [texture slots]

#define TEXTURE_SLOTS 512

struct TextureSlot {
    int32_t width;    // texels; 0 = slot unused
    int32_t height;   // texels
    uint32_t *pixels; // width x height texels, row 0 at the top; owned by the slot.
                      // RGBA (R in bits 0-7 ... A in 24-31); on the software path
                      // packed in place to alpha << 24 | 5-6-5 colour.
    uint32_t gl_name; // OpenGL texture name made at start-up
};

extern TextureSlot g_texture_slots[TEXTURE_SLOTS];

// Frees the slot's old texels and allocates width x height new ones (zeroed).
// Returns the texel array, or null when the size is not positive.
uint32_t *alloc_texture(int slot, int width, int height);
// Finishes a freshly filled slot: upload on the OpenGL path, pack on the software path.
void finish_texture(int slot);
void upload_texture(int slot);
void pack_texture_565(int slot);

// ---------------------------------------------------------------- [quads]

#define QUAD_TINT 1 // software path: texture alpha as coverage, colour from the corners
#define QUAD_COPY 2 // software path: texel colours copied where alpha is non-zero

// One quad, component-major: corners 0..3 clockwise on the screen. Positions
// on the view plane (x -1..1 left to right, y 0.75..-0.75 top to bottom),
// texture coordinates 0..1, colours and opacity 0..1.
struct Quad {
    float x[4], y[4];
    float u[4], v[4];
    float r[4], g[4], b[4], a[4];
};

void draw_quad(const Quad &q, int32_t slot, int32_t mode);

// OpenGL path: quads of one texture wait in a batch of vertex arrays and are
// drawn together when the texture changes, the batch is full, or
// flush_quads is called. Everything that touches OpenGL other than
// draw_quad (a clear, a read-back, a texture upload, the view, the present)
// calls flush_quads first, so the order of drawing stays as it was called.
void flush_quads();
// 1 (the default): batch as above. 0: every quad goes to OpenGL at once
// between glBegin and glEnd, to compare the two.
extern int32_t g_gl_batching;

// Logical pixel to view plane.
inline float view_x(float px)
{
    return (px - 320.0f) / 320.0f;
}
inline float view_y(float py)
{
    return (240.0f - py) / 320.0f;
}

// ---------------------------------------------------------------- [view and present]

struct SoftView {
    float scale;         // device pixels per view-plane unit, both axes
    float centre_x;      // device column of the view-plane origin
    float centre_y;      // device row of the view-plane origin
    int32_t clip_left;   // first writable column
    int32_t clip_right;  // column after the last writable one
    int32_t clip_top;    // first writable row
    int32_t clip_bottom; // row after the last writable one
};

extern SoftView g_soft_view;

// Once per frame, always (0, 0, 640, 480) by the screens.
void set_view(int32_t x, int32_t y, int32_t w, int32_t h);
// Software path: copies the frame store to the picture's rectangle on the
// screen surface, scaled to it (nearest texel) when the window was resized
// since, fills the bars around it black, and flips.
void soft_present();
// The frame store into a window's own pixels, as soft_present does before
// it shows them.
struct WindowPixels;
void present_into(const WindowPixels &w);
// Clear to black (both paths) and present (both paths): the frame pattern's ends.
void clear_frame();
void present_frame();

// ---------------------------------------------------------------- [software frame store]

// Both g_frame_width x g_frame_height 16-bit 5-6-5 pixels, software path
// only; the main menu owns them.
extern uint16_t *g_frame_store;
extern uint16_t *g_background_cache;
extern int32_t g_frame_width;  // device pixels: the picture's rectangle in the mode
extern int32_t g_frame_height; // the buffers were made for (see fit_logical_screen)

// Allocates both buffers for the picture's rectangle in the video mode
// (freeing earlier ones); on failure the process ends with exit code 1. A
// window resized later keeps them: the present scales the picture.
void alloc_frame_buffers();
void free_frame_buffers();

// What draw_quad hands the rasteriser: device columns and rows within
// +-RASTER_DEVICE_LIMIT, so that no difference of two in 16.16 reaches 2^31;
// colours and opacity within +-RASTER_COLOUR_LIMIT (16.16 on the 0..255
// scale, a float of about +-16); textures no larger than
// RASTER_TEXTURE_LIMIT on either side (larger ones draw nothing).
#define RASTER_DEVICE_LIMIT 16383
#define RASTER_COLOUR_LIMIT (1 << 28)
#define RASTER_TEXTURE_LIMIT 16384

// The 32 integers: X0..3, Y0..3 (device pixels), U0..3, V0..3 (16.16 texels,
// between the centres of the outermost texels), R, G, B, A 0..3 (16.16 on a
// 0..255 scale). Any such quad, convex or not, writes only inside the clip
// rectangle and the frame store and reads only its own texels.
void rasterize_quad(const int32_t v[32], int32_t slot, int32_t mode);
