// Game pads that come and go: the open pad read once a frame, closed when
// it is pulled out, and between frames, while none is open, a look for one
// at most once a second.
#include "app/app.h"
#include "app/platform.h"

const PlatformPads *g_pads = &g_platform_pads;
uint64_t g_pad_looked_at;

void close_pad()
{
    if (g_joystick) g_pads->close(g_joystick);
    g_joystick = nullptr;
}

void look_for_pad(uint64_t now)
{
    if (!g_hwconfig.joystick || g_joystick) return;
    if (g_pad_looked_at && now - g_pad_looked_at < PAD_LOOK_EVERY_US) return;
    g_pad_looked_at = now ? now : 1;
    int count = g_pads->look();
    for (int i = 0; i < count && i < PAD_INDICES_TRIED && !g_joystick; i++)
        g_joystick = g_pads->open(i);
}

void sample_joystick()
{
    g_prev_joy = g_joy;
    g_joy = JoyState();
    if (!g_hwconfig.joystick || !g_joystick) return;
    g_pads->update();
    if (!g_pads->attached(g_joystick)) {
        close_pad(); // looked for again between frames
        return;
    }
    for (int a = 0; a < PAD_AXES_READ; a++)
        g_joy.axes[a] = (int16_t)g_pads->axis(g_joystick, a);
    for (int b = 0; b < PAD_BUTTONS_READ; b++)
        g_joy.buttons[b] = g_pads->button(g_joystick, b) ? 1 : 0;
    g_joy.hat = g_pads->hat(g_joystick);
}
