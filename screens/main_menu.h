// The main menu: the hub every screen is reached from. It loads the saved
// files, shows the title animation under a column of buttons, and saves the
// files again when the player leaves.
#pragma once

#include "ui/ui.h"

// The menu's buttons, in the order they are declared.
enum {
    MENU_EXIT,
    MENU_CREDITS,
    MENU_OPTIONS,
    MENU_HIGH_SCORES,
    MENU_TUTORIAL,
    MENU_START_GAME,
    MENU_BUTTONS
};

// Runs the sub-screen behind a menu button (MENU_CREDITS .. MENU_START_GAME).
typedef void (*MenuScreenRunner)(int button);

// The buttons of the menu's latest declaration, by MENU_ number.
extern WidgetId g_menu_buttons[MENU_BUTTONS];

// The menu's buttons, into g_menu_buttons.
void main_menu_declare();
// The whole menu, from start-up: returns when the player leaves or the
// window is closed, after saving the three files.
void main_menu();
// One frame of the menu. A chosen button's screen runs through run_screen;
// that frame then ends undrawn, since the widget table still holds the
// sub-screen's last frame, and the next frame draws the menu's own buttons.
void main_menu_frame(MenuScreenRunner run_screen);
