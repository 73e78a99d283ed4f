// The game setup screen: difficulty and game type, then games through
// play_game until the player goes back.
#include "screens/game_setup.h"
#include "app/app.h"
#include "game/play.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "screens/screens.h"
#include "ui/ui.h"

// A radio button bound to one of the two game settings.
static void setup_radio(const char *label, int32_t cols, int32_t x, int32_t y, int32_t size,
                        int32_t hotkey, int32_t *setting, int32_t value)
{
    ui_button(label, WIDGET_RADIO, cols, 1, x, y, size, 1, 1, 1, hotkey, 0, WIDGET_NORMAL, 0,
              setting, 0, 0, value, 0, 0, ui_set_value_cb, -1);
}

void game_setup_declare()
{
    ui_button("Back", WIDGET_BUTTON, 4, 1, 0, 0, 16, 1, 1, 1, SDLK_ESCAPE, 0, WIDGET_NORMAL, 0,
              nullptr, 0, 0, 0, 0, 0, nullptr, -1);
    // Ten columns: the box reaches past the right edge, the label sits at 560.
    ui_button("Start", WIDGET_BUTTON, 10, 1, 560, 0, 16, 1, 1, 1, SDLK_s, 0, WIDGET_NORMAL, 0,
              nullptr, 0, 0, 0, 0, 0, nullptr, -1);
    setup_radio("Easy", 4, 40, 128, 20, SDLK_e, &g_colour_count, 5);
    setup_radio("Medium", 6, 40, 148, 20, SDLK_m, &g_colour_count, 6);
    setup_radio("Hard", 4, 40, 168, 20, SDLK_h, &g_colour_count, 7);
    setup_radio("Expert", 6, 40, 188, 20, SDLK_x, &g_colour_count, 8);
    setup_radio("Normal", 6, 320, 128, 16, SDLK_n, &g_game_type, 0);
    setup_radio("Ultra", 5, 320, 144, 16, SDLK_u, &g_game_type, 1);
}

void game_setup_draw()
{
    clear_frame();
    draw_title_backdrop();
    draw_text("Difficulty", 40, 96, 16, 1, 1, 1, 1);
    draw_text("Game Type", 320, 96, 16, 1, 1, 1, 1);
}

void game_setup_screen()
{
    ui_reset();
    while (!g_widgets[SETUP_BACK_WIDGET].activated && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        game_setup_declare();
        pump_events();
        sample_keyboard();
        sample_mouse();
        ui_update();
        // play_game resets the widgets when it starts and ends, which clears
        // "Start"; the frame after it declares this screen's widgets again.
        if (g_widgets[SETUP_START_WIDGET].activated) {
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
