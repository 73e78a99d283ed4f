// The main menu: the hub every screen is reached from. It loads the saved
// files, shows the title animation under a column of buttons, and saves the
// files again when the player leaves.
#include "screens/main_menu.h"
#include "app/language.h"
#include "app/app.h"
#include "app/sound.h"
#include "game/game.h"
#include "game/physics.h"
#include "persist/assisted.h"
#include "persist/files.h"
#include "persist/replays.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "screens/credits.h"
#include "screens/game_setup.h"
#include "screens/high_scores.h"
#include "screens/options.h"
#include "screens/title.h"
#include "screens/tutorial.h"
#include "ui/ui.h"

#include <SDL/SDL.h>

struct MenuButton {
    const char *label;
    int32_t y;
    int32_t hotkey;
};

// A column centred on the screen; the place at y 384 stays empty.
// clang-format off
static const MenuButton MENU[MENU_BUTTONS] = {
    // TRANSLATORS: the main menu's buttons, 16-pixel letters in one centred
    // column: at most 24 characters.
    {TR_NOOP("Exit"), 400, SDLK_ESCAPE},
    {TR_NOOP("Credits"), 368, SDLK_c},
    {TR_NOOP("Options"), 352, SDLK_o},
    {TR_NOOP("High Scores"), 336, SDLK_h},
    {TR_NOOP("Tutorial"), 320, SDLK_t},
    {TR_NOOP("Start Game"), 304, SDLK_s},
};
// clang-format on

#define MENU_TEXT_SIZE 16
#define NO_GRAV_TEXT_Y 242

WidgetId g_menu_buttons[MENU_BUTTONS];

void main_menu_declare()
{
    // Each box as wide as its label (the English ones are), so that a
    // translation stays centred.
    for (int i = 0; i < MENU_BUTTONS; i++) {
        const char *label = tr(MENU[i].label);
        g_menu_buttons[i] = ui_plain_button(label, text_columns(label), CENTRED, MENU[i].y,
                                            MENU_TEXT_SIZE, MENU[i].hotkey);
    }
}

static void run_sub_screen(int button)
{
    switch (button) {
    case MENU_CREDITS:
        credits_screen();
        break;
    case MENU_OPTIONS:
        options_screen();
        break;
    case MENU_HIGH_SCORES:
        high_scores_screen(BROWSE_TABLES, NO_RANK, 0); // the tables, no name entry
        break;
    case MENU_TUTORIAL:
        tutorial_screen();
        break;
    case MENU_START_GAME:
        game_setup_screen();
        break;
    }
}

void main_menu_frame(MenuScreenRunner run_screen)
{
    set_view(0, 0, 640, 480);
    ui_begin_frame();
    main_menu_declare();
    pump_events();
    sample_keyboard();
    sample_mouse();
    sample_joystick();
    ui_update();

    for (int i = MENU_CREDITS; i <= MENU_START_GAME; i++) {
        if (!ui_activated(g_menu_buttons[i]) || g_quit_requested) continue;
        ui_clear_activated(g_menu_buttons[i]);
        run_screen(i);      // resets the widgets on entry and exit
        title_anim_reset(); // also turns No grav mode off again
        return;
    }

    draw_title_scene();
    title_anim_frame();
    if (g_no_grav)
        draw_text(tr("No grav mode enabled"), TEXT_SCREEN_CENTRE, NO_GRAV_TEXT_Y, 12, 0.75f, 0.75f,
                  0.75f, 1.0f);
    ui_draw();
    draw_pointer(1.0f, 1.0f, 1.0f, 1.0f);
    present_frame();
}

void main_menu()
{
    load_scores();
    load_assisted_scores();
    drop_stale_replays();
    load_settings();
    load_additions();
    set_sound_volume(g_sound_volume);
    load_colours();
    build_textures();
    init_physics_tables();
    if (g_video.use_opengl)
        free_frame_buffers();
    else
        alloc_frame_buffers(); // ends the process with code 1 when memory is short
    title_anim_reset();
    ui_reset();

    while (!ui_activated(g_menu_buttons[MENU_EXIT]) && !g_quit_requested)
        main_menu_frame(run_sub_screen);

    free_frame_buffers();
    save_colours();
    save_settings();
    keep_scores();
    save_additions();
    save_assisted_scores();
}
