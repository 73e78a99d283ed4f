// The game setup screen: the difficulty and the game type, then games
// through play_game until the player goes back.
#pragma once

#include "ui/ui.h"

#define SETUP_DIFFICULTIES 4 // Easy .. Expert: 5 .. 8 colours
#define SETUP_GAME_TYPES 2   // Normal, Ultra

// The widgets of the screen's latest declaration.
struct GameSetupWidgets {
    WidgetId back, start;
    WidgetId difficulty[SETUP_DIFFICULTIES];
    WidgetId game_type[SETUP_GAME_TYPES];
};

extern GameSetupWidgets g_setup_widgets;

// "Back", "Start" and the radio buttons of the difficulty and the game type,
// into g_setup_widgets.
void game_setup_declare();
// The title backdrop and the headings (the widgets are drawn by ui_draw).
void game_setup_draw();

// The screen, from the main menu.
void game_setup_screen();
