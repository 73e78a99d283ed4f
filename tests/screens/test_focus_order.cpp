// The order in which the keyboard and the pad walk each menu screen, as the
// widgets' declared places give it, and walking a screen to a widget and
// activating it with keys or pad buttons set in the input snapshot.
#include "persist/settings.h"
#include "screens/colour_editor.h"
#include "screens/credits.h"
#include "screens/game_setup.h"
#include "screens/high_scores.h"
#include "screens/main_menu.h"
#include "screens/options.h"
#include "screens/screen_helpers.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace screen_test;

namespace
{

// One case of the table below: a screen's name for failure messages, a lambda that declares one
// frame of it, and a lambda that lists its widgets in the expected focus order.
struct ScreenOrder {
    const char *screen;
    std::function<void()> declare;               // one frame's declarations
    std::function<std::vector<WidgetId>()> want; // its widgets in focus order
};

// At namespace scope so that the captureless lambdas can pass its address, and the pointer stays
// valid after the lambda returns.
int32_t g_picked; // the colour editor's choice

// Copies only the first n entries that ui_focus_order reports into a vector, so a whole order can
// be compared with one EXPECT_EQ.
std::vector<WidgetId> declared_order()
{
    WidgetId order[MAX_WIDGETS];
    int n = ui_focus_order(order);
    return std::vector<WidgetId>(order, order + n);
}

// Shared by the two high-score cases: the setup lambda fills it and the order lambda reads the ids
// it was given.
HighScoreView g_view;

// Each screen is declared from default key tables, settings and high scores.
TEST(FocusOrder, EveryMenuScreenTopToBottomThenLeftToRight)
{
    init_key_tables();
    default_settings();
    default_high_scores();
    const ScreenOrder screens[] = {
        {"main menu",
         [] {
             ui_begin_frame();
             main_menu_declare();
         },
         [] {
             // The buttons are indexed by the MENU_ constants; the expected order is one button
             // per row.
             const WidgetId *b = g_menu_buttons;
             return std::vector<WidgetId>{b[MENU_START_GAME], b[MENU_TUTORIAL], b[MENU_HIGH_SCORES],
                                          b[MENU_OPTIONS],    b[MENU_CREDITS],  b[MENU_EXIT]};
         }},
        {"game setup",
         [] {
             ui_begin_frame();
             game_setup_declare();
         },
         [] {
             const GameSetupWidgets &w = g_setup_widgets;
             // Easy and Normal share a row; Ultra sits above Medium.
             return std::vector<WidgetId>{w.back,          w.start,        w.difficulty[0],
                                          w.game_type[0],  w.game_type[1], w.difficulty[1],
                                          w.difficulty[2], w.difficulty[3]};
         }},
        {"high scores, browsing", [] { high_scores_setup(&g_view, BROWSE_TABLES, NO_RANK, 0); },
         [] {
             const HighScoreView &v = g_view;
             return std::vector<WidgetId>{v.done,          v.difficulty[0], v.difficulty[1],
                                          v.difficulty[2], v.difficulty[3], v.mode[0],
                                          v.mode[1],       v.show_assisted};
         }},
        {"high scores, after a game with a place", [] { high_scores_setup(&g_view, 1, 3, 1); },
         [] {
             // After a game with a place, only "Done", "Restart" and the name field are walked, in
             // that order.
             return std::vector<WidgetId>{g_view.done, g_view.restart, g_view.name};
         }},
        {"options",
         [] {
             ui_begin_frame();
             options_declare();
         },
         [] {
             const OptionsWidgets &w = g_options_widgets;
             // The joystick slots sit beside the last three key slots.
             return std::vector<WidgetId>{
                 w.back,           w.key_slot[0],          w.key_slot[1],
                 w.key_slot[2],    w.key_slot[3],          w.key_slot[4],
                 w.joy_slot[0],    w.key_slot[5],          w.joy_slot[1],
                 w.key_slot[6],    w.joy_slot[2],          w.auto_pause,
                 w.level_delay,    w.block_symbols,        w.edit_colours,
                 w.full_screen,    w.slider[SPEED_SLIDER], w.slider[VOLUME_SLIDER],
                 w.reduce_flashing,
                 w.language};
         }},
        {"colour editor",
         [] {
             ui_begin_frame();
             colour_editor_declare(&g_picked);
         },
         [] {
             const ColourEditorWidgets &w = g_editor_widgets;
             // The editor's order is "Back", the three sliders, then all EDITOR_COLOURS number
             // widgets in array order, and "Reset" last.
             std::vector<WidgetId> v{w.back, w.slider[0], w.slider[1], w.slider[2]};
             v.insert(v.end(), w.number, w.number + EDITOR_COLOURS);
             v.push_back(w.reset);
             return v;
         }},
        {"credits",
         [] {
             ui_begin_frame();
             credits_declare();
         },
         [] {
             const CreditsWidgets &w = g_credits_widgets;
             return std::vector<WidgetId>{w.back, w.sound_link, w.sdl_link};
         }},
    };
    for (const ScreenOrder &s : screens) {
        SCOPED_TRACE(s.screen);
        // Cleared before each screen so no keys or pointer state carry over from the previous
        // case.
        reset_input();
        s.declare();
        // The expected list is built only after declaring, because the ids it reads are set by
        // that frame's declarations.
        std::vector<WidgetId> want = s.want();
        for (WidgetId id : want)
            ASSERT_NE(ui_widget(id), nullptr);
        // Comparing whole vectors checks count as well as order, so an extra focusable widget also
        // fails.
        EXPECT_EQ(declared_order(), want);
    }
    // Leaves no input behind for the tests that follow.
    reset_input();
}

} // namespace
