// Pads that come and go, with the system's pad calls replaced by a stand-in:
// a pad plugged in after start found at the next look, looks at most once a
// second and only while no pad is open, a pad pulled out closed and let go,
// and found again when it comes back; the axes, buttons and d-pad read.
#include "app/app.h"
#include "app/platform.h"

#include <gtest/gtest.h>

namespace
{

// The stand-in system: one pad slot, which the system counts only when its
// joystick subsystem starts, as SDL 1.2 does.
struct FakeSystem {
    int plugged; // 1 while a pad is plugged in
    int counted; // pads counted at the latest start of the subsystem
    int looks, opens, closes;
    int open; // 1 while the game holds the pad open
    int axes[8];
    int buttons[20];
    int hat;
} fake;

SDL_Joystick *const FAKE_PAD = (SDL_Joystick *)&fake; // any non-null handle

int fake_look()
{
    fake.looks++;
    fake.counted = fake.plugged; // a restart counts what is plugged in now
    return fake.counted;
}
SDL_Joystick *fake_open(int index)
{
    if (index != 0 || !fake.counted || !fake.plugged) return nullptr;
    fake.opens++;
    fake.open = 1;
    return FAKE_PAD;
}
void fake_close(SDL_Joystick *pad)
{
    EXPECT_EQ(pad, FAKE_PAD);
    fake.closes++;
    fake.open = 0;
}
int fake_attached(SDL_Joystick *)
{
    return fake.plugged;
}
void fake_update() {}
int fake_axis(SDL_Joystick *, int axis)
{
    return fake.axes[axis];
}
int fake_button(SDL_Joystick *, int button)
{
    return fake.buttons[button];
}
int fake_hat(SDL_Joystick *)
{
    return fake.hat;
}

const PlatformPads FAKE_PADS = {fake_look,   fake_open, fake_close,  fake_attached,
                                fake_update, fake_axis, fake_button, fake_hat};

struct Pads : ::testing::Test {
    HwConfig old_config;
    const PlatformPads *old_pads;

    void SetUp() override
    {
        old_config = g_hwconfig;
        old_pads = g_pads;
        g_pads = &FAKE_PADS;
        g_hwconfig.joystick = 1;
        g_joystick = nullptr;
        g_pad_looked_at = 0;
        fake = FakeSystem();
        g_joy = g_prev_joy = JoyState();
    }
    void TearDown() override
    {
        close_pad();
        g_pads = old_pads;
        g_hwconfig = old_config;
        g_joy = g_prev_joy = JoyState();
        g_pad_looked_at = 0;
    }
};

const uint64_t SECOND = 1000000;
const uint64_t START = 5 * SECOND; // the clock's arbitrary start

TEST_F(Pads, APadAppearingVanishingAndComingBack)
{
    look_for_pad(START); // at start-up: none plugged in
    EXPECT_EQ(fake.looks, 1);
    EXPECT_EQ(g_joystick, nullptr);

    fake.plugged = 1; // plugged in later
    look_for_pad(START + SECOND / 2);
    EXPECT_EQ(fake.looks, 1); // less than a second since the last look
    look_for_pad(START + SECOND - 1);
    EXPECT_EQ(fake.looks, 1);
    look_for_pad(START + SECOND);
    EXPECT_EQ(fake.looks, 2);
    EXPECT_EQ(g_joystick, FAKE_PAD);
    EXPECT_EQ(fake.opens, 1);

    look_for_pad(START + 3 * SECOND); // open: no more looks
    EXPECT_EQ(fake.looks, 2);

    fake.buttons[0] = fake.buttons[15] = 1;
    fake.buttons[16] = 1; // beyond those read
    fake.axes[5] = -32768;
    fake.axes[6] = 1234; // beyond those read
    fake.hat = SDL_HAT_LEFT;
    sample_joystick();
    EXPECT_EQ(g_joy.buttons[0], 1);
    EXPECT_EQ(g_joy.buttons[15], 1);
    EXPECT_EQ(g_joy.buttons[16], 0);
    EXPECT_EQ(g_joy.axes[5], -32768);
    EXPECT_EQ(g_joy.axes[6], 0);
    EXPECT_EQ(g_joy.hat, SDL_HAT_LEFT);

    fake.plugged = 0; // pulled out, its last state still held
    sample_joystick();
    EXPECT_EQ(fake.closes, 1);
    EXPECT_EQ(g_joystick, nullptr);
    EXPECT_EQ(g_joy.buttons[0], 0); // let go, not stuck
    EXPECT_EQ(g_joy.hat, 0);
    EXPECT_EQ(g_prev_joy.buttons[0], 1);
    sample_joystick();
    EXPECT_EQ(fake.closes, 1);

    look_for_pad(START + 4 * SECOND); // looks again: nothing there
    EXPECT_EQ(fake.looks, 3);
    EXPECT_EQ(g_joystick, nullptr);

    fake.plugged = 1; // back
    look_for_pad(START + 4 * SECOND + SECOND / 3);
    EXPECT_EQ(g_joystick, nullptr);
    look_for_pad(START + 5 * SECOND);
    EXPECT_EQ(g_joystick, FAKE_PAD);
    EXPECT_EQ(fake.opens, 2);
    sample_joystick();
    EXPECT_EQ(g_joy.buttons[15], 1);
}

TEST_F(Pads, NothingLooksOrReadsWithTheJoystickOff)
{
    g_hwconfig.joystick = 0;
    fake.plugged = 1;
    look_for_pad(START);
    look_for_pad(START + 10 * SECOND);
    EXPECT_EQ(fake.looks, 0);
    EXPECT_EQ(g_joystick, nullptr);
    g_joy.buttons[3] = 1;
    sample_joystick();
    EXPECT_EQ(g_joy.buttons[3], 0);
    EXPECT_EQ(g_prev_joy.buttons[3], 1);
}

} // namespace
