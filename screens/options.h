// The options screen: the keys and joystick buttons of the seven controls,
// the two game options, and the way into the colour editor.
#pragma once

#include <stdint.h>

#define OPTIONS_KEY_SLOT 1 // widgets 1..7: key slots of controls 0..6
#define OPTIONS_JOY_SLOT 8 // widgets 8..10: joystick slots of controls 4..6
#define JOY_SLOT_COUNT 3
#define JOY_FIRST_CONTROL 4 // only Rotate Left, Rotate Right and Drop have buttons
#define OPTIONS_AUTO_PAUSE 11
#define OPTIONS_LEVEL_DELAY 12
#define OPTIONS_EDIT_COLOURS 13
#define OPTIONS_BLOCK_SYMBOLS 14
#define CAPTURE_BUTTONS 4 // joystick buttons 0..3 can be bound

// A waiting key slot: ends once any key but a lock key is held (returns 1);
// the highest held key with a name becomes *binding, a held key without one
// changes nothing.
int capture_key(int32_t *binding);
// A waiting joystick slot: ends once a button 0..3 is held, the highest held
// one becoming *binding; returns 0 and keeps waiting while none is.
int capture_button(int32_t *binding);
// The name a key is shown by; "" for a code outside the key table.
const char *key_display_name(int32_t code);

void options_declare();
// The captures of the waiting slots; returns 1 when "Edit Colors" was used.
int options_react();
// The texts over the widgets: headings, control names and their bindings.
void options_draw();

// The screen, from the main menu.
void options_screen();
