// The language list: the languages as radio buttons in their own scripts, the
// choice kept in the player's language file.
#include "screens/language.h"
#include "app/app.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"

LanguageWidgets g_language_widgets;
int32_t g_language_picked;

void language_declare()
{
    LanguageWidgets &w = g_language_widgets;
    g_language_picked = g_language;
    w.back = ui_back_button(tr("Back"));
    for (int32_t i = 0; i < LANGUAGE_COUNT; i++) {
        const char *name = LANGUAGES[i].name;
        w.language[i] = ui_radio(name, text_columns(name), LANGUAGE_LIST_LEFT,
                                 LANGUAGE_LIST_TOP + LANGUAGE_LIST_ROW * i, LANGUAGE_TEXT_SIZE, 0,
                                 &g_language_picked, i);
    }
}

int language_react()
{
    if (g_language_picked == g_language) return 0;
    keep_language(g_language_picked);
    return 1;
}

void language_draw()
{
    draw_text(tr("Language"), TEXT_SCREEN_CENTRE, 32, 20, 1, 1, 1, 1);
}

void language_screen()
{
    ui_reset();
    while (!ui_activated(g_language_widgets.back) && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        language_declare();
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        ui_update();
        // A new language shows from the next frame, its widgets declared anew.
        if (language_react()) continue;

        clear_frame();
        draw_title_backdrop();
        language_draw();
        ui_draw();
        draw_pointer(1, 1, 1, 1);
        present_frame();
    }
    ui_reset();
}
