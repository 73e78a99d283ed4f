// Frame services: the event pump with focus handling, and the keyboard, mouse
// and joystick snapshots with their previous-frame copies; the key tables.
#include "app/app.h"
#include "app/language.h"
#include "app/platform.h"
#include "render/render.h"
#include "ui/ui.h"

#include <stdio.h>
#include <string.h>

int32_t g_app_active;
int32_t g_quit_requested;
int32_t g_paused;

uint8_t g_keys[KEY_COUNT];
uint8_t g_prev_keys[KEY_COUNT];
MouseState g_mouse;
MouseState g_prev_mouse;
JoyState g_joy;
JoyState g_prev_joy;
uint8_t g_key_char[KEY_COUNT];
char g_key_name[KEY_COUNT][16];
uint32_t g_touch;
TypedText g_typed;

static int iconified;         // 1 from the window's minimising until it is restored
static int32_t slowed_frames; // frames that slept for an inactive window, for --print-fps

// The window was restored from the task bar: a new mode, and on the OpenGL
// path a new context that needs every filled texture slot again.
static void restore_video_mode()
{
    // The old surface may be gone with the old mode: none is kept, and the
    // software present shows nothing until a mode can be set.
    if (!set_video_mode(g_video) && !g_video.use_opengl) g_screen_surface = nullptr;
}

void handle_active_event(int gain, int state)
{
    if (gain) {
        // Focus comes back on its own after a window switch; only a window
        // that was minimised needs its mode set again.
        if ((state & SDL_APPACTIVE) && iconified) {
            iconified = 0;
            restore_video_mode();
        }
        if (state & (SDL_APPACTIVE | SDL_APPINPUTFOCUS)) g_app_active = 1;
    } else {
        if (state & SDL_APPACTIVE) iconified = 1;
        if (state & SDL_APPINPUTFOCUS) {
            g_app_active = 0;
            g_paused = 1;
        }
    }
}

void pump_events()
{
    if (!g_app_active) {
        platform_inactive_wait();
        slowed_frames++;
    }
    SDL_Event e;
    int32_t resized_w = 0, resized_h = 0; // a drag sends many sizes: only the last is set
    while (SDL_PollEvent(&e)) {
        platform_translate_event(&e);
        if (e.type == SDL_ACTIVEEVENT) {
            handle_active_event(e.active.gain, e.active.state);
        } else if (e.type == SDL_VIDEORESIZE) {
            resized_w = e.resize.w;
            resized_h = e.resize.h;
        } else if (e.type == SDL_QUIT) {
            g_quit_requested = 1;
        }
    }
    if (resized_w > 0 && platform_window_resizes()) resize_window(resized_w, resized_h);
}

FramePacer g_frame_pacer;

uint64_t next_frame_delay(FramePacer *p, uint64_t now, int32_t max_fps)
{
    if (max_fps <= 0) return 0;
    const uint64_t period = 1000000u / (uint64_t)max_fps;
    uint64_t due = p->start + p->frames * 1000000u / (uint64_t)max_fps;
    // A frame later than one period, the first frame and a clock that went
    // back start a new schedule: no burst of frames to catch up.
    if (p->frames == 0 || now + period < due || now > due + period) {
        p->start = now;
        p->frames = 1;
        return 0;
    }
    p->frames++;
    return due > now ? due - now : 0;
}

void sleep_until_frame_due()
{
    look_for_pad(platform_microseconds()); // its time comes out of the wait
    uint64_t now = platform_microseconds();
    uint64_t wait = next_frame_delay(&g_frame_pacer, now, g_command_line.max_fps);
    if (wait) platform_sleep_microseconds(wait);
    if (g_command_line.print_fps) {
        static uint64_t second_start;
        static int32_t presented;
        presented++;
        now += wait;
        if (now - second_start >= 1000000u) {
            if (second_start) {
                printf("fps %d slowed %d\n", presented, slowed_frames);
                fflush(stdout);
            }
            second_start = now;
            presented = 0;
            slowed_frames = 0;
        }
    }
}

void fold_keys(uint8_t keys[KEY_COUNT])
{
    static const int pairs[][2] = {
        {SDLK_KP_ENTER, SDLK_RETURN}, {SDLK_RCTRL, SDLK_LCTRL}, {SDLK_RSHIFT, SDLK_LSHIFT},
        {SDLK_KP4, SDLK_LEFT},        {SDLK_KP6, SDLK_RIGHT},   {SDLK_KP8, SDLK_UP},
        {SDLK_KP2, SDLK_DOWN},
    };
    for (const auto &p : pairs)
        if (keys[p[0]]) keys[p[1]] = 1;
}

static void sample_touch()
{
    g_touch = platform_read_touch();
    if (g_touch & TOUCH_PAUSE) g_keys[SDLK_p] = 1;
    if (g_touch & TOUCH_LEAVE) g_keys[SDLK_ESCAPE] = 1;
    platform_offer_typing(g_editing ? g_edit_buf : nullptr);
    g_typed.changed = platform_read_typing(g_typed.text, TYPED_TEXT_SIZE, &g_typed.ended);
}

void sample_keyboard()
{
    memcpy(g_prev_keys, g_keys, KEY_COUNT);
    SDL_PumpEvents();
    platform_read_keys(g_keys, KEY_COUNT);
    sample_touch();
    if (platform_window_resizes() && take_toggle_keys(g_keys)) toggle_full_screen();
    fold_keys(g_keys);
}

int take_toggle_keys(uint8_t keys[KEY_COUNT])
{
    static const int toggle_keys[] = {SDLK_RETURN, SDLK_KP_ENTER, SDLK_LALT, SDLK_RALT, SDLK_F11};
    static uint8_t held[KEY_COUNT];      // the keys as the previous call found them
    static uint8_t swallowed[KEY_COUNT]; // 1 from a toggle until the key is let go
    const int alt = keys[SDLK_LALT] || keys[SDLK_RALT];
    const int toggle = (keys[SDLK_F11] && !held[SDLK_F11]) ||
                       (alt && keys[SDLK_RETURN] && !held[SDLK_RETURN]) ||
                       (alt && keys[SDLK_KP_ENTER] && !held[SDLK_KP_ENTER]);
    memcpy(held, keys, KEY_COUNT);
    for (int k : toggle_keys) {
        if (toggle && keys[k]) swallowed[k] = 1;
        if (!keys[k])
            swallowed[k] = 0;
        else if (swallowed[k])
            keys[k] = 0;
    }
    return toggle;
}

void sample_mouse()
{
    g_prev_mouse = g_mouse;
    int mx = 0, my = 0;
    Uint8 buttons = SDL_GetMouseState(&mx, &my);
    window_to_logical(g_video.width, g_video.height, mx, my, &g_mouse.x, &g_mouse.y);
    g_mouse.left_down = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    g_mouse.right_down = (buttons & 4) ? 1 : 0;
    g_mouse.left_click = !g_mouse.left_down && g_prev_mouse.left_down;
    g_mouse.right_click = !g_mouse.right_down && g_prev_mouse.right_down;
}

int pad_directions(const JoyState &j)
{
    int d = j.hat & (SDL_HAT_UP | SDL_HAT_RIGHT | SDL_HAT_DOWN | SDL_HAT_LEFT);
    if (j.axes[0] < -JOY_DEADZONE) d |= SDL_HAT_LEFT;
    if (j.axes[0] > JOY_DEADZONE) d |= SDL_HAT_RIGHT;
    if (j.axes[1] < -JOY_DEADZONE) d |= SDL_HAT_UP;
    if (j.axes[1] > JOY_DEADZONE) d |= SDL_HAT_DOWN;
    return d;
}

int pad_anything_pressed()
{
    for (int b = 0; b < JOY_BUTTONS; b++)
        if (pad_pressed(b)) return 1;
    return pad_directions_pressed() != 0;
}

static void name_key(int key, const char *name)
{
    strncpy(g_key_name[key], name, sizeof g_key_name[key] - 1);
}

void init_key_tables()
{
    memset(g_key_char, 0, sizeof g_key_char);
    memset(g_key_name, 0, sizeof g_key_name);
    static const int typed[] = {
        SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_SPACE, '-', '=', '[', ']',
        ';',         '\'',           '`',      '\\',        ',',        '.', '/'};
    for (int k : typed)
        g_key_char[k] = (uint8_t)k;
    for (int k = 'a'; k <= 'z'; k++) {
        g_key_char[k] = (uint8_t)k;
        char n[2] = {(char)(k - 'a' + 'A'), 0};
        name_key(k, n);
    }
    for (int k = '0'; k <= '9'; k++) {
        g_key_char[k] = (uint8_t)k;
        char n[2] = {(char)k, 0};
        name_key(k, n);
    }
    static const struct {
        int key;
        const char *name;
    } names[] = {
        // TRANSLATORS: keys' names, shown in the options (in a slot of 8
        // letters) and inside the tutorial's texts and hints: at most 6 letters.
        {SDLK_LEFT, TR_NOOP("Left")},    {SDLK_RIGHT, TR_NOOP("Right")},
        {SDLK_UP, TR_NOOP("Up")},        {SDLK_DOWN, TR_NOOP("Down")},
        {SDLK_SPACE, TR_NOOP("Space")},  {SDLK_RETURN, TR_NOOP("Enter")},
        {SDLK_KP5, TR_NOOP("Center")},   {SDLK_LCTRL, TR_NOOP("Ctrl")},
        {SDLK_LALT, TR_NOOP("Alt")},     {SDLK_LSHIFT, TR_NOOP("Shift")},
        {SDLK_COMMA, TR_NOOP("Comma")},  {SDLK_PERIOD, TR_NOOP("Period")},
        {SDLK_KP7, TR_NOOP("Home")},     {SDLK_KP9, TR_NOOP("PgUp")},
        {SDLK_KP1, TR_NOOP("End")},      {SDLK_KP3, TR_NOOP("PgDn")},
        {SDLK_KP_PLUS, TR_NOOP("Plus")}, {SDLK_KP_MINUS, TR_NOOP("Minus")},
        {SDLK_KP0, TR_NOOP("Ins")},      {SDLK_KP_PERIOD, TR_NOOP("Del")},
    };
    for (const auto &n : names)
        name_key(n.key, n.name);
}
