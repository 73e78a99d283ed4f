// The application shell: start-up and shutdown, the hardware configuration,
// the video mode, the per-frame event pump and the input snapshot.
#pragma once

#include <SDL/SDL.h>
#include <stdint.h>

// ---------------------------------------------------------------- [hardware configuration]

#define HWCONFIG_VERSION 1
#define HWCONFIG_FILE "hwconfig.cfg" // a player file: per-user when installed
#define ICON_FILE "quambrel.bmp"     // the window icon, a run-time file

// Seven int32 fields, in file order after the version.
struct HwConfig {
    int32_t width;      // screen width in pixels
    int32_t height;     // screen height in pixels
    int32_t depth;      // colour depth in bits per pixel
    int32_t fullscreen; // 1 = full screen, 0 = window
    int32_t use_opengl; // 1 = OpenGL, 0 = software rasteriser
    int32_t sound;      // 1 = open the audio device and load the sounds
    int32_t joystick;   // 1 = initialise the joystick subsystem, open joystick 0
};

// Read once at start-up and never saved; start-up clears sound and joystick
// when SDL cannot start them, and the game then runs without them.
extern HwConfig g_hwconfig;

// The video mode in use; copied from g_hwconfig at start-up (after any fallback
// when the configured mode could not be set).
struct VideoMode {
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t fullscreen;
    int32_t use_opengl;
};

extern VideoMode g_video;
extern SDL_Surface *g_screen_surface; // software path: the surface soft_present copies into
extern SDL_Joystick *g_joystick;      // joystick 0, or null when absent or disabled

// Defaults, then the file "hwconfig.cfg" read over them when its version is 1.
void load_hwconfig();
// Same, from a named file (tests and tools).
void load_hwconfig_from(const char *path);

// Checks a configured mode; a size or depth that cannot be drawn falls back to
// 640 x 480 x 16. Returns 1 when something was changed.
int sanitize_video_mode(VideoMode *mode);

#define MAX_VIDEO_FALLBACKS 10 // the asked mode and the ones tried after it

// The modes to try, in order, when the asked one cannot be set, each as near
// the asked one as it can be: on the asked path depth 16, then a window of
// the asked size, then 640 x 480 (full screen kept), then a 640 x 480 window;
// after OpenGL the same again without it. Returns the count written to list,
// the asked mode first.
int video_mode_fallbacks(const VideoMode &asked, VideoMode *list, int max);

// The whole program: start-up, the main menu, shutdown. Returns the exit code.
int run_game();
// The whole program with --check-opengl: a small OpenGL window, its renderer
// printed. Returns the exit code, 0 when OpenGL works.
int check_opengl();

// ---------------------------------------------------------------- [command line]

#define DEFAULT_MAX_FPS 60 // frames per second when the command line names no cap
#define MAX_FPS_LIMIT 10000

enum {
    COMMAND_LINE_OK = 0,
    COMMAND_LINE_ERROR = 2, // the process exit code of a usage error
};

// What the player asked for on the command line.
struct CommandLine {
    int max_fps;        // frames per second at most; 0 = as fast as the machine allows
    int show_help;      // 1: print the usage and where the files are, then exit
    int show_version;   // 1: print the version, then exit
    int print_fps;      // 1 = each second, print the frames presented and slowed by inactivity
    int check_opengl;   // 1: open a small OpenGL window, say what it got, exit 0 when it works
    const char *replay; // --replay: the replay file to watch, null for none
    const char *verify_replay; // --verify-replay: the replay file to check, null for none
};

extern CommandLine g_command_line; // filled once by the entry point

// Reads argv[1..] over the defaults into out. Returns COMMAND_LINE_OK, or
// COMMAND_LINE_ERROR with a one-line reason (no newline) in message.
int parse_command_line(int argc, const char *const *argv, CommandLine *out, char *message,
                       int message_size);
// The options with a line or two of help each, for --help.
void format_command_line_help(char *out, int size);

#define CHECK_OPENGL_OPTION "--check-opengl"
#define CHECK_OPENGL_MS 10000 // how long the OpenGL check at start-up may take

// ---------------------------------------------------------------- [window flags]

extern int32_t g_app_active;     // 0 while the window has lost focus: each pump sleeps 50 ms
extern int32_t g_quit_requested; // 1 once the window was closed; never cleared
extern int32_t g_paused;         // pause of a running game; raised on focus loss

// ---------------------------------------------------------------- [frame pacing]

// The schedule of presented frames: frame n is due at start + n / max_fps s.
struct FramePacer {
    uint64_t start;  // microseconds, platform clock: when the schedule began
    uint64_t frames; // frames scheduled since then; 0 = no schedule yet
};

extern FramePacer g_frame_pacer;

// Microseconds to wait at time now before the next frame is due at max_fps
// frames per second (0 = never wait), advancing the schedule by one frame.
uint64_t next_frame_delay(FramePacer *p, uint64_t now, int32_t max_fps);
// Called after every present on the desktop: sleeps until the next frame is
// due at the command line's cap; with --print-fps, prints each second a line
// "fps N slowed M": N frames presented, M of them slowed for an inactive window.
void sleep_until_frame_due();

// ---------------------------------------------------------------- [input snapshot]

#define KEY_COUNT 323     // SDL 1.2 key codes 0..322
#define JOY_DEADZONE 8000 // an axis counts as pushed only strictly beyond this
#define JOY_AXES 7
#define JOY_BUTTONS 32

struct MouseState {
    int32_t x, y;        // logical 640 x 480 position
    int32_t left_down;   // held now, 0/1
    int32_t right_down;  // held now, 0/1
    int32_t left_click;  // released in this frame, 0/1
    int32_t right_click; // released in this frame, 0/1
};

struct JoyState {
    int32_t axes[JOY_AXES];       // raw axis values -32768..32767; only 0 and 1 sampled
    int32_t buttons[JOY_BUTTONS]; // 0/1; only 0..3 sampled
};

extern uint8_t g_keys[KEY_COUNT];      // 1 while the key is down
extern uint8_t g_prev_keys[KEY_COUNT]; // the previous frame's g_keys
extern MouseState g_mouse;
extern MouseState g_prev_mouse;
extern JoyState g_joy;
extern JoyState g_prev_joy; // kept, not consulted by anyone

extern uint8_t g_key_char[KEY_COUNT];  // the character a key types, or 0
extern char g_key_name[KEY_COUNT][16]; // the name a key is shown by, or ""

void pump_events();
// Reacts to one window activation event: focus loss pauses the game and slows
// every frame; regained focus or a restored window makes the game active again.
void handle_active_event(int gain, int state);
void sample_keyboard();
void sample_mouse();
void sample_joystick();
void init_key_tables();

// Keypad and right-hand keys behave as their counterparts (only ever sets keys).
void fold_keys(uint8_t keys[KEY_COUNT]);
// Real window pixel to logical 640 x 480, truncating toward zero.
void scale_mouse_position(int32_t real_x, int32_t real_y, int32_t *x, int32_t *y);

// Newly pressed: down now and up in the previous frame.
inline int key_pressed(int key)
{
    return key >= 0 && key < KEY_COUNT && g_keys[key] && !g_prev_keys[key];
}
