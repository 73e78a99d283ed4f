// The colour editor: slider steps, picking a colour by button and key,
// dragging across the sliders, "Default" for the picked colour only, and the
// sliders, handles and swatch as drawn on the software path.
#include "persist/settings.h"
#include "render/textures.h"
#include "screens/colour_editor.h"
#include "screens/screen_helpers.h"

#include <gtest/gtest.h>

using namespace screen_test;

namespace
{

// picked is the colour index the editor works on; it starts at 0, which selects "Num1".
struct ColourEditor : ::testing::Test {
    VideoMode old_video;
    int32_t picked = 0;

    void SetUp() override
    {
        // g_video is saved because the drawn tests' begin_soft_frame overwrites it.
        old_video = g_video;
        init_key_tables();
        default_colours();
        reset_input();
    }
    void TearDown() override
    {
        reset_input();
        default_colours();
        g_video = old_video;
    }

    // One frame: the widgets are declared first, then the new input is set, then ui_update runs on
    // it, then colour_editor_react applies the result to picked; (-100, -100) puts the pointer
    // over no widget.
    void frame(std::initializer_list<int> keys = {}, int x = -100, int y = -100, int down = 0)
    {
        ui_begin_frame();
        colour_editor_declare(&picked);
        next_input(keys, x, y, down);
        ui_update();
        colour_editor_react(picked);
    }
    // A click takes two frames, because next_input reports left_click only on the release after a
    // press.
    void click(int x, int y)
    {
        frame({}, x, y, 1);
        frame({}, x, y, 0);
    }
};

TEST(Slider, ValuesInStepsOfSixteenAndFull)
{
    // Values drop to the step of 16 below them, and 248 and above jump to 255: 100 gives 96, 239
    // gives 224, 247 gives 240 and 248 gives 255.
    const int32_t cases[][2] = {{0, 0},     {15, 0},    {16, 16},   {100, 96},  {239, 224},
                                {240, 240}, {247, 240}, {248, 255}, {250, 255}, {255, 255}};
    for (const auto &c : cases)
        EXPECT_EQ(slider_value(c[0]), c[1]) << c[0];
}

TEST(Slider, ChannelsOfAColourEntry)
{
    uint32_t c = make_colour(0x12, 0x34, 0x56, 0x78);
    // Channel index 0 is red, 1 green and 2 blue; with_colour_channel leaves alpha and the other
    // channels unchanged.
    EXPECT_EQ(colour_channel(c, 0), 0x12);
    EXPECT_EQ(colour_channel(c, 1), 0x34);
    EXPECT_EQ(colour_channel(c, 2), 0x56);
    EXPECT_EQ(with_colour_channel(c, 0, 0xAB), make_colour(0xAB, 0x34, 0x56, 0x78));
    EXPECT_EQ(with_colour_channel(c, 1, 0), make_colour(0x12, 0, 0x56, 0x78));
    EXPECT_EQ(with_colour_channel(c, 2, 255), make_colour(0x12, 0x34, 255, 0x78));
}

TEST_F(ColourEditor, ClicksOnTheRedBar)
{
    g_block_colours[0] = make_colour(255, 32, 64, 7);
    // Each click at 64 + offset sets red to slider_value(offset), for example offset 100 gives 96.
    const int32_t cases[][2] = {
        {64 + 100, 96}, {64 + 250, 255}, {64, 0}, {64 + 255, 255}, {64 + 16, 16}};
    for (const auto &c : cases) {
        click(c[0], 64 + 16);
        EXPECT_EQ(colour_red(g_block_colours[0]), c[1]) << c[0];
    }
    EXPECT_EQ(colour_green(g_block_colours[0]), 32);
    EXPECT_EQ(colour_blue(g_block_colours[0]), 64);
    EXPECT_EQ(colour_alpha(g_block_colours[0]), 7);

    click(64 + 100, 64 + 16);
    // Just outside the bar: left of it, right of it, above, below.
    const int outside[][2] = {{63, 80}, {64 + 256, 80}, {164, 63}, {164, 96}};
    for (const auto &p : outside) {
        click(p[0], p[1]);
        EXPECT_EQ(colour_red(g_block_colours[0]), 96) << p[0] << ", " << p[1];
    }
    EXPECT_EQ(g_block_colours[1], g_default_block_colours[1]);
}

TEST_F(ColourEditor, DraggingAcrossBarsChangesEachOnTheWay)
{
    g_block_colours[0] = make_colour(0, 0, 0, 255);
    // The press on red at offset 40 gives 32; the move to y 100 lies between the red and green
    // bars; green at offset 120 gives 112, taken on its last row 159; blue at offset 160 gives
    // 160; the release below the bars changes nothing.
    frame({}, 64 + 40, 64 + 10, 1);   // press on red
    frame({}, 64 + 80, 100, 1);       // between the bars: nothing
    frame({}, 64 + 120, 128 + 31, 1); // onto green
    frame({}, 64 + 160, 192, 1);      // onto blue
    frame({}, 64 + 200, 250, 0);      // released below
    EXPECT_EQ(g_block_colours[0], make_colour(32, 112, 160, 255));
}

TEST_F(ColourEditor, PickByKeyAndResetOnlyThePickedColour)
{
    for (int k = 0; k < EDITOR_COLOURS; k++)
        g_block_colours[k] = make_colour(16, 16, 16, 200);
    frame();
    const ColourEditorWidgets &w = g_editor_widgets;
    ASSERT_NE(ui_widget(w.back), nullptr);
    ASSERT_NE(ui_widget(w.reset), nullptr);
    for (int k = 0; k < EDITOR_COLOURS; k++)
        ASSERT_NE(ui_widget(w.number[k]), nullptr) << k;
    // "Num1" is shown pressed because picked starts at 0.
    EXPECT_EQ(ui_widget(w.number[0])->state, WIDGET_PRESSED); // "Num1" at first
    frame({SDLK_3});
    EXPECT_EQ(picked, 2);
    frame({SDLK_d});
    // "d" resets only the picked colour to its default RGB and keeps its alpha of 200, without
    // reporting the reset button as activated.
    EXPECT_EQ(g_block_colours[2], make_colour(0, 0, 255, 200)); // default blue, alpha kept
    for (int k = 0; k < EDITOR_COLOURS; k++) {
        if (k == 2) continue;
        EXPECT_EQ(g_block_colours[k], make_colour(16, 16, 16, 200)) << k;
    }
    EXPECT_EQ(ui_activated(w.reset), 0);

    // The number buttons sit 64 apart from x 40, so "Num8" is clicked at 40 + 448 + 10.
    click(40 + 64 * 7 + 10, 320 + 6); // "Num8"
    EXPECT_EQ(picked, 7);
    // Blue at offset 100 gives 96; the other channels keep 16.
    click(64 + 100, 192 + 1);
    EXPECT_EQ(g_block_colours[7], make_colour(16, 16, 96, 200));
}

struct ColourEditorDrawn : ColourEditor {
    void SetUp() override
    {
        ColourEditor::SetUp();
        // The soft frame is set up after the base setup and torn down before the base teardown.
        begin_soft_frame();
    }
    void TearDown() override
    {
        end_soft_frame();
        ColourEditor::TearDown();
    }
};

TEST_F(ColourEditorDrawn, GradientsHandlesAndSwatch)
{
    // With this colour the handles sit at offsets 96, 255 and 0, and they are skipped while
    // checking the gradients.
    g_block_colours[0] = make_colour(96, 255, 0, 255);
    colour_editor_draw(0);

    // Each bar runs from black on the left to its full channel on the right.
    for (int s = 0; s < 3; s++) {
        int y = 64 + 64 * s + 16;
        int last = -1;
        for (int x = 64; x <= 320; x++) {
            if (x >= 64 + 96 - 4 && x <= 64 + 96 + 4 && s == 0) continue; // red's handle
            if (x >= 64 + 255 - 4 && s == 1) continue;                    // green's handle
            if (x <= 64 + 4 && s == 2) continue;                          // blue's handle
            uint16_t p = pixel(x, y);
            // Green is halved to its 5-bit scale so that every bar needs to reach at least 30 at
            // its right end.
            int level = s == 0 ? red5(p) : s == 1 ? green6(p) / 2 : blue5(p);
            int others = s == 0   ? green6(p) + blue5(p)
                         : s == 1 ? red5(p) + blue5(p)
                                  : red5(p) + green6(p);
            EXPECT_EQ(others, 0) << s << " " << x;
            EXPECT_GE(level, last) << s << " " << x;
            last = level;
        }
        EXPECT_GE(last, 30) << s;
    }
    EXPECT_EQ(pixel(64, 80), 0);

    // The handles: grey bars 8 wide reaching 4 above and below their slider.
    const uint16_t grey = pixel(64 + 96, 64 - 4);
    EXPECT_NE(grey, 0);
    EXPECT_EQ(red5(grey), blue5(grey));
    const int handle_x[3] = {64 + 96, 64 + 255, 64};
    for (int s = 0; s < 3; s++) {
        int top = 64 + 64 * s;
        for (int y : {top - 4, top + 16, top + 36})
            for (int x = handle_x[s] - 4; x <= handle_x[s] + 4; x++)
                EXPECT_EQ(pixel(x, y), grey) << s << ": " << x << ", " << y;
        EXPECT_EQ(pixel(handle_x[s], top - 5), 0) << s;
        EXPECT_EQ(pixel(handle_x[s], top + 37), 0) << s;
    }
    EXPECT_EQ(pixel(64 + 96 - 5, 64 - 2), 0);
    EXPECT_EQ(pixel(64 + 96 + 5, 64 - 2), 0);

    // The swatch: the colour itself from (400, 64) to (528, 192).
    uint16_t swatch = pixel(400, 64);
    // 96 >> 3 is 12.
    EXPECT_NEAR(red5(swatch), 96 >> 3, 1); // blending at full opacity may round down
    EXPECT_EQ(green6(swatch), 63);
    EXPECT_EQ(blue5(swatch), 0);
    EXPECT_EQ(pixel(528, 192), swatch);
    EXPECT_EQ(pixel(464, 128), swatch);
    // The swatch covers x 400 to 528 and y 64 to 192 inclusive; the texels just outside must stay
    // black.
    EXPECT_EQ(pixel(399, 128), 0);
    EXPECT_EQ(pixel(529, 128), 0);
    EXPECT_EQ(pixel(464, 63), 0);
    EXPECT_EQ(pixel(464, 193), 0);
}

// With "Block Symbols" on the swatch carries the picked colour's symbol
// over its middle 0.6, as the blocks do: dark symbol, light rim.
TEST_F(ColourEditorDrawn, SwatchShowsThePickedColoursSymbolOnlyWithTheOptionOn)
{
    // Symbol textures are built here and freed at the end, because the fixture's teardown does not
    // touch them.
    for (int k = 0; k < BLOCK_KINDS; k++)
        make_symbol_textures(k);
    struct Case {
        int picked, dx, dy; // pixels from the swatch's centre (464, 128)
        char what;          // 'D' dark, 'L' light, 'S' the swatch colour
    } cases[] = {
        {2, 0, 0, 'D'},  {2, 16, -16, 'D'}, {2, 0, -23, 'L'}, {2, 30, 30, 'S'}, // square
        {6, 0, 0, 'S'},  {6, 21, 0, 'D'},   {6, 0, 29, 'L'},  {6, 30, 30, 'S'}, // ring
        {7, 0, 18, 'S'}, {7, -22, 0, 'D'},                                      // bar
    };
    for (int option = 0; option < 2; option++)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(option) + ": " + std::to_string(c.picked) + " at " +
                         std::to_string(c.dx) + "," + std::to_string(c.dy));
            g_block_symbols = option;
            // Full blue with no symbol drawn over it packs to 0x001F.
            g_block_colours[c.picked] = make_colour(0, 0, 255, 255);
            clear_frame();
            colour_editor_draw(c.picked);
            uint16_t p = pixel(464 + c.dx, 128 + c.dy);
            // With the option off, every probe must show the plain swatch colour.
            char what = !option ? 'S' : c.what;
            if (what == 'S') {
                EXPECT_EQ(p, 0x001F);
            } else if (what == 'D') {
                EXPECT_TRUE(red5(p) < 6 && green6(p) < 12 && blue5(p) < 6) << p;
            } else {
                EXPECT_TRUE(red5(p) > 26 && green6(p) > 52 && blue5(p) > 26) << p;
            }
        }
    // The option is switched off again so later tests see the default.
    g_block_symbols = 0;
    for (int k = 0; k < BLOCK_KINDS; k++) {
        for (int slot : {SYMBOL_SLOT + k, SYMBOL_RIM_SLOT + k}) {
            TextureSlot &t = g_texture_slots[slot];
            free(t.pixels);
            t.pixels = nullptr;
            t.width = t.height = 0;
        }
    }
}

} // namespace
