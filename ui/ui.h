// Immediate-mode widgets: buttons, radio buttons, toggles and text fields,
// declared anew every frame, each declaration returning the handle its
// reactions name; drawn as font glyphs, with the small line editor behind
// the fields.
#pragma once

#include <stdint.h>

#define MAX_WIDGETS 64        // further declarations in a frame are ignored
#define WIDGET_LABEL_SIZE 128 // labels keep at most 127 bytes of UTF-8
#define CENTRED 10000         // an x that centres the widget's box on the screen

#define WIDGET_BUTTON 0 // activated by a click or its hotkey
#define WIDGET_FIELD 1  // a value edited by its callback while activated
#define WIDGET_RADIO 4  // selected while *value_ptr == value
#define WIDGET_TOGGLE 5 // selected while *value_ptr != 0
#define WIDGET_SLIDER 6 // *value_ptr (int) in min..max, moved by Left and Right while focused

// Display states; brightness factor (state + 5) / 8.
#define WIDGET_DISABLED 0
#define WIDGET_NORMAL 1
#define WIDGET_HOVERED 2
#define WIDGET_PRESSED 3

// Character classes a field accepts (value_type bits). The values 2, 18 and
// 22 also mean a number: unsigned int, signed int clamped to min..max, float.
#define FIELD_LETTERS 1
#define FIELD_DIGITS 2
#define FIELD_PERIOD 4
#define FIELD_SPACE 8
#define FIELD_MINUS 16
#define FIELD_PUNCTUATION 32
#define FIELD_UNSIGNED 2
#define FIELD_SIGNED 18
#define FIELD_FLOAT 22
#define FIELD_TEXT 63

#define BLOCK_GLYPH 127 // the font's solid square: field backgrounds, selections

#define EDIT_BUF_SIZE 256
#define EDIT_LIMIT 192 // only these first columns of the edit buffer take characters

// The letter grid a field that takes letters shows while it is edited with
// the pad: GRID_COLS cells a row, "A".."M", "N".."Z", then the digits,
// "Space", "Del" and "Done", walked with the stick or d-pad (wrapping) and
// picked with PAD_ACTIVATE; PAD_BACK deletes too. Logical pixels.
#define GRID_COLS 13
#define GRID_ROWS 3
#define GRID_LEFT 34
#define GRID_TOP 424
#define GRID_CELL_WIDTH 44
#define GRID_ROW_HEIGHT 16
#define GRID_TEXT_SIZE 12

// Codes read_typed_key returns besides characters.
#define EDIT_NOTHING -1
#define EDIT_DELETE 9
#define EDIT_BACKSPACE 10
#define EDIT_END 11 // Return or Escape
#define EDIT_TAB 12

typedef void (*WidgetCallback)();

// Names one declared widget, as the declaring function returns it, until the
// next ui_begin_frame; from then on it reads as NO_WIDGET. NO_WIDGET is also
// what a declaration into a full table returns and what a zeroed record
// holds: asking about it answers 0 and changes nothing.
typedef int32_t WidgetId;
#define NO_WIDGET 0

struct Widget {
    char label[WIDGET_LABEL_SIZE];
    int32_t kind;
    int32_t cols;       // box width in character cells
    int32_t rows;       // box height in cells; a field with 1 row has its text beside the label
    int32_t x, y;       // top-left, logical pixels
    int32_t size;       // side of a character cell, logical pixels
    int32_t text_size;  // side of the label's characters as drawn: size, or less for a
                        // translation fitted to its room, in the middle of the row
    float r, g, b;      // base colour 0..1
    int32_t hotkey;     // SDL key code, 0 = none
    int32_t hotkey_mod; // key that must be held as well, 0 = none
    int32_t state;      // display state; 0 = disabled, never recomputed
    int32_t repeat;     // 1 = activates every frame while held
    int32_t activated;  // the player used it; ui_button never writes this
    int32_t value_type; // fields: accepted classes and number format
    int32_t max_len;    // fields: text size with terminator; background width in cells
    void *value_ptr;    // int for radio and toggle; int, unsigned, float or char[max_len]
    int32_t value;      // radio: the value it stands for
    int32_t min, max;   // signed-integer fields: bounds of the edited value
    WidgetCallback callback;
    int32_t parent;      // index of the widget whose display state follows this one's; -1 = none
    int32_t pad_button;  // pad button that activates it as its hotkey does, -1 = none
    int32_t holds_input; // a binding slot's SLOT_TAKES_: while activated it holds every key and
                         // button; 0 = none
};

// What a binding slot takes.
#define SLOT_TAKES_KEY 1    // a key: the pad's next press ends its capture instead
#define SLOT_TAKES_BUTTON 2 // a pad button

// The pad's buttons on the menu screens.
#define PAD_ACTIVATE 0 // activates the focused widget, as Enter and Space do
#define PAD_BACK 1     // activates the screen's back button, as Escape does

extern int32_t g_pressed_widget; // table index where the current left press began; -1 = none

// The line editor.
extern int32_t g_editing; // 1 while a field's text is held in g_edit_buf
extern char g_edit_buf[EDIT_BUF_SIZE];
extern int32_t g_edit_cursor; // column; -1 asks for the end of the text
extern int32_t g_edit_anchor; // the selection's other end
extern uint8_t g_edit_selected[EDIT_BUF_SIZE];
extern int32_t g_overwrite_mode; // 0 = insert, 1 = overwrite

// Empties the table; the handles of earlier declarations go stale.
void ui_begin_frame();
// Fills the next record of the table: the core of every ui_ kind below.
WidgetId ui_button(const char *label, int32_t kind, int32_t cols, int32_t rows, int32_t x,
                   int32_t y, int32_t size, float r, float g, float b, int32_t hotkey,
                   int32_t hotkey_mod, int32_t state, int32_t repeat, void *value_ptr,
                   int32_t value_type, int32_t max_len, int32_t value, int32_t min, int32_t max,
                   WidgetCallback callback, WidgetId parent);
// A disabled entry that shows nothing and never reacts.
WidgetId ui_spacer();

// The kinds of widget the screens use, each one call over ui_button that
// returns its handle. Cells are square, `size` logical pixels a side;
// widgets are white unless a colour is given, and enabled unless declared
// between ui_begin_disabled and ui_end_disabled.

// A push button; hotkey 0 for none.
WidgetId ui_plain_button(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                         int32_t hotkey);
// A push button in a colour of its own, without hotkey.
WidgetId ui_colour_button(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                          float r, float g, float b);
// The screen's way out: a 4 x 1 button of 16-pixel cells in the top-left
// corner on Escape ("Back", "Done", "Exit").
WidgetId ui_back_button(const char *label);
// Shown selected while *option is non-zero; a click or its hotkey flips it.
WidgetId ui_toggle(const char *label, int32_t cols, int32_t x, int32_t y, int32_t hotkey,
                   int32_t *option);
// One choice of a group sharing `choice`: selected while *choice == value,
// and a click or its hotkey stores value.
WidgetId ui_radio(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                  int32_t hotkey, int32_t *choice, int32_t value);
// A text field of text_size bytes (its terminator included) without label,
// edited by the line editor; its dark bar is text_size cells wide.
WidgetId ui_text_field(int32_t cols, int32_t x, int32_t y, int32_t size, char *text,
                       int32_t text_size);
// A binding slot: a button in its own colour, without hotkey, that while
// activated holds every key and button for its reaction (see
// ui_capture_listening) until that reaction clears it. `takes` is
// SLOT_TAKES_KEY or SLOT_TAKES_BUTTON. A key slot has nothing to take from
// the pad, so that a player with only a pad is never held there: any pad
// button or direction newly pressed while it is activated ends its capture
// unanswered, then acts as it does on every screen (PAD_BACK goes back, a
// direction walks on), except PAD_ACTIVATE, which would only begin the
// capture again.
WidgetId ui_capture_slot(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                         float r, float g, float b, int32_t takes);
// A slider the screen draws and drags with the pointer itself: a box of
// cols x rows cells whose *value (min..max) Left and Right move by step while
// it is focused, snapping to the multiples of step and to max. A move
// activates it, until its reaction clears it.
WidgetId ui_slider(int32_t cols, int32_t rows, int32_t x, int32_t y, int32_t size, int32_t *value,
                   int32_t min, int32_t max, int32_t step);
// A button without label over something the screen draws itself, one row
// of cols cells: the pointer and the focus take its whole box, which the
// focus frames.
WidgetId ui_area(int32_t cols, int32_t x, int32_t y, int32_t size);
// The widgets declared until ui_end_disabled are disabled when `disabled` is 1.
void ui_begin_disabled(int32_t disabled);
void ui_end_disabled();
// A label keeps inside the frame: one that would cross its right edge is
// drawn smaller (never below TEXT_MIN_SIZE) and its box widened around it.
// This keeps it left of right (logical pixels) as well, for a neighbour
// there; the box is cut at right but always holds the drawn label.
void ui_fit_label(WidgetId id, int32_t right);
// Enables or disables a widget declared once for a whole visit of its screen;
// a widget disabled loses its activation.
void ui_set_enabled(WidgetId id, int32_t enabled);

void ui_update();
void ui_draw();
void ui_reset();

// Focus: the keyboard and the pad walk the enabled widgets in the order of
// their places on the screen, top to bottom and left to right. Up, Left and
// Shift+Tab go back, Down, Right and Tab forward, as do the pad's stick and
// d-pad; Enter, Space and PAD_ACTIVATE activate the focused widget. Nothing
// is focused until the player first moves the focus; from then on every
// screen starts on its first widget, until a mouse press hides the focus
// again.

// This frame's widgets take no focus and no pad buttons: the arrows, Tab,
// Enter, Space and the pad stay the screen's own (the game, the tutorial).
// Call it after ui_begin_frame.
void ui_no_focus();
// The focused widget; NO_WIDGET when none is.
WidgetId ui_focused();
// Puts the focus on an enabled widget, as if the player had walked to it;
// nothing while the focus is hidden.
void ui_focus(WidgetId id);
// Fills order with the widgets of the latest declaration in focus order;
// returns their count.
int ui_focus_order(WidgetId order[MAX_WIDGETS]);
// 1 while a binding slot is activated and the key or pad button that
// activated it has been released: from then on the next input held is its.
int ui_capture_listening(WidgetId id);

// What the reactions after ui_update ask of the widgets they declared.

// 1 while the widget is activated: a button used and not yet answered, a
// field being edited. A button without callback stays activated until its
// reaction clears it, another widget is used or the mouse is pressed.
int ui_activated(WidgetId id);
// The reaction has answered the widget.
void ui_clear_activated(WidgetId id);
// The widget's record; nullptr for NO_WIDGET and stale handles.
Widget *ui_widget(WidgetId id);
// Puts a field straight into editing, as if the player had just activated it,
// with the editor (g_edit_buf, selection, cursor and anchor) as the caller
// has filled it.
void ui_begin_editing(WidgetId field);
// In a callback: the widget it runs for.
WidgetId ui_current_widget();

void ui_set_value_cb();  // radio: *value_ptr = value
void ui_toggle_cb();     // toggle: *value_ptr = !*value_ptr
void ui_text_entry_cb(); // field: the line editor

// 1 while the letter grid is shown.
int ui_letter_grid_shown();
// The grid's pick this frame, as read_typed_key reports keys: a character,
// EDIT_BACKSPACE, EDIT_END or EDIT_NOTHING; also moves its selected cell.
// The pad's first input while the grid is hidden shows it and picks nothing.
int read_grid_pick(int32_t value_type);

// Newly pressed keys as the field's value_type accepts them: a character,
// EDIT_DELETE, EDIT_BACKSPACE, EDIT_END, EDIT_TAB or EDIT_NOTHING. Also moves
// the cursor (Home, End, Left, Right, with Shift extending the selection) and
// flips overwrite mode on Insert.
int read_typed_key(int32_t value_type);
void edit_insert_char(char c);
// The field's text replaced by what a phone's keyboard typed (g_typed):
// only the characters the value_type accepts, at most max_len - 1 of them,
// nothing selected, the cursor at the end.
void edit_take_typed(const char *text, int32_t value_type, int32_t max_len);
// Removes the selected columns; returns 1 when anything was selected.
int edit_delete_selection();
// Marks the columns from the smaller to the larger of cursor and anchor
// (the larger excluded), both taken within the text.
void edit_rebuild_selection();
