// The game screen: one game after another from the start to "GAME OVER", the
// fixed 20 ms step clock, pause and the exit question, the level and game-over
// messages, the first-game hints, and the score's entry into its table.
#pragma once

#include "game/vecmath.h"
#include "persist/settings.h"
#include "ui/ui.h"

#include <stdint.h>

#define STEP_MS 20            // real milliseconds per simulation step
#define MAX_STEPS_PER_FRAME 5 // steps run in one frame, and the most a stall leaves owed

#define EXIT_PLAYING 0
#define EXIT_ASKING 1 // "Exit Game?" shown, the game paused
#define EXIT_LEAVING 2

// Hint clock, in frames: the first game's hints run up to HINT_WATCH_START;
// from then until HINT_WATCH_END a rotation is watched for; a player who
// never rotated is reminded until HINT_CLOCK_END.
#define HINT_WATCH_START 2800 // a player who has played before starts here
#define HINT_WATCH_END 4050
#define HINT_CLOCK_END 4450
#define HINT_FRAMES 400 // each of the first seven hints
#define HINT_MAX_LINES 4
#define HINT_BOX_COLUMNS 20 // the widest English line
#define HINT_TEXT_SIZE 12
#define HINT_LINE_SPACING 12

// Steps the "GAME OVER" message waits before any key leaves the game.
#define GAME_OVER_KEY_TIMER 150

// Pad buttons of the game screen besides the controls, each answering only
// while no control is bound to it: the pause toggle, which also answers
// "No" to "Exit Game?", and "Exit", which asks the question and answers
// "Yes" to it. Two of each, for the places pads put their Start and their
// Back or Select: 7 and 6 on most pads under SDL, 9 and 8 on the browser's
// standard gamepad.
#define PAD_PAUSE_A 7
#define PAD_PAUSE_B 9
#define PAD_EXIT_A 6
#define PAD_EXIT_B 8

extern const Vec3 HINT_ANCHOR; // (10, 15, 0): the world point the hints hang from

// The widgets of the screen's latest declaration.
struct GameWidgets {
    WidgetId exit, pause;
    WidgetId yes, no; // only while "Exit Game?" is asked; NO_WIDGET otherwise
};

extern int32_t g_exit_state;  // EXIT_
extern int32_t g_shown_score; // the score as displayed, counting up towards g_score
extern GameWidgets g_game_widgets;

// One hint: its English lines broken by '\n' (a translation is wrapped to
// HINT_BOX_COLUMNS instead), and for each "/s" in order the control whose
// key name fills it in, -1 past the last.
struct Hint {
    const char *text;
    int32_t controls[2];
};

// The whole game screen; returns when the player leaves (or the window closes).
void play_game();

// The hint for a hint clock value, or null when none shows; rotated is 1 once
// the player has turned a piece during the watch.
const Hint *hint_for_clock(int32_t clock, int32_t rotated);

// One 20 ms step of the game screen: the message timer, the displayed score's
// count-up with its sound, and the simulation unless it is held (paused, over,
// or showing the level message with "Level Delay" on).
void run_game_step();

// The clock that paces the steps of the game screen and the tutorial in
// whole real milliseconds: `steps` steps every `period` ms, the k-th of a
// period (from 1) due once more than period x k / steps ms (rounded down)
// have passed since it began. At full speed that is one step each STEP_MS;
// at 75 % three every 80 ms (26, 27 and 27 ms apart); at 50 % one every 40.
struct StepClock {
    uint32_t start; // SDL milliseconds at which the current period began
    int32_t done;   // steps of the current period already run, 0..steps - 1
    int32_t steps;  // steps in a period
    int32_t period; // real milliseconds of a period
};

// A clock starting now that keeps pace with speed percent (1..100) of real time.
void start_step_clock(StepClock *clock, uint32_t now, int32_t speed);
// Runs step once for each step that has fallen due by now (SDL
// milliseconds), at most MAX_STEPS_PER_FRAME times, advancing the clock
// past each; arrears beyond that are dropped whole steps at a time, keeping
// the odd milliseconds. Returns the steps run.
int32_t run_due_steps(StepClock *clock, uint32_t now, void (*step)());

// "Exit" and "Pause", disabled while "Exit Game?" is asked, and then "Yes"
// and "No", into g_game_widgets.
void declare_game_widgets();
// The level message, "GAME OVER" and the pause texts over the well.
void draw_game_messages();
// The screen's reactions to its widgets after ui_update: "Exit", "Yes", "No",
// their pad buttons, and any key or pad button once the game has been over
// for a second.
void handle_game_widgets();
// 1 when one of the two pad buttons was newly pressed and no control is
// bound to it.
int free_pad_button_pressed(int32_t a, int32_t b);

// Enters a finished game into its table, shifting the lower entries down; a
// new score ranks above equal older ones. The entry gets the remembered
// player name until the high-score screen asks for one. Returns the rank
// 0..9, or SCORE_ENTRIES when the score does not enter the table.
int32_t insert_high_score(HighScoreTable *table, int32_t level, int32_t score, int32_t high_bonus);
// Enters the finished game (g_level, g_score, g_high_bonus) into table t
// (0..7): the design's at full "Game Speed", below it the assisted one
// (*assisted 1). Returns the rank 0..9, or SCORE_ENTRIES when the score
// does not enter the table.
int32_t enter_finished_game(int32_t t, int32_t *assisted);
// After insert_high_score: the finished game's recording kept as the last
// game and, with a place (rank below SCORE_ENTRIES in table t), as that
// entry's replay, the replays of the entries below moved down with them.
void keep_game(int32_t t, int32_t rank);

// ---------------------------------------------------------------- [watching a replay]

#define WATCH_SPEED_COUNT 3 // 1x, 2x, 4x

struct WatchWidgets {
    WidgetId exit, pause;
    WidgetId speed[WATCH_SPEED_COUNT];
};

// The watch of a replay on the game screen.
struct WatchState {
    int32_t speed;   // 0..WATCH_SPEED_COUNT - 1: 1x, 2x, 4x
    int32_t paused;  // the watcher's pause
    int32_t ended;   // 1 when a game left before its end has been played to where it was left
    int32_t leaving; // 1 once "Exit" or, after the end, any key was pressed
    WatchWidgets widgets;
};

extern WatchState g_watch;

// The game screen set to watch g_played from its start at 1x, with gravity
// on and the game's scenery cached.
void begin_watch();

// Plays g_played on the game screen, with its drawing, sounds and messages,
// at the watcher's speed, until "Exit" (Escape). Writes no score, setting or
// replay; the player's settings are as before afterwards.
void watch_replay();
// The same for --replay: loads the settings, colours and textures first.
void watch_replay_alone();
// One 20 ms tick of the watch at its speed.
void run_watch_tick();
// "Exit", "Pause" and the speeds "1x", "2x", "4x" into g_watch.widgets.
void declare_watch_widgets();