// The game screen: the game start, the frame loop with its fixed step clock,
// pause, the exit question, messages and hints, and the end of a game.
#include "game/play.h"
#include "app/language.h"
#include "app/app.h"
#include "app/platform.h"
#include "app/sound.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/random.h"
#include "game/replay.h"
#include "persist/assisted.h"
#include "persist/files.h"
#include "persist/replays.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "screens/high_scores.h"
#include "ui/ui.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

const Vec3 HINT_ANCHOR = {10.0f, 15.0f, 0.0f};

int32_t g_exit_state;
int32_t g_shown_score;
GameWidgets g_game_widgets;

// The displayed score catches up in strides that shrink as it gets close.
#define COUNT_UP_FAR 10000
#define COUNT_UP_NEAR 1000
#define COUNT_UP_FAR_STRIDE 1000
#define COUNT_UP_NEAR_STRIDE 100
#define COUNT_UP_STRIDE 25

#define LEVEL_MESSAGE_MIDDLE 100 // steps: the messages fade in and out over 50 on either side
#define LEVEL_MESSAGE_FADE 50
#define LEVEL_POINTS_SHOWN 1000 // "Points Awarded" per level left

// ---------------------------------------------------------------- [hints]

static const Hint HINTS[] = {
    // TRANSLATORS: the first game's hints. The English breaks its lines with \n;
    // write yours as one sentence without \n: the game wraps it to 20 letters a
    // line. Each /s becomes a key's name, in the same order as in English.
    {TR_NOOP("You control the\n"
             "piece that is\n"
             "outlined in green"),
     {-1, -1}},
    {TR_NOOP("You can move it\n"
             "left and right with\n"
             "the /s and\n"
             "/s keys"),
     {CONTROL_MOVE_LEFT, CONTROL_MOVE_RIGHT}},
    {TR_NOOP("and up and down\n"
             "with the /s and\n"
             "/s keys"),
     {CONTROL_MOVE_UP, CONTROL_MOVE_DOWN}},
    {TR_NOOP("you can rotate the\n"
             "piece with the\n"
             "/s and /s keys"),
     {CONTROL_ROTATE_LEFT, CONTROL_ROTATE_RIGHT}},
    {TR_NOOP("Maneuver the piece\n"
             "so that 3 blocks\n"
             "of the same color\n"
             "are touching"),
     {-1, -1}},
    {TR_NOOP("you can skip to\n"
             "next block with\n"
             "the /s key"),
     {CONTROL_DROP, -1}},
    {TR_NOOP("See the tutorial\n"
             "for more information"),
     {-1, -1}},
};
#define HINT_COUNT (int32_t)(sizeof HINTS / sizeof HINTS[0])
static_assert(sizeof HINTS / sizeof HINTS[0] * HINT_FRAMES == HINT_WATCH_START,
              "the first hints fill the clock up to the watch");

static const Hint ROTATE_REMINDER = {TR_NOOP("Hint: Press\n"
                                             "/s or /s to\n"
                                             "rotate the block"),
                                     {CONTROL_ROTATE_LEFT, CONTROL_ROTATE_RIGHT}};

const Hint *hint_for_clock(int32_t clock, int32_t rotated)
{
    if (clock < 0) return nullptr;
    if (clock < HINT_COUNT * HINT_FRAMES) return &HINTS[clock / HINT_FRAMES];
    if (clock > HINT_WATCH_END && clock < HINT_CLOCK_END && !rotated) return &ROTATE_REMINDER;
    return nullptr;
}

// The name of the key bound to a control, "" for none or a key without a name.
static const char *control_key_name(int32_t control)
{
    if (control < 0 || control >= CONTROL_COUNT) return "";
    int32_t key = g_control_keys[control];
    if (key < 0 || key >= KEY_COUNT) return "";
    return tr(g_key_name[key]);
}

static int control_held(int32_t control)
{
    int32_t key = g_control_keys[control], button = g_control_buttons[control];
    if (g_touch & (1u << control)) return 1;
    if (key >= 0 && key < KEY_COUNT && g_keys[key]) return 1;
    return button >= 0 && button < JOY_BUTTONS && g_joy.buttons[button];
}

// Lines centred under the screen position of HINT_ANCHOR, logical pixels.
static void draw_hint(const Hint &h)
{
    int x = (int)(320.0f + 320.0f * (HINT_ANCHOR.x - g_camera.x) / g_camera.z);
    int y = (int)(240.0f + 320.0f * (g_camera.y - HINT_ANCHOR.y) / g_camera.z);
    draw_wrapped_text(h.text, x | TEXT_CENTRE_X, y, HINT_TEXT_SIZE, HINT_LINE_SPACING,
                      HINT_BOX_COLUMNS, HINT_MAX_LINES, 1.0f, 1.0f, 1.0f, 1.0f,
                      control_key_name(h.controls[0]), control_key_name(h.controls[1]));
}

// Draws the hint of this frame, watches for a first rotation, and counts the
// frame unless the game is paused.
static void run_hints(int32_t *clock, int32_t *rotated)
{
    const Hint *h = hint_for_clock(*clock, *rotated);
    if (h) draw_hint(*h);
    if (*clock > HINT_WATCH_START && *clock < HINT_WATCH_END &&
        (control_held(CONTROL_ROTATE_LEFT) || control_held(CONTROL_ROTATE_RIGHT)))
        *rotated = 1;
    if (!g_paused && *clock < HINT_CLOCK_END) (*clock)++;
}

// ---------------------------------------------------------------- [steps and widgets]

void run_game_step()
{
    // "Level Delay" holds the well while the message shows, the step in
    // which it runs out excepted.
    const int32_t timer = g_level_timer > 0 ? g_level_timer - 1 : 0;
    const int stepping = !g_game_over && !g_paused && (timer == 0 || !g_level_delay);
    if (!stepping) replay_held_tick(g_paused && !g_game_over);
    // "GAME OVER" fades in while the timer runs down to the middle, then stays.
    if (!g_game_over || timer >= LEVEL_MESSAGE_MIDDLE) g_level_timer = timer;
    if (g_shown_score < g_score) {
        int32_t behind = g_score - g_shown_score;
        g_shown_score += behind > COUNT_UP_FAR    ? COUNT_UP_FAR_STRIDE
                         : behind > COUNT_UP_NEAR ? COUNT_UP_NEAR_STRIDE
                                                  : COUNT_UP_STRIDE;
        play_sound(SND_POINTS, 1.0f);
    }
    if (stepping) {
        game_step();
        const uint32_t controls = replay_step_controls();
        apply_controls(controls);
        replay_after_step(controls);
    }
}

int free_pad_button_pressed(int32_t a, int32_t b)
{
    const int32_t buttons[2] = {a, b};
    for (int32_t button : buttons) {
        if (!pad_pressed(button)) continue;
        int bound = 0;
        for (int c = 0; c < CONTROL_COUNT; c++)
            if (g_control_buttons[c] == button) bound = 1;
        if (!bound) return 1;
    }
    return 0;
}

void handle_game_widgets()
{
    const GameWidgets &w = g_game_widgets;
    int exit_used = ui_activated(w.exit);
    int pad_exit = free_pad_button_pressed(PAD_EXIT_A, PAD_EXIT_B);
    int pad_pause = free_pad_button_pressed(PAD_PAUSE_A, PAD_PAUSE_B);
    if (g_exit_state == EXIT_PLAYING) {
        exit_used |= pad_exit;
        if (pad_pause && !g_game_over) g_paused = !g_paused;
    }
    // Once the game has been over for a second, any new key or pad button
    // does what "Exit" does.
    if (g_game_over && g_level_timer <= GAME_OVER_KEY_TIMER) {
        for (int k = 0; k < KEY_COUNT; k++)
            if (g_keys[k] && !g_prev_keys[k]) exit_used = 1;
        if (pad_anything_pressed()) exit_used = 1;
    }
    if (exit_used) {
        g_paused = 1;
        g_exit_state = g_game_over ? EXIT_LEAVING : EXIT_ASKING;
        ui_clear_activated(w.exit);
    }
    // "Yes" and "No" are NO_WIDGET in the frames that did not declare them.
    if (ui_activated(w.yes) || (g_exit_state == EXIT_ASKING && pad_exit)) {
        g_exit_state = EXIT_LEAVING;
        ui_clear_activated(w.yes);
    }
    if (ui_activated(w.no) || (g_exit_state == EXIT_ASKING && pad_pause)) {
        g_exit_state = EXIT_PLAYING; // still paused
        ui_clear_activated(w.no);
    }
}

static int32_t common_divisor(int32_t a, int32_t b)
{
    while (b) {
        const int32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

void start_step_clock(StepClock *clock, uint32_t now, int32_t speed)
{
    assert(speed >= 1 && speed <= GAME_SPEED_FULL);
    if (speed < 1 || speed > GAME_SPEED_FULL) speed = GAME_SPEED_FULL;
    // speed / 100 steps per STEP_MS, in the smallest whole numbers.
    const int32_t d = common_divisor(speed, GAME_SPEED_FULL);
    clock->start = now;
    clock->done = 0;
    clock->steps = speed / d;
    clock->period = STEP_MS * (GAME_SPEED_FULL / d);
}

// Milliseconds after the period's start that the clock's next step waits for.
static uint32_t next_step_after(const StepClock *c)
{
    return (uint32_t)(c->period * (c->done + 1) / c->steps);
}

int32_t run_due_steps(StepClock *c, uint32_t now, void (*step)())
{
    // Unsigned, so that the clock's wrap after 49 days changes nothing. A
    // stall (a suspended laptop, a hidden tab) owes no more than a frame's
    // steps: the clock skips whole steps over the rest, keeping its odd
    // milliseconds. Step k of the period is due when behind > period x k /
    // steps rounded down, that is when steps x behind > period x k.
    const uint32_t behind = now - c->start;
    const uint64_t due = behind > 0 ? ((uint64_t)c->steps * behind - 1) / (uint64_t)c->period : 0;
    if (due > (uint64_t)c->done + MAX_STEPS_PER_FRAME) {
        const uint64_t skip_to = due - MAX_STEPS_PER_FRAME;
        c->start += (uint32_t)(skip_to / (uint64_t)c->steps * (uint64_t)c->period);
        c->done = (int32_t)(skip_to % (uint64_t)c->steps);
    }
    int32_t run = 0;
    for (; run < MAX_STEPS_PER_FRAME && now - c->start > next_step_after(c); run++) {
        if (++c->done == c->steps) {
            c->start += (uint32_t)c->period;
            c->done = 0;
        }
        step();
    }
    return run;
}

// ---------------------------------------------------------------- [the score table]

int32_t insert_high_score(HighScoreTable *table, int32_t level, int32_t score, int32_t high_bonus)
{
    int32_t rank = SCORE_ENTRIES;
    while (rank > 0 && score >= table->scores[rank - 1])
        rank--;
    if (rank >= SCORE_ENTRIES) return SCORE_ENTRIES;
    for (int32_t i = SCORE_ENTRIES - 1; i > rank; i--) {
        memcpy(table->names[i], table->names[i - 1], NAME_SIZE);
        table->levels[i] = table->levels[i - 1];
        table->scores[i] = table->scores[i - 1];
        table->bonuses[i] = table->bonuses[i - 1];
    }
    // The remembered name, so that the entry never shows the name of the
    // entry it pushed down, even when the window closes before it is typed.
    memcpy(table->names[rank], g_player_name, NAME_SIZE);
    table->names[rank][NAME_SIZE - 1] = 0;
    table->levels[rank] = level;
    table->scores[rank] = score;
    table->bonuses[rank] = high_bonus;
    return rank;
}

// ---------------------------------------------------------------- [the screen]

static void start_game(int32_t *hint_clock)
{
    // A player whose score file exists has played before: skip to the watch.
    if (mark_first_game()) *hint_clock = HINT_WATCH_START;
    const uint32_t seed = (uint32_t)time(nullptr);
    seed_random(seed);
    reset_game();
    // Games without gravity are not recorded.
    g_replay_mode = g_no_grav ? REPLAY_IDLE : REPLAY_RECORDING;
    if (!g_no_grav) start_recording(&g_recording, seed);
    g_shown_score = 0;
    g_paused = 0;
}

void declare_game_widgets()
{
    GameWidgets &w = g_game_widgets;
    // While "Exit Game?" is asked, only the question can be answered.
    ui_begin_disabled(g_exit_state != EXIT_PLAYING);
    w.exit = ui_back_button(tr("Exit"));
    w.pause = ui_toggle(tr("Pause"), 5, 560, 0, SDLK_p, &g_paused);
    ui_end_disabled();
    w.yes = w.no = NO_WIDGET;
    if (g_exit_state == EXIT_ASKING) {
        w.yes = ui_plain_button(tr("Yes"), 3, 272, 240, 16, SDLK_y);
        ui_fit_label(w.yes, 336);
        w.no = ui_plain_button(tr("No"), 2, 336, 240, 16, SDLK_n);
    }
}

// Fades in over 50 steps, holds for 100 and fades out over 50.
static float message_alpha()
{
    int32_t from_middle = abs(LEVEL_MESSAGE_MIDDLE - g_level_timer);
    float a = (float)(LEVEL_MESSAGE_MIDDLE - from_middle) / (float)LEVEL_MESSAGE_FADE;
    return a < 1.0f ? a : 1.0f;
}

void draw_game_messages()
{
    if (g_level_timer > 0 && !g_game_over && !g_paused) {
        float a = message_alpha();
        draw_text(tr("Level /i"), TEXT_SCREEN_CENTRE, 232, 24, 1, 1, 1, a, (int)g_level);
        if (g_level != 1)
            draw_text(tr("/i Points Awarded"), TEXT_SCREEN_CENTRE, 256, 16, 1, 1, 1, a,
                      (int)((g_level - 1) * LEVEL_POINTS_SHOWN));
        if (g_no_grav)
            draw_text(tr("No grav mode"), TEXT_SCREEN_CENTRE, 272, 12, 0.75f, 0.75f, 0.75f, a);
    }
    if (g_game_over) {
        float a = message_alpha();
        draw_text(tr("GAME OVER"), TEXT_SCREEN_CENTRE, 232, 24, 1, 1, 1, a);
        draw_text(tr("Press any key to exit"), TEXT_SCREEN_CENTRE, 256, 10, 1, 1, 1, a);
    } else if (g_paused) {
        if (g_exit_state == EXIT_ASKING)
            draw_text(tr("Exit Game?"), TEXT_SCREEN_CENTRE, 224, 16, 1, 1, 0, 1);
        else
            draw_text(tr("PAUSED"), TEXT_SCREEN_CENTRE, 240, 16, 0, 1, 0, 1);
    }
}

static void game_frame(StepClock *step_clock, int32_t *hint_clock, int32_t *rotated)
{
    set_view(0, 0, 640, 480);
    ui_begin_frame();
    ui_no_focus(); // the arrows, Space and the pad steer the piece
    declare_game_widgets();
    pump_events();
    sample_keyboard();
    sample_mouse();
    sample_joystick();
    ui_update();
    handle_game_widgets();
    run_due_steps(step_clock, SDL_GetTicks(), run_game_step);

    draw_game_background();
    // While paused the well shows only its empty scenery.
    if (!g_paused) {
        draw_well_contents();
    }
    run_hints(hint_clock, rotated);
    draw_game_messages();
    draw_score_panel();
    ui_draw();
    if (key_pressed(SDLK_F8)) save_screenshot();
    draw_pointer(1, 1, 1, 1);
    present_frame();
    platform_keep_awake(!g_paused && !g_game_over);
}

int32_t enter_finished_game(int32_t t, int32_t *assisted)
{
    *assisted = g_game_speed < GAME_SPEED_FULL;
    if (t < 0 || t >= SCORE_TABLES) return SCORE_ENTRIES;
    if (*assisted) return insert_assisted_score(t, g_level, g_score, g_high_bonus, g_game_speed);
    return insert_high_score(&g_high_scores[t], g_level, g_score, g_high_bonus);
}

void keep_game(int32_t t, int32_t rank)
{
    finish_recording(&g_recording, g_score, g_level, g_high_bonus, g_player_name);
    const int placed = t >= 0 && t < SCORE_TABLES && rank < SCORE_ENTRIES;
    g_recording.table = placed ? t : REPLAY_NO_TABLE;
    g_recording.entry = placed ? rank : REPLAY_NO_TABLE;
    keep_recorded_game();
}

void play_game()
{
    int32_t hint_clock = 0, rotated = 0; // kept across restarts
    for (;;) {
        start_game(&hint_clock);
        StepClock step_clock;
        start_step_clock(&step_clock, SDL_GetTicks(), g_game_speed);
        g_exit_state = EXIT_PLAYING;
        cache_game_scenery();
        ui_reset();
        while (g_exit_state != EXIT_LEAVING && !g_quit_requested)
            game_frame(&step_clock, &hint_clock, &rotated);
        platform_keep_awake(0);

        ui_reset();
        g_replay_mode = REPLAY_IDLE;
        if (g_no_grav) return; // nothing is recorded without gravity
        int32_t t = score_table_index(g_game_type, g_colour_count), assisted = 0;
        const int32_t rank = enter_finished_game(t, &assisted);
        // An assisted entry has no replay of its own: the game is kept as
        // the last one only.
        keep_game(assisted ? REPLAY_NO_TABLE : t, rank);
        const int restart = high_scores_screen(t, rank, 1, assisted);
        if (assisted && rank < SCORE_ENTRIES) {
            // The last game's replay takes the name given to the entry.
            const char *name = g_assisted_scores[t].scores.names[rank];
            if (strncmp(g_recording.name, name, NAME_SIZE) != 0) {
                memcpy(g_recording.name, name, NAME_SIZE);
                g_recording.name[NAME_SIZE - 1] = 0;
                keep_recording();
            }
        }
        keep_scores(); // the name the player gave the entry, in the replay too
        if (restart && !g_quit_requested) continue;
        ui_reset();
        return;
    }
}

// ---------------------------------------------------------------- [watching a replay]

static const int32_t WATCH_SPEEDS[WATCH_SPEED_COUNT] = {1, 2, 4}; // ticks per 20 ms

WatchState g_watch;

// One 20 ms tick of the watch: as many of the recorded game's ticks as the
// speed asks for. A paused stretch of the recording passes at once.
void run_watch_tick()
{
    if (g_watch.paused || g_watch.ended) return;
    for (int32_t i = 0; i < WATCH_SPEEDS[g_watch.speed % WATCH_SPEED_COUNT]; i++) {
        int tick = next_replay_tick();
        for (; tick == TICK_PAUSE; tick = next_replay_tick()) {
            g_paused = 1;
            run_game_step();
        }
        g_paused = 0;
        // A game left before its end stops where it was left.
        if (tick == TICK_END && !g_game_over) {
            g_watch.ended = 1;
            g_shown_score = g_score;
            return;
        }
        run_game_step();
    }
}

void declare_watch_widgets()
{
    WatchWidgets &w = g_watch.widgets;
    w.exit = ui_back_button(tr("Exit"));
    w.pause = ui_toggle(tr("Pause"), 5, 560, 0, SDLK_p, &g_watch.paused);
    static const char *const labels[WATCH_SPEED_COUNT] = {"1x", "2x", "4x"};
    static const int32_t keys[WATCH_SPEED_COUNT] = {SDLK_1, SDLK_2, SDLK_4};
    for (int32_t i = 0; i < WATCH_SPEED_COUNT; i++)
        w.speed[i] = ui_radio(labels[i], 2, 408 + 48 * i, 0, 16, keys[i], &g_watch.speed, i);
}

static void watch_frame(StepClock *step_clock)
{
    set_view(0, 0, 640, 480);
    ui_begin_frame();
    declare_watch_widgets();
    pump_events();
    sample_keyboard();
    sample_mouse();
    sample_joystick();
    ui_update();
    if (ui_activated(g_watch.widgets.exit)) g_watch.leaving = 1;
    // Once the watched game is over, any new key leaves, as in a game.
    if ((g_game_over && g_level_timer <= GAME_OVER_KEY_TIMER) || g_watch.ended)
        for (int k = 0; k < KEY_COUNT; k++)
            if (g_keys[k] && !g_prev_keys[k]) g_watch.leaving = 1;
    // Focus loss pauses the watch as it pauses a game.
    if (g_paused) {
        g_watch.paused = 1;
        g_paused = 0;
    }
    run_due_steps(step_clock, SDL_GetTicks(), run_watch_tick);

    draw_game_background();
    draw_well_contents();
    draw_game_messages();
    draw_text(tr("Replay: /s"), TEXT_SCREEN_CENTRE, 24, 12, 0.75f, 0.75f, 0.75f, 1.0f,
              g_played.name);
    if (g_watch.paused) draw_text(tr("PAUSED"), TEXT_SCREEN_CENTRE, 240, 16, 0, 1, 0, 1);
    if (g_watch.ended) draw_text(tr("End of the replay"), TEXT_SCREEN_CENTRE, 240, 16, 1, 1, 1, 1);
    draw_score_panel();
    ui_draw();
    if (key_pressed(SDLK_F8)) save_screenshot();
    draw_pointer(1, 1, 1, 1);
    present_frame();
}

void begin_watch()
{
    init_physics_tables();
    g_no_grav = 0;
    begin_playing();
    g_shown_score = 0;
    g_paused = 0;
    g_exit_state = EXIT_PLAYING;
    g_watch = WatchState();
    cache_game_scenery();
}

void watch_replay()
{
    // The player's settings and mode, given back untouched afterwards.
    const int32_t type = g_game_type, colours = g_colour_count, delay = g_level_delay;
    lend_settings(); // a save meanwhile (a page hidden) keeps the player's
    const int32_t no_grav = g_no_grav;
    const float gravity = g_particle_params.gravity;
    // The result of the player's own game, shown after it.
    const int32_t score = g_score, level = g_level, high_bonus = g_high_bonus;
    begin_watch();
    ui_reset();
    StepClock step_clock; // the recorded game's speed, which the watch speeds multiply
    start_step_clock(&step_clock, SDL_GetTicks(), g_played.speed);
    while (!g_watch.leaving && !g_quit_requested)
        watch_frame(&step_clock);
    ui_reset();
    g_replay_mode = REPLAY_IDLE;
    g_paused = 0;
    g_no_grav = no_grav;
    g_particle_params.gravity = gravity;
    g_game_type = type;
    g_colour_count = colours;
    g_level_delay = delay;
    end_lending();
    g_score = score;
    g_level = level;
    g_high_bonus = high_bonus;
}

void watch_replay_alone()
{
    load_settings();
    load_additions();
    set_sound_volume(g_sound_volume);
    load_colours();
    build_textures();
    if (!g_video.use_opengl) alloc_frame_buffers(); // ends the process when memory is short
    watch_replay();
    free_frame_buffers();
}
