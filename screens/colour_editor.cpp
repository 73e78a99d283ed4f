// The colour editor: picks one of the eight block colours, sets its red,
// green and blue on three gradient sliders, shows it in a swatch, and
// retextures the blocks when it is left.
#include "screens/colour_editor.h"
#include "app/language.h"
#include "app/app.h"
#include "game/draw.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "ui/ui.h"

#include <assert.h>

#define HANDLE_HALF_WIDTH 4 // the handle reaches this far left and right of the value
#define HANDLE_OVERHANG 4   // and this far above and below its slider
#define SWATCH_LEFT 400
#define SWATCH_TOP 64
#define SWATCH_SIDE 128

int32_t slider_value(int32_t offset)
{
    if (offset >= SLIDER_FULL_FROM) return 255;
    return offset & ~15;
}

// Bit position of channel c in 0xRRGGBBAA.
static int channel_shift(int c)
{
    assert(c >= 0 && c < SLIDER_COUNT);
    return 24 - 8 * c;
}

int32_t colour_channel(uint32_t colour, int c)
{
    return (int32_t)((colour >> channel_shift(c)) & 0xFF);
}

uint32_t with_colour_channel(uint32_t colour, int c, int32_t value)
{
    int shift = channel_shift(c);
    return (colour & ~(0xFFu << shift)) | ((uint32_t)(value & 0xFF) << shift);
}

static int slider_top(int s)
{
    return SLIDER_TOP + SLIDER_GAP * s;
}

ColourEditorWidgets g_editor_widgets;

void colour_editor_declare(int32_t *picked)
{
    ColourEditorWidgets &w = g_editor_widgets;
    w.back = ui_back_button(tr("Back"));
    w.reset = ui_plain_button(tr("Default"), 7, 40, 400, 16, SDLK_d);
    for (int k = 0; k < EDITOR_COLOURS; k++) {
        char label[TEXT_BUFFER_SIZE];
        // TRANSLATORS: one of the colour editor's eight colours, /c its digit
        // 1 to 8, which is also its key: at most 5 letters.
        expand_text(label, tr("Num/c"), '1' + k);
        w.number[k] = ui_radio(label, 4, 40 + 64 * k, 320, 12, SDLK_1 + k, picked, k);
        ui_fit_label(w.number[k], 40 + 64 * k + 60); // a gap of 4 pixels before the next
    }
    assert(*picked >= 0 && *picked < EDITOR_COLOURS);
    for (int s = 0; s < SLIDER_COUNT; s++) {
        w.channel[s] = colour_channel(g_block_colours[*picked], s);
        w.slider[s] = ui_slider(SLIDER_WIDTH / 16, SLIDER_HEIGHT / 16, SLIDER_LEFT, slider_top(s),
                                16, &w.channel[s], 0, 255, SLIDER_KEY_STEP);
    }
}

void colour_editor_react(int32_t picked)
{
    assert(picked >= 0 && picked < EDITOR_COLOURS);
    uint32_t &colour = g_block_colours[picked];
    const WidgetId reset = g_editor_widgets.reset;
    if (ui_activated(reset)) {
        for (int c = 0; c < SLIDER_COUNT; c++)
            colour =
                with_colour_channel(colour, c, colour_channel(g_default_block_colours[picked], c));
        ui_clear_activated(reset);
    }
    for (int s = 0; s < SLIDER_COUNT; s++) {
        if (!ui_activated(g_editor_widgets.slider[s])) continue;
        colour = with_colour_channel(colour, s, g_editor_widgets.channel[s]);
        ui_clear_activated(g_editor_widgets.slider[s]);
    }
    if (!g_mouse.left_down) return;
    // Every frame while held, so that dragging moves the handles along.
    int32_t x = g_mouse.x, y = g_mouse.y;
    for (int s = 0; s < SLIDER_COUNT; s++) {
        if (x < SLIDER_LEFT || x >= SLIDER_LEFT + SLIDER_WIDTH) continue;
        if (y < slider_top(s) || y >= slider_top(s) + SLIDER_HEIGHT) continue;
        colour = with_colour_channel(colour, s, slider_value(x - SLIDER_LEFT));
    }
}

// A flat or horizontally shaded rectangle in logical pixels on the white
// slot; *drawn keeps its quad.
static void shaded_rect(float left, float top, float right, float bottom, const float from[3],
                        const float to[3], Quad *drawn = nullptr)
{
    Quad q;
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        const float *c = i == 1 || i == 2 ? to : from; // right-hand corners
        q.x[i] = view_x(xs[i]);
        q.y[i] = view_y(ys[i]);
        q.u[i] = us[i];
        q.v[i] = vs[i];
        q.r[i] = c[0];
        q.g[i] = c[1];
        q.b[i] = c[2];
        q.a[i] = 1;
    }
    draw_quad(q, WHITE_SLOT, QUAD_TINT);
    if (drawn) *drawn = q;
}

void colour_editor_draw(int32_t picked)
{
    assert(picked >= 0 && picked < EDITOR_COLOURS);
    const uint32_t colour = g_block_colours[picked];
    const float black[3] = {0, 0, 0};
    const float full[SLIDER_COUNT][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int s = 0; s < SLIDER_COUNT; s++)
        shaded_rect(SLIDER_LEFT, (float)slider_top(s), SLIDER_LEFT + SLIDER_WIDTH,
                    (float)(slider_top(s) + SLIDER_HEIGHT), black, full[s]);

    const float grey[3] = {0.75f, 0.75f, 0.75f};
    for (int s = 0; s < SLIDER_COUNT; s++) {
        float x = (float)(SLIDER_LEFT + colour_channel(colour, s));
        shaded_rect(x - HANDLE_HALF_WIDTH, (float)(slider_top(s) - HANDLE_OVERHANG),
                    x + HANDLE_HALF_WIDTH, (float)(slider_top(s) + SLIDER_HEIGHT + HANDLE_OVERHANG),
                    grey, grey);
    }

    const float swatch[3] = {(float)colour_channel(colour, 0) / 255.0f,
                             (float)colour_channel(colour, 1) / 255.0f,
                             (float)colour_channel(colour, 2) / 255.0f};
    Quad swatch_quad;
    shaded_rect(SWATCH_LEFT, SWATCH_TOP, SWATCH_LEFT + SWATCH_SIDE, SWATCH_TOP + SWATCH_SIDE,
                swatch, swatch, &swatch_quad);
    draw_block_symbol(swatch_quad, picked); // with "Block Symbols" on, as on the blocks
    draw_text(tr("Color Number"), 40, 288, 16, 0.75f, 0.75f, 0.75f, 1);
}

void colour_editor()
{
    int32_t picked = 0;
    ui_reset();
    while (!ui_activated(g_editor_widgets.back) && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        colour_editor_declare(&picked);
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        ui_update();
        colour_editor_react(picked);

        clear_frame();
        draw_title_backdrop();
        colour_editor_draw(picked);
        ui_draw();
        draw_pointer(1, 1, 1, 1);
        present_frame();
    }
    build_textures();
    ui_reset();
}
