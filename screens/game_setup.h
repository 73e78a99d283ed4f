// The game setup screen below its frame loop: its widget declarations and its
// drawing, shared by the loop and the tests.
#pragma once

#define SETUP_BACK_WIDGET 0
#define SETUP_START_WIDGET 1

// "Back", "Start" and the radio buttons of the difficulty and the game type.
void game_setup_declare();
// The title backdrop and the headings (the widgets are drawn by ui_draw).
void game_setup_draw();
