// The pieces of the high-score, options, colour editor and credits screens
// below their frame loops: the rules (combo rating, key and button capture,
// slider steps) and each screen's per-frame declarations, reactions and drawing.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------- [high scores]

#define NO_RANK 10        // rank of a game that earned no place
#define BROWSE_TABLES 10  // a table number above 7: browse from the current settings
#define COMBO_RATINGS 7   // "Good Combo" .. "Zarnok Combo"
#define COMBO_BAND 20     // combo levels per rating
#define COMBO_SECRET 120  // from this combo level on the secret hint is shown
#define NAME_FIELD_LEN 15 // the name field's text size with its terminator
#define SECRET_HINT_LINES 3

// The screen's own state; the radio buttons point into it while it runs.
struct HighScoreView {
    int32_t t;         // table 0..7; only its difficulty part 0..3 while ui_update runs
    int32_t u;         // 1 = the Ultra tables
    int32_t rank;      // entry being named, NO_RANK for none
    int32_t from_game; // 1 after a game: own result, combo and "Restart"
};

// Shown under a "Zarnok Combo"; the last line names the title block that
// starts the click sequence of No grav mode.
extern const char *const g_secret_hint[SECRET_HINT_LINES];

// Combo level of a game's best bonus: (bonus - 100) / 25 / (9 - colours).
int32_t combo_level(int32_t high_bonus, int32_t colour_count);
// "Good Combo" .. "Zarnok Combo" for a combo level.
const char *combo_rating(int32_t level);

// Declares the screen's widgets once (ui_reset first) and, with a rank, puts
// the name field straight into editing with the remembered name selected.
void high_scores_setup(HighScoreView *v, int32_t t, int32_t rank, int32_t from_game);
// One frame's ui_update, with t cut to its difficulty part for the radio
// buttons and the Ultra part added back afterwards.
void high_scores_input(HighScoreView *v);
// The texts: headings, the table, and after a game the result and rating.
void high_scores_draw(const HighScoreView *v);
// Remembers the entered name for next time, and resets the widgets unless
// the game is to read "Restart".
void high_scores_leave(const HighScoreView *v);

// ---------------------------------------------------------------- [options]

#define OPTIONS_KEY_SLOT 1 // widgets 1..7: key slots of controls 0..6
#define OPTIONS_JOY_SLOT 8 // widgets 8..10: joystick slots of controls 4..6
#define JOY_SLOT_COUNT 3
#define JOY_FIRST_CONTROL 4 // only Rotate Left, Rotate Right and Drop have buttons
#define OPTIONS_AUTO_PAUSE 11
#define OPTIONS_LEVEL_DELAY 12
#define OPTIONS_EDIT_COLOURS 13
#define OPTIONS_BLOCK_SYMBOLS 14
#define CAPTURE_BUTTONS 4 // joystick buttons 0..3 can be bound

// A waiting key slot: ends once any key is held (returns 1); the highest held
// key with a name becomes *binding, a held key without one changes nothing.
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

// ---------------------------------------------------------------- [colour editor]

#define SLIDER_COUNT 3 // red, green, blue
#define SLIDER_LEFT 64
#define SLIDER_TOP 64
#define SLIDER_GAP 64 // from one slider's top to the next one's
#define SLIDER_WIDTH 256
#define SLIDER_HEIGHT 32
#define SLIDER_FULL_FROM 248 // offsets from here on give the full 255
#define EDITOR_COLOURS 8     // "Num1" .. "Num8": block colours 0..7
#define EDITOR_DEFAULT 1     // widget "Default"
#define EDITOR_FIRST_NUMBER 2

// Channel value of a pointer offset 0..255 into a slider: whole steps of 16,
// and 255 from SLIDER_FULL_FROM up.
int32_t slider_value(int32_t offset);
// Channel c (0 red, 1 green, 2 blue) of a block colour entry, and setting it
// with the other bytes, alpha included, kept.
int32_t colour_channel(uint32_t colour, int c);
uint32_t with_colour_channel(uint32_t colour, int c, int32_t value);

void colour_editor_declare(int32_t *picked);
// "Default" and the sliders under a held left button, for colour picked.
void colour_editor_react(int32_t picked);
// The gradient sliders, their handles, the swatch and the caption.
void colour_editor_draw(int32_t picked);

// ---------------------------------------------------------------- [credits]

#define SDL_ADDRESS "https://www.libsdl.org"
#define SOUND_LINK_LABEL "sox.sourceforge.net" // shown, 19 characters
#define SOUND_ADDRESS "https://sox.sourceforge.net"
#define CREDITS_SDL_LINK 1
#define CREDITS_SOUND_LINK 2

void credits_declare();
// Follows an activated link: minimises the window and opens the address.
void credits_react();
void credits_draw();
