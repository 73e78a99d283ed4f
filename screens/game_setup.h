// The game setup screen: the difficulty and the game type, then games
// through play_game until the player goes back.
#pragma once

#define SETUP_BACK_WIDGET 0
#define SETUP_START_WIDGET 1

// "Back", "Start" and the radio buttons of the difficulty and the game type.
void game_setup_declare();
// The title backdrop and the headings (the widgets are drawn by ui_draw).
void game_setup_draw();

// The screen, from the main menu.
void game_setup_screen();
