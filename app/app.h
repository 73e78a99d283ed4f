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

// Read once at start-up; start-up clears sound and joystick when SDL cannot
// start them, and the game then runs without them.
extern HwConfig g_hwconfig;
extern HwConfig g_hwconfig_read; // as the file held it (the defaults without one), never changed
extern int32_t g_hwconfig_found; // 1 when hwconfig.cfg was read, 0 when the defaults are in force

// The video mode in use; copied from g_hwconfig at start-up (after any fallback
// when the configured mode could not be set), then changed by the player's
// resizing and the full-screen toggle.
struct VideoMode {
    int32_t width; // the window's or the full screen's pixels
    int32_t height;
    int32_t depth;
    int32_t fullscreen;
    int32_t use_opengl;
};

extern VideoMode g_video;
extern SDL_Surface *g_screen_surface; // software path: the surface soft_present copies into
extern SDL_Joystick *g_joystick;      // the open pad, or null when none is or it is disabled

// Defaults, then the file "hwconfig.cfg" read over them when its version is 1.
void load_hwconfig();
// Same, from a named file (tests and tools).
void load_hwconfig_from(const char *path);

// The record to write to hwconfig.cfg when the program ends: the fields as
// read (a file the game creates: the defaults, with the renderer in use),
// with the size and full-screen flag of the mode now in use. Returns 0 when
// the player changed neither since the mode the game opened with.
int hwconfig_to_save(const HwConfig &read, int32_t found, const VideoMode &opened,
                     const VideoMode &now, HwConfig *out);
// Writes that record, when there is one, in the per-user place the file is
// read from, through the same safe replacement as the other saves.
void save_hwconfig();

// 1 when the renderer line of the OpenGL check names a renderer that draws
// on the processor (Mesa's llvmpipe, softpipe or swrast, Windows' GDI one).
int is_software_opengl(const char *renderer_line);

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

// ---------------------------------------------------------------- [the picture on the window]

#define LOGICAL_WIDTH 640 // the logical screen everything is laid out on, in logical pixels
#define LOGICAL_HEIGHT 480
#define FIRST_WINDOW_PERCENT 80 // a first window's height, in percent of the desktop's
#define FIRST_WINDOW_STEP 48    // ... rounded down to a multiple of this many pixels

// Where the logical screen is drawn in a window of any size: the largest 4:3
// rectangle that fits, centred; black bars fill the rest.
struct ScreenFit {
    int32_t x, y;          // window pixels from the window's top-left corner
    int32_t width, height; // window pixels, at least 1 each
};

// The rectangle for a window of that size (a size below 1 counts as 1).
ScreenFit fit_logical_screen(int32_t window_width, int32_t window_height);
// A window pixel to the logical point under it, through the same rectangle,
// rounding toward minus infinity. Returns 1 inside the picture; on a bar 0,
// with a point outside 0..639 x 0..479 that no widget covers.
int window_to_logical(int32_t window_width, int32_t window_height, int32_t px, int32_t py,
                      int32_t *x, int32_t *y);
// The first window's size without hwconfig.cfg: 4:3, FIRST_WINDOW_PERCENT of
// the desktop's height rounded down to a multiple of FIRST_WINDOW_STEP, no
// wider than the desktop, never smaller than 640 x 480.
void first_window_size(int32_t desktop_width, int32_t desktop_height, int32_t *width,
                       int32_t *height);

extern int32_t g_desktop_width; // the desktop's pixels when the game started; 0 unknown
extern int32_t g_desktop_height;
extern int32_t g_window_width; // the latest window size, to which full screen returns
extern int32_t g_window_height;
extern VideoMode g_opened_video; // the mode the game opened with, after any fallback

// Sets the mode m, resizable when a window, and readies the path in use for
// it: on OpenGL every filled texture slot is uploaded again (a new mode may
// bring a new context), on the software path the new surface is taken.
// Returns 1 when it was set; 0 with the reason on stderr.
int set_video_mode(const VideoMode &m);
// The player resized the window: the mode again at the new size.
void resize_window(int32_t width, int32_t height);
// Between the window and full screen at the desktop's resolution.
void toggle_full_screen();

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
    const char *replay; // --replay: the replay file, link or code to watch, null for none
    const char *verify_replay; // --verify-replay: the replay file to check, null for none
    const char *language;      // --language: a name language_index knows, null for none
    const char *share;         // --share: the replay file whose link to print, null for none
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
#define PAD_AXES_READ 6     // axes 0..5 are sampled
#define PAD_BUTTONS_READ 16 // buttons 0..15 are sampled, and can be bound

struct MouseState {
    int32_t x, y;        // logical 640 x 480 position
    int32_t left_down;   // held now, 0/1
    int32_t right_down;  // held now, 0/1
    int32_t left_click;  // released in this frame, 0/1
    int32_t right_click; // released in this frame, 0/1
};

struct JoyState {
    int32_t axes[JOY_AXES];       // raw axis values -32768..32767; 0..PAD_AXES_READ-1 sampled
    int32_t buttons[JOY_BUTTONS]; // 0/1; 0..PAD_BUTTONS_READ-1 sampled
    int32_t hat;                  // d-pad: SDL_HAT_UP, _RIGHT, _DOWN, _LEFT bits
};

extern uint8_t g_keys[KEY_COUNT];      // 1 while the key is down
extern uint8_t g_prev_keys[KEY_COUNT]; // the previous frame's g_keys
extern MouseState g_mouse;
extern MouseState g_prev_mouse;
extern JoyState g_joy;
extern JoyState g_prev_joy; // the previous frame's g_joy

extern uint8_t g_key_char[KEY_COUNT];  // the character a key types, or 0
extern char g_key_name[KEY_COUNT][16]; // the name a key is shown by, or ""

// ---------------------------------------------------------------- [touch and the phone's keyboard]

// The touch buttons of the browser's page (the desktop has none), read with
// the keys once a frame. Bit 1 << CONTROL_ for each of the seven controls
// held: they act as the controls themselves, whatever keys are bound to
// them. Pause and Leave act as the P and Escape keys, which never move.
#define TOUCH_CONTROLS 0x7Fu
#define TOUCH_PAUSE 0x80u
#define TOUCH_LEAVE 0x100u
#define TOUCH_POINTING 0x200u // the player points by touch: no pointer is drawn

extern uint32_t g_touch; // this frame's TOUCH_ bits

#define TYPED_TEXT_SIZE 64

// What a phone's own keyboard typed into the field being edited: phone
// keyboards send whole words and corrections, seldom usable key codes, so
// the page hands over the field's whole text.
struct TypedText {
    int32_t changed;            // 1 when the text was typed anew in this frame
    int32_t ended;              // 1 when the phone's Enter ended the edit in this frame
    char text[TYPED_TEXT_SIZE]; // the field's whole text, when changed
};

extern TypedText g_typed;

// ---------------------------------------------------------------- [game pads]

#define PAD_LOOK_EVERY_US 1000000 // while no pad is open, looking again at most this often
#define PAD_INDICES_TRIED 16      // the first of these pads the system knows of that opens is used

struct PlatformPads;
extern const PlatformPads *g_pads; // the platform's calls (g_platform_pads), or a test's own
extern uint64_t g_pad_looked_at;   // platform clock of the latest look, microseconds; 0 = none yet

// Between frames, out of the frame that draws (a look may start the joystick
// subsystem afresh): while the joystick is enabled and no pad is open, looks
// for one at most once every PAD_LOOK_EVERY_US and opens the first that
// opens. now: platform_microseconds().
void look_for_pad(uint64_t now);
// Closes the open pad, if any.
void close_pad();

void pump_events();
// Reacts to one window activation event: focus loss pauses the game and slows
// every frame; regained focus or a restored window makes the game active again.
void handle_active_event(int gain, int state);
// The keys, the touch buttons (Pause and Leave into their keys) and what a
// phone's keyboard typed; the field being edited, if any, is offered to it.
void sample_keyboard();
void sample_mouse();
// The open pad's axes, buttons and d-pad into g_joy, the last frame's into
// g_prev_joy; a pad pulled out is closed and reads as let go.
void sample_joystick();
void init_key_tables();

// Keypad and right-hand keys behave as their counterparts (only ever sets keys).
void fold_keys(uint8_t keys[KEY_COUNT]);
// The full-screen keys (Alt+Enter, F11) read from the keys just sampled:
// returns 1 when they ask for the toggle; either way clears from keys every
// key of a toggle while it stays held, so no screen ever sees one.
int take_toggle_keys(uint8_t keys[KEY_COUNT]);

// Newly pressed: down now and up in the previous frame.
inline int key_pressed(int key)
{
    return key >= 0 && key < KEY_COUNT && g_keys[key] && !g_prev_keys[key];
}

// A pad button newly pressed.
inline int pad_pressed(int button)
{
    return button >= 0 && button < JOY_BUTTONS && g_joy.buttons[button] &&
           !g_prev_joy.buttons[button];
}
// The directions a pad state points in, as SDL_HAT_ bits: its d-pad, and its
// stick (axes 0 and 1) pushed beyond the dead zone.
int pad_directions(const JoyState &j);
// The directions the pad newly points in this frame.
inline int pad_directions_pressed()
{
    return pad_directions(g_joy) & ~pad_directions(g_prev_joy);
}
// 1 when any pad button or direction was newly pressed.
int pad_anything_pressed();
