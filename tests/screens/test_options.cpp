// The options screen: key capture (held keys, named keys only, the highest
// code wins), joystick capture, cancelling a capture, the two toggles, and
// the key names drawn over their slots.
#include "persist/settings.h"
#include "app/sound.h"
#include "screens/options.h"
#include "screens/screen_helpers.h"

#include <gtest/gtest.h>

using namespace screen_test;

namespace
{

struct Options : ::testing::Test {
    VideoMode old_video;
    int edit_colours = 0;
    int hat = 0; // the pad's d-pad in the next frames

    void SetUp() override
    {
        old_video = g_video;
        init_key_tables();
        default_settings();
        reset_input();
    }
    void TearDown() override
    {
        reset_input();
        g_video = old_video;
    }

    // One frame in the screen's order, with the joystick's buttons held.
    void frame(std::initializer_list<int> keys = {}, int x = -100, int y = -100, int down = 0,
               std::initializer_list<int> buttons = {})
    {
        ui_begin_frame();
        options_declare();
        next_input(keys, x, y, down);
        fold_keys(g_keys);
        g_prev_joy = g_joy;
        g_joy = JoyState();
        for (int b : buttons)
            g_joy.buttons[b] = 1;
        g_joy.hat = hat;
        ui_update();
        edit_colours = options_react();
    }
    void click(int x, int y)
    {
        frame({}, x, y, 1);
        frame({}, x, y, 0);
    }
    static int key_slot_x() { return 320 + 60; }
    static int slot_y(int control) { return 96 + 16 * control + 8; }
    // The key slot of a control and the joystick slot of Drop, as last declared.
    static WidgetId key_slot(int control) { return g_options_widgets.key_slot[control]; }
    static WidgetId drop_button_slot() { return g_options_widgets.joy_slot[JOY_SLOT_COUNT - 1]; }
};

TEST(KeyCapture, HeldKeysEndTheCaptureNamedOnesBind)
{
    init_key_tables();
    struct Case {
        std::vector<int> held;
        int ended;
        int32_t binding;
    } cases[] = {
        {{}, 0, 276},                  // nothing held: still waiting
        {{SDLK_j}, 1, SDLK_j},         // held, not necessarily new
        {{SDLK_F1}, 1, 276},           // no name: ends, binding kept
        {{SDLK_RALT}, 1, 276},         // no name either
        {{SDLK_j, SDLK_k}, 1, SDLK_k}, // the highest code wins
        {{SDLK_LSHIFT, SDLK_j}, 1, SDLK_LSHIFT},
        {{SDLK_j, SDLK_F1}, 1, SDLK_j}, // an unnamed higher key binds nothing
        {{SDLK_KP7}, 1, SDLK_KP7},      // "Home"
        {{SDLK_KP_PERIOD}, 1, SDLK_KP_PERIOD},
        {{SDLK_RETURN}, 1, SDLK_RETURN},
    };
    for (const Case &c : cases) {
        memset(g_keys, 0, sizeof g_keys);
        for (int k : c.held)
            g_keys[k] = 1;
        int32_t binding = 276;
        EXPECT_EQ(capture_key(&binding), c.ended) << c.held.size();
        EXPECT_EQ(binding, c.binding);
    }
    memset(g_keys, 0, sizeof g_keys);
    EXPECT_STREQ(key_display_name(SDLK_KP7), "Home");
    EXPECT_STREQ(key_display_name(-1), "");
    EXPECT_STREQ(key_display_name(KEY_COUNT), "");
}

TEST(ButtonCapture, HighestHeldButtonOfThoseSampled)
{
    struct Case {
        std::vector<int> held;
        int ended;
        int32_t binding;
    } cases[] = {
        {{}, 0, 2},     {{3}, 1, 3},   {{0}, 1, 0},      {{1, 2}, 1, 2},  {{4, 9}, 1, 9},
        {{0, 5}, 1, 5}, {{15}, 1, 15}, {{16, 31}, 0, 2}, {{7, 16}, 1, 7},
    };
    for (const Case &c : cases) {
        g_joy = JoyState();
        for (int b : c.held)
            g_joy.buttons[b] = 1;
        int32_t binding = 2;
        EXPECT_EQ(capture_button(&binding), c.ended);
        EXPECT_EQ(binding, c.binding);
    }
    g_joy = JoyState();
}

TEST_F(Options, ClickedSlotWaitsThenTakesTheHeldKey)
{
    frame();
    const OptionsWidgets &w = g_options_widgets;
    for (WidgetId id : {w.back, w.auto_pause, w.level_delay, w.block_symbols, w.edit_colours})
        ASSERT_NE(ui_widget(id), nullptr);
    for (WidgetId id : w.key_slot)
        ASSERT_NE(ui_widget(id), nullptr);
    for (WidgetId id : w.joy_slot)
        ASSERT_NE(ui_widget(id), nullptr);
    click(key_slot_x(), slot_y(0));
    EXPECT_EQ(ui_activated(key_slot(0)), 1);
    frame();
    frame();
    EXPECT_EQ(ui_activated(key_slot(0)), 1); // still waiting, lit
    EXPECT_EQ(ui_widget(key_slot(0))->state, WIDGET_PRESSED);
    frame({SDLK_j});
    EXPECT_EQ(g_control_keys[0], SDLK_j);
    EXPECT_EQ(ui_activated(key_slot(0)), 0);
    frame({SDLK_k}); // the capture is over
    EXPECT_EQ(g_control_keys[0], SDLK_j);
    EXPECT_EQ(g_control_keys[1], SDLK_RIGHT);
}

TEST_F(Options, SlotActivatedByEnterCapturesTheNextKeyNotEnter)
{
    frame({SDLK_DOWN}); // "Back"
    frame();
    frame({SDLK_DOWN}); // the key of Move Left
    frame();
    ASSERT_EQ(ui_focused(), key_slot(0));
    frame({SDLK_RETURN});
    EXPECT_EQ(ui_activated(key_slot(0)), 1);
    frame({SDLK_RETURN}); // still held: not taken
    EXPECT_EQ(g_control_keys[0], SDLK_LEFT);
    EXPECT_EQ(ui_activated(key_slot(0)), 1);
    frame();
    frame({SDLK_DOWN}); // the arrows are keys like any other here
    EXPECT_EQ(g_control_keys[0], SDLK_DOWN);
    EXPECT_EQ(ui_activated(key_slot(0)), 0);
    EXPECT_EQ(ui_focused(), key_slot(0));
    frame();
    frame({SDLK_DOWN}); // and walk again once it has ended
    EXPECT_EQ(ui_focused(), key_slot(1));
}

TEST_F(Options, SlotActivatedByThePadCapturesTheNextButtonNotTheFirst)
{
    // The d-pad down seven times: "Back", five key slots, and the first
    // joystick slot (Rotate Left), beside the fifth.
    for (int i = 0; i < 7; i++) {
        hat = SDL_HAT_DOWN;
        frame();
        hat = 0;
        frame();
    }
    ASSERT_EQ(ui_focused(), g_options_widgets.joy_slot[0]);
    frame({}, -100, -100, 0, {PAD_ACTIVATE});
    EXPECT_EQ(ui_activated(g_options_widgets.joy_slot[0]), 1);
    frame({}, -100, -100, 0, {PAD_ACTIVATE});
    EXPECT_EQ(g_control_buttons[CONTROL_ROTATE_LEFT], 0);
    frame({}, -100, -100, 0, {PAD_ACTIVATE, 11}); // with the first still down: waits
    EXPECT_EQ(ui_activated(g_options_widgets.joy_slot[0]), 1);
    frame();
    frame({}, -100, -100, 0, {PAD_BACK}); // the second button binds; it does not leave
    EXPECT_EQ(g_control_buttons[CONTROL_ROTATE_LEFT], PAD_BACK);
    EXPECT_EQ(ui_activated(g_options_widgets.back), 0);
    frame();
    frame({}, -100, -100, 0, {PAD_ACTIVATE}); // again, then a button beyond the first four
    frame();
    frame({}, -100, -100, 0, {15});
    EXPECT_EQ(g_control_buttons[CONTROL_ROTATE_LEFT], 15);
    frame();
    frame({}, -100, -100, 0, {PAD_BACK}); // no slot waits: "Back"
    EXPECT_EQ(ui_activated(g_options_widgets.back), 1);
}

// A player with only a pad, who walked onto a key slot and pressed the first
// button, gets out with the pad whatever it presses next: the slot keeps its
// key, the second button goes Back as everywhere, a direction walks on, and
// any other button ends the capture where it stands.
TEST_F(Options, AnyPadInputEndsAKeySlotsCaptureAndThePadStillWalks)
{
    struct Case {
        int button; // pressed while the slot listens; -1 = none
        int hat;    // the d-pad likewise
    };
    std::vector<Case> cases;
    for (int b = 0; b < PAD_BUTTONS_READ; b++)
        cases.push_back({b, 0});
    for (int h : {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT})
        cases.push_back({-1, h});
    auto pad_frame = [&](int button, int d_pad) {
        hat = d_pad;
        if (button >= 0)
            frame({}, -100, -100, 0, {button});
        else
            frame();
        hat = 0;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " hat " << c.hat);
        default_settings();
        reset_input();
        // Down six times: "Back", then the key slots of the first five controls.
        for (int i = 0; i < 6; i++) {
            pad_frame(-1, SDL_HAT_DOWN);
            pad_frame(-1, 0);
        }
        ASSERT_EQ(ui_focused(), key_slot(CONTROL_ROTATE_LEFT));
        pad_frame(PAD_ACTIVATE, 0);
        pad_frame(-1, 0);
        ASSERT_EQ(ui_capture_listening(key_slot(CONTROL_ROTATE_LEFT)), 1);

        pad_frame(c.button, c.hat);
        pad_frame(-1, 0);
        EXPECT_EQ(ui_activated(key_slot(CONTROL_ROTATE_LEFT)), 0);
        EXPECT_EQ(g_control_keys[CONTROL_ROTATE_LEFT], SDLK_a);
        if (c.button == PAD_BACK) {
            EXPECT_EQ(ui_activated(g_options_widgets.back), 1);
            continue;
        }
        EXPECT_EQ(ui_activated(g_options_widgets.back), 0);
        // Up and Left walk back to the slot above, Down and Right on to the
        // joystick slot beside it; a button leaves the focus where it was.
        WidgetId focused = c.hat == SDL_HAT_UP || c.hat == SDL_HAT_LEFT
                               ? key_slot(CONTROL_MOVE_DOWN)
                           : c.hat ? g_options_widgets.joy_slot[0]
                                   : key_slot(CONTROL_ROTATE_LEFT);
        EXPECT_EQ(ui_focused(), focused);

        // And the pad still walks and leaves.
        pad_frame(-1, SDL_HAT_DOWN);
        pad_frame(-1, 0);
        EXPECT_NE(ui_focused(), focused);
        EXPECT_NE(ui_focused(), NO_WIDGET);
        pad_frame(PAD_BACK, 0);
        EXPECT_EQ(ui_activated(g_options_widgets.back), 1);
        EXPECT_EQ(g_control_keys[CONTROL_ROTATE_LEFT], SDLK_a);
    }
}

// A lock key reads as held for as long as its lock is on: it must neither
// end a capture nor be bound, so that the next real key can be.
TEST_F(Options, LockKeysHeldLeaveTheSlotWaiting)
{
    for (int lock : {SDLK_NUMLOCK, SDLK_CAPSLOCK, SDLK_SCROLLOCK}) {
        SCOPED_TRACE(lock);
        g_control_keys[0] = SDLK_LEFT;
        click(key_slot_x(), slot_y(0));
        ASSERT_EQ(ui_activated(key_slot(0)), 1);
        frame({lock});
        frame({lock});
        EXPECT_EQ(ui_activated(key_slot(0)), 1);
        EXPECT_EQ(g_control_keys[0], SDLK_LEFT);
        frame({lock, SDLK_j});
        EXPECT_EQ(ui_activated(key_slot(0)), 0);
        EXPECT_EQ(g_control_keys[0], SDLK_j);
        frame();
    }
}

TEST_F(Options, UnnamedKeyEscapeAndMousePressCancel)
{
    click(key_slot_x(), slot_y(6));
    frame({SDLK_F1});
    EXPECT_EQ(ui_activated(key_slot(6)), 0);
    EXPECT_EQ(g_control_keys[6], SDLK_SPACE);

    click(key_slot_x(), slot_y(6));
    frame({SDLK_ESCAPE});
    EXPECT_EQ(ui_activated(g_options_widgets.back), 1); // "Back": the screen closes
    EXPECT_EQ(ui_activated(key_slot(6)), 0);
    EXPECT_EQ(g_control_keys[6], SDLK_SPACE);

    reset_input();
    click(key_slot_x(), slot_y(2));
    frame({}, 100, 400, 1); // a press elsewhere
    frame({SDLK_j}, 100, 400, 1);
    EXPECT_EQ(g_control_keys[2], SDLK_UP);
}

TEST_F(Options, SecondSlotClickCancelsTheFirst)
{
    click(key_slot_x(), slot_y(0));
    click(key_slot_x(), slot_y(3));
    EXPECT_EQ(ui_activated(key_slot(0)), 0);
    EXPECT_EQ(ui_activated(key_slot(3)), 1);
    frame({SDLK_KP4}); // counts as the Left arrow
    EXPECT_EQ(g_control_keys[3], SDLK_LEFT);
    EXPECT_EQ(g_control_keys[0], SDLK_LEFT);
    frame();
    click(key_slot_x(), slot_y(3));
    frame({SDLK_KP7}); // named after the key printed on it
    EXPECT_EQ(g_control_keys[3], SDLK_KP7);
}

TEST_F(Options, JoystickSlotWaitsForAButton)
{
    click(480 + 60, slot_y(6)); // "Drop"
    EXPECT_EQ(ui_activated(drop_button_slot()), 1);
    frame({SDLK_j}); // keys do not end a joystick capture
    EXPECT_EQ(ui_activated(drop_button_slot()), 1);
    EXPECT_EQ(g_control_keys[6], SDLK_SPACE);
    frame({}, -100, -100, 0, {3});
    EXPECT_EQ(g_control_buttons[6], 3);
    EXPECT_EQ(ui_activated(drop_button_slot()), 0);
    EXPECT_EQ(g_control_buttons[4], 0);
    EXPECT_EQ(g_control_buttons[5], 1);
}

TEST_F(Options, TogglesAndEditColors)
{
    click(40 + 8, 272 + 8);
    EXPECT_EQ(g_auto_pause, 0);
    click(40 + 8, 288 + 8);
    EXPECT_EQ(g_level_delay, 0);
    click(40 + 8, 288 + 8);
    EXPECT_EQ(g_level_delay, 1);
    EXPECT_EQ(edit_colours, 0);
    click(40 + 8, 320 + 8);
    EXPECT_EQ(edit_colours, 1);

    // "Block Symbols", the last widget, sits between "Level Delay" and
    // "Edit Colors" and reaches across its thirteen letters.
    EXPECT_EQ(g_block_symbols, 0);
    click(40 + 16 * 13 - 2, 304 + 8);
    EXPECT_EQ(g_block_symbols, 1);
    EXPECT_EQ(ui_widget(g_options_widgets.block_symbols)->state, WIDGET_PRESSED);
    EXPECT_EQ(g_level_delay, 1);
    EXPECT_EQ(edit_colours, 0);
    click(40 + 8, 304 + 8);
    EXPECT_EQ(g_block_symbols, 0);
}

// The speed and volume sliders and "Reduce Flashing", with a fake sound
// bank: a new volume is heard at once, at its level.
struct GameOptions : Options {
    int32_t saved_sound = 0, saved_open = 0;
    SoundSample saved_points;
    std::vector<int16_t> blip = std::vector<int16_t>(2048, 12800);

    void SetUp() override
    {
        Options::SetUp();
        default_additions();
        set_sound_volume(SOUND_VOLUME_FULL);
        saved_sound = g_hwconfig.sound;
        saved_open = g_audio_open;
        saved_points = g_sounds[SND_POINTS];
        memset(g_channels, 0, sizeof g_channels);
        g_hwconfig.sound = g_audio_open = 1;
        g_sounds[SND_POINTS] = {1, (uint8_t *)blip.data(), (uint32_t)(blip.size() * 2)};
    }
    void TearDown() override
    {
        g_sounds[SND_POINTS] = saved_points;
        g_hwconfig.sound = saved_sound;
        g_audio_open = saved_open;
        memset(g_channels, 0, sizeof g_channels);
        default_additions();
        set_sound_volume(SOUND_VOLUME_FULL);
        Options::TearDown();
    }
    static WidgetId slider(int s) { return g_options_widgets.slider[s]; }
    // Down until the widget is focused; fails after a screenful.
    void walk_to(WidgetId (*which)())
    {
        for (int i = 0; i < MAX_WIDGETS && ui_focused() != which(); i++) {
            frame({SDLK_DOWN});
            frame();
        }
        ASSERT_EQ(ui_focused(), which());
    }
    void press(int key)
    {
        frame({key});
        frame();
    }
    // The blip's first mixed sample: 12800 x 64 / 128 at full volume.
    int16_t heard()
    {
        int16_t out[64];
        mix_audio(NULL, (Uint8 *)out, sizeof out);
        return out[0];
    }
};

TEST_F(GameOptions, KeysAndThePadSetSpeedAndVolume)
{
    frame();
    walk_to([] { return slider(SPEED_SLIDER); });
    const struct {
        int key, hat;
        int32_t speed;
    } speed_steps[] = {
        {SDLK_LEFT, 0, 75},     {SDLK_LEFT, 0, 50},   {SDLK_LEFT, 0, 50}, // stops at 50
        {0, SDL_HAT_RIGHT, 75}, {SDLK_RIGHT, 0, 100}, {SDLK_RIGHT, 0, 100},
    };
    for (const auto &c : speed_steps) {
        if (c.key) {
            press(c.key);
        } else {
            hat = c.hat;
            frame();
            hat = 0;
            frame();
        }
        EXPECT_EQ(g_game_speed, c.speed) << c.key << " " << c.hat;
        EXPECT_EQ(ui_focused(), slider(SPEED_SLIDER)); // Left and Right stay on it
    }
    EXPECT_EQ(g_channels[0].active, 0); // the speed makes no sound

    walk_to([] { return slider(VOLUME_SLIDER); });
    press(SDLK_LEFT);
    EXPECT_EQ(g_sound_volume, 90);
    ASSERT_EQ(g_channels[0].active, 1);
    EXPECT_EQ(g_channels[0].sound, SND_POINTS);
    EXPECT_EQ(heard(), 12800 * (64 * 90 / 100) / 128);
    for (int i = 0; i < 12; i++)
        press(SDLK_LEFT);
    EXPECT_EQ(g_sound_volume, 0);
    EXPECT_EQ(heard(), 0);
    press(SDLK_RIGHT);
    EXPECT_EQ(heard(), 12800 * (64 * 10 / 100) / 128);

    walk_to([] { return g_options_widgets.reduce_flashing; });
    press(SDLK_RETURN);
    EXPECT_EQ(g_reduce_flashing, 1);
    EXPECT_EQ(g_game_speed, 100);
    EXPECT_EQ(g_sound_volume, 10);
}

TEST_F(GameOptions, TheMouseClicksAndDragsTheSliders)
{
    EXPECT_EQ(option_slider_value(SPEED_SLIDER, 0), 50);
    EXPECT_EQ(option_slider_value(SPEED_SLIDER, 639), 100);
    // The track runs from 260 to 380: the speed's three steps 60 pixels
    // apart, the volume's eleven 12 apart, each value nearest its step.
    const struct {
        int32_t s, x, value;
    } points[] = {
        {SPEED_SLIDER, 260, 50},   {SPEED_SLIDER, 289, 50},  {SPEED_SLIDER, 290, 75},
        {SPEED_SLIDER, 320, 75},   {SPEED_SLIDER, 350, 100}, {VOLUME_SLIDER, 260, 0},
        {VOLUME_SLIDER, 265, 0},   {VOLUME_SLIDER, 266, 10}, {VOLUME_SLIDER, 320, 50},
        {VOLUME_SLIDER, 380, 100},
    };
    for (const auto &p : points)
        EXPECT_EQ(option_slider_value(p.s, p.x), p.value) << p.s << " " << p.x;

    click(320, SPEED_ROW + 8);
    EXPECT_EQ(g_game_speed, 75);
    // A press on the volume slider drags it while held, wherever the
    // pointer goes; each new level is heard.
    frame({}, 380, VOLUME_ROW + 8, 1);
    EXPECT_EQ(g_sound_volume, 100);
    EXPECT_EQ(g_channels[0].active, 0); // no change, no sound
    frame({}, 320, VOLUME_ROW + 40, 1);
    EXPECT_EQ(g_sound_volume, 50);
    EXPECT_EQ(heard(), 12800 * (64 * 50 / 100) / 128);
    frame({}, 100, 470, 1);
    EXPECT_EQ(g_sound_volume, 0);
    frame({}, 300, 470, 0); // released: the slider stays
    frame({}, 380, VOLUME_ROW + 8, 0);
    EXPECT_EQ(g_sound_volume, 0);
    EXPECT_EQ(g_game_speed, 75);
    // A press that began elsewhere drags nothing.
    frame({}, 100, 470, 1);
    frame({}, 380, VOLUME_ROW + 8, 1);
    frame({}, 380, VOLUME_ROW + 8, 0);
    EXPECT_EQ(g_sound_volume, 0);

    click(40 + 16 * 15 - 2, FLASHING_ROW + 8);
    EXPECT_EQ(g_reduce_flashing, 1);
    click(40 + 8, FLASHING_ROW + 8);
    EXPECT_EQ(g_reduce_flashing, 0);
    EXPECT_EQ(g_auto_pause, 1);
}

struct OptionsDrawn : Options {
    void SetUp() override
    {
        Options::SetUp();
        begin_soft_frame();
    }
    void TearDown() override
    {
        end_soft_frame();
        Options::TearDown();
    }
};

TEST_F(OptionsDrawn, KeyNamesLieOverTheirSlots)
{
    g_control_keys[0] = SDLK_j;
    g_control_buttons[6] = 3;
    frame();
    ui_draw();
    options_draw();
    using Runs = std::vector<std::pair<int, int>>;
    // "Move Left" grey at 40, then the slot in grey with "J" over it in white.
    EXPECT_EQ(lit_runs(96 + 8), (Runs{{40, 104}, {120, 184}, {320, 448}}));
    for (int x = 320; x <= 336; x++)
        EXPECT_EQ(pixel(x, 104), 0xFFFF) << x;
    EXPECT_NE(pixel(337, 104), 0xFFFF);
    EXPECT_NE(pixel(337, 104), 0);
    // "Button 3" over the Drop joystick slot.
    for (int x = 480; x <= 480 + 16 * 8; x++)
        EXPECT_EQ(pixel(x, 192 + 8) == 0xFFFF, x <= 480 + 16 * 6 || x >= 480 + 16 * 7) << x;
}

// Each slider: its label, the track lit up to the handle and dim after it,
// the handle at the value, and the value in percent.
TEST_F(OptionsDrawn, SlidersShowTheirValues)
{
    g_game_speed = 75;
    g_sound_volume = 30;
    frame();
    ui_draw();
    options_draw();
    using Runs = std::vector<std::pair<int, int>>;
    // "Game Speed" (its space unlit), "75 %"; the handle 316..324 over the track.
    EXPECT_EQ(lit_runs(SPEED_ROW + 3),
              (Runs{{40, 104}, {120, 200}, {316, 324}, {400, 432}, {448, 464}}));
    EXPECT_EQ(lit_runs(SPEED_ROW + 8),
              (Runs{{40, 104}, {120, 200}, {256, 384}, {400, 432}, {448, 464}}));
    const uint16_t lit = pixel(300, SPEED_ROW + 8), dim = pixel(340, SPEED_ROW + 8);
    EXPECT_GT(lit & 0x1F, dim & 0x1F);
    EXPECT_GT(pixel(320, SPEED_ROW + 8) & 0x1F, lit & 0x1F);
    // The volume's handle at 260 + 120 x 30 / 100.
    EXPECT_EQ(lit_runs(VOLUME_ROW + 3, 256, 384), (Runs{{292, 300}}));
    // "Reduce Flashing" below them.
    EXPECT_EQ(lit_runs(FLASHING_ROW + 8, 0, 300), (Runs{{40, 136}, {152, 280}}));
    default_additions();
}

} // namespace
