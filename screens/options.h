// The options screen: the keys and joystick buttons of the seven controls,
// the game options, and the way into the colour editor.
#pragma once

#include "app/app.h"
#include "persist/settings.h"
#include "ui/ui.h"

#include <stdint.h>

#define JOY_SLOT_COUNT 3
#define JOY_FIRST_CONTROL 4              // only Rotate Left, Rotate Right and Drop have buttons
#define CAPTURE_BUTTONS PAD_BUTTONS_READ // every button sampled can be bound

// "Game Speed" and "Sound Volume": a label at the left column's edge, a
// slider in logical pixels beside it, its value after that; "Reduce
// Flashing" on the row below them.
#define SPEED_ROW 352
#define VOLUME_ROW 368
#define FLASHING_ROW 384
#define OPTION_SLIDER_LEFT 256
#define OPTION_SLIDER_CELLS 8 // of 16 pixels
#define OPTION_VALUE_LEFT 400
#define OPTION_SLIDER_COUNT 2
#define SPEED_SLIDER 0
#define VOLUME_SLIDER 1

// The widgets of the screen's latest declaration.
struct OptionsWidgets {
    WidgetId back;
    WidgetId key_slot[CONTROL_COUNT];  // the key of control k
    WidgetId joy_slot[JOY_SLOT_COUNT]; // the button of control JOY_FIRST_CONTROL + j
    WidgetId auto_pause, level_delay, block_symbols;
    WidgetId edit_colours;
    WidgetId full_screen;                 // shows the mode in use; a click toggles it
    WidgetId slider[OPTION_SLIDER_COUNT]; // "Game Speed", "Sound Volume"
    WidgetId reduce_flashing;
    WidgetId language;    // opens the language list
};

extern OptionsWidgets g_options_widgets;

// A waiting key slot: ends once any key but a lock key is held (returns 1);
// the highest held key with a name becomes *binding, a held key without one
// changes nothing.
int capture_key(int32_t *binding);
// A waiting joystick slot: ends once a button below CAPTURE_BUTTONS is held,
// the highest held one becoming *binding; returns 0 and keeps waiting while
// none is.
int capture_button(int32_t *binding);
// The name a key is shown by; "" for a code outside the key table.
const char *key_display_name(int32_t code);

// Into g_options_widgets.
void options_declare();
// The captures of the waiting slots, the full-screen toggle, and the
// sliders, which the mouse (or a finger) drags from a press on them until
// its release; a new "Sound Volume" is heard at once at its level. Returns 1
// when "Edit Colors" was used.
int options_react();
// The value of slider s (SPEED_SLIDER, VOLUME_SLIDER) under logical x: the nearest of
// its steps, its ends beyond them.
int32_t option_slider_value(int32_t s, int32_t x);
// The texts over the widgets: headings, control names and their bindings.
void options_draw();

// The screen, from the main menu.
void options_screen();
