// Classic SDL 1.2's pads on Windows, with winmm's answers played by a
// stand-in: SDL's pad numbers stand for the joysticks that answered when its
// subsystem counted them, and a pad pulled out is told by winmm no longer
// answering for its joystick, whatever the others do.
#include "app/platform.h"

#include <gtest/gtest.h>

namespace
{

#define JOYSTICKS 6

struct FakeWinmm {
    int plugged[JOYSTICKS];
    int has_capabilities[JOYSTICKS];
} fake;

unsigned fake_count()
{
    return JOYSTICKS;
}
int fake_position(unsigned joystick)
{
    EXPECT_LT(joystick, (unsigned)JOYSTICKS);
    return joystick < JOYSTICKS && fake.plugged[joystick];
}
int fake_capabilities(unsigned joystick)
{
    EXPECT_LT(joystick, (unsigned)JOYSTICKS);
    return joystick < JOYSTICKS && fake.has_capabilities[joystick];
}

const PlatformWinmmJoysticks FAKE_WINMM = {fake_count, fake_position, fake_capabilities};

struct WinmmPads : ::testing::Test {
    const PlatformWinmmJoysticks *old;
    void SetUp() override
    {
        old = g_winmm_joysticks;
        g_winmm_joysticks = &FAKE_WINMM;
        fake = FakeWinmm();
    }
    void TearDown() override
    {
        fake = FakeWinmm();
        platform_pads_counted(); // nothing counted for the tests after
        g_winmm_joysticks = old;
    }
};

TEST_F(WinmmPads, EachPadIsToldByItsOwnJoystick)
{
    // Joystick 0 is empty, 1 answers without capabilities (SDL skips it
    // too), 2 and 4 are pads: SDL's pads 0 and 1.
    fake.plugged[1] = fake.plugged[2] = fake.plugged[4] = 1;
    fake.has_capabilities[0] = fake.has_capabilities[2] = fake.has_capabilities[3] =
        fake.has_capabilities[4] = 1;
    platform_pads_counted();
    EXPECT_EQ(platform_pad_plugged(0), 1);
    EXPECT_EQ(platform_pad_plugged(1), 1);

    fake.plugged[4] = 0; // SDL's pad 1 pulled out
    EXPECT_EQ(platform_pad_plugged(0), 1);
    EXPECT_EQ(platform_pad_plugged(1), 0);

    fake.plugged[2] = 0; // pad 0 pulled out, pad 1 back, a pad in joystick 0
    fake.plugged[4] = 1;
    fake.plugged[0] = 1;
    EXPECT_EQ(platform_pad_plugged(0), 0);
    EXPECT_EQ(platform_pad_plugged(1), 1);

    platform_pads_counted(); // SDL starts afresh: joysticks 0 and 4 now
    EXPECT_EQ(platform_pad_plugged(0), 1);
    EXPECT_EQ(platform_pad_plugged(1), 1);
    fake.plugged[0] = 0;
    EXPECT_EQ(platform_pad_plugged(0), 0);
    EXPECT_EQ(platform_pad_plugged(1), 1);
}

// A number SDL did not count is none this side knows of: it is left to SDL.
TEST_F(WinmmPads, NumbersNotCountedCannotBeTold)
{
    fake.plugged[3] = fake.has_capabilities[3] = 1;
    platform_pads_counted();
    EXPECT_EQ(platform_pad_plugged(0), 1);
    EXPECT_EQ(platform_pad_plugged(1), 1);
    EXPECT_EQ(platform_pad_plugged(-1), 1);
    fake.plugged[3] = 0;
    EXPECT_EQ(platform_pad_plugged(0), 0);
}

// A look with no pad, or with the same pads, leaves SDL's subsystem as it
// is (the count stands); any other joystick answering, or one of SDL's no
// longer, has it counted again (-1).
TEST_F(WinmmPads, LiveCountStandsWhileTheSameJoysticksAnswer)
{
    platform_pads_counted();
    EXPECT_EQ(platform_live_pad_count(), 0);
    fake.plugged[1] = 1; // answers without capabilities: SDL would not count it
    EXPECT_EQ(platform_live_pad_count(), 0);

    fake.plugged[3] = fake.has_capabilities[3] = 1;
    EXPECT_EQ(platform_live_pad_count(), -1);
    platform_pads_counted();
    EXPECT_EQ(platform_live_pad_count(), 1);

    fake.plugged[2] = fake.has_capabilities[2] = 1; // another, before SDL's pad
    EXPECT_EQ(platform_live_pad_count(), -1);
    platform_pads_counted();
    EXPECT_EQ(platform_live_pad_count(), 2);

    fake.plugged[2] = 0; // pulled out
    EXPECT_EQ(platform_live_pad_count(), -1);
    fake.plugged[2] = 1; // back in the same place
    EXPECT_EQ(platform_live_pad_count(), 2);
}

} // namespace
