// The game setup screen's widgets: hotkeys and clicks choose the difficulty
// and the game type and show the choice, "Start" reaches past the screen's
// right edge, and the headings sit where the radio buttons expect them.
#include "persist/settings.h"
#include "screens/game_setup.h"
#include "screens/screen_helpers.h"

#include <gtest/gtest.h>

using namespace screen_test;

namespace
{

struct GameSetup : ::testing::Test {
    void SetUp() override
    {
        init_key_tables();
        default_settings(); // Medium, Normal
        reset_input();
    }
    void TearDown() override
    {
        reset_input();
        default_settings();
    }
    // One frame of the screen's input: declarations, then ui_update.
    void frame(std::initializer_list<int> keys = {}, int x = -100, int y = -100, int down = 0)
    {
        next_input(keys, x, y, down);
        ui_begin_frame();
        game_setup_declare();
        ui_update();
    }
    void click(int x, int y)
    {
        frame({}, x, y, 1);
        frame({}, x, y, 0);
    }
    static int state(WidgetId id)
    {
        const Widget *w = ui_widget(id);
        return w ? w->state : -1;
    }
};

TEST_F(GameSetup, HotkeysChooseAndTheChoiceShowsSelected)
{
    frame();
    const GameSetupWidgets &w = g_setup_widgets;
    EXPECT_EQ(state(w.difficulty[1]), WIDGET_PRESSED); // Medium, the default
    EXPECT_EQ(state(w.game_type[0]), WIDGET_PRESSED);  // Normal
    EXPECT_EQ(state(w.difficulty[3]), WIDGET_NORMAL);

    struct Case {
        int key;
        int32_t colours, type;
    } cases[] = {{SDLK_x, 8, 0}, {SDLK_u, 8, 1}, {SDLK_e, 5, 1},
                 {SDLK_h, 7, 1}, {SDLK_n, 7, 0}, {SDLK_m, 6, 0}};
    for (const Case &c : cases) {
        frame({c.key});
        frame();
        EXPECT_EQ(g_colour_count, c.colours) << c.key;
        EXPECT_EQ(g_game_type, c.type) << c.key;
        for (int d = 0; d < SETUP_DIFFICULTIES; d++)
            EXPECT_EQ(state(w.difficulty[d]) == WIDGET_PRESSED, 5 + d == c.colours) << d;
        EXPECT_EQ(state(w.game_type[0]) == WIDGET_PRESSED, c.type == 0);
        EXPECT_EQ(state(w.game_type[1]) == WIDGET_PRESSED, c.type == 1);
    }
    EXPECT_EQ(ui_activated(w.start), 0);
    EXPECT_EQ(ui_activated(w.back), 0);
}

TEST_F(GameSetup, StartAndBackByKeyAndByClick)
{
    const GameSetupWidgets &w = g_setup_widgets;
    frame({SDLK_s});
    EXPECT_EQ(ui_activated(w.start), 1);
    reset_input();
    frame({SDLK_ESCAPE});
    EXPECT_EQ(ui_activated(w.back), 1);
    EXPECT_EQ(ui_activated(w.start), 0);

    // "Start" is ten cells of 16 from 560: its right-hand part is off the
    // screen, but the visible part answers anywhere along it.
    reset_input();
    click(635, 8);
    EXPECT_EQ(ui_activated(w.start), 1);
    reset_input();
    click(8, 8);
    EXPECT_EQ(ui_activated(w.back), 1);

    // A click on "Hard" (four cells of 20 at (40, 168)).
    reset_input();
    click(110, 180);
    EXPECT_EQ(g_colour_count, 7);
    click(330, 150); // "Ultra"
    EXPECT_EQ(g_game_type, 1);
}

TEST_F(GameSetup, HeadingsAndChoicesLightTheirPlaces)
{
    begin_soft_frame();
    frame();
    game_setup_draw(); // no backdrop tiles loaded: a black screen with the headings
    ui_draw();
    // "Difficulty", ten cells of 16 from (40, 96); "Game Type", nine from (320, 96).
    auto runs = lit_runs(100, 0, 640);
    ASSERT_EQ(runs.size(), 3u); // the space of "Game Type" is not lit
    EXPECT_EQ(runs[0], std::make_pair(40, 200));
    EXPECT_EQ(runs[1], std::make_pair(320, 384));
    EXPECT_EQ(runs[2], std::make_pair(400, 464));
    // The chosen "Medium" is drawn at full brightness, "Easy" dimmer except its hotkey letter.
    EXPECT_EQ(green6(pixel(45, 155)), 63);
    EXPECT_LT(green6(pixel(65, 135)), 63);
    EXPECT_EQ(green6(pixel(45, 135)), 63);
    end_soft_frame();
}

} // namespace
