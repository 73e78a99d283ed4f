// The screens other than the game itself: the title and main menu and every
// screen reached from it. Each runs its own frame loop and returns when left.
#pragma once

void main_menu();
