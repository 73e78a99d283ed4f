// The credits: what made the game, and two links to web pages.
#pragma once

#define SDL_ADDRESS "https://www.libsdl.org"
#define SOUND_LINK_LABEL "sox.sourceforge.net" // shown, 19 characters
#define SOUND_ADDRESS "https://sox.sourceforge.net"
#define CREDITS_SDL_LINK 1
#define CREDITS_SOUND_LINK 2

void credits_declare();
// Follows an activated link: minimises the window and opens the address.
void credits_react();
void credits_draw();

// The screen, from the main menu.
void credits_screen();
