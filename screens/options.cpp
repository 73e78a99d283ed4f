// The options screen: the keys and joystick buttons of the seven controls,
// captured by clicking a slot and holding the new key or button, the game
// options with the speed and volume sliders, and the way into the colour
// editor.
#include "screens/options.h"
#include "app/language.h"
#include "screens/language.h"
#include "app/app.h"
#include "app/platform.h"
#include "app/sound.h"
#include "persist/settings.h"
#include "screens/colour_editor.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "ui/ui.h"

#define SLOT_TOP 96 // control k's row is SLOT_TOP + 16 k
#define ROW_HEIGHT 16
#define KEY_COLUMN 320
#define JOY_COLUMN 480
#define SLOT_CELLS 8
#define SLOT_GREY 0.5f

// The sliders' track across the middle of their box, and the handle at the
// value, in logical pixels.
#define TRACK_TOP 6
#define TRACK_HEIGHT 4
#define HANDLE_HALF 4
#define HANDLE_TOP 1
#define HANDLE_HEIGHT 14

struct OptionSlider {
    const char *label;
    int32_t y;
    int32_t *value;
    int32_t min, max, step;
};

static const OptionSlider SLIDERS[OPTION_SLIDER_COUNT] = {
    {TR_NOOP("Game Speed"), SPEED_ROW, &g_game_speed, GAME_SPEED_SLOWEST, GAME_SPEED_FULL,
     GAME_SPEED_STEP},
    {TR_NOOP("Sound Volume"), VOLUME_ROW, &g_sound_volume, 0, SOUND_VOLUME_FULL, SOUND_VOLUME_STEP},
};

static int32_t dragged = -1; // the slider a mouse press began on, until its release

// The lock keys read as held while their lock is on; they are never bound.
static int is_lock_key(int code)
{
    return code == SDLK_NUMLOCK || code == SDLK_CAPSLOCK || code == SDLK_SCROLLOCK;
}

int capture_key(int32_t *binding)
{
    int ended = 0;
    for (int code = 0; code < KEY_COUNT; code++) {
        if (!g_keys[code] || is_lock_key(code)) continue;
        if (g_key_name[code][0]) *binding = code; // later, higher codes win
        ended = 1;
    }
    return ended;
}

int capture_button(int32_t *binding)
{
    int ended = 0;
    for (int b = 0; b < CAPTURE_BUTTONS; b++) {
        if (!g_joy.buttons[b]) continue;
        *binding = b;
        ended = 1;
    }
    return ended;
}

const char *key_display_name(int32_t code)
{
    if (code < 0 || code >= KEY_COUNT) return "";
    return tr(g_key_name[code]);
}

OptionsWidgets g_options_widgets;

// The "Full Screen" toggle's copy of the mode's flag as declared: a click
// flips the copy, and the reaction then the mode. (The keys may have changed
// the mode itself since the declaration.)
static int32_t full_screen_shown, full_screen_declared;

void options_declare()
{
    char slot[SLOT_CELLS + 1];
    for (int i = 0; i < SLOT_CELLS; i++)
        slot[i] = BLOCK_GLYPH;
    slot[SLOT_CELLS] = 0;

    OptionsWidgets &w = g_options_widgets;
    w.back = ui_back_button(tr("Back"));
    for (int k = 0; k < CONTROL_COUNT; k++)
        w.key_slot[k] = ui_capture_slot(slot, SLOT_CELLS, KEY_COLUMN, SLOT_TOP + ROW_HEIGHT * k, 16,
                                        SLOT_GREY, SLOT_GREY, SLOT_GREY, SLOT_TAKES_KEY);
    for (int j = 0; j < JOY_SLOT_COUNT; j++)
        w.joy_slot[j] = ui_capture_slot(slot, SLOT_CELLS, JOY_COLUMN,
                                        SLOT_TOP + ROW_HEIGHT * (JOY_FIRST_CONTROL + j), 16,
                                        SLOT_GREY, SLOT_GREY, SLOT_GREY, SLOT_TAKES_BUTTON);
    w.auto_pause = ui_toggle(tr("Auto Pause"), 10, 40, 272, 0, &g_auto_pause);
    w.level_delay = ui_toggle(tr("Level Delay"), 11, 40, 288, 0, &g_level_delay);
    w.edit_colours = ui_plain_button(tr("Edit Colors"), 11, 40, 320, 16, 0);
    // Shown between "Level Delay" and "Edit Colors" but drawn after them,
    // as it always was, so that where its cells meet theirs the pixels stay.
    w.block_symbols = ui_toggle(tr("Block Symbols"), 13, 40, 304, 0, &g_block_symbols);
    full_screen_shown = full_screen_declared =
        platform_window_resizes() ? g_video.fullscreen : platform_page_full_screen();
    w.full_screen = ui_toggle(tr("Full Screen"), 11, 40, 336, 0, &full_screen_shown);
    for (int s = 0; s < OPTION_SLIDER_COUNT; s++) {
        const OptionSlider &o = SLIDERS[s];
        w.slider[s] = ui_slider(OPTION_SLIDER_CELLS, 1, OPTION_SLIDER_LEFT, o.y, 16, o.value, o.min,
                                o.max, o.step);
    }
    w.reduce_flashing =
        ui_toggle(tr("Reduce Flashing"), 15, 40, FLASHING_ROW, 0, &g_reduce_flashing);
    w.language = ui_plain_button(tr("Language"), 8, 40, LANGUAGE_ENTRY_Y, 16, 0);
}

int32_t option_slider_value(int32_t s, int32_t x)
{
    const OptionSlider &o = SLIDERS[s];
    const int32_t span = OPTION_SLIDER_CELLS * 16 - 2 * HANDLE_HALF,
                  steps = (o.max - o.min) / o.step;
    int32_t along = x - OPTION_SLIDER_LEFT - HANDLE_HALF;
    if (along < 0) along = 0;
    if (along > span) along = span;
    return o.min + (along * steps + span / 2) / span * o.step;
}

// The handle's centre for the slider's value.
static int32_t handle_x(const OptionSlider &o)
{
    const int32_t span = OPTION_SLIDER_CELLS * 16 - 2 * HANDLE_HALF;
    return OPTION_SLIDER_LEFT + HANDLE_HALF + (*o.value - o.min) * span / (o.max - o.min);
}

static void set_slider(int32_t s, int32_t value)
{
    if (*SLIDERS[s].value == value && !ui_activated(g_options_widgets.slider[s])) return;
    *SLIDERS[s].value = value;
    ui_clear_activated(g_options_widgets.slider[s]);
    if (s != VOLUME_SLIDER) return;
    set_sound_volume(value);
    play_sound(SND_POINTS, 1.0f); // the new level, heard
}

static void react_to_sliders()
{
    const OptionsWidgets &w = g_options_widgets;
    if (!g_mouse.left_down) dragged = -1;
    for (int s = 0; s < OPTION_SLIDER_COUNT; s++) {
        const Widget *box = ui_widget(w.slider[s]);
        if (!box) continue;
        if (g_mouse.left_down && !g_prev_mouse.left_down && g_mouse.x >= box->x &&
            g_mouse.x < box->x + box->cols * box->size && g_mouse.y >= box->y &&
            g_mouse.y < box->y + box->size)
            dragged = s;
        // Left and Right, or the pad, moved it; or the pointer drags it.
        if (ui_activated(w.slider[s])) set_slider(s, *SLIDERS[s].value);
        if (dragged == s) set_slider(s, option_slider_value(s, g_mouse.x));
    }
}

int options_react()
{
    // A slot has no callback, so it stays activated (and lit) until a key or
    // button held ends its capture, or a mouse press or Escape cancels it (a
    // key slot's also the pad). It listens once the key or button that
    // activated it is released.
    const OptionsWidgets &w = g_options_widgets;
    for (int k = 0; k < CONTROL_COUNT; k++)
        if (ui_capture_listening(w.key_slot[k]) && capture_key(&g_control_keys[k]))
            ui_clear_activated(w.key_slot[k]);
    for (int j = 0; j < JOY_SLOT_COUNT; j++)
        if (ui_capture_listening(w.joy_slot[j]) &&
            capture_button(&g_control_buttons[JOY_FIRST_CONTROL + j]))
            ui_clear_activated(w.joy_slot[j]);
    react_to_sliders();
    if (full_screen_shown != full_screen_declared) {
        if (platform_window_resizes())
            toggle_full_screen();
        else
            platform_set_page_full_screen(full_screen_shown);
    }
    return ui_activated(w.edit_colours);
}

static void fill_rect(int32_t left, int32_t top, int32_t right, int32_t bottom, float c)
{
    Quad q;
    const float xs[4] = {(float)left, (float)right, (float)right, (float)left};
    const float ys[4] = {(float)top, (float)top, (float)bottom, (float)bottom};
    for (int i = 0; i < 4; i++) {
        q.x[i] = view_x(xs[i]);
        q.y[i] = view_y(ys[i]);
        q.u[i] = i == 1 || i == 2 ? 1.0f : 0.0f;
        q.v[i] = i >= 2 ? 1.0f : 0.0f;
        q.r[i] = q.g[i] = q.b[i] = c;
        q.a[i] = 1.0f;
    }
    draw_quad(q, WHITE_SLOT, QUAD_TINT);
}

// Label, track (lit up to the value), handle and value of each slider, as
// bright as the widget's state, like the labels of the toggles.
static void draw_sliders()
{
    for (int s = 0; s < OPTION_SLIDER_COUNT; s++) {
        const OptionSlider &o = SLIDERS[s];
        const Widget *box = ui_widget(g_options_widgets.slider[s]);
        const float t = (float)((box ? box->state : WIDGET_NORMAL) + 5) / 8.0f;
        draw_fitted_text(tr(o.label), 40, o.y, 16, OPTION_SLIDER_LEFT - 40, t, t, t, 1);
        const int32_t x = handle_x(o), right = OPTION_SLIDER_LEFT + OPTION_SLIDER_CELLS * 16;
        fill_rect(OPTION_SLIDER_LEFT, o.y + TRACK_TOP, x, o.y + TRACK_TOP + TRACK_HEIGHT, 0.6f * t);
        fill_rect(x, o.y + TRACK_TOP, right, o.y + TRACK_TOP + TRACK_HEIGHT, 0.25f * t);
        fill_rect(x - HANDLE_HALF, o.y + HANDLE_TOP, x + HANDLE_HALF,
                  o.y + HANDLE_TOP + HANDLE_HEIGHT, t);
        draw_text(tr("/i %"), OPTION_VALUE_LEFT, o.y, 16, t, t, t, 1, *o.value);
    }
}

void options_draw()
{
    const float grey = 0.75f;
    draw_sliders();
    // Each column's texts keep left of the next column.
    const int32_t left_room = KEY_COLUMN - 40, key_room = JOY_COLUMN - KEY_COLUMN,
                  joy_room = 640 - JOY_COLUMN;
    draw_fitted_text(tr("Customize Controls"), 40, 64, 12, left_room, 1, 1, 1, 1);
    draw_fitted_text(tr("Keyboard"), KEY_COLUMN, 64, 12, key_room, 1, 1, 1, 1);
    draw_fitted_text(tr("Joystick"), JOY_COLUMN, 64, 12, joy_room, 1, 1, 1, 1);
    draw_fitted_text(tr("Game Options"), 40, 240, 12, 600, 1, 1, 1, 1);
    for (int k = 0; k < CONTROL_COUNT; k++) {
        int y = SLOT_TOP + ROW_HEIGHT * k;
        draw_fitted_text(tr(g_control_names[k]), 40, y, 16, left_room, grey, grey, grey, 1);
        draw_fitted_text("/s", KEY_COLUMN, y, 16, key_room, 1, 1, 1, 1,
                         key_display_name(g_control_keys[k]));
        if (k >= JOY_FIRST_CONTROL)
            draw_fitted_text(tr("Button /i"), JOY_COLUMN, y, 16, joy_room, 1, 1, 1, 1,
                             g_control_buttons[k]);
    }
}

void options_screen()
{
    ui_reset();
    while (!ui_activated(g_options_widgets.back) && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        options_declare();
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        ui_update();
        if (options_react()) {
            colour_editor(); // resets the widgets on entry and exit
            // The widget table now holds the editor's last frame; draw again
            // only after this screen has declared its own.
            continue;
        }
        if (ui_activated(g_options_widgets.language)) {
            language_screen(); // resets the widgets on entry and exit, as the editor does
            continue;
        }

        clear_frame();
        draw_title_backdrop();
        ui_draw();
        options_draw();
        draw_pointer(1, 1, 1, 1);
        present_frame();
    }
    ui_reset();
}
