// Every call the game makes of the system it runs on. Each platform has its
// own sources, which CMake picks: platform_posix.cpp (Linux and the browser),
// platform_linux.cpp, platform_windows.cpp, platform_web.cpp (with the page's
// half in platform_web.js), and platform_desktop.cpp (SDL on Linux and Windows).
#pragma once

#include <SDL/SDL.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// ---------------------------------------------------------------- [processes and the clock]

// Shows a web address in the player's browser: on Linux xdg-open with the
// address as its single argument (never through a shell), on Windows the
// shell's handler, in the browser a new tab. Returns 1 when it could be shown.
int platform_open_link(const char *address);

// Sets an environment variable of this process, or removes it when value is
// NULL; returns 0 on success.
int platform_setenv(const char *name, const char *value);

// A steady clock in microseconds from an arbitrary start.
uint64_t platform_microseconds();
// Sleeps about that long (the system's timer may round it up).
void platform_sleep_microseconds(uint64_t microseconds);

// Changes the working directory; returns 0 on success.
int platform_chdir(const char *path);

// Runs this program again with the single option `option` and waits at most
// timeout_ms for it, so that whatever the run meets (an X error, a crash in
// a driver, a hang) cannot end the game. Returns 1 when it exited with code
// 0; 0 when it failed, with the reason in why (its exit code or signal and,
// where it can be read, the first line it printed); -1 when it could not be
// run at all, with the reason in why. On success why holds the first line
// it printed. The desktop only: the browser never starts a program.
int platform_run_self(const char *option, int timeout_ms, char *why, size_t why_size);

// ---------------------------------------------------------------- [the window, frames, input and
// sound]

// The renderer to use, 1 = OpenGL, 0 = software, given the configured one
// and whether hwconfig.cfg named it (configured 1) or it is the default;
// called before SDL starts. The desktop first tries OpenGL in a short-lived
// run of the game itself (--check-opengl), since a broken driver can end the
// process that asks for a context, and falls back to software with one line
// on stderr; so does the default when the check names a renderer that draws
// on the processor, or when the check cannot be run at all (a configured
// OpenGL is then tried, with a line saying so). The browser takes it from
// the page's address and falls back to software where the page has no WebGL.
int platform_choose_renderer(int configured_opengl, int configured);
// 1 when SDL would show the game nowhere: no display, and a video driver
// that draws off screen (offscreen, dummy) which the player did not name in
// SDL_VIDEODRIVER. Called before SDL starts.
int platform_display_missing();
// 1 where the player sizes the window and toggles full screen from the
// keyboard (the desktop); the browser's page lays out its canvas itself.
int platform_window_resizes();
// Where it does not (the browser), the page itself goes full screen: 1 while
// it is, and a request to go or to leave. The desktop's answer is always 0.
int platform_page_full_screen();
void platform_set_page_full_screen(int on);
// Readies SDL, before it starts video, for the renderer in use: on the
// desktop a software path must not make SDL present through OpenGL.
void platform_prepare_video(int use_opengl);
// How the OpenGL path samples past a texture's edge, a GL enum (GL_CLAMP on
// the desktop; WebGL knows only GL_CLAMP_TO_EDGE).
int platform_texture_edge_mode();
// Hides the window before another program takes the screen (a link, the end).
void platform_minimise_window();
// Asks the OpenGL path, before a mode is set, for buffer swaps paced by the
// display; the browser paces every frame itself.
void platform_ask_paced_swaps();
// Ends a presented frame: the desktop sleeps until the next one is due at the
// command line's cap; the browser draws the canvas only while the game waits
// here, for its next animation frame.
void platform_end_frame();
// The pixels of a window that the software path writes its picture into
// itself, and their layout.
struct WindowPixels {
    uint8_t *pixels;
    int32_t width, height;               // pixels
    int32_t pitch;                       // bytes from one row to the next
    int32_t bytes;                       // per pixel: 2, 3 or 4
    uint32_t rmask, gmask, bmask, amask; // amask: bits set in every pixel
    // 1: a 5-6-5 channel is widened by repeating its top bits below it, as
    // SDL widens a 16-bit screen surface (full red 255); 0: by zeros (248).
    int32_t widen;
};
// Where the window's picture can be shown more cheaply than through SDL 1.2's
// screen surface `screen` (the compatibility layer over SDL 2 converts that
// surface twice on every flip; the browser's SDL reads the canvas back into
// it on every lock), the pixels to write the next picture into; returns 0
// where the surface is the way (classic SDL 1.2, or screen is not the video
// surface).
int platform_window_pixels(SDL_Surface *screen, WindowPixels *out);
// Shows the picture written into the pixels platform_window_pixels gave.
void platform_show_window_pixels();
// Waits in an event pass while the window is inactive.
void platform_inactive_wait();
// The game's key states (SDL 1.2 key codes) into keys[0..count-1], 1 = down.
void platform_read_keys(unsigned char *keys, int count);
// Turns a host event into the SDL 1.2 event the game handles: the browser
// reports focus as a window event, made here into an input-focus activation.
void platform_translate_event(SDL_Event *e);
// SDL's audio drivers to try in turn when the one SDL chose cannot open the
// device, ending with NULL (on Windows SDL does not move on from DirectSound
// to waveOut by itself).
const char *const *platform_audio_fallbacks();
// Mixes len bytes of 16-bit signed samples from src into dst at volume 0..128.
void platform_mix_audio(unsigned char *dst, const unsigned char *src, unsigned len, int volume);
// A file the player should get: a screenshot. The browser offers it as a download.
void platform_offer_file(const char *path);
// The game has ended: the browser says so on the page.
void platform_game_ended();
// A replay link the game refuses (its line is on stderr already): the
// browser shows the line on the page; nothing more on the desktop.
void platform_show_refusal(const char *line);

// How a shared link went.
#define SHARE_FAILED 0
#define SHARE_COPIED 1 // on the system clipboard
#define SHARE_SHEET 2  // handed to the system's share sheet
// Shares a replay's link: the desktop puts link on the system clipboard
// (Linux through SDL 2 under the compatibility layer, Windows through its
// clipboard); the browser makes the page's own address with
// SHARE_LINK_MARK and code, and opens the share sheet where it has one,
// else copies it, and its page says which.
int platform_share_link(const char *link, const char *code);

// ---------------------------------------------------------------- [touch, the phone's keyboard]

// The touch buttons as they are now, TOUCH_ bits (app/app.h): a button
// tapped and let go since the last call reads as held once. 0 on the desktop.
uint32_t platform_read_touch();
// The text of the field being edited, or null while none is: where the
// player types on a phone, the page opens the phone's keyboard on it.
void platform_offer_typing(const char *text);
// What the phone's keyboard typed since the last call: returns 1 with the
// field's whole new text in out (size bytes at most, terminated), else 0;
// *ended is 1 when its Enter ended the edit. The desktop types with keys: 0.
int platform_read_typing(char *out, int size, int32_t *ended);
// 1 while a game runs, 0 once it is paused or left: the browser keeps the
// screen from sleeping meanwhile. Nothing on the desktop.
void platform_keep_awake(int awake);

// ---------------------------------------------------------------- [game pads]

// The system's game pads, as one record of calls so that a test can put its
// own in their place (g_pads in app.h). A pad is the system's handle.
struct PlatformPads {
    // Looks for pads plugged in since the joystick subsystem started, and
    // returns how many the system knows of now. Where the system counts pads
    // only when that subsystem starts (classic SDL 1.2, and the compatibility
    // layer over SDL 2 when SDL 2 has seen more pads than it), it starts the
    // subsystem afresh, which closes every open pad; the browser counts them
    // live. Called only while no pad is open.
    int (*look)();
    SDL_Joystick *(*open)(int index); // null when it cannot be opened
    void (*close)(SDL_Joystick *pad);
    // 0 once an open pad has been pulled out; 1 while it is plugged in, or
    // where the system cannot tell.
    int (*attached)(SDL_Joystick *pad);
    void (*update)();                             // reads the pads' current state
    int (*axis)(SDL_Joystick *pad, int axis);     // -32768..32767
    int (*button)(SDL_Joystick *pad, int button); // 0 or 1
    // The d-pad as SDL_HAT_ bits: hat 0 on the desktop; in the browser, whose
    // hats are always centred, the standard gamepad's buttons 12 to 15.
    int (*hat)(SDL_Joystick *pad);
};

extern const PlatformPads g_platform_pads;

// The desktops' own part of their pads. How many pads the system under SDL
// sees now, or -1 where it cannot be told: Linux asks SDL 2 under the
// compatibility layer; Windows gives the number SDL counted while the
// joysticks answering winmm are the ones it numbered, else -1.
int platform_live_pad_count();
// SDL's joystick subsystem has just started and counted its pads.
void platform_pads_counted();
// 0 once the pad SDL numbers `index` has been pulled out; 1 while it is
// plugged in, or where the system cannot tell. Linux compares the number with
// the live count; Windows asks winmm about the joystick that SDL numbered so.
int platform_pad_plugged(int index);

// Windows only: winmm's joystick calls, through which classic SDL 1.2 reads
// its pads, as a record that a test can replace (g_winmm_joysticks).
struct PlatformWinmmJoysticks {
    unsigned (*count)();                    // joyGetNumDevs: numbers 0 .. count - 1 to ask
    int (*position)(unsigned joystick);     // 1 when joyGetPosEx answers: plugged in
    int (*capabilities)(unsigned joystick); // 1 when joyGetDevCaps answers
};
extern const PlatformWinmmJoysticks *g_winmm_joysticks;

// ---------------------------------------------------------------- [files and folders]

// 1 when a file (or folder) of that name exists.
int platform_file_exists(const char *path);
// 1 when path names a folder.
int platform_is_dir(const char *path);
// 1 for a path that does not depend on the working directory.
int platform_is_absolute(const char *path);
// The path as one that does not depend on the working directory (a relative
// one joined to it); returns 0, or -1 when it cannot be told or does not fit.
int platform_absolute_path(const char *path, char *out, size_t size);
// Creates a folder and any missing parents (private to the user where the
// system has such a thing); on Windows from where dir_walk_start
// (app/paths.h) says, past a drive, a share or a \\?\ prefix.
// Returns 0 when it exists afterwards as a folder, else -1 with the reason in
// reason: a file standing in its place or a parent's is refused.
int platform_make_dirs(const char *path, char *reason, size_t reason_size);
// 1 when this process may create files in the folder.
int platform_dir_writable(const char *path);

// Pushes a flushed stream's data through to the disk; returns 0 on success,
// or -1 with errno set to the reason.
int platform_sync_file(FILE *f);
// Renames from over to, replacing any file of that name in one step, and
// makes the rename itself durable (in the browser: copies it into the page's
// lasting storage); returns 0 on success, or -1 with errno set to the reason.
int platform_replace_file(const char *from, const char *to);

// Removes a file, and in the browser its lasting copy too. Returns 0 when no
// file of that name is left.
int platform_remove_file(const char *path);

// ---------------------------------------------------------------- [where the game's files are]
// The facts app/paths.cpp decides the places of the files from.

// The folder that holds the running executable; the browser build names the
// folder its packed files are laid out from. Returns 0, or -1 when it
// cannot be told.
int platform_exe_dir(char *out, size_t size);
// The read-only data folder of an installed game, relative to the
// executable's folder; "" when the run-time files lie beside the executable.
const char *platform_data_dir_from_exe();
// The base folder of per-user folders: on Linux and in the browser
// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share when HOME is
// set and not empty; on Windows the shell's Roaming AppData folder (the
// environment's %APPDATA% may be stale or in another code page).
// Returns 0, or -1 when there is none or it does not fit. Creates nothing.
int platform_user_base_dir(char *out, size_t size);
// The name of the game's folder inside that base folder.
const char *platform_user_dir_name();
// The separator the system writes between a folder and what it holds; '/' is
// understood everywhere.
char platform_path_separator();
// Readies the per-user folder, just created, for reading and writing: the
// browser mounts its lasting copy from IndexedDB there and loads the saved
// files into it (the desktop has nothing to do).
void platform_load_user_dir(const char *path);

// The languages the system's user prefers, best first, separated by ':'
// ("de_DE.UTF-8:en"): on Linux from LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// (posix_language_list), on Windows GetUserPreferredUILanguages, in the
// browser navigator.languages. "" when it says nothing.
void platform_preferred_languages(char *out, size_t size);
// Tells the page the language the game now speaks (a LANGUAGES code), so that
// its own lines and its lang attribute follow; nothing on the desktops.
void platform_language_changed(const char *code);
