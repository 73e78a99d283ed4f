// A first screen until the title and main menu exist: a few quads on both
// paths, left with Escape or by closing the window.
#include "screens/screens.h"
#include "app/app.h"
#include "render/render.h"

#include <math.h>

static void fill_white_slot(int slot)
{
    uint32_t *t = alloc_texture(slot, 32, 32);
    if (!t) return;
    for (int i = 0; i < 32 * 32; i++) t[i] = 0xFFFFFFFFu;
    finish_texture(slot);
}

static void flat_quad(float x0, float y0, float x1, float y1, float r, float g, float b, float a)
{
    Quad q;
    float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        q.x[i] = view_x(xs[i]);
        q.y[i] = view_y(ys[i]);
        q.u[i] = us[i];
        q.v[i] = vs[i];
        q.r[i] = r, q.g[i] = g, q.b[i] = b, q.a[i] = a;
    }
    draw_quad(q, 14, QUAD_TINT);
}

void main_menu()
{
    if (!g_video.use_opengl) alloc_frame_buffers();
    fill_white_slot(14);
    Uint32 start = SDL_GetTicks();
    while (!g_quit_requested) {
        set_view(0, 0, 640, 480);
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        if (key_pressed(SDLK_ESCAPE)) break;
        clear_frame();
        float t = (float)(SDL_GetTicks() - start) / 1000.0f;
        const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
        for (int i = 0; i < 4; i++) {
            float x = 120.0f + 110.0f * (float)i, y = 200.0f + 30.0f * sinf(t * 2.0f + (float)i);
            flat_quad(x, y, x + 80.0f, y + 80.0f, colours[i][0], colours[i][1], colours[i][2], 1.0f);
        }
        flat_quad((float)g_mouse.x - 4, (float)g_mouse.y - 4, (float)g_mouse.x + 4,
                  (float)g_mouse.y + 4, 1, 1, 1, 1);
        present_frame();
        SDL_Delay(10);
    }
    free_frame_buffers();
}
