// The credits: what made the game and what it was made with, and two links
// that open web pages in the player's browser.
#include "screens/credits.h"
#include "app/language.h"
#include "app/app.h"
#include "app/platform.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "ui/ui.h"

#include <stdio.h>
#include <string.h>

#define GREY 0.75f
#define LINE_ROOM                                                                                  \
    560 // logical pixels: the lines' width with a margin of 40 on either side;
        // one too long even at the smallest size reaches into the right one

struct CreditLine {
    int32_t y;
    const char *text;
    int heading; // 1 = grey heading, 0 = white line
};

static const CreditLine credit_lines[] = {
    {92, TR_NOOP("Design//Programming"), 1},
    {116, TR_NOOP("The Quambrel development team"), 0},
    {128, TR_NOOP("Game code in C++17 on SDL 1.2"), 0},
    {140, TR_NOOP("OpenGL 1.1 and our own software renderer"), 0},
    {164, TR_NOOP("Art"), 1},
    {188, TR_NOOP("Our own generator; font from DejaVu Sans Bold"), 0},
    {200, TR_NOOP("and Noto Sans CJK for Chinese and Japanese"), 0},
    {212, TR_NOOP("Sound"), 1},
    {260, TR_NOOP("Beta Testing"), 1},
    {284, TR_NOOP("End-to-end tests playing the real game"), 0},
    {296, TR_NOOP("under Xvfb with xdotool and ImageMagick"), 0},
    {308, TR_NOOP("on the OpenGL and the software paths"), 0},
    {332, TR_NOOP("Unofficial Beta Testing"), 1},
    {356, TR_NOOP("The unit tests, on GoogleTest"), 0},
    {380, TR_NOOP("Thanks"), 1},
    {404, TR_NOOP("SDL, Mesa, DejaVu fonts, SoX and Debian"), 0},
    // TRANSLATORS: the four spaces hold the green link "SDL": keep them, the
    // link moves to where they are.
    {436, TR_NOOP("Quambrel uses    , its neat"), 0},
};

// Our sounds come from our own synthesiser; SoX is what they were checked with.
#define SOUND_NOTE TR_NOOP("tested our synthesised sounds")
#define SOUND_NOTE_X 280      // one cell right of the 19-cell link
#define SOUND_NOTE_COLUMNS 26 // of 12 pixels, to x 592; a translation wraps onto a second line
#define SOUND_NOTE_LINES 2

CreditsWidgets g_credits_widgets;

#define LINE_COUNT (int)(sizeof credit_lines / sizeof credit_lines[0])
#define LAST_LINE (LINE_COUNT - 1)

// The size line i is drawn at: the largest at which every line of its
// paragraph (the lines of its kind 12 pixels apart) keeps to LINE_ROOM.
static int line_size(int i)
{
    int first = i, last = i;
    while (first > 0 && credit_lines[first - 1].heading == credit_lines[i].heading &&
           credit_lines[first].y - credit_lines[first - 1].y == 12)
        first--;
    while (last < LAST_LINE && credit_lines[last + 1].heading == credit_lines[i].heading &&
           credit_lines[last + 1].y - credit_lines[last].y == 12)
        last++;
    int size = 12;
    for (int k = first; k <= last; k++) {
        const int s = fitted_text_size(text_columns(tr(credit_lines[k].text)), 12, LINE_ROOM);
        if (s < size) size = s;
    }
    return size;
}

// The link's place in the last line: after the first of its four spaces
// (x 208 in English).
static int last_line_size()
{
    return line_size(LAST_LINE);
}

static int sdl_link_x()
{
    const char *line = tr(credit_lines[LAST_LINE].text);
    const char *gap = strstr(line, "    ");
    if (!gap) return 208;
    char before[TEXT_BUFFER_SIZE];
    snprintf(before, sizeof before, "%.*s", (int)(gap - line), line);
    return 40 + last_line_size() * (text_columns(before) + 1);
}

void credits_declare()
{
    CreditsWidgets &w = g_credits_widgets;
    w.back = ui_back_button(tr("Back"));
    // Green, in the gap of the last line, as large as the line.
    const int size = last_line_size();
    w.sdl_link = ui_colour_button(tr("SDL"), 3, sdl_link_x(),
                                  credit_lines[LAST_LINE].y + (12 - size) / 2, size, 0, 1, 0);
    w.sound_link = ui_plain_button(SOUND_LINK_LABEL, 19, 40, 236, 12, 0);
}

static void open_link(const char *address)
{
    platform_minimise_window();
    platform_open_link(address);
}

void credits_react()
{
    // Each activation opens its page once; the screen stays for the return.
    const CreditsWidgets &w = g_credits_widgets;
    if (ui_activated(w.sdl_link)) {
        open_link(SDL_ADDRESS);
        ui_clear_activated(w.sdl_link);
    }
    if (ui_activated(w.sound_link)) {
        open_link(SOUND_ADDRESS);
        ui_clear_activated(w.sound_link);
    }
}

void credits_draw()
{
    draw_text(tr("Credits"), TEXT_SCREEN_CENTRE, 32, 20, 1, 1, 1, 1);
    for (int i = 0; i < LINE_COUNT; i++) {
        const CreditLine &line = credit_lines[i];
        const float c = line.heading ? GREY : 1.0f;
        const int size = line_size(i);
        draw_text(tr(line.text), 40, line.y + (12 - size) / 2, size, c, c, c, 1);
    }
    draw_wrapped_text(SOUND_NOTE, SOUND_NOTE_X, 236, 12, 12, SOUND_NOTE_COLUMNS, SOUND_NOTE_LINES,
                      1, 1, 1, 1);
}

void credits_screen()
{
    ui_reset();
    while (!ui_activated(g_credits_widgets.back) && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        credits_declare();
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        ui_update();
        credits_react();

        clear_frame();
        draw_title_backdrop();
        credits_draw();
        ui_draw();
        draw_pointer(1, 1, 1, 1);
        present_frame();
    }
    ui_reset();
}
