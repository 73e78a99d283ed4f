// The colour editor: the eight block colours set on three gradient sliders.
#pragma once

#include "ui/ui.h"

#include <stdint.h>

#define SLIDER_COUNT 3 // red, green, blue
#define SLIDER_LEFT 64
#define SLIDER_TOP 64
#define SLIDER_GAP 64 // from one slider's top to the next one's
#define SLIDER_WIDTH 256
#define SLIDER_HEIGHT 32
#define SLIDER_FULL_FROM 248 // offsets from here on give the full 255
#define EDITOR_COLOURS 8     // "Num1" .. "Num8": block colours 0..7
#define SLIDER_KEY_STEP 16   // a focused slider's step on Left and Right

// The widgets of the screen's latest declaration.
struct ColourEditorWidgets {
    WidgetId back;
    WidgetId reset;                  // "Default"
    WidgetId number[EDITOR_COLOURS]; // "Num1" .. "Num8"
    WidgetId slider[SLIDER_COUNT];   // red, green, blue, for the keys and the pad
    int32_t channel[SLIDER_COUNT];   // their values 0..255, from the colour picked when declared
};

extern ColourEditorWidgets g_editor_widgets;

// Channel value of a pointer offset 0..255 into a slider: whole steps of 16,
// and 255 from SLIDER_FULL_FROM up.
int32_t slider_value(int32_t offset);
// Channel c (0 red, 1 green, 2 blue) of a block colour entry, and setting it
// with the other bytes, alpha included, kept.
int32_t colour_channel(uint32_t colour, int c);
uint32_t with_colour_channel(uint32_t colour, int c, int32_t value);

// "Back", "Default", the radio buttons picking a colour into *picked and the
// sliders of its channels, into g_editor_widgets.
void colour_editor_declare(int32_t *picked);
// "Default", the sliders moved by keys or pad, and the sliders under a held
// left button, for colour picked.
void colour_editor_react(int32_t picked);
// The gradient sliders, their handles, the swatch and the caption.
void colour_editor_draw(int32_t picked);

// The screen, from the options; retextures the blocks when left.
void colour_editor();
