// Helpers of the screen tests: one frame's input snapshot set by hand, and a
// 640 x 480 software frame store with a font whose glyphs are solid squares.
#pragma once

#include "app/app.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "ui/ui.h"

#include <initializer_list>
#include <string.h>
#include <utility>
#include <vector>

namespace screen_test
{

// The next frame's keyboard and mouse, as the samplers would leave them:
// the previous snapshot kept, a click being the left button's release.
inline void next_input(std::initializer_list<int> keys, int x, int y, int left_down)
{
    memcpy(g_prev_keys, g_keys, sizeof g_keys);
    memset(g_keys, 0, sizeof g_keys);
    for (int k : keys)
        g_keys[k] = 1;
    g_prev_mouse = g_mouse;
    g_mouse.x = x;
    g_mouse.y = y;
    g_mouse.left_down = left_down;
    g_mouse.left_click = !left_down && g_prev_mouse.left_down;
}

// Everything the widgets and samplers keep between frames back to rest.
inline void reset_input()
{
    ui_reset();
    ui_begin_frame();
    // A mouse press hides the focus that an earlier test may have shown.
    g_prev_mouse = MouseState();
    g_mouse = MouseState();
    g_mouse.left_down = 1;
    ui_update();
    g_editing = 0;
    g_overwrite_mode = 0;
    memset(g_edit_buf, 0, sizeof g_edit_buf);
    memset(g_edit_selected, 0, sizeof g_edit_selected);
    memset(g_keys, 0, sizeof g_keys);
    memset(g_prev_keys, 0, sizeof g_prev_keys);
    g_mouse = g_prev_mouse = MouseState();
    g_joy = g_prev_joy = JoyState();
    g_mouse.x = g_mouse.y = -100; // off the screen: over no widget
}

// Software path at one device pixel per logical pixel, with the white slot
// and a font in which every glyph but the space is a solid square, so that
// a text lights exactly the cells it covers.
inline void begin_soft_frame()
{
    g_video = {640, 480, 16, 0, 0};
    alloc_frame_buffers();
    set_view(0, 0, 640, 480);
    make_white_texture(WHITE_SLOT);
    uint32_t *t = alloc_texture(FONT_SLOT, 256, 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            int code = (y / 16) * 16 + x / 16;
            t[y * 256 + x] = y < 128 && code != ' ' ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
}

inline void end_soft_frame()
{
    // A transparent font, as when "font.bmp" is missing.
    uint32_t *t = alloc_texture(FONT_SLOT, 256, 256);
    for (int i = 0; i < 256 * 256; i++)
        t[i] = 0x00FFFFFFu;
    free_frame_buffers();
}

inline uint16_t pixel(int x, int y)
{
    return g_frame_store[y * 640 + x];
}

// The lit stretches of one row of the frame store, as first and last lit
// column. The rasteriser fills a quad's closing edge too, so a text from x
// to x + w lights the columns x to x + w.
inline std::vector<std::pair<int, int>> lit_runs(int y, int from = 0, int to = 640)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = from; x < to; x++) {
        if (!pixel(x, y)) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

inline int red5(uint16_t p)
{
    return p >> 11;
}
inline int green6(uint16_t p)
{
    return (p >> 5) & 63;
}
inline int blue5(uint16_t p)
{
    return p & 31;
}

} // namespace screen_test
