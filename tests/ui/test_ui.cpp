// The immediate-mode widgets: activation by mouse and hotkey, radio buttons
// and toggles, brightness when drawn, and the line editor of text fields.
#include "app/app.h"
#include "app/platform.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "ui/ui.h"

#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

int g_calls;
std::string g_callback_label; // of the widget the latest callback ran for
void count_cb()
{
    g_calls++;
    const Widget *w = ui_widget(ui_current_widget());
    g_callback_label = w ? w->label : "(none)";
}

WidgetId button(const char *label, int x, int y, int cols, int hotkey, WidgetCallback cb = nullptr,
                int state = 1, int repeat = 0, int hotkey_mod = 0, WidgetId parent = NO_WIDGET)
{
    return ui_button(label, WIDGET_BUTTON, cols, 1, x, y, 16, 1, 1, 1, hotkey, hotkey_mod, state,
                     repeat, nullptr, 0, 0, 0, 0, 0, cb, parent);
}

// A one-row field with its text beside the label.
WidgetId field(const char *label, int x, int y, void *value, int value_type, int max_len,
               int hotkey = 0, int min = 0, int max = 0)
{
    return ui_button(label, WIDGET_FIELD, (int)strlen(label) + max_len, 1, x, y, 16, 1, 1, 1,
                     hotkey, 0, 1, 0, value, value_type, max_len, 0, min, max, ui_text_entry_cb,
                     NO_WIDGET);
}

// The display state of a widget declared in the latest frame; -1 for none.
int state_of(WidgetId id)
{
    const Widget *w = ui_widget(id);
    return w ? w->state : -1;
}

struct Widgets : ::testing::Test {
    std::function<void()> declare = [] {};

    void reset()
    {
        ui_reset();
        ui_begin_frame();
        g_editing = 0;
        g_overwrite_mode = 0;
        memset(g_edit_buf, 0, sizeof g_edit_buf);
        memset(g_keys, 0, sizeof g_keys);
        memset(g_prev_keys, 0, sizeof g_prev_keys);
        g_mouse = g_prev_mouse = MouseState();
        g_typed = TypedText();
        g_calls = 0;
        g_callback_label.clear();
    }
    void SetUp() override
    {
        init_key_tables();
        reset();
    }
    void TearDown() override { reset(); }

    // One frame in the screens' order: declarations, the new input snapshot,
    // then ui_update. The pointer stays where it was unless moved.
    void frame(const std::vector<int> &keys = {}, int down = 0)
    {
        ui_begin_frame();
        declare();
        memcpy(g_prev_keys, g_keys, sizeof g_keys);
        memset(g_keys, 0, sizeof g_keys);
        for (int k : keys)
            g_keys[k] = 1;
        g_prev_mouse = g_mouse;
        g_mouse.left_down = down;
        g_mouse.left_click = !down && g_prev_mouse.left_down;
        ui_update();
    }
    void at(int x, int y)
    {
        g_mouse.x = x;
        g_mouse.y = y;
    }
    // Press and release over (x, y), one frame each.
    void click(int x, int y)
    {
        at(x, y);
        frame({}, 1);
        frame();
    }
    // Each character's key pressed in a frame of its own, together with the
    // held keys, and released in the next.
    void type(const char *text, const std::vector<int> &held = {})
    {
        for (const char *p = text; *p; p++) {
            std::vector<int> keys = held;
            keys.push_back(*p);
            frame(keys);
            frame(held);
        }
    }
};

TEST_F(Widgets, CentredBoxAndHitTest)
{
    WidgetId play = NO_WIDGET;
    declare = [&] { play = button("Play", CENTRED, 300, 10, 0); };
    frame();
    ASSERT_NE(ui_widget(play), nullptr);
    EXPECT_EQ(ui_widget(play)->x, 240);
    struct Case {
        int x, y, state;
    } cases[] = {{240, 300, 2}, {399, 315, 2}, {400, 305, 1},
                 {239, 305, 1}, {300, 316, 1}, {300, 299, 1}};
    for (const Case &c : cases) {
        at(c.x, c.y);
        frame();
        EXPECT_EQ(state_of(play), c.state) << c.x << ", " << c.y;
    }
}

TEST_F(Widgets, ClickNeedsPressAndReleaseOverTheSameWidget)
{
    WidgetId a = NO_WIDGET, b = NO_WIDGET;
    declare = [&] {
        a = button("Aaaa", 0, 0, 4, 0);
        b = button("Bbbb", 100, 0, 4, 0);
    };
    at(10, 5);
    frame({}, 1);
    EXPECT_EQ(state_of(a), WIDGET_PRESSED);
    at(110, 5); // dragged onto B: no hover there while A holds the press
    frame({}, 1);
    EXPECT_EQ(state_of(a), WIDGET_NORMAL);
    EXPECT_EQ(state_of(b), WIDGET_NORMAL);
    frame();
    EXPECT_EQ(ui_activated(a), 0);
    EXPECT_EQ(ui_activated(b), 0);
    EXPECT_EQ(g_pressed_widget, -1);

    click(10, 5);
    EXPECT_EQ(ui_activated(a), 1);
    frame(); // a widget without callback stays activated
    EXPECT_EQ(ui_activated(a), 1);
    at(300, 300);
    frame({}, 1); // until the next press anywhere
    EXPECT_EQ(ui_activated(a), 0);
}

TEST_F(Widgets, HotkeysModifiersAndRepeat)
{
    WidgetId a = NO_WIDGET, back = NO_WIDGET, copy = NO_WIDGET;
    declare = [&] {
        a = button("Aaaa", 0, 0, 4, 0);
        back = button("Back", 100, 0, 4, SDLK_b);
        copy = button("Copy", 200, 0, 4, SDLK_c, count_cb, 1, 0, SDLK_LCTRL);
        button("Fast", 300, 0, 4, SDLK_f, count_cb, 1, 1);
    };
    click(10, 5);
    ASSERT_EQ(ui_activated(a), 1);
    at(600, 400);
    frame({SDLK_b});
    EXPECT_EQ(ui_activated(a), 0); // cleared by the other widget's hotkey
    EXPECT_EQ(ui_activated(back), 1);

    frame({SDLK_c});
    EXPECT_EQ(g_calls, 0); // Ctrl not held
    frame();
    frame({SDLK_LCTRL});
    frame({SDLK_c, SDLK_LCTRL});
    frame({SDLK_c, SDLK_LCTRL});
    frame({SDLK_c, SDLK_LCTRL});
    EXPECT_EQ(g_calls, 1); // once per press
    EXPECT_EQ(g_callback_label, "Copy");
    EXPECT_EQ(ui_activated(copy), 0); // consumed by its callback

    g_calls = 0;
    frame({SDLK_f});
    frame({SDLK_f});
    frame({SDLK_f});
    frame();
    EXPECT_EQ(g_calls, 3); // a repeating widget fires in every frame it is held

    g_calls = 0;
    at(310, 5);
    frame({}, 1);
    frame({}, 1);
    frame();
    EXPECT_EQ(g_calls, 3); // likewise while the button is held over it, and on release
}

TEST_F(Widgets, DisabledWidgetsAndSpacersNeverReact)
{
    static int value = 0;
    WidgetId spacer = NO_WIDGET, off = NO_WIDGET;
    declare = [&] {
        spacer = ui_spacer();
        off = button("Off", 0, 40, 3, SDLK_o, count_cb, 0);
        ui_button("Toggle", WIDGET_TOGGLE, 6, 1, 0, 80, 16, 1, 1, 1, SDLK_t, 0, 1, 0, &value, 0, 0,
                  0, 0, 0, ui_toggle_cb, NO_WIDGET);
    };
    click(5, 45);
    frame({SDLK_o});
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(state_of(off), 0);
    EXPECT_EQ(state_of(spacer), 0);
    click(5, 85); // the toggle behind the spacer answers as usual
    EXPECT_EQ(value, 1);
    frame({SDLK_t});
    EXPECT_EQ(value, 0);
}

// The game's "Exit" and "Pause" while it asks "Exit Game?": only the
// question can be answered.
TEST_F(Widgets, DisabledSectionEndsWithItsCallAndWithTheFrame)
{
    static int paused, asking;
    paused = 0;
    asking = 1;
    WidgetId exit_id = NO_WIDGET, pause = NO_WIDGET, yes = NO_WIDGET;
    declare = [&] {
        ui_begin_disabled(asking);
        exit_id = ui_back_button("Exit");
        pause = ui_toggle("Pause", 5, 560, 0, SDLK_p, &paused);
        ui_end_disabled();
        yes = ui_plain_button("Yes", 3, 272, 240, 16, SDLK_y);
    };
    frame({SDLK_ESCAPE});
    frame({SDLK_p});
    click(565, 5);
    EXPECT_EQ(ui_activated(exit_id), 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(state_of(exit_id), WIDGET_DISABLED);
    EXPECT_EQ(state_of(pause), WIDGET_DISABLED);
    frame({SDLK_y});
    EXPECT_EQ(ui_activated(yes), 1);

    asking = 0;
    frame({SDLK_p});
    EXPECT_EQ(paused, 1);
    frame({SDLK_ESCAPE});
    EXPECT_EQ(ui_activated(exit_id), 1);

    // A section left open does not outlive its frame.
    WidgetId go = NO_WIDGET;
    declare = [&] {
        go = ui_plain_button("Go", 2, 0, 0, 16, SDLK_g);
        ui_begin_disabled(1);
    };
    frame();
    frame({SDLK_g});
    EXPECT_EQ(ui_activated(go), 1);
}

TEST_F(Widgets, ParentTakesTheHigherStateOfItsChild)
{
    WidgetId row = NO_WIDGET, child = NO_WIDGET;
    declare = [&] {
        row = button("Row", 0, 0, 3, 0);
        child = button("Child", 100, 0, 5, 0, nullptr, 1, 0, 0, row);
    };
    at(110, 5);
    frame();
    EXPECT_EQ(state_of(child), WIDGET_HOVERED);
    EXPECT_EQ(state_of(row), WIDGET_HOVERED);
}

TEST_F(Widgets, CapacityAndLongLabels)
{
    std::string long_label(200, 'L');
    WidgetId ids[MAX_WIDGETS + 6];
    declare = [&] {
        for (int i = 0; i < MAX_WIDGETS + 6; i++)
            ids[i] = button(i == 0 ? long_label.c_str() : "W", i % 40 * 16, i / 40 * 16, 1, 0);
    };
    frame();
    for (int i = 0; i < MAX_WIDGETS + 6; i++)
        EXPECT_EQ(ids[i] != NO_WIDGET, i < MAX_WIDGETS) << i; // the rest were ignored
    ASSERT_NE(ui_widget(ids[0]), nullptr);
    EXPECT_EQ(strlen(ui_widget(ids[0])->label), (size_t)WIDGET_LABEL_SIZE - 1);
    ASSERT_NE(ui_widget(ids[MAX_WIDGETS - 1]), nullptr);
    EXPECT_EQ(ui_widget(ids[MAX_WIDGETS - 1])->x, (MAX_WIDGETS - 1) % 40 * 16);
}

TEST_F(Widgets, ResetEndsEditingAndActivations)
{
    static char name[15] = "Ann";
    WidgetId back = NO_WIDGET, name_field = NO_WIDGET;
    declare = [&] {
        back = button("Back", 0, 0, 4, SDLK_b);
        name_field = field("Name ", 0, 100, name, FIELD_TEXT, 15, SDLK_n);
    };
    frame({SDLK_n});
    ASSERT_EQ(g_editing, 1);
    ui_reset();
    EXPECT_EQ(g_editing, 0);
    EXPECT_EQ(ui_activated(name_field), 0);
    frame({SDLK_b});
    EXPECT_EQ(ui_activated(back), 1); // hotkeys work again
}

// A handle names its own declaration only: from the next ui_begin_frame on it
// reads as none, even where a later declaration took its place in the table
// and with it the activation.
TEST_F(Widgets, HandlesGoStaleWithTheNextFrameAndNoneAnswersNothing)
{
    WidgetId back = NO_WIDGET;
    declare = [&] { back = button("Back", 0, 0, 4, SDLK_b); };
    frame({SDLK_b});
    const WidgetId old = back;
    ASSERT_EQ(ui_activated(old), 1);

    ui_begin_frame();
    EXPECT_EQ(ui_widget(old), nullptr);
    EXPECT_EQ(ui_activated(old), 0);
    back = button("Back", 0, 0, 4, SDLK_b);
    EXPECT_NE(back, old);
    EXPECT_EQ(ui_activated(old), 0);
    EXPECT_EQ(ui_activated(back), 1); // a button's activation outlives its frame
    ui_clear_activated(old);          // changes nothing
    EXPECT_EQ(ui_activated(back), 1);
    ui_clear_activated(back);
    EXPECT_EQ(ui_activated(back), 0);

    EXPECT_EQ(ui_widget(NO_WIDGET), nullptr);
    EXPECT_EQ(ui_activated(NO_WIDGET), 0);
    ui_clear_activated(NO_WIDGET);
    ui_begin_editing(NO_WIDGET);
    EXPECT_EQ(g_editing, 0);
}

// ---------------------------------------------------------------- [line editor]

char g_name[15];

struct NameField : Widgets {
    WidgetId back = NO_WIDGET, go = NO_WIDGET, name = NO_WIDGET;

    void SetUp() override
    {
        Widgets::SetUp();
        memset(g_name, 0, sizeof g_name);
        declare = [this] {
            back = button("Back", 0, 0, 4, SDLK_ESCAPE);
            go = button("Go", 100, 0, 2, SDLK_g);
            name = field("Name: ", 0, 100, g_name, FIELD_TEXT, 15);
        };
    }
    // Clicks into the text of the field at a column.
    void click_column(int col) { click(6 * 16 + col * 16 + 3, 105); }
};

TEST_F(NameField, KeepsFourteenOfTwentyLettersAndReplacesASelection)
{
    click_column(0);
    ASSERT_EQ(ui_activated(name), 1);
    ASSERT_EQ(g_editing, 1);
    type("abcdefghijklmnopqrst");
    EXPECT_STREQ(g_name, "abcdefghijklmn");

    frame({SDLK_HOME});
    frame({SDLK_HOME, SDLK_LSHIFT});
    frame({SDLK_END, SDLK_LSHIFT});
    for (int c = 0; c < 14; c++)
        EXPECT_EQ(g_edit_selected[c], 1) << c;
    frame();
    frame({SDLK_x});
    EXPECT_STREQ(g_name, "x");
    EXPECT_EQ(g_edit_cursor, 1);

    type("ab", {SDLK_LSHIFT});
    EXPECT_STREQ(g_name, "xAB");
}

TEST_F(NameField, LettersTypedIntoAFieldNeverTriggerHotkeys)
{
    click_column(0);
    frame({SDLK_g});
    EXPECT_EQ(ui_activated(go), 0);
    EXPECT_STREQ(g_name, "g");
}

TEST_F(NameField, EscapeEndsTheEditKeepsTheTextAndDoesNotPressBack)
{
    for (int end_key : {SDLK_ESCAPE, SDLK_RETURN}) {
        SCOPED_TRACE(end_key);
        strcpy(g_name, "Old");
        click_column(3);
        type("ab");
        frame({end_key});
        EXPECT_EQ(g_editing, 0);
        EXPECT_EQ(ui_activated(name), 0);
        EXPECT_EQ(ui_activated(back), 0);
        frame({end_key}); // still held: no longer new
        EXPECT_EQ(ui_activated(back), 0);
        EXPECT_STREQ(g_name, "Oldab");
        frame();
    }
    frame({SDLK_ESCAPE}); // not editing: Escape is Back's again
    EXPECT_EQ(ui_activated(back), 1);
}

// A phone's keyboard hands over the whole text: it replaces the field's,
// selection and all, keeping only what the field takes; Enter there ends
// the edit as the Enter key does.
TEST_F(NameField, TextFromAPhoneKeyboardReplacesTheFieldsText)
{
    const struct {
        const char *typed, *kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"", ""},
        {"Jo Smith-2", "Jo Smith-2"},
        {"abcdefghijklmnopqrst", "abcdefghijklmn"}, // 14 of 20, as with keys
        {"Zo\xc3\xab \t{x}", "Zo x"},               // no byte of a letter it cannot draw
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        strcpy(g_name, "Noname");
        click_column(0);
        frame({SDLK_HOME, SDLK_LSHIFT});
        frame({SDLK_END, SDLK_LSHIFT}); // all of it selected
        g_typed.changed = 1;
        snprintf(g_typed.text, sizeof g_typed.text, "%s", c.typed);
        frame();
        g_typed.changed = 0;
        EXPECT_STREQ(g_name, c.kept);
        EXPECT_EQ(g_editing, 1);
        EXPECT_EQ(g_edit_cursor, (int32_t)strlen(c.kept));
        for (int col = 0; col < 15; col++)
            EXPECT_EQ(g_edit_selected[col], 0) << col;
        type("z"); // the keys go on from the end
        EXPECT_EQ(strlen(g_name), strlen(c.kept) + (strlen(c.kept) < 14 ? 1 : 0));
        g_typed.ended = 1;
        frame();
        g_typed.ended = 0;
        EXPECT_EQ(g_editing, 0);
        EXPECT_EQ(ui_activated(back), 0);
        frame();
    }
}

TEST_F(NameField, InsertSwitchesToOverwrite)
{
    strcpy(g_name, "abc");
    click_column(1);
    ASSERT_EQ(g_edit_cursor, 1);
    frame({SDLK_INSERT});
    EXPECT_EQ(g_overwrite_mode, 1);
    frame({SDLK_x});
    EXPECT_STREQ(g_name, "axc");
    frame({SDLK_INSERT});
    frame({SDLK_y});
    EXPECT_STREQ(g_name, "axyc");
}

// A field of max_len 15 holds 14 letters: a letter that would make it longer
// is refused, one that overwrites does not make it longer.
TEST_F(NameField, InsertAndOverwriteAtTheEndTheMiddleAndFull)
{
    struct Case {
        const char *text;
        int column, overwrite;
        const char *after;
    } cases[] = {
        {"abc", 3, 0, "abcx"},
        {"abc", 1, 0, "axbc"},
        {"abc", 3, 1, "abcx"},
        {"abc", 1, 1, "axc"},
        {"abcdefghijklmn", 14, 0, "abcdefghijklmn"},
        {"abcdefghijklmn", 5, 0, "abcdefghijklmn"},
        {"abcdefghijklmn", 14, 1, "abcdefghijklmn"},
        {"abcdefghijklmn", 5, 1, "abcdexghijklmn"},
        {"abcdefghijklmn", 13, 1, "abcdefghijklmx"},
        {"abcdefghijklmn", 0, 1, "xbcdefghijklmn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.column) +
                     (c.overwrite ? " overwriting" : " inserting"));
        strcpy(g_name, c.text);
        g_overwrite_mode = c.overwrite;
        click_column(c.column);
        ASSERT_EQ(g_edit_cursor, c.column);
        type("x");
        EXPECT_STREQ(g_name, c.after);
        frame({SDLK_RETURN});
        frame();
    }
}

TEST_F(NameField, CursorKeysBackspaceAndDeleteAtTheEnds)
{
    strcpy(g_name, "abc");
    click_column(0);
    struct Step {
        int key;
        const char *text;
        int cursor;
    } steps[] = {
        {SDLK_LEFT, "abc", 0},  {SDLK_BACKSPACE, "abc", 0}, {SDLK_DELETE, "bc", 0},
        {SDLK_RIGHT, "bc", 1},  {SDLK_RIGHT, "bc", 2},      {SDLK_RIGHT, "bc", 2},
        {SDLK_DELETE, "bc", 2}, {SDLK_KP_PERIOD, "bc", 2},  {SDLK_BACKSPACE, "b", 1},
        {SDLK_HOME, "b", 0},    {SDLK_END, "b", 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.key);
        frame({s.key});
        frame();
        EXPECT_STREQ(g_name, s.text);
        EXPECT_EQ(g_edit_cursor, s.cursor);
    }
    // A selection goes first, whichever delete key is used.
    frame({SDLK_HOME});
    frame({SDLK_END, SDLK_LSHIFT});
    frame({SDLK_BACKSPACE});
    EXPECT_STREQ(g_name, "");
}

TEST_F(NameField, DraggingAcrossTheTextSelectsIt)
{
    strcpy(g_name, "abcdef");
    at(6 * 16 + 1 * 16 + 3, 105);
    frame({}, 1);
    at(6 * 16 + 4 * 16 + 3, 105);
    frame({}, 1);
    frame(); // released over the field: the edit starts with the selection
    ASSERT_EQ(g_editing, 1);
    for (int c = 0; c < 8; c++)
        EXPECT_EQ(g_edit_selected[c], c >= 1 && c < 4) << c;
    frame({SDLK_z});
    EXPECT_STREQ(g_name, "azef");
}

TEST_F(Widgets, TabMovesToTheNextFieldWrapping)
{
    static char first[8] = "one", second[8] = "two";
    WidgetId a = NO_WIDGET, b = NO_WIDGET;
    declare = [&] {
        a = field("A", 0, 0, first, FIELD_TEXT, 8, SDLK_F1);
        button("Go", 0, 40, 2, 0);
        b = field("B", 0, 80, second, FIELD_TEXT, 8, SDLK_F2);
    };
    frame({SDLK_F2});
    ASSERT_EQ(ui_activated(b), 1);
    frame({SDLK_TAB});
    EXPECT_EQ(ui_activated(b), 0);
    EXPECT_EQ(ui_activated(a), 1);
    frame();
    EXPECT_EQ(g_edit_cursor, 3); // the next edit starts at the end of its text
    frame({SDLK_x});
    EXPECT_STREQ(first, "onex");
    EXPECT_STREQ(second, "two");

    frame({SDLK_TAB}); // forwards to a later field: its edit starts at once
    EXPECT_EQ(ui_activated(b), 1);
    EXPECT_STREQ(g_edit_buf, "two");

    // With a single field Tab changes nothing.
    declare = [&] { a = field("A", 0, 0, first, FIELD_TEXT, 8, SDLK_F1); };
    ui_reset();
    frame();
    frame({SDLK_F1});
    frame({SDLK_TAB});
    EXPECT_EQ(ui_activated(a), 1);
    EXPECT_EQ(g_editing, 1);
}

TEST_F(Widgets, NumberFields)
{
    static int32_t level = 3;
    static uint32_t count = 7;
    static float speed = 1.5f;
    WidgetId count_field = NO_WIDGET;
    declare = [&] {
        field("Level ", 0, 0, &level, FIELD_SIGNED, 5, SDLK_F1, -5, 50);
        count_field = field("Count ", 0, 40, &count, FIELD_UNSIGNED, 5, SDLK_F2);
        field("Speed ", 0, 80, &speed, FIELD_FLOAT, 8, SDLK_F3);
    };
    frame({SDLK_F1});
    EXPECT_STREQ(g_edit_buf, "3");
    type("0");
    EXPECT_EQ(level, 30);
    type("0");
    EXPECT_EQ(level, 50); // raised past the bound: clamped
    frame({SDLK_HOME});
    type("-");
    EXPECT_EQ(level, -5);
    type("a."); // neither letters nor periods go into a signed field
    EXPECT_STREQ(g_edit_buf, "-300");

    frame({SDLK_F2}); // a hotkey does not reach past an edit
    EXPECT_EQ(ui_activated(count_field), 0);
    frame({SDLK_RETURN});
    frame({SDLK_F2});
    type("1");
    EXPECT_EQ(count, 71u);

    frame({SDLK_RETURN});
    frame({SDLK_F3});
    EXPECT_STREQ(g_edit_buf, "1.5");
    frame({SDLK_BACKSPACE});
    type("25");
    EXPECT_FLOAT_EQ(speed, 1.25f);
}

TEST_F(Widgets, TypedKeysByClassAndShift)
{
    struct Case {
        int key, shift, value_type, want;
    } cases[] = {
        {SDLK_a, 0, FIELD_TEXT, 'a'},
        {SDLK_q, 1, FIELD_TEXT, 'Q'},
        {SDLK_a, 0, FIELD_DIGITS, -1},
        {SDLK_SPACE, 0, FIELD_SPACE, ' '},
        {SDLK_SPACE, 0, FIELD_LETTERS, -1},
        {SDLK_7, 0, FIELD_DIGITS, '7'},
        {SDLK_7, 1, FIELD_DIGITS, -1},
        {SDLK_1, 1, FIELD_TEXT, '!'},
        {SDLK_0, 1, FIELD_PUNCTUATION, ')'},
        {SDLK_PERIOD, 0, FIELD_PERIOD, '.'},
        {SDLK_PERIOD, 0, FIELD_PUNCTUATION, -1},
        {SDLK_PERIOD, 1, FIELD_PUNCTUATION, '>'},
        {SDLK_MINUS, 0, FIELD_MINUS, '-'},
        {SDLK_MINUS, 0, FIELD_PUNCTUATION, '-'},
        {SDLK_MINUS, 1, FIELD_PUNCTUATION, '_'},
        {SDLK_SLASH, 0, FIELD_TEXT, '/'},
        {SDLK_SLASH, 1, FIELD_TEXT, '?'},
        {SDLK_SEMICOLON, 1, FIELD_TEXT, ':'},
        {SDLK_EQUALS, 1, FIELD_TEXT, '+'},
        {SDLK_COMMA, 1, FIELD_TEXT, '<'},
        {SDLK_BACKSLASH, 1, FIELD_TEXT, '|'},
        {SDLK_QUOTE, 1, FIELD_TEXT, '"'},
        {SDLK_QUOTE, 0, FIELD_TEXT, '\''},
        {SDLK_DELETE, 0, 0, EDIT_DELETE},
        {SDLK_KP_PERIOD, 0, FIELD_TEXT, EDIT_DELETE},
        {SDLK_BACKSPACE, 0, 0, EDIT_BACKSPACE},
        {SDLK_RETURN, 0, 0, EDIT_END},
        {SDLK_ESCAPE, 1, 0, EDIT_END},
        {SDLK_TAB, 0, 0, EDIT_TAB},
        {SDLK_HOME, 0, FIELD_TEXT, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.key << " shift " << c.shift << " type " << c.value_type);
        memset(g_prev_keys, 0, sizeof g_prev_keys);
        memset(g_keys, 0, sizeof g_keys);
        g_keys[c.key] = 1;
        g_keys[SDLK_LSHIFT] = (uint8_t)c.shift;
        EXPECT_EQ(read_typed_key(c.value_type), c.want);
    }
    // Several new keys in one frame: the later test wins.
    memset(g_keys, 0, sizeof g_keys);
    g_keys[SDLK_a] = g_keys[SDLK_RETURN] = 1;
    EXPECT_EQ(read_typed_key(FIELD_TEXT), EDIT_END);
    // A held key is not typed again.
    memcpy(g_prev_keys, g_keys, sizeof g_keys);
    EXPECT_EQ(read_typed_key(FIELD_TEXT), -1);
}

// ---------------------------------------------------------------- [focus]

// The label of the focused widget; "" when none is.
std::string focused_label()
{
    const Widget *w = ui_widget(ui_focused());
    return w ? w->label : "";
}

// The pad's buttons held and its d-pad in the next frame.
void pad(std::initializer_list<int> buttons, int hat = 0)
{
    g_prev_joy = g_joy;
    g_joy = JoyState();
    for (int b : buttons)
        g_joy.buttons[b] = 1;
    g_joy.hat = hat;
}

struct Focus : Widgets {
    void SetUp() override
    {
        Widgets::SetUp();
        g_joy = g_prev_joy = JoyState();
        at(-100, -100);
        // Declared out of order; "Off" is disabled.
        declare = [] {
            button("Right", 300, 100, 5, 0);
            button("Top", 200, 20, 3, 0);
            button("Off", 0, 60, 3, 0, nullptr, 0);
            button("Left", 10, 100, 4, 0);
            button("Low", 0, 300, 3, 0);
        };
    }
    void TearDown() override
    {
        g_joy = g_prev_joy = JoyState();
        declare = [] {}; // the test's own may name its locals, gone by now
        click(-50, -50); // a mouse press hides the focus for the next test
        Widgets::TearDown();
    }
    // One frame with these keys, and the pad as given.
    void step(const std::vector<int> &keys, std::initializer_list<int> buttons = {}, int hat = 0)
    {
        pad(buttons, hat);
        frame(keys);
    }
};

TEST_F(Focus, OrderByPlaceSkippingDisabledWidgets)
{
    frame();
    WidgetId order[MAX_WIDGETS];
    int n = ui_focus_order(order);
    std::vector<std::string> labels;
    for (int k = 0; k < n; k++)
        labels.push_back(ui_widget(order[k])->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Top", "Left", "Right", "Low"}));
}

TEST_F(Focus, KeysAndPadWalkTheOrderWrapping)
{
    frame();
    EXPECT_EQ(focused_label(), ""); // nothing until the player moves it
    struct Move {
        std::vector<int> keys;
        int hat;
        std::initializer_list<int> buttons;
        const char *focused;
    } moves[] = {
        {{SDLK_DOWN}, 0, {}, "Top"}, // from nothing forward: the first
        {{}, 0, {}, "Top"},
        {{SDLK_DOWN}, 0, {}, "Left"},
        {{SDLK_RIGHT}, 0, {}, "Right"},
        {{SDLK_TAB}, 0, {}, "Low"},
        {{}, 0, {}, "Low"},
        {{SDLK_TAB}, 0, {}, "Top"}, // wraps
        {{}, 0, {}, "Top"},
        {{SDLK_LSHIFT, SDLK_TAB}, 0, {}, "Low"},
        {{SDLK_LSHIFT}, 0, {}, "Low"},
        {{SDLK_UP}, 0, {}, "Right"},
        {{SDLK_LEFT}, 0, {}, "Left"},
        {{}, SDL_HAT_DOWN, {}, "Right"},
        {{}, SDL_HAT_DOWN, {}, "Right"}, // held: one step only
        {{}, SDL_HAT_UP, {}, "Left"},
        {{}, SDL_HAT_LEFT, {}, "Top"},
        {{}, SDL_HAT_RIGHT, {}, "Left"},
        {{SDLK_UP, SDLK_DOWN}, 0, {}, "Left"}, // both ways at once: stays
    };
    for (const Move &m : moves) {
        step(m.keys, m.buttons, m.hat);
        EXPECT_EQ(focused_label(), m.focused) << m.keys.size() << " " << m.hat;
    }
    // The stick beyond the dead zone, released in between.
    for (int value : {-20000, 0, 20000, 0, 20000}) {
        g_prev_joy = g_joy;
        g_joy = JoyState();
        g_joy.axes[1] = value;
        frame();
    }
    EXPECT_EQ(focused_label(), "Right"); // back, forth, forth from "Left"
    g_prev_joy = g_joy;
    g_joy = JoyState();
    g_joy.axes[1] = 7000; // within the dead zone
    frame();
    EXPECT_EQ(focused_label(), "Right");

    step({SDLK_LSHIFT, SDLK_TAB});
    step({});
    EXPECT_EQ(focused_label(), "Left");
    step({SDLK_UP});
    EXPECT_EQ(focused_label(), "Top");
    step({});
    step({SDLK_UP});
    EXPECT_EQ(focused_label(), "Low"); // wraps backwards
}

TEST_F(Focus, UpFromNothingTakesTheLastAndAPressHidesTheFocus)
{
    step({SDLK_UP});
    EXPECT_EQ(focused_label(), "Low");
    click(-50, -50);
    EXPECT_EQ(focused_label(), "");
    step({SDLK_RETURN});
    step({});
    EXPECT_EQ(focused_label(), "");
}

TEST_F(Focus, EnterSpaceAndThePadsFirstButtonActivateTheFocusedWidget)
{
    WidgetId left = NO_WIDGET, back = NO_WIDGET;
    declare = [&] {
        left = button("Left", 10, 100, 4, 0);
        button("Right", 300, 100, 5, 0);
        back = ui_back_button("Back");
    };
    struct Case {
        std::vector<int> keys;
        std::initializer_list<int> buttons;
        int left, back;
    } cases[] = {
        {{SDLK_RETURN}, {}, 1, 0},
        {{SDLK_SPACE}, {}, 1, 0},
        {{SDLK_KP_ENTER}, {}, 1, 0}, // folded into Return by the sampler
        {{}, {PAD_ACTIVATE}, 1, 0},
        {{}, {PAD_BACK}, 0, 1}, // the screen's "Back", wherever the focus is
        {{SDLK_ESCAPE}, {}, 0, 1},
        {{}, {2}, 0, 0},
        {{SDLK_a}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        reset();
        g_joy = g_prev_joy = JoyState();
        click(-50, -50); // nothing focused
        step({SDLK_DOWN});
        step({});
        step({SDLK_DOWN}); // "Back", then "Left"
        ASSERT_EQ(focused_label(), "Left");
        std::vector<int> keys = c.keys;
        pad(c.buttons);
        ui_begin_frame();
        declare();
        memcpy(g_prev_keys, g_keys, sizeof g_keys);
        memset(g_keys, 0, sizeof g_keys);
        for (int k : keys)
            g_keys[k] = 1;
        fold_keys(g_keys);
        ui_update();
        EXPECT_EQ(ui_activated(left), c.left) << c.keys.size();
        EXPECT_EQ(ui_activated(back), c.back) << c.keys.size();
        EXPECT_EQ(state_of(left), c.left ? WIDGET_PRESSED : WIDGET_HOVERED);
    }
}

TEST_F(Focus, NothingFocusedNothingActivatedAndNoFocusFramesKeepTheKeys)
{
    WidgetId one = NO_WIDGET, back = NO_WIDGET;
    declare = [&] {
        one = button("One", 0, 100, 3, 0);
        back = ui_back_button("Exit");
    };
    for (int key : {SDLK_RETURN, SDLK_SPACE}) {
        step({key});
        step({});
        EXPECT_EQ(ui_activated(one), 0);
        EXPECT_EQ(focused_label(), "");
    }
    step({}, {PAD_ACTIVATE});
    EXPECT_EQ(ui_activated(one), 0);
    EXPECT_EQ(state_of(one), WIDGET_NORMAL);

    // A screen that keeps the arrows and the pad: no focus, no pad "Back".
    auto game_frame = [&](const std::vector<int> &keys, std::initializer_list<int> buttons) {
        pad(buttons);
        ui_begin_frame();
        ui_no_focus();
        declare();
        memcpy(g_prev_keys, g_keys, sizeof g_keys);
        memset(g_keys, 0, sizeof g_keys);
        for (int k : keys)
            g_keys[k] = 1;
        ui_update();
    };
    game_frame({SDLK_DOWN}, {});
    EXPECT_EQ(focused_label(), "");
    game_frame({SDLK_RETURN}, {PAD_BACK});
    EXPECT_EQ(ui_activated(one), 0);
    EXPECT_EQ(ui_activated(back), 0);
    game_frame({}, {});
    step({SDLK_DOWN}); // the next menu frame walks again
    EXPECT_EQ(focused_label(), "Exit");
}

TEST_F(Focus, OnceShownEveryScreenStartsOnItsFirstWidget)
{
    step({SDLK_DOWN});
    step({});
    step({SDLK_DOWN});
    EXPECT_EQ(focused_label(), "Left");
    ui_reset(); // the next screen
    declare = [] {
        button("Second", 0, 200, 6, 0);
        button("First", 0, 100, 5, 0);
    };
    step({});
    EXPECT_EQ(focused_label(), "First");
}

TEST_F(Focus, FocusedSliderMovesByStepsWithLeftAndRight)
{
    static int32_t value;
    WidgetId slider = NO_WIDGET;
    declare = [&] {
        slider = ui_slider(16, 2, 64, 64, 16, &value, 0, 255, 16);
        button("Below", 64, 200, 5, 0);
    };
    struct Case {
        int32_t from;
        int key;
        int32_t to;
    } cases[] = {
        {0, SDLK_LEFT, 0},      {0, SDLK_RIGHT, 16},   {100, SDLK_RIGHT, 112}, {100, SDLK_LEFT, 96},
        {240, SDLK_RIGHT, 255}, {255, SDLK_LEFT, 240}, {255, SDLK_RIGHT, 255}, {16, SDLK_LEFT, 0},
    };
    step({SDLK_DOWN});
    ASSERT_EQ(ui_focused(), slider);
    for (const Case &c : cases) {
        value = c.from;
        step({c.key});
        EXPECT_EQ(value, c.to) << c.from << " " << c.key;
        EXPECT_EQ(ui_activated(slider), c.to != c.from);
        ui_clear_activated(slider);
        step({});
    }
    value = 32;
    step({}, {}, SDL_HAT_RIGHT); // the d-pad as well
    EXPECT_EQ(value, 48);
    EXPECT_EQ(ui_focused(), slider);
    step({SDLK_DOWN});
    EXPECT_EQ(focused_label(), "Below");
    // The pointer never moves or activates a slider: the screen drags it.
    click(100, 80);
    EXPECT_EQ(value, 48);
    EXPECT_EQ(ui_activated(slider), 0);
}

TEST_F(Focus, CaptureSlotListensOnceTheActivatingInputIsReleased)
{
    WidgetId slot = NO_WIDGET;
    declare = [&] {
        slot = ui_capture_slot("Slot", 4, 0, 100, 16, 0.5f, 0.5f, 0.5f, SLOT_TAKES_BUTTON);
    };
    step({SDLK_DOWN});
    step({SDLK_RETURN});
    EXPECT_EQ(ui_activated(slot), 1);
    EXPECT_EQ(ui_capture_listening(slot), 0); // Return still down
    step({SDLK_RETURN});
    EXPECT_EQ(ui_capture_listening(slot), 0);
    step({});
    EXPECT_EQ(ui_capture_listening(slot), 1);
    step({SDLK_UP}); // held by the slot: the focus stays
    EXPECT_EQ(ui_focused(), slot);
    EXPECT_EQ(ui_capture_listening(slot), 1);
    ui_clear_activated(slot);

    step({}, {PAD_ACTIVATE});
    EXPECT_EQ(ui_activated(slot), 1);
    step({}, {PAD_ACTIVATE});
    EXPECT_EQ(ui_capture_listening(slot), 0);
    step({}, {PAD_BACK}); // neither "Back" nor a listening slot yet
    EXPECT_EQ(ui_capture_listening(slot), 1);
    ui_clear_activated(slot);

    click(10, 105); // a click listens at once
    EXPECT_EQ(ui_capture_listening(slot), 1);
}

// The pad ends a key slot's capture even before the slot listens, and
// whichever way the slot was activated; a button slot keeps what the pad
// presses for its reaction.
TEST_F(Focus, ThePadEndsAKeySlotsCaptureNotAButtonSlots)
{
    WidgetId back = NO_WIDGET, key = NO_WIDGET, joy = NO_WIDGET;
    declare = [&] {
        back = ui_back_button("Back");
        key = ui_capture_slot("Key", 4, 0, 100, 16, 0.5f, 0.5f, 0.5f, SLOT_TAKES_KEY);
        joy = ui_capture_slot("Joy", 4, 100, 100, 16, 0.5f, 0.5f, 0.5f, SLOT_TAKES_BUTTON);
        button("Low", 0, 300, 3, 0);
    };
    step({}, {}, SDL_HAT_DOWN);
    step({});
    step({}, {}, SDL_HAT_DOWN);
    ASSERT_EQ(ui_focused(), key);
    step({}, {PAD_ACTIVATE});
    step({}, {PAD_ACTIVATE, PAD_BACK}); // the first still held: not listening yet
    EXPECT_EQ(ui_activated(key), 0);
    EXPECT_EQ(ui_activated(back), 1);
    ui_clear_activated(back);

    step({});
    step({SDLK_RETURN});
    step({SDLK_RETURN}, {}, SDL_HAT_RIGHT); // begun with a key, still held
    EXPECT_EQ(ui_activated(key), 0);
    EXPECT_EQ(ui_focused(), joy);

    step({});
    step({}, {PAD_ACTIVATE});
    step({});
    ASSERT_EQ(ui_capture_listening(joy), 1);
    step({}, {PAD_ACTIVATE}); // for a button slot's reaction to take
    EXPECT_EQ(ui_capture_listening(joy), 1);
    ui_clear_activated(joy);

    step({});
    click(10, 105); // the focus hidden: the first button only ends the capture
    ASSERT_EQ(ui_capture_listening(key), 1);
    step({}, {PAD_ACTIVATE});
    EXPECT_EQ(ui_activated(key), 0);
    EXPECT_EQ(ui_focused(), NO_WIDGET);
    step({});
    step({}, {PAD_ACTIVATE});
    EXPECT_EQ(ui_activated(key), 0);
}

TEST_F(Focus, FieldActivatedWithThePadShowsTheGridAndWaitsForTheRelease)
{
    static char name[8] = "Al";
    WidgetId name_field = NO_WIDGET;
    declare = [&] { name_field = field("Name", 0, 100, name, FIELD_TEXT, 8); };
    step({}, {}, SDL_HAT_DOWN);
    ASSERT_EQ(ui_focused(), name_field);
    step({}, {PAD_ACTIVATE});
    EXPECT_EQ(g_editing, 1);
    EXPECT_EQ(ui_letter_grid_shown(), 1); // at once: begun with the pad
    step({}, {PAD_ACTIVATE});             // still held: nothing picked
    EXPECT_STREQ(name, "Al");
    step({}, {}, SDL_HAT_RIGHT); // released, then "B"
    step({}, {PAD_ACTIVATE});
    EXPECT_STREQ(name, "AlB");
    step({});
    step({SDLK_RETURN}); // the keyboard ends it as ever
    EXPECT_EQ(g_editing, 0);
    EXPECT_EQ(ui_letter_grid_shown(), 0);

    step({});
    step({SDLK_RETURN}); // begun with a key: no grid
    EXPECT_EQ(g_editing, 1);
    EXPECT_EQ(ui_letter_grid_shown(), 0);
    step({SDLK_ESCAPE});
}

// ---------------------------------------------------------------- [drawing]

// All-opaque 16 x 16 cells except where a test needs otherwise; a 640 x 480
// software frame store.
struct WidgetDrawing : Widgets {
    void SetUp() override
    {
        Widgets::SetUp();
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        uint32_t *t = alloc_texture(FONT_SLOT, 256, 256);
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 256; x++) {
                int code = (y / 16) * 16 + x / 16;
                // '_' is only its bottom quarter; everything else solid.
                bool on = code != '_' || y % 16 >= 12;
                t[y * 256 + x] = on ? 0xFFFFFFFFu : 0x00FFFFFFu;
            }
    }
    void TearDown() override
    {
        free_frame_buffers();
        Widgets::TearDown();
    }
    static uint16_t px(int x, int y) { return g_frame_store[y * 640 + x]; }
    // The colour a character cell gets when drawn in (r, g, b) at alpha a
    // over black.
    static uint16_t cell_colour(float r, float g, float b, float a = 1)
    {
        memset(g_frame_store, 0, 640 * 480 * 2);
        draw_text("X", 600, 440, 16, r, g, b, a);
        uint16_t c = px(608, 448);
        memset(g_frame_store, 0, 640 * 480 * 2);
        return c;
    }
    static uint16_t grey(float t) { return cell_colour(t, t, t); }
    // Colour of the centre of character cell col of a label at (x, y).
    static uint16_t cell_at(int x, int y, int col) { return px(x + col * 16 + 8, y + 8); }
    void draw()
    {
        memset(g_frame_store, 0, 640 * 480 * 2);
        ui_draw();
    }
};

TEST_F(WidgetDrawing, HotkeyLetterBrightness)
{
    const uint16_t full = grey(1), hovered = grey(0.875f), normal = grey(0.75f), dim = grey(0.625f);
    ASSERT_NE(full, hovered);
    ASSERT_NE(hovered, normal);
    ASSERT_NE(normal, dim);
    declare = [] {
        button("Options", 0, 0, 7, SDLK_o);
        button("Disabled", 0, 40, 8, SDLK_d, nullptr, 0);
        button("Back", 0, 80, 4, SDLK_ESCAPE);
    };
    at(300, 300);
    frame();
    draw();
    EXPECT_EQ(cell_at(0, 0, 0), full); // the hotkey's letter
    EXPECT_EQ(cell_at(0, 0, 1), normal);
    EXPECT_EQ(cell_at(0, 0, 5), normal); // only the first o
    EXPECT_EQ(cell_at(0, 40, 0), dim);   // disabled: no highlighted letter
    EXPECT_EQ(cell_at(0, 40, 1), dim);
    EXPECT_EQ(cell_at(0, 80, 0), normal); // Escape is in no label

    at(20, 5);
    frame();
    draw();
    EXPECT_EQ(cell_at(0, 0, 0), full);
    EXPECT_EQ(cell_at(0, 0, 1), hovered);
    frame({}, 1);
    draw();
    EXPECT_EQ(cell_at(0, 0, 0), full);
    EXPECT_EQ(cell_at(0, 0, 1), full);
    EXPECT_EQ(cell_at(0, 0, 6), full);
    EXPECT_EQ(px(7 * 16 + 8, 8), 0); // never past cols
}

TEST_F(WidgetDrawing, RadioGroupShowsTheChoiceAtFullBrightness)
{
    static int32_t difficulty = 5;
    declare = [] {
        const char *names[4] = {"Easy", "Medium", "Hard", "Expert"};
        for (int i = 0; i < 4; i++)
            ui_button(names[i], WIDGET_RADIO, 6, 1, 0, 40 * i, 16, 0.5f, 1, 0.25f, 0, 0, 1, 0,
                      &difficulty, 0, 0, 5 + i, 0, 0, ui_set_value_cb, -1);
    };
    click(10, 85);
    EXPECT_EQ(difficulty, 7);
    const uint16_t chosen = cell_colour(0.5f, 1, 0.25f);
    const uint16_t other = cell_colour(0.5f * 0.75f, 0.75f, 0.25f * 0.75f);
    at(600, 400);
    frame();
    draw();
    for (int i = 0; i < 4; i++)
        for (int col = 0; col < 4; col++)
            EXPECT_EQ(cell_at(0, 40 * i, col), i == 2 ? chosen : other) << i << ", " << col;
}

TEST_F(WidgetDrawing, FieldBackgroundTextAndCursors)
{
    static char name[6] = "ab";
    declare = [] { field("N", 0, 0, name, FIELD_TEXT, 6, SDLK_F1); };
    // Text at 0.75 in state 1, bright in state 3; the bar at (state + 1) / 32.
    const uint16_t text = grey(0.75f), bright = grey(1), bar = grey(2.0f / 32),
                   active_bar = grey(4.0f / 32);
    at(600, 400);
    frame();
    draw();
    EXPECT_EQ(cell_at(0, 0, 1), text); // the value beside the one-cell label
    EXPECT_EQ(cell_at(0, 0, 3), bar);  // the rest of the dark bar
    EXPECT_EQ(cell_at(0, 0, 6), bar);
    EXPECT_EQ(px(7 * 16 + 8, 8), 0); // max_len cells of bar

    frame({SDLK_F1}); // editing, cursor at the end: column 2
    draw();
    const int cursor_x = 16 + 2 * 16;
    EXPECT_EQ(px(cursor_x + 8, 4), active_bar); // an underscore only at the bottom
    EXPECT_EQ(px(cursor_x + 8, 14), bright);
    frame({SDLK_INSERT});
    draw();
    uint16_t block = px(cursor_x + 8, 4); // half a block over the bar
    EXPECT_NE(block, active_bar);
    EXPECT_NE(block, bright);
    EXPECT_EQ(px(cursor_x + 8, 14), block);
}

// A label that would cross the frame, or the room a screen gives it, is
// drawn smaller in the middle of its row, never below TEXT_MIN_SIZE; its hit
// area and focus frame hold what is drawn, and a label that fits is as ever.
TEST_F(WidgetDrawing, LabelsFittedToTheirRoom)
{
    WidgetId fits = NO_WIDGET, edge = NO_WIDGET, room = NO_WIDGET, least = NO_WIDGET;
    declare = [&] {
        fits = ui_plain_button("Abcd", 4, 40, 40, 16, 0);
        ui_fit_label(fits, 104); // exactly its width
        edge = ui_plain_button("Abcdefghij", 4, 500, 100, 16, 0);
        room = ui_plain_button("Abcdefghij", 4, 40, 200, 16, 0);
        ui_fit_label(room, 160);
        least = ui_plain_button("Abcdefghijklmnop", 4, 40, 300, 16, 0);
        ui_fit_label(least, 120);
    };
    at(0, 470);
    frame();
    struct Case {
        WidgetId *id;
        int32_t text_size, cols; // as drawn, and the hit area's cells of 16
    } cases[] = {{&fits, 16, 4}, {&edge, 14, 9}, {&room, 12, 8}, {&least, 10, 10}};
    for (const Case &c : cases) {
        const Widget *w = ui_widget(*c.id);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->y);
        EXPECT_EQ(w->text_size, c.text_size);
        EXPECT_EQ(w->cols, c.cols);
        // Lit from the row's middle less half the size, one size tall (the
        // rasteriser lights both edges).
        draw();
        const int32_t top = w->y + (16 - c.text_size) / 2, right = w->x + 10 * c.text_size;
        EXPECT_NE(px(w->x + 1, top), 0);
        EXPECT_EQ(px(w->x + 1, top - 1), 0);
        EXPECT_NE(px(w->x + 1, top + c.text_size), 0);
        EXPECT_EQ(px(w->x + 1, top + c.text_size + 1), 0);
        if (*c.id != fits) {
            EXPECT_NE(px(right - 1, top + 2), 0);
            // The pointer over the label's last letter is over the widget.
            at(right - 1, top + 2);
            frame();
            EXPECT_EQ(state_of(*c.id), WIDGET_HOVERED);
            at(0, 470);
            frame();
        }
    }
    // The focus frame around "Abcdefghij" at 12: 2 pixels off the text.
    make_white_texture(WHITE_SLOT);
    while (ui_focused() != room)
        frame({SDLK_TAB}), frame();
    draw();
    const Widget *w = ui_widget(room);
    const int32_t top = w->y + 2;
    EXPECT_NE(px(40 + 60, top - 4), 0); // the frame's top side
    EXPECT_EQ(px(40 + 60, top - 5), 0);
    EXPECT_NE(px(40 + 120 + 4, top + 6), 0); // its right side
    EXPECT_EQ(px(40 + 120 + 5, top + 6), 0);
    EXPECT_NE(px(40 + 60, top + 12 + 4), 0); // its bottom side
    EXPECT_EQ(px(40 + 60, top + 12 + 5), 0);
}

} // namespace
