// The main menu's frames around a sub-screen: the frame in which one ran
// draws nothing over the sub-screen's last picture, and the next one shows
// the menu's own buttons, not the sub-screen's widgets.
#include "screens/main_menu.h"
#include "screens/screen_helpers.h"
#include "screens/title.h"

#include <gtest/gtest.h>
#include <vector>

using namespace screen_test;

namespace
{

int g_ran;

// What a sub-screen leaves behind: its widgets still declared (a "Back" and
// a green link, as the credits have) and its last frame in the store.
void sub_screen(int button)
{
    g_ran = button;
    ui_reset();
    ui_begin_frame();
    ui_back_button("Back");
    ui_colour_button("SDL", 3, 208, 436, 12, 0, 1, 0);
    memset(g_frame_store, 0, 640 * 480 * sizeof g_frame_store[0]);
    ui_reset();
}

// The rows above and below the title, where the lightning never reaches.
std::vector<uint16_t> rows_outside_title()
{
    std::vector<uint16_t> rows(g_frame_store, g_frame_store + 640 * 90);
    rows.insert(rows.end(), g_frame_store + 640 * 260, g_frame_store + 640 * 480);
    return rows;
}

TEST(MainMenu, FrameAfterEachSubScreenShowsTheMenusOwnButtons)
{
    const VideoMode old_video = g_video;
    const int32_t old_active = g_app_active;
    const Vec3 old_camera = g_camera;
    g_app_active = 1;
    init_key_tables();
    reset_input();
    begin_soft_frame();
    title_anim_reset();

    g_ran = -1;
    main_menu_frame(sub_screen);
    ASSERT_EQ(g_ran, -1);
    for (int button = 0; button < MENU_BUTTONS; button++)
        ASSERT_NE(ui_widget(g_menu_buttons[button]), nullptr) << button;
    const std::vector<uint16_t> menu = rows_outside_title();

    for (int button = MENU_CREDITS; button <= MENU_START_GAME; button++) {
        SCOPED_TRACE(button);
        ui_widget(g_menu_buttons[button])->activated = 1; // as its click or hotkey leaves it
        main_menu_frame(sub_screen);
        EXPECT_EQ(g_ran, button);
        int drawn = 0;
        for (int i = 0; i < 640 * 480; i++)
            drawn += g_frame_store[i] != 0;
        EXPECT_EQ(drawn, 0);

        g_ran = -1;
        main_menu_frame(sub_screen);
        EXPECT_EQ(g_ran, -1);
        EXPECT_TRUE(rows_outside_title() == menu);
        ASSERT_NE(ui_widget(g_menu_buttons[MENU_EXIT]), nullptr);
        EXPECT_STREQ(ui_widget(g_menu_buttons[MENU_EXIT])->label, "Exit");
    }

    end_soft_frame();
    reset_input();
    g_video = old_video;
    g_app_active = old_active;
    g_camera = old_camera; // the title's camera otherwise stays for later tests
}

} // namespace
