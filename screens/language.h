// The language list: every language the game speaks, each written in its own
// script, from the options' "Language" entry; a pick takes effect at once.
#pragma once

#include "app/language.h"
#include "ui/ui.h"

#include <stdint.h>

#define LANGUAGE_LIST_TOP 80 // logical pixels: the first entry's row
#define LANGUAGE_LIST_ROW 28 // from one entry's row to the next
#define LANGUAGE_LIST_LEFT 224
#define LANGUAGE_TEXT_SIZE 16
#define LANGUAGE_ENTRY_Y 400 // the options' "Language", in their left column

// The widgets of the screen's latest declaration.
struct LanguageWidgets {
    WidgetId back;
    WidgetId language[LANGUAGE_COUNT]; // LANGUAGES[i]
};

extern LanguageWidgets g_language_widgets;
extern int32_t g_language_picked; // the radio buttons' value, g_language when declared

// Into g_language_widgets.
void language_declare();
// Switches to a newly picked language and keeps it; returns 1 when it changed.
int language_react();
void language_draw();

// The screen, from the options.
void language_screen();
