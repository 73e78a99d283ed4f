// The high-score screen: the combo rating, browsing the eight tables with the
// radio buttons, the name entry of a new place, the table as drawn, and the
// entries whose replays can be watched.
#include "app/platform.h"
#include "game/game.h"
#include "persist/assisted.h"
#include "persist/replays.h"
#include "persist/settings.h"
#include "screens/high_scores.h"
#include "render/text.h"
#include "screens/screen_helpers.h"
#include "screens/title.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <unistd.h>

using namespace screen_test;

namespace
{

struct HighScores : ::testing::Test {
    HighScoreView view;
    VideoMode old_video;

    void SetUp() override
    {
        old_video = g_video;
        init_key_tables();
        default_settings();
        default_high_scores();
        reset_input();
    }
    void TearDown() override
    {
        reset_input();
        g_video = old_video;
    }

    void frame(std::initializer_list<int> keys = {}, int x = -100, int y = -100, int down = 0)
    {
        next_input(keys, x, y, down);
        high_scores_input(&view);
    }
    // The pad's buttons and d-pad held for one frame, then released for one.
    void pad(std::initializer_list<int> buttons, int hat = 0)
    {
        g_prev_joy = g_joy;
        g_joy = JoyState();
        for (int b : buttons)
            g_joy.buttons[b] = 1;
        g_joy.hat = hat;
        frame();
        g_prev_joy = g_joy;
        g_joy = JoyState();
        frame();
    }
    // Press and release over a point, then one quiet frame.
    void click(int x, int y)
    {
        frame({}, x, y, 1);
        frame({}, x, y, 0);
    }
    void type(int key, bool shift = false)
    {
        if (shift)
            frame({SDLK_LSHIFT, key});
        else
            frame({key});
        frame();
    }
    static int state(WidgetId id)
    {
        const Widget *w = ui_widget(id);
        return w ? w->state : -1;
    }
};

TEST(ComboRating, BonusToRating)
{
    struct Case {
        int32_t bonus, colours;
        int32_t level;
        const char *rating;
    } cases[] = {
        {600, 6, 6, "Good Combo"},      // 500 / 25 = 20, then / 3
        {3100, 8, 120, "Zarnok Combo"}, // 3000 / 25, Expert divides by 1
        {100, 8, 0, "Good Combo"},          {0, 8, -4, "Good Combo"}, // below the starting bonus
        {575, 8, 19, "Good Combo"},         {600, 8, 20, "Great Combo"},
        {4075, 5, 39, "Great Combo"}, // 3975 / 25 = 159, / 4 on Easy
        {4100, 5, 40, "Super Combo"},       {3100, 7, 60, "Excellent Combo"},
        {2100, 8, 80, "Mega Combo"},        {2600, 8, 100, "Elite Combo"},
        {3075, 8, 119, "Elite Combo"},      {9100, 6, 120, "Zarnok Combo"},
        {250100, 8, 10000, "Zarnok Combo"},
    };
    for (const Case &c : cases) {
        int32_t level = combo_level(c.bonus, c.colours);
        EXPECT_EQ(level, c.level) << c.bonus << " on " << c.colours;
        EXPECT_STREQ(combo_rating(level), c.rating) << c.bonus << " on " << c.colours;
    }
}

// The hint's last line must fit the title as it is laid out: the first
// secret block is the rightmost block of the top row of the first letter.
TEST(SecretHint, NamesTheFirstSecretBlockOfTheTitle)
{
    const char *last_line = strrchr(g_secret_hint, '\n');
    ASSERT_NE(last_line, nullptr);
    EXPECT_STREQ(last_line + 1, "the top right block of the Q)");
    int row = -1, col = -1, index = 0;
    for (int i = 0; i < TITLE_ROWS && row < 0; i++)
        for (int j = 0; j < TITLE_COLS && row < 0; j++) {
            if (!g_title_bitmap[i][j]) continue;
            if (index++ == g_title_secret[0]) row = i, col = j;
        }
    ASSERT_EQ(row, 0);
    // The first letter: from the first column with a set cell to the column
    // before the first empty one.
    auto column_empty = [](int j) {
        for (int i = 0; i < TITLE_ROWS; i++)
            if (g_title_bitmap[i][j]) return false;
        return true;
    };
    int first = 0;
    while (column_empty(first))
        first++;
    int last = first;
    while (!column_empty(last + 1))
        last++;
    EXPECT_GE(col, first);
    EXPECT_LE(col, last);
    for (int j = col + 1; j <= last; j++)
        EXPECT_FALSE(g_title_bitmap[0][j]) << j;
    // Every line fits the screen at 12 pixels a character from x 40.
    TextLine lines[TEXT_MAX_LINES];
    const int32_t n = wrap_text(g_secret_hint, 0, 0, lines, TEXT_MAX_LINES);
    EXPECT_EQ(n, 3);
    for (int32_t k = 0; k < n; k++) {
        EXPECT_LE(lines[k].columns, SECRET_HINT_COLUMNS);
        EXPECT_LE(40 + 12 * lines[k].columns, 640) << k;
    }
}

TEST_F(HighScores, BrowsingStartsOnTheCurrentSettingsAndSwitchesTables)
{
    g_colour_count = 7;
    g_game_type = 1;
    high_scores_setup(&view, BROWSE_TABLES, NO_RANK, 0);
    EXPECT_NE(view.done, NO_WIDGET);
    EXPECT_EQ(view.restart, NO_WIDGET); // no "Restart" from the menu
    EXPECT_EQ(view.name, NO_WIDGET);
    frame();
    EXPECT_EQ(view.t, 6);                                 // Ultra Hard
    EXPECT_EQ(state(view.difficulty[2]), WIDGET_PRESSED); // "Hard"
    EXPECT_EQ(state(view.mode[1]), WIDGET_PRESSED);       // "Ultra"
    EXPECT_EQ(state(view.difficulty[0]), WIDGET_NORMAL);
    EXPECT_EQ(state(view.mode[0]), WIDGET_NORMAL);

    click(128 + 8, 32 + 8); // "Easy"
    EXPECT_EQ(view.t, 4);
    click(128 + 8, 64 + 8); // "Normal"
    EXPECT_EQ(view.t, 0);
    frame({SDLK_x}); // "Expert" by its hotkey
    EXPECT_EQ(view.t, 3);
    frame({SDLK_u});
    EXPECT_EQ(view.t, 7);
    EXPECT_EQ(g_colour_count, 7); // browsing changes no setting
    EXPECT_EQ(g_game_type, 1);

    frame({SDLK_ESCAPE});
    EXPECT_EQ(ui_activated(view.done), 1);
    high_scores_leave(&view);
    EXPECT_EQ(ui_activated(view.done), 0); // reset for the menu
    EXPECT_STREQ(g_player_name, "Noname");
}

// "Assisted" switches between the design's tables and those of slowed
// games, by click and by its hotkey; browsing starts on the assisted ones
// while "Game Speed" is below full.
TEST_F(HighScores, AssistedChoiceShowsTheTablesOfSlowedGames)
{
    for (int32_t speed : {100, 50}) {
        g_game_speed = speed;
        high_scores_setup(&view, BROWSE_TABLES, NO_RANK, 0);
        frame();
        EXPECT_EQ(view.assisted, speed < 100) << speed;
        frame({SDLK_a});
        frame();
        EXPECT_EQ(view.assisted, speed == 100) << speed;
        click(496 + 8, 64 + 8);
        EXPECT_EQ(view.assisted, speed < 100) << speed;
        frame({SDLK_x});
        EXPECT_EQ(view.t, 3); // the difficulty and mode choices stay as they were
        EXPECT_EQ(view.assisted, speed < 100) << speed;
    }
    g_game_speed = GAME_SPEED_FULL;
}

TEST_F(HighScores, NewPlaceTakesATypedNameAndRemembersIt)
{
    strcpy(g_player_name, "Ann");
    HighScoreTable &table = g_high_scores[1];
    table.scores[0] = 60000;
    high_scores_setup(&view, 1, 0, 1);
    ASSERT_NE(view.restart, NO_WIDGET);
    for (WidgetId radio : view.difficulty)
        EXPECT_EQ(radio, NO_WIDGET); // no browsing after a game
    ASSERT_NE(ui_widget(view.name), nullptr);
    const Widget &name = *ui_widget(view.name);
    EXPECT_EQ(name.kind, WIDGET_FIELD);
    EXPECT_EQ(name.x, 88);
    EXPECT_EQ(name.y, 160);
    EXPECT_EQ(name.value_ptr, (void *)table.names[0]);
    EXPECT_EQ(name.activated, 1);
    EXPECT_EQ(g_editing, 1);
    EXPECT_STREQ(g_edit_buf, "Ann");
    for (int c = 0; c < EDIT_BUF_SIZE; c++)
        EXPECT_EQ(g_edit_selected[c], c < NAME_FIELD_LEN) << c;

    frame();
    EXPECT_STREQ(table.names[0], "Ann"); // offered after the first frame
    type(SDLK_b, true);                  // replaces the whole selection
    type(SDLK_r);                        // typed, not "Restart"
    EXPECT_STREQ(table.names[0], "Br");
    type(SDLK_BACKSPACE);
    type(SDLK_o);
    EXPECT_STREQ(table.names[0], "Bo");
    EXPECT_EQ(ui_activated(view.restart), 0);

    frame({SDLK_RETURN}); // ends the typing only
    EXPECT_EQ(g_editing, 0);
    EXPECT_EQ(ui_activated(view.done), 0);
    frame({SDLK_RETURN}); // still held: nothing new
    frame();
    frame({SDLK_ESCAPE});
    EXPECT_EQ(ui_activated(view.done), 1);
    high_scores_leave(&view);
    EXPECT_STREQ(g_player_name, "Bo");
    EXPECT_STREQ(table.names[0], "Bo");
}

struct PadTyping : HighScores {
    void move(int hat, int times)
    {
        for (int i = 0; i < times; i++)
            pad({}, hat);
    }
    void TearDown() override
    {
        g_joy = g_prev_joy = JoyState();
        HighScores::TearDown();
    }
};

TEST_F(PadTyping, TheLetterGridTypesANameWithThePadAlone)
{
    strcpy(g_player_name, "Ann");
    HighScoreTable &table = g_high_scores[5];
    high_scores_setup(&view, 5, 2, 1);
    frame();
    EXPECT_EQ(ui_letter_grid_shown(), 0); // not before the pad is used
    pad({PAD_ACTIVATE});                  // shows the grid on "A", types nothing
    EXPECT_EQ(ui_letter_grid_shown(), 1);
    EXPECT_STREQ(table.names[2], "Ann");

    move(SDL_HAT_RIGHT, 9); // "J" replaces the selected name
    pad({PAD_ACTIVATE});
    EXPECT_STREQ(table.names[2], "J");
    move(SDL_HAT_LEFT, 10); // wraps from "A" to "M"
    pad({PAD_ACTIVATE});
    move(SDL_HAT_LEFT, 3);
    move(SDL_HAT_UP, 1); // wraps from the top row to the bottom: "9"
    pad({PAD_ACTIVATE});
    EXPECT_STREQ(table.names[2], "JM9");
    move(SDL_HAT_RIGHT, 1); // "Space"
    pad({PAD_ACTIVATE});
    move(SDL_HAT_DOWN, 1); // wraps back to the top row: "K"
    pad({PAD_ACTIVATE});
    EXPECT_STREQ(table.names[2], "JM9 K");
    pad({PAD_BACK}); // deletes
    EXPECT_STREQ(table.names[2], "JM9 ");
    move(SDL_HAT_UP, 1);
    move(SDL_HAT_RIGHT, 1); // "Del"
    pad({PAD_ACTIVATE});
    EXPECT_STREQ(table.names[2], "JM9");
    // The stick steps like the d-pad: right to "Done".
    g_prev_joy = JoyState();
    g_joy = JoyState();
    g_joy.axes[0] = 30000;
    frame();
    g_prev_joy = g_joy;
    g_joy = JoyState();
    frame();
    EXPECT_EQ(ui_activated(view.done), 0);
    pad({PAD_ACTIVATE}); // "Done" ends the typing, not the screen
    EXPECT_EQ(g_editing, 0);
    EXPECT_EQ(ui_letter_grid_shown(), 0);
    EXPECT_EQ(ui_activated(view.done), 0);
    EXPECT_STREQ(table.names[2], "JM9");
    pad({PAD_BACK}); // now the screen's "Done"
    EXPECT_EQ(ui_activated(view.done), 1);
    high_scores_leave(&view);
    EXPECT_STREQ(g_player_name, "JM9");
}

TEST_F(PadTyping, KeysStillTypeWhileTheGridIsShown)
{
    strcpy(g_player_name, "Ann");
    high_scores_setup(&view, 0, 0, 1);
    frame();
    pad({}, SDL_HAT_DOWN);
    EXPECT_EQ(ui_letter_grid_shown(), 1);
    type(SDLK_z);
    EXPECT_STREQ(g_high_scores[0].names[0], "z");
    frame({SDLK_RETURN});
    EXPECT_EQ(ui_letter_grid_shown(), 0);
    EXPECT_EQ(g_editing, 0);
}

TEST_F(HighScores, EscapeWhileTypingEndsTheTypingThenLeaves)
{
    high_scores_setup(&view, 5, 9, 1);
    ASSERT_NE(ui_widget(view.name), nullptr);
    EXPECT_EQ(ui_widget(view.name)->y, 160 + 12 * 9);
    frame();
    frame({SDLK_ESCAPE});
    EXPECT_EQ(g_editing, 0);
    EXPECT_EQ(ui_activated(view.done), 0);
    frame();
    frame({SDLK_r}); // hotkeys work again once the typing ended
    EXPECT_EQ(ui_activated(view.restart), 1);
    high_scores_leave(&view);
    EXPECT_STREQ(g_high_scores[5].names[9], "Noname");
    EXPECT_EQ(ui_activated(view.restart), 1); // left for the game screen to reset
}

TEST_F(HighScores, ClickingDoneWhileTypingLeavesAtOnce)
{
    high_scores_setup(&view, 0, 3, 1);
    frame();
    type(SDLK_z);
    click(16, 8);
    EXPECT_EQ(ui_activated(view.done), 1);
    high_scores_leave(&view);
    EXPECT_STREQ(g_player_name, "z");
}

TEST_F(HighScores, NoPlaceMeansNoFieldAndRestartByHotkey)
{
    high_scores_setup(&view, 2, NO_RANK, 1);
    EXPECT_EQ(view.name, NO_WIDGET);
    EXPECT_EQ(g_editing, 0);
    ASSERT_NE(ui_widget(view.restart), nullptr);
    EXPECT_STREQ(ui_widget(view.restart)->label, "Restart");
    EXPECT_EQ(ui_widget(view.restart)->x, 528);
    frame({SDLK_r});
    EXPECT_EQ(ui_activated(view.restart), 1);
    high_scores_leave(&view);
    EXPECT_EQ(ui_activated(view.restart), 1);
    EXPECT_STREQ(g_player_name, "Noname");
}

// Drawn with a font of solid squares: each text lights exactly its cells.
struct HighScoresDrawn : HighScores {
    void SetUp() override
    {
        HighScores::SetUp();
        begin_soft_frame();
    }
    void TearDown() override
    {
        end_soft_frame();
        HighScores::TearDown();
    }
    using Runs = std::vector<std::pair<int, int>>;
};

TEST_F(HighScoresDrawn, TableColumnsAndTheEntryBeingNamed)
{
    g_high_scores[3].scores[1] = 1234567;
    g_high_scores[3].levels[1] = 12;
    high_scores_setup(&view, 3, 0, 1);
    frame();
    high_scores_draw(&view);
    // Entry 2: "2." at 40, "Noname" at 88, level right-aligned at 326, the
    // score with separators at 472, the bonus at 580.
    EXPECT_EQ(lit_runs(160 + 12 + 6),
              (Runs{{40, 64}, {88, 160}, {302, 326}, {364, 472}, {544, 580}}));
    // Entry 1 is being named: the field shows it, the table leaves it out.
    EXPECT_EQ(lit_runs(160 + 6), (Runs{{40, 64}, {314, 326}, {400, 472}, {544, 580}}));
    // Entry 10: "10." is three cells.
    EXPECT_EQ(lit_runs(160 + 12 * 9 + 6),
              (Runs{{40, 76}, {88, 160}, {314, 326}, {412, 472}, {544, 580}}));
    // Headings, column heads right-aligned on the same edges.
    EXPECT_EQ(lit_runs(90 + 8), (Runs{{40, 40 + 6 * 16}, {40 + 7 * 16, 40 + 11 * 16}}));
    EXPECT_EQ(lit_runs(106 + 8),
              (Runs{{40, 40 + 6 * 16}, {40 + 7 * 16, 40 + 11 * 16}, {40 + 12 * 16, 40 + 18 * 16}}));
    EXPECT_EQ(lit_runs(128 + 6), (Runs{{40, 88}, {266, 326}, {400, 472}, {520, 580}}));
    // "You got a high score!" in white at 400.
    EXPECT_EQ(pixel(40, 408), 0xFFFF);
}

// A typed "/" is a letter of the name, never the start of an escape.
TEST_F(HighScoresDrawn, NamesWithSlashesShowEveryLetterTheyHold)
{
    const char *names[] = {"a/ib", "a//b", "/s/s/s/s/s/s/s", "/j%d/"};
    for (int i = 0; i < 4; i++)
        snprintf(g_high_scores[2].names[i], NAME_SIZE, "%s", names[i]);
    high_scores_setup(&view, 2, NO_RANK, 0);
    frame();
    high_scores_draw(&view);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(lit_runs(160 + 12 * i + 6, 88, 290),
                  (Runs{{88, 88 + 12 * (int)strlen(names[i])}}))
            << names[i];
}

TEST_F(HighScoresDrawn, ResultRatingAndSecretHintAfterAGame)
{
    g_colour_count = 8;
    g_level = 7;
    g_score = 50000;
    for (int32_t bonus : {3075, 3100}) {
        memset(g_frame_store, 0, 640 * 480 * 2);
        g_high_bonus = bonus;
        high_scores_setup(&view, 3, NO_RANK, 1);
        frame();
        high_scores_draw(&view);
        EXPECT_EQ(lit_runs(336 + 6),
                  (Runs{{40, 88}, {100, 160}, {314, 326}, {400, 472}, {520, 580}}));
        // "Best Combo:", and at 172 "Elite Combo" or "Zarnok Combo".
        if (bonus == 3100)
            EXPECT_EQ(lit_runs(352 + 6), (Runs{{40, 88}, {100, 244}, {256, 316}}));
        else
            EXPECT_EQ(lit_runs(352 + 6), (Runs{{40, 88}, {100, 232}, {244, 304}}));
        bool hint = bonus == 3100;
        for (int line = 0; line < 3; line++)
            EXPECT_EQ(!lit_runs(372 + 12 * line + 6).empty(), hint) << bonus << " line " << line;
        EXPECT_TRUE(lit_runs(412).empty()); // no place: no "You got a high score!"
    }
}

// After a game at 75 %: the assisted table under "Assisted", its columns
// closer together with the speed of each entry last, empty rows showing
// only their number, and which table the score went to.
TEST_F(HighScoresDrawn, AssistedTableAfterASlowedGame)
{
    default_assisted_scores();
    strcpy(g_player_name, "Slow");
    insert_assisted_score(2, 3, 12000, 250, 50);
    insert_assisted_score(2, 4, 13000, 300, 75); // this game, named at rank 0
    g_game_speed = 75;
    g_level = 4;
    g_score = 13000;
    g_high_bonus = 300;
    high_scores_setup(&view, 2, 0, 1, 1);
    frame();
    high_scores_draw(&view);
    EXPECT_EQ(lit_runs(90 + 8), (Runs{{40, 40 + 6 * 16}, {40 + 7 * 16, 40 + 11 * 16}, {232, 360}}));
    EXPECT_EQ(lit_runs(128 + 6), (Runs{{40, 88}, {250, 310}, {368, 440}, {480, 540}, {560, 620}}));
    // "2." "Slow", 3, "12,000", 250, "50 %".
    EXPECT_EQ(
        lit_runs(160 + 12 + 6),
        (Runs{{40, 64}, {88, 136}, {298, 310}, {368, 440}, {504, 540}, {572, 596}, {608, 620}}));
    EXPECT_EQ(lit_runs(160 + 12 * 2 + 6), (Runs{{40, 64}})); // empty
    EXPECT_EQ(lit_runs(160 + 12 * 9 + 6), (Runs{{40, 76}}));
    EXPECT_EQ(
        lit_runs(336 + 6),
        (Runs{{40, 88}, {100, 160}, {298, 310}, {368, 440}, {504, 540}, {572, 596}, {608, 620}}));
    // "Played at 75 % speed: Assisted table" in white.
    EXPECT_EQ(lit_runs(316 + 6).size(), 7u);
    EXPECT_EQ(pixel(40, 316 + 6), 0xFFFF);

    // A game at full speed in the design's table says nothing of it.
    memset(g_frame_store, 0, 640 * 480 * 2);
    g_game_speed = GAME_SPEED_FULL;
    high_scores_setup(&view, 2, NO_RANK, 1);
    frame();
    high_scores_draw(&view);
    EXPECT_TRUE(lit_runs(90 + 8, 224, 640).empty()); // no "Assisted" after "Normal Mode"
    EXPECT_TRUE(lit_runs(316 + 6).empty());
    default_assisted_scores();
}

TEST_F(HighScoresDrawn, BrowsingShowsNoResult)
{
    high_scores_setup(&view, BROWSE_TABLES, NO_RANK, 0);
    frame();
    high_scores_draw(&view);
    for (int y = 336; y < 480; y++)
        ASSERT_TRUE(lit_runs(y).empty()) << y;
}

// Kept replays in a folder of the test's own: an entry has one when its
// file is there, which is all the table looks at.
struct EntriesToWatch : HighScoresDrawn {
    std::string dir;
    char old_cwd[4096];

    void SetUp() override
    {
        HighScoresDrawn::SetUp();
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        dir = test_support::make_temp_dir("quambrel_watch");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(test_support::make_dir(REPLAY_FOLDER), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        test_support::remove_tree(dir.c_str());
        HighScoresDrawn::TearDown();
    }
    void keep(int32_t table, int32_t entry)
    {
        char name[REPLAY_NAME_SIZE];
        FILE *f = fopen(replay_entry_file(table, entry, name, sizeof name), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    std::vector<WidgetId> focus_order()
    {
        WidgetId order[MAX_WIDGETS];
        int n = ui_focus_order(order);
        return std::vector<WidgetId>(order, order + n);
    }
};

TEST_F(EntriesToWatch, EntriesWithAReplayAreWalkedToAndWatchedByKeysAndPad)
{
    g_colour_count = 5; // Normal Easy
    g_game_type = 0;
    keep(0, 1);
    keep(0, 4);
    keep(1, 0);
    high_scores_setup(&view, BROWSE_TABLES, NO_RANK, 0);
    frame();
    const HighScoreView &v = view;
    // After the radio buttons, the entries 2 and 5 alone.
    EXPECT_EQ(focus_order(),
              (std::vector<WidgetId>{v.done, v.share, v.difficulty[0], v.difficulty[1],
                                     v.difficulty[2], v.difficulty[3], v.mode[0], v.mode[1],
                                     v.show_assisted, v.entries[1], v.entries[4]}));

    frame({SDLK_UP}); // from nothing back to the last widget
    EXPECT_EQ(ui_focused(), v.entries[4]);
    frame({SDLK_RETURN});
    EXPECT_EQ(view.watch, 4);
    view.watch = -1; // as watching it does
    frame();
    EXPECT_EQ(view.watch, -1); // asked once, not while Enter is held
    frame({SDLK_LSHIFT, SDLK_TAB});
    EXPECT_EQ(ui_focused(), v.entries[1]);
    frame({SDLK_SPACE});
    EXPECT_EQ(view.watch, 1);
    view.watch = -1;
    frame();

    pad({}, SDL_HAT_DOWN);
    EXPECT_EQ(ui_focused(), v.entries[4]);
    pad({PAD_ACTIVATE});
    EXPECT_EQ(view.watch, 4);
    view.watch = -1;
    pad({}, SDL_HAT_DOWN); // wraps to "Done"
    EXPECT_EQ(ui_focused(), v.done);

    // Medium: only its first entry can be watched; the focus walks there.
    frame({SDLK_m});
    frame();
    EXPECT_EQ(view.t, 1);
    EXPECT_EQ(focus_order().back(), v.entries[0]);
    EXPECT_EQ(ui_widget(v.entries[4])->state, WIDGET_DISABLED);
    frame({SDLK_UP});
    EXPECT_EQ(ui_focused(), v.entries[0]);
    frame({SDLK_RETURN});
    EXPECT_EQ(view.watch, 0);
}

// "Share" offers the entry last focused (or watched), else the game just
// played, and is there only when one of those has a replay.
TEST_F(EntriesToWatch, ShareTakesTheEntryLastFocusedOrTheLastGame)
{
    g_colour_count = 5;
    g_game_type = 0;
    high_scores_setup(&view, BROWSE_TABLES, NO_RANK, 0);
    frame();
    EXPECT_EQ(ui_widget(view.share)->state, WIDGET_DISABLED); // nothing to share

    keep(0, 1);
    keep(0, 4);
    high_scores_setup(&view, BROWSE_TABLES, NO_RANK, 0);
    frame();
    EXPECT_NE(ui_widget(view.share)->state, WIDGET_DISABLED);
    EXPECT_EQ(view.share_entry, -1);
    frame({SDLK_UP}); // the last entry with a replay
    EXPECT_EQ(view.share_entry, 4);
    frame();
    frame({SDLK_UP});
    EXPECT_EQ(view.share_entry, 1);
    frame({SDLK_s});
    EXPECT_EQ(view.share_asked, 1);
    EXPECT_EQ(view.share_entry, 1); // the focus on "Share" keeps the entry
    share_replay(&view);            // an empty file: it cannot be shared
    EXPECT_EQ(view.share_asked, 0);
    EXPECT_EQ(view.shared, SHARE_FAILED);
    frame({SDLK_m}); // another table: nothing of this one
    frame();
    EXPECT_EQ(view.share_entry, -1);

    // After a game: its own replay, with no entry focused.
    FILE *f = fopen(LAST_REPLAY_FILE, "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    remove(REPLAY_FOLDER "/normal-easy-02.qrp");
    remove(REPLAY_FOLDER "/normal-easy-05.qrp");
    high_scores_setup(&view, 0, NO_RANK, 1);
    frame();
    EXPECT_NE(ui_widget(view.share)->state, WIDGET_DISABLED);
    EXPECT_EQ(view.share_entry, -1);
}

TEST_F(EntriesToWatch, TheMouseWatchesAsBeforeAndOnlyEntriesWithAReplay)
{
    keep(2, 3);
    high_scores_setup(&view, 2, NO_RANK, 1); // after a game without a place
    frame();
    click(620, 160 + 12 * 3 + 6); // right of the bonus column
    EXPECT_EQ(view.watch, 3);
    view.watch = -1;
    click(100, 160 + 12 * 2 + 6); // no replay
    click(100, 160 + 12 * 3 - 1); // the row above, by a pixel
    EXPECT_EQ(view.watch, -1);
    click(40, 160 + 12 * 3);
    EXPECT_EQ(view.watch, 3);
}

TEST_F(EntriesToWatch, NoEntryToWatchWhileANameIsEntered)
{
    keep(2, 3);
    high_scores_setup(&view, 2, 5, 1);
    frame();
    for (WidgetId id : view.entries)
        EXPECT_EQ(id, NO_WIDGET);
    click(100, 160 + 12 * 3 + 6);
    EXPECT_EQ(view.watch, -1);
}

// The focused entry is framed like any widget: its whole row, from its
// number to its bonus.
TEST_F(EntriesToWatch, TheFocusedEntryIsFramedAcrossItsRow)
{
    keep(0, 0);
    high_scores_setup(&view, 0, NO_RANK, 1);
    frame();
    frame({SDLK_UP});
    ASSERT_EQ(ui_focused(), view.entries[0]);
    high_scores_draw(&view);
    ui_draw();
    const int top = 160 - 4, bottom = 160 + 12 + 4;
    EXPECT_EQ(lit_runs(top + 1), (Runs{{36, 584}}));
    EXPECT_EQ(lit_runs(bottom - 1), (Runs{{36, 584}}));
    const uint16_t p = pixel(300, top + 1);
    EXPECT_EQ(red5(p), 31);
    EXPECT_EQ(green6(p), 63);
    EXPECT_EQ(blue5(p), 0);
    EXPECT_EQ(pixel(36, 160 + 6), p);
    EXPECT_EQ(pixel(583, 160 + 6), p);
}

} // namespace

namespace
{

struct GridDrawn : PadTyping {
    void SetUp() override
    {
        PadTyping::SetUp();
        begin_soft_frame();
    }
    void TearDown() override
    {
        end_soft_frame();
        PadTyping::TearDown();
    }
    void draw()
    {
        memset(g_frame_store, 0, 640 * 480 * sizeof g_frame_store[0]);
        ui_draw();
    }
};

// The grid's rows below "You got a high score!": nothing until the pad is
// used, then each cell's letter centred in its cell, the selected one
// framed in yellow.
TEST_F(GridDrawn, ShownOnlyWithThePadTheSelectedCellFramed)
{
    high_scores_setup(&view, 0, 0, 1);
    frame();
    draw();
    for (int y = GRID_TOP - 8; y < 480; y++)
        ASSERT_TRUE(lit_runs(y).empty()) << y;

    pad({}, SDL_HAT_RIGHT); // shows the grid on "A"
    move(SDL_HAT_RIGHT, 1); // "B"
    draw();
    // "A" in the first cell, "B" in the second: one 12-pixel glyph each.
    const int a_x = GRID_LEFT + (GRID_CELL_WIDTH - GRID_TEXT_SIZE) / 2;
    const int b_x = a_x + GRID_CELL_WIDTH;
    const int mid = GRID_TOP + GRID_TEXT_SIZE / 2;
    EXPECT_NE(pixel(a_x + 6, mid), 0);
    EXPECT_NE(pixel(b_x + 6, mid), 0);
    EXPECT_GT(green6(pixel(b_x + 6, mid)), green6(pixel(a_x + 6, mid))); // selected: brighter
    // The frame two pixels out from "B": yellow, red and green full, no blue.
    const uint16_t frame_px = pixel(b_x - 3, mid);
    EXPECT_EQ(red5(frame_px), 31);
    EXPECT_EQ(green6(frame_px), 63);
    EXPECT_EQ(blue5(frame_px), 0);
    EXPECT_NE(pixel(a_x - 3, mid), frame_px); // "A" has none

    frame({SDLK_RETURN}); // the typing ends: the grid goes
    draw();
    for (int y = GRID_TOP; y < GRID_TOP + GRID_ROWS * GRID_ROW_HEIGHT; y++)
        EXPECT_TRUE(lit_runs(y, GRID_LEFT, GRID_LEFT + GRID_COLS * GRID_CELL_WIDTH).empty()) << y;
}

} // namespace
