// The game setup screen: difficulty and game type, then games through
// play_game until the player goes back.
#include "screens/game_setup.h"
#include "app/language.h"
#include "app/app.h"
#include "game/play.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "ui/ui.h"

GameSetupWidgets g_setup_widgets;

void game_setup_declare()
{
    GameSetupWidgets &w = g_setup_widgets;
    w.back = ui_back_button(tr("Back"));
    // Ten columns: the box reaches past the right edge, the label sits at 560.
    w.start = ui_plain_button(tr("Start"), 10, 560, 0, 16, SDLK_s);
    w.difficulty[0] = ui_radio(tr("Easy"), 4, 40, 128, 20, SDLK_e, &g_colour_count, 5);
    w.difficulty[1] = ui_radio(tr("Medium"), 6, 40, 148, 20, SDLK_m, &g_colour_count, 6);
    w.difficulty[2] = ui_radio(tr("Hard"), 4, 40, 168, 20, SDLK_h, &g_colour_count, 7);
    w.difficulty[3] = ui_radio(tr("Expert"), 6, 40, 188, 20, SDLK_x, &g_colour_count, 8);
    w.game_type[0] = ui_radio(tr("Normal"), 6, 320, 128, 16, SDLK_n, &g_game_type, 0);
    w.game_type[1] = ui_radio(tr("Ultra"), 5, 320, 144, 16, SDLK_u, &g_game_type, 1);
}

void game_setup_draw()
{
    clear_frame();
    draw_title_backdrop();
    draw_text(tr("Difficulty"), 40, 96, 16, 1, 1, 1, 1);
    draw_text(tr("Game Type"), 320, 96, 16, 1, 1, 1, 1);
}

void game_setup_screen()
{
    ui_reset();
    while (!ui_activated(g_setup_widgets.back) && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        game_setup_declare();
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        ui_update();
        // play_game resets the widgets when it starts and ends, which clears
        // "Start"; the frame after it declares this screen's widgets again.
        if (ui_activated(g_setup_widgets.start)) {
            play_game();
            continue;
        }
        game_setup_draw();
        ui_draw();
        draw_pointer(1, 1, 1, 1);
        present_frame();
    }
    ui_reset();
}
