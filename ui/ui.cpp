// Immediate-mode widgets: declaration, hit testing, hotkeys, activation and
// callbacks, drawing as font glyphs, and the line editor of text fields.
#include "ui/ui.h"
#include "app/language.h"
#include "app/app.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"

#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int32_t g_pressed_widget = -1;

int32_t g_editing;
char g_edit_buf[EDIT_BUF_SIZE];
int32_t g_edit_cursor;
int32_t g_edit_anchor;
uint8_t g_edit_selected[EDIT_BUF_SIZE];
int32_t g_overwrite_mode;

// Only the ui_ functions index the table: everyone else names a widget by
// the handle its declaration returned.
static Widget s_widgets[MAX_WIDGETS];
static int32_t s_widget_count;
static int32_t s_current_widget = -1; // index of the widget whose callback is running

// A handle holds the table index + 1 in its low ID_INDEX_BITS and the
// generation of its declaration above them, so that it goes stale when
// ui_begin_frame starts the next generation.
#define ID_INDEX_BITS 8
#define ID_GENERATIONS (1u << 23) // generations wrap here, keeping handles positive
static_assert(MAX_WIDGETS < (1 << ID_INDEX_BITS), "a handle holds every index + 1");
static uint32_t s_generation; // 0..ID_GENERATIONS - 1

static int32_t declared_state = WIDGET_NORMAL; // the helpers' state: ui_begin_disabled

// Focus, kept from frame to frame by table index: a screen declares the same
// widgets in the same order every frame.
static int32_t s_focus = -1;  // table index of the focused widget; -1 = none
static int32_t s_focus_shown; // 1 once the player moved the focus, until a mouse press
static int32_t s_no_focus;    // 1 when this frame's screen keeps the keys (ui_no_focus)
static int32_t s_hold_key;    // key that made the latest activation, while still down; 0 = none
static int32_t s_hold_button = -1; // pad button likewise; -1 = none

#define FOCUS_FRAME 2 // thickness of the focus frame and its gap to the widget, logical pixels

static int32_t s_grid_shown; // 1 while a field is edited with the pad: the letter grid
static int32_t s_grid_cell;  // its selected cell, row by row: 0..GRID_COLS * GRID_ROWS - 1

static int key_down(int key)
{
    return key > 0 && key < KEY_COUNT && g_keys[key];
}

static int32_t edit_length()
{
    return (int32_t)strlen(g_edit_buf);
}

// ---------------------------------------------------------------- [handles]

static WidgetId make_id(int32_t index)
{
    assert(index >= 0 && index < MAX_WIDGETS);
    return (WidgetId)((s_generation << ID_INDEX_BITS) | (uint32_t)(index + 1));
}

// Table index of a widget declared since the last ui_begin_frame; -1 for
// NO_WIDGET and stale handles.
static int32_t widget_index(WidgetId id)
{
    uint32_t bits = (uint32_t)id;
    int32_t index = (int32_t)(bits & ((1u << ID_INDEX_BITS) - 1)) - 1;
    if (id <= NO_WIDGET || bits >> ID_INDEX_BITS != s_generation) return -1;
    return index >= 0 && index < s_widget_count ? index : -1;
}

Widget *ui_widget(WidgetId id)
{
    int32_t i = widget_index(id);
    return i < 0 ? nullptr : &s_widgets[i];
}

int ui_activated(WidgetId id)
{
    const Widget *w = ui_widget(id);
    return w && w->activated;
}

void ui_clear_activated(WidgetId id)
{
    Widget *w = ui_widget(id);
    if (w) w->activated = 0;
}

void ui_begin_editing(WidgetId field)
{
    Widget *w = ui_widget(field);
    if (!w) return;
    assert(w->kind == WIDGET_FIELD);
    w->activated = 1;
    g_editing = 1;
}

WidgetId ui_current_widget()
{
    return s_current_widget < 0 ? NO_WIDGET : make_id(s_current_widget);
}

// ---------------------------------------------------------------- [declaration]

void ui_begin_frame()
{
    s_widget_count = 0;
    s_generation = (s_generation + 1) % ID_GENERATIONS;
    declared_state = WIDGET_NORMAL; // an unbalanced ui_begin_disabled ends here
    s_no_focus = 0;
}

void ui_no_focus()
{
    s_no_focus = 1;
}

WidgetId ui_button(const char *label, int32_t kind, int32_t cols, int32_t rows, int32_t x,
                   int32_t y, int32_t size, float r, float g, float b, int32_t hotkey,
                   int32_t hotkey_mod, int32_t state, int32_t repeat, void *value_ptr,
                   int32_t value_type, int32_t max_len, int32_t value, int32_t min, int32_t max,
                   WidgetCallback callback, WidgetId parent)
{
    if (s_widget_count >= MAX_WIDGETS) return NO_WIDGET; // the table is full: ignored
    int32_t parent_index = widget_index(parent);
    Widget &w = s_widgets[s_widget_count++];
    snprintf(w.label, sizeof w.label, "%s", label ? label : "");
    w.kind = kind;
    // A translated label longer than the box the English one was given widens
    // it, so that the hit area stays around the drawn text; one that would
    // cross the frame is drawn smaller.
    const int32_t label_cols = text_columns(w.label);
    w.text_size = size;
    if (rows == 1 && kind != WIDGET_FIELD && kind != WIDGET_SLIDER && label_cols > 0) {
        const int32_t room = x == CENTRED ? 640 : 640 - x;
        w.text_size = fitted_text_size(label_cols, size, room);
        const int32_t needed = (label_cols * w.text_size + size - 1) / size;
        if (needed > cols) cols = needed;
    }
    w.cols = cols;
    w.rows = rows;
    w.x = x == CENTRED ? 320 - (cols * size) / 2 : x;
    w.y = y;
    w.size = size;
    w.r = r;
    w.g = g;
    w.b = b;
    w.hotkey = hotkey;
    w.hotkey_mod = hotkey_mod;
    w.state = state;
    w.repeat = value_type != 0 ? 0 : repeat;
    w.value_type = value_type;
    w.max_len = max_len;
    w.value_ptr = value_ptr;
    w.value = value;
    w.min = min;
    w.max = max;
    w.callback = callback;
    w.parent = parent_index;
    w.pad_button = -1;
    w.holds_input = 0;
    return make_id(s_widget_count - 1);
}

WidgetId ui_spacer()
{
    if (s_widget_count >= MAX_WIDGETS) return NO_WIDGET;
    Widget &w = s_widgets[s_widget_count++];
    w.label[0] = 0;
    w.kind = w.cols = w.rows = w.x = w.y = 0;
    w.size = w.text_size = 16;
    w.r = w.g = w.b = 0.0f;
    w.hotkey = w.hotkey_mod = w.state = w.repeat = 0;
    // Whatever was declared at this index before must not run from here.
    w.callback = nullptr;
    w.value_ptr = nullptr;
    w.parent = -1;
    w.pad_button = -1;
    w.holds_input = 0;
    return make_id(s_widget_count - 1);
}

void ui_reset()
{
    for (int i = 0; i < MAX_WIDGETS; i++)
        s_widgets[i].activated = 0;
    g_pressed_widget = -1;
    // An edit ends with its screen; otherwise the next screen's hotkeys
    // would stay dead until the next click.
    g_editing = 0;
    s_grid_shown = 0;
    s_focus = -1; // the next screen starts on its first widget, if the focus is shown
    s_hold_key = 0;
    s_hold_button = -1;
}

// ---------------------------------------------------------------- [widget kinds]

WidgetId ui_plain_button(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                         int32_t hotkey)
{
    return ui_button(label, WIDGET_BUTTON, cols, 1, x, y, size, 1.0f, 1.0f, 1.0f, hotkey, 0,
                     declared_state, 0, nullptr, 0, 0, 0, 0, 0, nullptr, NO_WIDGET);
}

WidgetId ui_colour_button(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                          float r, float g, float b)
{
    return ui_button(label, WIDGET_BUTTON, cols, 1, x, y, size, r, g, b, 0, 0, declared_state, 0,
                     nullptr, 0, 0, 0, 0, 0, nullptr, NO_WIDGET);
}

WidgetId ui_back_button(const char *label)
{
    WidgetId id = ui_plain_button(label, 4, 0, 0, 16, SDLK_ESCAPE);
    Widget *w = ui_widget(id);
    if (w) w->pad_button = PAD_BACK;
    return id;
}

WidgetId ui_capture_slot(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                         float r, float g, float b, int32_t takes)
{
    assert(takes == SLOT_TAKES_KEY || takes == SLOT_TAKES_BUTTON);
    WidgetId id = ui_colour_button(label, cols, x, y, size, r, g, b);
    Widget *w = ui_widget(id);
    if (w) w->holds_input = takes;
    return id;
}

WidgetId ui_slider(int32_t cols, int32_t rows, int32_t x, int32_t y, int32_t size, int32_t *value,
                   int32_t min, int32_t max, int32_t step)
{
    assert(min <= max && step > 0);
    return ui_button("", WIDGET_SLIDER, cols, rows, x, y, size, 1.0f, 1.0f, 1.0f, 0, 0,
                     declared_state, 0, value, 0, 0, step, min, max, nullptr, NO_WIDGET);
}

WidgetId ui_toggle(const char *label, int32_t cols, int32_t x, int32_t y, int32_t hotkey,
                   int32_t *option)
{
    return ui_button(label, WIDGET_TOGGLE, cols, 1, x, y, 16, 1.0f, 1.0f, 1.0f, hotkey, 0,
                     declared_state, 0, option, 0, 0, 0, 0, 0, ui_toggle_cb, NO_WIDGET);
}

WidgetId ui_radio(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                  int32_t hotkey, int32_t *choice, int32_t value)
{
    return ui_button(label, WIDGET_RADIO, cols, 1, x, y, size, 1.0f, 1.0f, 1.0f, hotkey, 0,
                     declared_state, 0, choice, 0, 0, value, 0, 0, ui_set_value_cb, NO_WIDGET);
}

WidgetId ui_text_field(int32_t cols, int32_t x, int32_t y, int32_t size, char *text,
                       int32_t text_size)
{
    return ui_button("", WIDGET_FIELD, cols, 1, x, y, size, 1.0f, 1.0f, 1.0f, 0, 0, declared_state,
                     0, text, FIELD_TEXT, text_size, 0, 0, 0, ui_text_entry_cb, NO_WIDGET);
}

WidgetId ui_area(int32_t cols, int32_t x, int32_t y, int32_t size)
{
    return ui_button("", WIDGET_BUTTON, cols, 1, x, y, size, 1.0f, 1.0f, 1.0f, 0, 0, declared_state,
                     0, nullptr, 0, 0, 0, 0, 0, nullptr, NO_WIDGET);
}

void ui_begin_disabled(int32_t disabled)
{
    declared_state = disabled ? WIDGET_DISABLED : WIDGET_NORMAL;
}

void ui_end_disabled()
{
    declared_state = WIDGET_NORMAL;
}

void ui_fit_label(WidgetId id, int32_t right)
{
    Widget *w = ui_widget(id);
    if (!w || w->kind == WIDGET_FIELD || w->kind == WIDGET_SLIDER) return;
    const int32_t label_cols = text_columns(w->label), room = right - w->x;
    if (label_cols * w->text_size <= room) return;
    w->text_size = fitted_text_size(label_cols, w->text_size, room);
    const int32_t drawn = (label_cols * w->text_size + w->size - 1) / w->size;
    const int32_t inside = room / w->size;
    w->cols = drawn > inside ? drawn : inside < w->cols ? inside : w->cols;
}

void ui_set_enabled(WidgetId id, int32_t enabled)
{
    Widget *w = ui_widget(id);
    if (!w) return;
    if (!enabled) {
        w->state = WIDGET_DISABLED;
        w->activated = 0;
    } else if (w->state == WIDGET_DISABLED) {
        w->state = WIDGET_NORMAL;
    }
}

// ---------------------------------------------------------------- [update]

static void clear_all_activations()
{
    for (int i = 0; i < MAX_WIDGETS; i++)
        s_widgets[i].activated = 0;
}

static int base_state(const Widget &w)
{
    const int32_t *v = (const int32_t *)w.value_ptr;
    if (w.kind == WIDGET_TOGGLE && v && *v != 0) return WIDGET_PRESSED;
    if (w.kind == WIDGET_RADIO && v && *v == w.value) return WIDGET_PRESSED;
    return WIDGET_NORMAL;
}

static void update_pointer(int i)
{
    Widget &w = s_widgets[i];
    int32_t mx = g_mouse.x, my = g_mouse.y;
    if (mx < w.x || mx >= w.x + w.cols * w.size || my < w.y || my >= w.y + w.rows * w.size) return;
    // Column under the pointer in the field's text, which starts after a
    // one-row label.
    int32_t lw = w.rows == 1 ? text_columns(w.label) * w.size : 0;
    int32_t col = (mx - w.x - lw) / w.size;

    if (g_mouse.left_down && (!g_prev_mouse.left_down || w.repeat)) {
        g_pressed_widget = i;
        g_edit_anchor = col;
    }
    if (g_pressed_widget == i || g_pressed_widget == -1) {
        if (g_mouse.left_down) {
            w.state = WIDGET_PRESSED;
            if (w.kind == WIDGET_FIELD) {
                g_edit_cursor = col;
                edit_rebuild_selection(); // dragging across a field selects
            }
        } else if (w.state < WIDGET_HOVERED) {
            w.state = WIDGET_HOVERED;
        }
    }
    // A click needs press and release over the same widget.
    if (g_pressed_widget == i && (g_mouse.left_click || (g_mouse.left_down && w.repeat))) {
        w.activated = 1;
        g_edit_cursor = col;
        s_hold_key = 0;
        s_hold_button = -1;
    }
}

// Activation by a key or pad button, which the widget holds until it is released.
static void activate_held(Widget &w, int32_t key, int32_t button)
{
    clear_all_activations();
    w.activated = 1;
    g_edit_cursor = -1;
    s_hold_key = key;
    s_hold_button = button;
}

static void update_hotkey(Widget &w)
{
    if (!key_down(w.hotkey)) return;
    if (g_prev_keys[w.hotkey] && !w.repeat) return;
    if (w.hotkey_mod != 0 && !key_down(w.hotkey_mod)) return;
    activate_held(w, w.hotkey, -1);
}

// ---------------------------------------------------------------- [focus]

static int focusable(int i)
{
    return i >= 0 && i < s_widget_count && s_widgets[i].state != WIDGET_DISABLED;
}

// The enabled widgets by place, top to bottom, then left to right, then in
// the order declared.
static int focus_order(int32_t order[MAX_WIDGETS])
{
    int n = 0;
    for (int i = 0; i < s_widget_count; i++) {
        if (!focusable(i)) continue;
        const Widget &w = s_widgets[i];
        int k = n++;
        for (; k > 0; k--) {
            const Widget &o = s_widgets[order[k - 1]];
            if (o.y < w.y || (o.y == w.y && o.x <= w.x)) break;
            order[k] = order[k - 1];
        }
        order[k] = i;
    }
    return n;
}

int ui_focus_order(WidgetId order[MAX_WIDGETS])
{
    int32_t indices[MAX_WIDGETS];
    int n = focus_order(indices);
    for (int k = 0; k < n; k++)
        order[k] = make_id(indices[k]);
    return n;
}

WidgetId ui_focused()
{
    return s_no_focus || !focusable(s_focus) ? NO_WIDGET : make_id(s_focus);
}

void ui_focus(WidgetId id)
{
    int32_t i = widget_index(id);
    if (s_focus_shown && focusable(i)) s_focus = i;
}

// One step along the focus order, wrapping; from nothing forward to the
// first widget, back to the last.
static void move_focus(int step)
{
    int32_t order[MAX_WIDGETS];
    int n = focus_order(order);
    s_focus_shown = 1;
    if (n == 0) {
        s_focus = -1;
        return;
    }
    int k = -1;
    for (int j = 0; j < n; j++)
        if (order[j] == s_focus) k = j;
    k = k < 0 ? (step > 0 ? 0 : n - 1) : (k + step + n) % n;
    s_focus = order[k];
}

// A focused slider's value one step along, snapped to the steps and to its ends.
static void slide(Widget &w, int dir)
{
    int32_t *v = (int32_t *)w.value_ptr;
    if (!v) return;
    int32_t step = w.value, off = *v - w.min;
    int32_t x = dir > 0 ? *v - off % step + step : (off % step ? *v - off % step : *v - step);
    if (x < w.min) x = w.min;
    if (x > w.max) x = w.max;
    if (x == *v) return;
    *v = x;
    w.activated = 1;
}

static int holding_widget()
{
    for (int i = 0; i < s_widget_count; i++)
        if (s_widgets[i].holds_input && s_widgets[i].activated) return 1;
    return 0;
}

// Ends the capture of an activated key slot when the pad is newly pressed;
// returns 1 when it did.
static int end_key_capture_by_pad()
{
    if (!pad_anything_pressed()) return 0;
    int ended = 0;
    for (int i = 0; i < s_widget_count; i++) {
        Widget &w = s_widgets[i];
        if (w.holds_input != SLOT_TAKES_KEY || !w.activated) continue;
        w.activated = 0;
        ended = 1;
    }
    return ended;
}

// The focus keys and the pad on a screen that lets them walk its widgets;
// pad_activate_taken: PAD_ACTIVATE's press already had its answer.
static void walk_focus(int pad_activate_taken)
{
    if (!focusable(s_focus)) s_focus = -1;
    if (s_focus < 0 && s_focus_shown) move_focus(1);

    int shift = key_down(SDLK_LSHIFT), tab = key_pressed(SDLK_TAB);
    int dirs = pad_directions_pressed();
    int back = key_pressed(SDLK_UP) || (tab && shift) || (dirs & SDL_HAT_UP);
    int forth = key_pressed(SDLK_DOWN) || (tab && !shift) || (dirs & SDL_HAT_DOWN);
    int left = key_pressed(SDLK_LEFT) || (dirs & SDL_HAT_LEFT);
    int right = key_pressed(SDLK_RIGHT) || (dirs & SDL_HAT_RIGHT);
    if (s_focus >= 0 && s_widgets[s_focus].kind == WIDGET_SLIDER) {
        if (left != right) slide(s_widgets[s_focus], right ? 1 : -1);
        left = right = 0;
    }
    back |= left;
    forth |= right;
    if (back != forth) move_focus(forth ? 1 : -1);

    if (s_focus >= 0 && s_widgets[s_focus].kind != WIDGET_SLIDER) {
        int32_t key = key_pressed(SDLK_RETURN)  ? SDLK_RETURN
                      : key_pressed(SDLK_SPACE) ? SDLK_SPACE
                                                : 0;
        if (key)
            activate_held(s_widgets[s_focus], key, -1);
        else if (pad_pressed(PAD_ACTIVATE) && !pad_activate_taken)
            activate_held(s_widgets[s_focus], 0, PAD_ACTIVATE);
    }
    for (int i = 0; i < s_widget_count; i++) {
        Widget &w = s_widgets[i];
        if (focusable(i) && w.pad_button >= 0 && pad_pressed(w.pad_button))
            activate_held(w, 0, w.pad_button);
    }
}

int ui_capture_listening(WidgetId id)
{
    const Widget *w = ui_widget(id);
    return w && w->holds_input && w->activated && !s_hold_key && s_hold_button < 0;
}

// ---------------------------------------------------------------- [update]

void ui_update()
{
    if (s_hold_key && !key_down(s_hold_key)) s_hold_key = 0;
    if (s_hold_button >= 0 && !g_joy.buttons[s_hold_button]) s_hold_button = -1;
    if (g_mouse.left_down) {
        // A press anywhere ends editing and every earlier activation.
        clear_all_activations();
        g_editing = 0;
        s_grid_shown = 0;
        if (!g_prev_mouse.left_down) { // and hides the focus: the player took the mouse
            s_focus_shown = 0;
            s_focus = -1;
        }
    }
    int capture_ended = !s_no_focus && end_key_capture_by_pad();
    if (!s_no_focus && !g_editing && !holding_widget()) walk_focus(capture_ended);
    for (int i = 0; i < s_widget_count; i++) {
        Widget &w = s_widgets[i];
        if (w.state == WIDGET_DISABLED) continue;
        if (w.repeat) w.activated = 0;
        w.state = base_state(w);
        if (w.kind != WIDGET_SLIDER) update_pointer(i); // the screen drags its sliders
        if (!g_editing) update_hotkey(w);
        if (i == s_focus && !s_no_focus && w.state < WIDGET_HOVERED) w.state = WIDGET_HOVERED;
        if (w.activated) w.state = WIDGET_PRESSED;
        if (w.parent >= 0 && w.parent < MAX_WIDGETS && s_widgets[w.parent].state < w.state)
            s_widgets[w.parent].state = w.state;
    }
    if (g_mouse.left_click) g_pressed_widget = -1;

    for (int i = 0; i < s_widget_count; i++) {
        Widget &w = s_widgets[i];
        if (!w.activated || !w.callback) continue;
        s_current_widget = i;
        w.callback();
        if (w.kind != WIDGET_FIELD) w.activated = 0;
    }
}

// ---------------------------------------------------------------- [callbacks]

void ui_set_value_cb()
{
    Widget &w = s_widgets[s_current_widget];
    if (w.value_ptr) *(int32_t *)w.value_ptr = w.value;
}

void ui_toggle_cb()
{
    Widget &w = s_widgets[s_current_widget];
    if (!w.value_ptr) return;
    int32_t *v = (int32_t *)w.value_ptr;
    *v = *v == 0 ? 1 : 0;
}

// The value as the field shows it, at most EDIT_LIMIT characters and always
// fewer than max_len, so that writing it back carries its terminator.
static void format_value(const Widget &w, char out[EDIT_BUF_SIZE])
{
    memset(out, 0, EDIT_BUF_SIZE);
    if (!w.value_ptr) return;
    if (w.value_type == FIELD_UNSIGNED)
        snprintf(out, EDIT_BUF_SIZE, "%u", *(const uint32_t *)w.value_ptr);
    else if (w.value_type == FIELD_SIGNED)
        snprintf(out, EDIT_BUF_SIZE, "%d", *(const int32_t *)w.value_ptr);
    else if (w.value_type == FIELD_FLOAT)
        snprintf(out, EDIT_BUF_SIZE, "%g", (double)*(const float *)w.value_ptr);
    else {
        const char *s = (const char *)w.value_ptr;
        int32_t limit = w.max_len - 1 < EDIT_LIMIT ? w.max_len - 1 : EDIT_LIMIT;
        for (int32_t i = 0; i < limit && s[i]; i++)
            out[i] = s[i];
    }
}

// Parses the edited text back into the value; text that holds no number
// leaves the value as it was.
static void write_back(const Widget &w)
{
    if (!w.value_ptr) return;
    char *end;
    if (w.value_type == FIELD_UNSIGNED) {
        errno = 0;
        unsigned long v = strtoul(g_edit_buf, &end, 10);
        if (end == g_edit_buf) return;
        *(uint32_t *)w.value_ptr = errno == ERANGE || v > UINT32_MAX ? UINT32_MAX : (uint32_t)v;
    } else if (w.value_type == FIELD_SIGNED) {
        long v = strtol(g_edit_buf, &end, 10);
        if (end == g_edit_buf) return;
        if (v < w.min) v = w.min;
        if (v > w.max) v = w.max;
        *(int32_t *)w.value_ptr = (int32_t)v;
    } else if (w.value_type == FIELD_FLOAT) {
        float v = strtof(g_edit_buf, &end);
        if (end == g_edit_buf) return;
        *(float *)w.value_ptr = v;
    } else if (w.max_len > 0) {
        size_t n = (size_t)w.max_len < sizeof g_edit_buf ? (size_t)w.max_len : sizeof g_edit_buf;
        memcpy(w.value_ptr, g_edit_buf, n);
        ((char *)w.value_ptr)[n - 1] = 0;
    }
}

// Tab: the next field after widget i, wrapping; -1 when there is none.
static int next_field(int i)
{
    for (int k = 1; k < s_widget_count; k++) {
        int j = (i + k) % s_widget_count;
        if (s_widgets[j].kind == WIDGET_FIELD) return j;
    }
    return -1;
}

void ui_text_entry_cb()
{
    Widget &w = s_widgets[s_current_widget];
    int key = EDIT_NOTHING;
    if (!g_editing) {
        // Just activated: take the value into the editor; nothing is typed yet.
        format_value(w, g_edit_buf);
        if (g_edit_cursor == -1) g_edit_cursor = g_edit_anchor = edit_length();
        edit_rebuild_selection();
        g_editing = 1;
        // Begun with the pad: typed with the pad.
        if (s_hold_button >= 0 && (w.value_type & FIELD_LETTERS)) {
            s_grid_shown = 1;
            s_grid_cell = 0;
        }
    } else if (!s_hold_key && s_hold_button < 0) { // not the key that began the edit
        key = read_typed_key(w.value_type);
        int picked = read_grid_pick(w.value_type);
        if (picked != EDIT_NOTHING) key = picked;
        if (g_typed.changed) edit_take_typed(g_typed.text, w.value_type, w.max_len);
        if (g_typed.ended) key = EDIT_END;
    }
    int32_t len = edit_length();
    if (g_edit_cursor > len) g_edit_cursor = len;
    if (g_edit_cursor < 0) g_edit_cursor = 0;

    if (key != EDIT_NOTHING) {
        if (key >= 32) {
            edit_delete_selection();
            // Overwriting a letter keeps the length; only a longer text must fit.
            int grows = !g_overwrite_mode || g_edit_cursor >= edit_length();
            if (!grows || edit_length() < w.max_len - 1) edit_insert_char((char)key);
        } else if (key == EDIT_DELETE) {
            if (!edit_delete_selection() && g_edit_cursor < edit_length())
                memmove(g_edit_buf + g_edit_cursor, g_edit_buf + g_edit_cursor + 1,
                        (size_t)(EDIT_BUF_SIZE - 1 - g_edit_cursor));
        } else if (key == EDIT_BACKSPACE) {
            if (!edit_delete_selection() && g_edit_cursor > 0) {
                memmove(g_edit_buf + g_edit_cursor - 1, g_edit_buf + g_edit_cursor,
                        (size_t)(EDIT_BUF_SIZE - g_edit_cursor));
                g_edit_cursor--;
                g_edit_anchor = g_edit_cursor;
            }
        } else if (key == EDIT_TAB) {
            int j = next_field(s_current_widget);
            if (j >= 0) {
                w.activated = 0;
                s_widgets[j].activated = 1;
                g_editing = 0;
                g_edit_cursor = -1;
            }
        }
        // Escape keeps what was typed: the value already holds it.
        if (key == EDIT_END || key_pressed(SDLK_RETURN) || key_pressed(SDLK_ESCAPE)) {
            w.activated = 0;
            g_editing = 0;
            s_grid_shown = 0;
        }
    }
    write_back(w);
}

// ---------------------------------------------------------------- [letter grid]

#define GRID_CELLS (GRID_COLS * GRID_ROWS)
#define GRID_SPACE_CELL (GRID_CELLS - 3)
#define GRID_DELETE_CELL (GRID_CELLS - 2)
#define GRID_DONE_CELL (GRID_CELLS - 1)
static_assert(26 + 10 + 3 == GRID_CELLS, "letters, digits and three commands fill the grid");

// What picking a cell types.
static int grid_code(int32_t cell)
{
    if (cell < 26) return 'A' + cell;
    if (cell < 36) return '0' + cell - 26;
    if (cell == GRID_SPACE_CELL) return ' ';
    return cell == GRID_DELETE_CELL ? EDIT_BACKSPACE : EDIT_END;
}

int ui_letter_grid_shown()
{
    return s_grid_shown && g_editing;
}

int read_grid_pick(int32_t value_type)
{
    if (!(value_type & FIELD_LETTERS)) return EDIT_NOTHING;
    if (!s_grid_shown) {
        if (pad_anything_pressed()) {
            s_grid_shown = 1;
            s_grid_cell = 0;
        }
        return EDIT_NOTHING;
    }
    int dirs = pad_directions_pressed();
    int32_t row = s_grid_cell / GRID_COLS, col = s_grid_cell % GRID_COLS;
    if (dirs & SDL_HAT_LEFT) col = (col + GRID_COLS - 1) % GRID_COLS;
    if (dirs & SDL_HAT_RIGHT) col = (col + 1) % GRID_COLS;
    if (dirs & SDL_HAT_UP) row = (row + GRID_ROWS - 1) % GRID_ROWS;
    if (dirs & SDL_HAT_DOWN) row = (row + 1) % GRID_ROWS;
    s_grid_cell = row * GRID_COLS + col;
    if (pad_pressed(PAD_ACTIVATE)) {
        int code = grid_code(s_grid_cell);
        if (code == ' ' && !(value_type & FIELD_SPACE)) return EDIT_NOTHING;
        if (code >= '0' && code <= '9' && !(value_type & FIELD_DIGITS)) return EDIT_NOTHING;
        return code;
    }
    return pad_pressed(PAD_BACK) ? EDIT_BACKSPACE : EDIT_NOTHING;
}

// ---------------------------------------------------------------- [line editor]

int read_typed_key(int32_t value_type)
{
    int shift = g_keys[SDLK_LSHIFT];
    int typed = EDIT_NOTHING;
    // Later tests win when several keys are new in one frame.
    if (value_type & FIELD_LETTERS)
        for (int k = SDLK_a; k <= SDLK_z; k++)
            if (key_pressed(k)) typed = shift ? toupper(k) : k;
    if ((value_type & FIELD_SPACE) && key_pressed(SDLK_SPACE)) typed = ' ';
    if (!shift) {
        if (value_type & FIELD_DIGITS)
            for (int k = SDLK_0; k <= SDLK_9; k++)
                if (key_pressed(k)) typed = k;
        if ((value_type & FIELD_PERIOD) && key_pressed(SDLK_PERIOD)) typed = '.';
        if ((value_type & FIELD_MINUS) && key_pressed(SDLK_MINUS)) typed = '-';
        if (value_type & FIELD_PUNCTUATION) {
            static const int plain[] = {SDLK_SLASH, SDLK_SEMICOLON, SDLK_MINUS, SDLK_EQUALS,
                                        SDLK_COMMA, SDLK_BACKSLASH, SDLK_QUOTE};
            for (int k : plain)
                if (key_pressed(k)) typed = k;
        }
    } else if (value_type & FIELD_PUNCTUATION) {
        static const char shifted_digits[] = ")!@#$%^&*(";
        for (int k = SDLK_0; k <= SDLK_9; k++)
            if (key_pressed(k)) typed = shifted_digits[k - SDLK_0];
        static const int keys[] = {SDLK_SLASH,  SDLK_SEMICOLON, SDLK_MINUS,     SDLK_EQUALS,
                                   SDLK_PERIOD, SDLK_COMMA,     SDLK_BACKSLASH, SDLK_QUOTE};
        static const char shifted[] = "?:_+><|\"";
        for (int i = 0; i < 8; i++)
            if (key_pressed(keys[i])) typed = shifted[i];
    }
    if (key_pressed(SDLK_KP_PERIOD) || key_pressed(SDLK_DELETE)) typed = EDIT_DELETE;
    if (key_pressed(SDLK_BACKSPACE)) typed = EDIT_BACKSPACE;
    if (key_pressed(SDLK_RETURN) || key_pressed(SDLK_ESCAPE)) typed = EDIT_END;
    if (key_pressed(SDLK_TAB)) typed = EDIT_TAB;

    if (key_pressed(SDLK_INSERT)) g_overwrite_mode = !g_overwrite_mode;

    // Cursor keys; Shift leaves the anchor behind, extending the selection.
    int32_t len = edit_length();
    const int moves[4] = {SDLK_HOME, SDLK_END, SDLK_LEFT, SDLK_RIGHT};
    for (int m = 0; m < 4; m++) {
        if (!key_pressed(moves[m])) continue;
        if (m == 0) g_edit_cursor = 0;
        if (m == 1) g_edit_cursor = len;
        if (m == 2 && g_edit_cursor > 0) g_edit_cursor--;
        if (m == 3 && g_edit_cursor < len) g_edit_cursor++;
        if (!shift) g_edit_anchor = g_edit_cursor;
    }
    if (g_edit_cursor > len) g_edit_cursor = len;
    if (g_edit_cursor < 0) g_edit_cursor = 0;
    if (g_edit_anchor > len) g_edit_anchor = len;
    if (g_edit_anchor < 0) g_edit_anchor = 0;
    edit_rebuild_selection();
    return typed;
}

void edit_insert_char(char c)
{
    if (g_edit_cursor < 0 || g_edit_cursor >= EDIT_LIMIT) return;
    if (!g_overwrite_mode) // the character in the last column is lost
        memmove(g_edit_buf + g_edit_cursor + 1, g_edit_buf + g_edit_cursor,
                (size_t)(EDIT_LIMIT - 1 - g_edit_cursor));
    g_edit_buf[g_edit_cursor++] = c;
    g_edit_anchor = g_edit_cursor;
}

// Whether a typed character fits the field: what read_typed_key accepts.
static int typed_char_fits(char c, int32_t value_type)
{
    static const char punctuation[] = "/;-=,\\'!@#$%^&*()?:_+><|\"";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return (value_type & FIELD_LETTERS) != 0;
    if (c >= '0' && c <= '9') return (value_type & FIELD_DIGITS) != 0;
    if (c == ' ') return (value_type & FIELD_SPACE) != 0;
    if (c == '.' && (value_type & FIELD_PERIOD)) return 1;
    if (c == '-' && (value_type & FIELD_MINUS)) return 1;
    return c != 0 && (value_type & FIELD_PUNCTUATION) && strchr(punctuation, c) != nullptr;
}

void edit_take_typed(const char *text, int32_t value_type, int32_t max_len)
{
    memset(g_edit_buf, 0, sizeof g_edit_buf);
    memset(g_edit_selected, 0, sizeof g_edit_selected);
    int32_t n = 0;
    for (const char *p = text; *p && n < max_len - 1 && n < EDIT_LIMIT; p++)
        if (typed_char_fits(*p, value_type)) g_edit_buf[n++] = *p;
    g_edit_cursor = g_edit_anchor = n;
}

int edit_delete_selection()
{
    char kept[EDIT_BUF_SIZE] = {0};
    int n = 0, first = -1;
    for (int c = 0; c < EDIT_LIMIT; c++) {
        if (g_edit_selected[c]) {
            if (first < 0) first = c;
        } else {
            kept[n++] = g_edit_buf[c];
        }
    }
    memcpy(g_edit_buf, kept, sizeof g_edit_buf);
    if (first >= 0 && g_edit_cursor > first) g_edit_cursor = first;
    memset(g_edit_selected, 0, sizeof g_edit_selected);
    g_edit_anchor = g_edit_cursor;
    return first >= 0;
}

void edit_rebuild_selection()
{
    // The ends are clamped for marking only: a press into a field is
    // rebuilt against the text of an earlier edit, and must keep its columns
    // for the edit that the release starts.
    int32_t len = edit_length();
    int32_t from = g_edit_cursor < g_edit_anchor ? g_edit_cursor : g_edit_anchor;
    int32_t to = g_edit_cursor < g_edit_anchor ? g_edit_anchor : g_edit_cursor;
    if (from < 0) from = 0;
    if (to > len) to = len;
    memset(g_edit_selected, 0, sizeof g_edit_selected);
    for (int32_t c = from; c < to; c++)
        g_edit_selected[c] = 1;
}

// ---------------------------------------------------------------- [drawing]

static void draw_glyph(int c, int32_t x, int32_t y, int32_t size, float r, float g, float b,
                       float a)
{
    draw_text("/c", x, y, size, r, g, b, a, c);
}

static void draw_selection(const Widget &w, int32_t x, int32_t y, float r, float g, float b)
{
    int32_t limit = w.cols < EDIT_BUF_SIZE ? w.cols : EDIT_BUF_SIZE;
    for (int32_t c = 0; c < limit; c++)
        if (g_edit_selected[c]) draw_glyph(BLOCK_GLYPH, x + c * w.size, y, w.size, r, g, b, 0.5f);
}

static void draw_field(int i, float t)
{
    const Widget &w = s_widgets[i];
    int32_t ox = w.rows == 1 ? text_columns(w.label) * w.size : 0;
    int32_t oy = w.rows == 1 ? 0 : w.size;
    int32_t x = w.x + ox, y = w.y + oy;
    float dark = (float)(w.state + 1) / 32.0f;
    for (int32_t c = 0; c < w.max_len; c++)
        draw_glyph(BLOCK_GLYPH, x + c * w.size, y, w.size, w.r * dark, w.g * dark, w.b * dark, 1);

    float r = w.r * t, g = w.g * t, b = w.b * t;
    if (!w.activated) {
        char text[EDIT_BUF_SIZE];
        format_value(w, text);
        draw_text("/s", x, y, w.size, r, g, b, 1, text);
        if (g_pressed_widget == i) draw_selection(w, x, y, r, g, b);
        return;
    }
    draw_text("/s", x, y, w.size, r, g, b, 1, g_edit_buf);
    draw_selection(w, x, y, r, g, b);
    if (g_edit_cursor < 0) return;
    int32_t cx = x + g_edit_cursor * w.size;
    if (g_overwrite_mode)
        draw_glyph(BLOCK_GLYPH, cx, y, w.size, r, g, b, 0.5f);
    else
        draw_glyph('_', cx, y, w.size, r, g, b, 1);
}

static void flat_rect(float left, float top, float right, float bottom, float r, float g, float b)
{
    Quad q;
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; i++) {
        q.x[i] = view_x(xs[i]);
        q.y[i] = view_y(ys[i]);
        q.u[i] = i == 1 || i == 2 ? 1.0f : 0.0f;
        q.v[i] = i >= 2 ? 1.0f : 0.0f;
        q.r[i] = r;
        q.g[i] = g;
        q.b[i] = b;
        q.a[i] = 1.0f;
    }
    draw_quad(q, WHITE_SLOT, QUAD_TINT);
}

static void draw_frame(float left, float top, float right, float bottom)
{
    const float f = FOCUS_FRAME;
    flat_rect(left, top, right, top + f, 1, 1, 0);
    flat_rect(left, bottom - f, right, bottom, 1, 1, 0);
    flat_rect(left, top + f, left + f, bottom - f, 1, 1, 0);
    flat_rect(right - f, top + f, right, bottom - f, 1, 1, 0);
}

// A yellow frame around what the widget shows: its label, a field's text
// bar, a slider's box, the whole box of a widget without label.
static void draw_focus_frame(const Widget &w)
{
    int32_t label = text_columns(w.label);
    const float f = FOCUS_FRAME;
    if (label && w.kind != WIDGET_FIELD && w.kind != WIDGET_SLIDER) {
        const int32_t top = w.y + (w.size - w.text_size) / 2;
        draw_frame((float)w.x - 2 * f, (float)top - 2 * f,
                   (float)(w.x + label * w.text_size) + 2 * f, (float)(top + w.text_size) + 2 * f);
        return;
    }
    int32_t cells = w.kind == WIDGET_FIELD ? (w.rows == 1 ? label : 0) + w.max_len : w.cols;
    int32_t rows = w.kind == WIDGET_FIELD && w.rows != 1 ? 2 : w.kind == WIDGET_SLIDER ? w.rows : 1;
    draw_frame((float)w.x - 2 * f, (float)w.y - 2 * f, (float)(w.x + cells * w.size) + 2 * f,
               (float)(w.y + rows * w.size) + 2 * f);
}

// On a dark panel, each cell's text centred in its cell, the selected one
// bright and framed.
static void draw_letter_grid()
{
    const float f = FOCUS_FRAME;
    flat_rect(GRID_LEFT - 4 * f, GRID_TOP - 4 * f, GRID_LEFT + GRID_COLS * GRID_CELL_WIDTH + 4 * f,
              GRID_TOP + GRID_ROWS * GRID_ROW_HEIGHT + 2 * f, 0.05f, 0.05f, 0.1f);
    for (int32_t cell = 0; cell < GRID_CELLS; cell++) {
        char text[32] = {(char)grid_code(cell), 0};
        int32_t size = GRID_TEXT_SIZE;
        if (cell == GRID_SPACE_CELL) {
            // TRANSLATORS: the letter grid's cells are 44 pixels wide: "Space"
            // takes 5 letters of 8 pixels, "Del" 3 of 12, "Done" 4 of 10.
            snprintf(text, sizeof text, "%s", tr("Space"));
            size = 8; // five letters in one cell
        } else if (cell == GRID_DELETE_CELL) {
            snprintf(text, sizeof text, "%s", tr("Del"));
        } else if (cell == GRID_DONE_CELL) {
            snprintf(text, sizeof text, "%s", tr("Done"));
            size = 10;
        }
        int32_t width = text_columns(text) * size;
        int32_t x =
            GRID_LEFT + (cell % GRID_COLS) * GRID_CELL_WIDTH + (GRID_CELL_WIDTH - width) / 2;
        int32_t y = GRID_TOP + (cell / GRID_COLS) * GRID_ROW_HEIGHT + (GRID_TEXT_SIZE - size) / 2;
        float c = cell == s_grid_cell ? 1.0f : 0.6f;
        draw_text("/s", x, y, size, c, c, c, 1, text);
        if (cell == s_grid_cell)
            draw_frame((float)x - 2 * f, (float)y - 2 * f, (float)(x + width) + 2 * f,
                       (float)(y + size) + 2 * f);
    }
}

void ui_draw()
{
    for (int i = 0; i < s_widget_count; i++) {
        const Widget &w = s_widgets[i];
        float t = (float)(w.state + 5) / 8.0f;
        int hot = w.hotkey > 0 && w.hotkey < KEY_COUNT ? g_key_char[w.hotkey] : 0;
        int highlighted = w.state == WIDGET_DISABLED; // a disabled widget shows no hotkey
        // One character of UTF-8 a cell of the label's size.
        const char *p = w.label;
        const int32_t y = w.y + (w.size - w.text_size) / 2;
        for (int32_t c = 0; *p; c++) {
            const char *start = p;
            const uint32_t ch = next_code_point(&p);
            char one[8] = {0};
            memcpy(one, start, (size_t)(p - start) < sizeof one ? (size_t)(p - start) : 0);
            int32_t x = w.x + c * w.text_size;
            if (!highlighted && hot && ch < 128 && tolower((int)ch) == hot) {
                highlighted = 1;
                draw_text("/s", x, y, w.text_size, w.r, w.g, w.b, 1, one);
            } else {
                draw_text("/s", x, y, w.text_size, w.r * t, w.g * t, w.b * t, 1, one);
            }
        }
        if (w.kind == WIDGET_FIELD) draw_field(i, t);
    }
    if (!s_no_focus && focusable(s_focus)) draw_focus_frame(s_widgets[s_focus]);
    if (ui_letter_grid_shown()) draw_letter_grid();
}
