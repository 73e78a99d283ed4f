// The screens other than the game itself: the title and main menu and every
// screen reached from it. Each runs its own frame loop and returns when left.
#pragma once

#include <stdint.h>

// The hub: loads the save files, shows the title and its buttons, saves on leaving.
void main_menu();

// Game type and difficulty, then games through play_game.
void game_setup_screen();

// t: table 0..7, or above 7 to browse all eight; rank: the entry the game just
// filled, 10 for none; from_game: 1 after a game (offers "Restart").
void high_scores_screen(int32_t t, int32_t rank, int32_t from_game);

void options_screen();
void colour_editor();
void credits_screen();
void tutorial_screen();
