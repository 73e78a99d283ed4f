// The credits: what made the game, and two links to web pages.
#pragma once

#include "ui/ui.h"

#define SDL_ADDRESS "https://www.libsdl.org"
#define SOUND_LINK_LABEL "sox.sourceforge.net" // shown, 19 characters
#define SOUND_ADDRESS "https://sox.sourceforge.net"

// The widgets of the screen's latest declaration.
struct CreditsWidgets {
    WidgetId back;
    WidgetId sdl_link, sound_link;
};

extern CreditsWidgets g_credits_widgets;

// "Back" and the two links, into g_credits_widgets.
void credits_declare();
// Follows an activated link: minimises the window and opens the address.
void credits_react();
void credits_draw();

// The screen, from the main menu.
void credits_screen();
