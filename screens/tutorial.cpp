// The tutorial: a game that plays itself. A script steers the piece on the
// real simulation in chosen windows of the tutorial clock while texts and
// pulsing arrows explain the well, the bars and the score panel.
#include "screens/tutorial.h"
#include "app/language.h"
#include "app/app.h"
#include "app/sound.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/physics.h"
#include "game/play.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "ui/ui.h"

#include <SDL/SDL.h>
#include <math.h>

int32_t g_tutorial_clock;
float g_tutorial_arrow_phase;
int32_t g_tutorial_saved_colours;

#define TWO_PI 6.28318530718f

// The windows of the clock in which the simulation runs, first and last value.
static const int32_t SIMULATION_WINDOWS[3][2] = {{250, 1499}, {1750, 1969}, {2550, 3300}};

// ---------------------------------------------------------------- [setup]

struct ScriptedPiece {
    int32_t kind;
    int32_t colours[3];
    int32_t turns;
    Vec3 pos;
};

// Two lines lying on the floor fill the bottom row; the L above is the piece
// under control.
static const ScriptedPiece START_PIECES[3] = {
    {PIECE_LINE, {1, 0, 0}, 1, {7.0f, 1.0f, 0.0f}},
    {PIECE_LINE, {0, 2, 3}, 1, {13.0f, 1.0f, 0.0f}},
    {PIECE_ELL, {4, 1, 0}, 1, {10.0f, 18.99f, 0.0f}},
};
static const ScriptedPiece NEXT_PIECE = {PIECE_ELL, {1, 4, 2}, 3, {0.0f, 0.0f, 0.0f}};

static void set_next_piece(const ScriptedPiece &p)
{
    g_next_kind = p.kind;
    for (int i = 0; i < 3; i++)
        g_next_colours[i] = p.colours[i];
    g_next_turns = p.turns;
}

void tutorial_begin()
{
    empty_well();
    g_floating_text_count = 0;

    g_tutorial_saved_colours = g_colour_count;
    lend_settings();
    g_colour_count = TUTORIAL_COLOURS;

    g_drop_refill = TUTORIAL_HELD_DROP_TIMER;
    g_drop_refill_step = DROP_REFILL_STEP_START;
    g_score = 0;
    g_shown_score = 0;
    g_bonus_timer = 0;
    g_bonus = BONUS_START;
    g_game_over = 0;
    g_paused = 0;
    g_high_bonus = BONUS_START;
    g_cleared_count = 0;
    g_level = 1;
    g_level_timer = 0;
    g_skip_requested = 0;

    init_physics_tables();
    g_camera = vec3(10.0f, 10.5f, 17.0f);
    set_game_well();

    for (const ScriptedPiece &p : START_PIECES) {
        set_next_piece(p);
        spawn_piece(0, p.pos);
    }
    set_next_piece(NEXT_PIECE);
    g_drop_timer = TUTORIAL_HELD_DROP_TIMER;
    // The drop line shows red from the start: the piece sticks out above it.
    g_drop_allowed = 0;

    g_tutorial_clock = 0;
    g_tutorial_arrow_phase = 0.0f;
}

// ---------------------------------------------------------------- [the script]

#define SCRIPT_PUSH 0 // every particle of the block: velocity += (dx, dy)
#define SCRIPT_TURN 1 // turn_block about VEC_Z by dx

struct ScriptEntry {
    int32_t from, to; // clock values, the last one excluded
    int32_t action;
    float dx, dy;
};

// Applied in this order, to each block of the piece in turn.
// clang-format off
static const ScriptEntry SCRIPT[] = {
    {250,  1000, SCRIPT_PUSH,  0.0f,    0.001f}, // a lift that cancels gravity
    {250,  275,  SCRIPT_PUSH, -0.002f,  0.0f},   // left
    {275,  325,  SCRIPT_PUSH,  0.002f,  0.0f},   // right
    {325,  350,  SCRIPT_PUSH, -0.002f,  0.0f},   // left
    {500,  525,  SCRIPT_PUSH,  0.0f,   -0.002f}, // down
    {525,  575,  SCRIPT_PUSH,  0.0f,    0.002f}, // up
    {575,  600,  SCRIPT_PUSH,  0.0f,   -0.002f}, // down
    {750,  775,  SCRIPT_TURN, -0.002f,  0.0f},   // counter-clockwise
    {775,  825,  SCRIPT_TURN,  0.002f,  0.0f},   // clockwise
    {825,  850,  SCRIPT_TURN, -0.002f,  0.0f},   // counter-clockwise
    {1190, 1250, SCRIPT_PUSH,  0.0f,    0.002f}, // up, after falling a while
    {1250, 1430, SCRIPT_PUSH,  0.0f,    0.001f}, // lift
    {1430, 1465, SCRIPT_PUSH, -0.002f,  0.0f},   // left, against the blocks of its colour
    {1750, 1775, SCRIPT_PUSH,  0.0f,    0.002f}, // up
    {1775, 1810, SCRIPT_TURN, -0.002f,  0.0f},   // counter-clockwise
    {1750, 1820, SCRIPT_PUSH,  0.002f,  0.0f},   // right
};
// clang-format on

void steer_tutorial_piece()
{
    const int32_t n = g_tutorial_clock;
    for (int32_t k = 0; k < g_piece.count; k++) {
        const int32_t b = g_piece.blocks[k];
        for (const ScriptEntry &e : SCRIPT) {
            if (n < e.from || n >= e.to) continue;
            if (e.action == SCRIPT_TURN) {
                turn_block(b, VEC_Z, e.dx);
                continue;
            }
            const Block &bl = g_blocks[b];
            for (int32_t j = 0; j < bl.particle_count; j++) {
                Vec3 &v = g_particles[bl.particles[j]].vel;
                v = vec3(v.x + e.dx, v.y + e.dy, v.z);
            }
        }
    }
    g_skip_requested = n == TUTORIAL_DROP_PRESS;
}

int tutorial_simulates(int32_t n)
{
    for (const auto &w : SIMULATION_WINDOWS)
        if (n >= w[0] && n <= w[1]) return 1;
    return 0;
}

void tutorial_step()
{
    g_tutorial_arrow_phase += ARROW_PHASE_STEP;
    if (g_tutorial_arrow_phase > TWO_PI) g_tutorial_arrow_phase -= TWO_PI;

    const int32_t n = ++g_tutorial_clock;
    if (n == TUTORIAL_EMPTY_WELL) empty_well();

    if (g_shown_score < g_score) {
        g_shown_score += g_score - g_shown_score > 1000 ? 100 : 25;
        play_sound(SND_POINTS, 1.0f);
    }

    if (!tutorial_simulates(n)) return;
    if (n < TUTORIAL_TIMER_FREE) g_drop_timer = TUTORIAL_HELD_DROP_TIMER;
    game_step();
    steer_tutorial_piece();
}

// ---------------------------------------------------------------- [texts]

// The arrows point at the spawn point, the bottom row, the score panel, the
// feet of the bonus bar (x 24) and the drop bar (x 20), the drop bar's height
// for timers of 450 (20 x 450 / 512) and 350, the preview box and the level bar.
// clang-format off
static const TutorialText TEXTS[] = {
    // TRANSLATORS: the tutorial's texts. The English breaks its lines with \n;
    // write yours as one sentence without \n: the game wraps it to 21 letters a
    // line. Each /s becomes a key's name, in the same order as in English.
    {0, 15.0f, TR_NOOP("You control the\n" "piece that is\n" "outlined in green"),
     {-1, -1}, 1, {10, 16, 0}, {10, 18.99f, 0}},
    {250, 15.0f, TR_NOOP("You can move it\n" "left and right with\n" "the /s and\n" "/s keys"),
     {CONTROL_MOVE_LEFT, CONTROL_MOVE_RIGHT}, 0, {}, {}},
    {500, 15.0f, TR_NOOP("and up and down\n" "with the /s and\n" "/s keys"),
     {CONTROL_MOVE_UP, CONTROL_MOVE_DOWN}, 0, {}, {}},
    {750, 15.0f, TR_NOOP("you can rotate the\n" "piece with the\n" "/s and /s keys"),
     {CONTROL_ROTATE_LEFT, CONTROL_ROTATE_RIGHT}, 0, {}, {}},
    {1000, 15.0f, TR_NOOP("gravity will always\n" "pull all of the\n" "blocks downward"),
     {-1, -1}, 0, {}, {}},
    {1250, 11.0f, TR_NOOP("Maneuver the piece\n" "so that 3 blocks\n" "with the same color\n" "are touching"),
     {-1, -1}, 1, {8, 6, 0}, {7, 2, 0}},
    {1500, 11.0f, TR_NOOP("they then become\n" "energized"),
     {-1, -1}, 0, {}, {}},
    {1750, 11.0f, TR_NOOP("once energized the\n" "blocks can energize\n" "other blocks of the\n" "same color"),
     {-1, -1}, 1, {13, 6, 0}, {15, 2, 0}},
    {2000, 11.0f, TR_NOOP("Each block cleared\n" "adds the bonus to\n" "your point total\n" "and adds time to\n" "the bonus bar"),
     {-1, -1}, 1, {8, 6, 0}, {4, 6, 0}},
    {2250, 11.0f, TR_NOOP("the bonus increases\n" "25 with each block\n" "cleared until the\n" "bonus bar drops to\n" "zero. the bonus is\n" "then reset to 100"),
     {-1, -1}, 1, {20, 1, 0}, {23, 0, 0}},
    {2700, 11.0f, TR_NOOP("you can move the\n" "piece until the\n" "drop bar reaches zero"),
     {-1, -1}, 1, {16, 1, 0}, {19, 0, 0}},
    {3050, 11.0f, TR_NOOP("you can also drop\n" "the block early with\n" "the /s key"),
     {CONTROL_DROP, -1}, 0, {}, {}},
    {3300, 11.0f, TR_NOOP("dropping early adds\n" "the remaining time\n" "for that piece to\n" "the next piece"),
     {-1, -1}, 1, {16, 16, 0}, {19, 17.578125f, 0}},
    {3600, 12.0f, TR_NOOP("this shows the\n" "next piece (you\n" "probably already\n" "guessed that)"),
     {-1, -1}, 1, {5, 12, 0}, {3, 14, 0}},
    {3900, 4.5f, TR_NOOP("this bar shows\n" "your progress to\n" "the next level"),
     {-1, -1}, 1, {10, 2, 0}, {10, -1, 0}},
    {4200, 12.0f, TR_NOOP("each level you\n" "ascend to will\n" "decrease the time\n" "you have to move\n" "your piece"),
     {-1, -1}, 1, {16, 12, 0}, {19, 13.671875f, 0}},
    {4500, 12.0f, TR_NOOP("this concludes the\n" "tutorial. use the\n" "knowledge you have\n" "gained here wisely\n" "press any key to exit"),
     {-1, -1}, 0, {}, {}},
    {10000, 12.0f, TR_NOOP("you're still here?\n" "go play the game\n" "press any key to exit"),
     {-1, -1}, 0, {}, {}},
};
// clang-format on

#define TEXT_COUNT (int32_t)(sizeof TEXTS / sizeof TEXTS[0])

const TutorialText *tutorial_text(int32_t n)
{
    int32_t i = 0;
    while (i + 1 < TEXT_COUNT && TEXTS[i + 1].from <= n)
        i++;
    return &TEXTS[i];
}

// A key binding from the settings file may be anything; an unusable one shows no name.
static const char *control_key_name(int32_t control)
{
    if (control < 0 || control >= CONTROL_COUNT) return "";
    const int32_t key = g_control_keys[control];
    return key >= 0 && key < KEY_COUNT ? tr(g_key_name[key]) : "";
}

void draw_tutorial_texts()
{
    const TutorialText *t = tutorial_text(g_tutorial_clock);
    const int x = (int)(320.0f + 320.0f * (10.0f - g_camera.x) / g_camera.z);
    const int y = (int)(240.0f + 320.0f * (g_camera.y - t->anchor_y) / g_camera.z);
    draw_wrapped_text(t->text, x | TEXT_CENTRE_X, y, TUTORIAL_TEXT_SIZE, TUTORIAL_TEXT_SIZE,
                      TUTORIAL_BOX_COLUMNS, TUTORIAL_MAX_LINES, 1.0f, 1.0f, 1.0f, 1.0f,
                      control_key_name(t->controls[0]), control_key_name(t->controls[1]));
    if (!t->arrow) return;

    // Both ends move out (and back in) by 4 % of the arrow's length, and its
    // half width swells from 0.96 to 1.04 with them.
    const float c = cosf(g_tutorial_arrow_phase);
    Vec3 d, a, b;
    vec_sub(&d, t->arrow_to, t->arrow_from);
    vec_add_scaled(&a, t->arrow_from, d, -ARROW_SWELL * c);
    vec_add_scaled(&b, t->arrow_to, d, ARROW_SWELL * c);
    draw_segment(a, b, 1.0f + ARROW_SWELL * c, ARROW_SLOT, QUAD_COPY, 1.0f, 1.0f, 1.0f, 1.0f);
}

int tutorial_key_leaves()
{
    if (g_tutorial_clock < TUTORIAL_ANY_KEY) return 0;
    for (int k = 0; k < KEY_COUNT; k++)
        if (key_pressed(k)) return 1;
    return pad_anything_pressed();
}

// ---------------------------------------------------------------- [the screen]

// The tutorial's clock stands still while it is paused.
static void tutorial_step_unless_paused()
{
    if (!g_paused) tutorial_step();
}

void tutorial_screen()
{
    tutorial_begin();
    StepClock step_clock; // never slowed by "Game Speed"
    start_step_clock(&step_clock, SDL_GetTicks(), GAME_SPEED_FULL);
    cache_game_scenery(0);
    ui_reset();

    int leave = 0; // "Exit" was used, or a key once the script has finished
    while (!leave && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        ui_begin_frame();
        ui_no_focus(); // the arrows and the pad are the game's controls here too
        WidgetId exit_button = ui_back_button(tr("Exit"));
        ui_toggle(tr("Pause"), 5, 560, 0, SDLK_p, &g_paused);
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        ui_update();
        leave = ui_activated(exit_button) || tutorial_key_leaves() ||
                free_pad_button_pressed(PAD_EXIT_A, PAD_EXIT_B);
        if (free_pad_button_pressed(PAD_PAUSE_A, PAD_PAUSE_B)) g_paused = !g_paused;

        run_due_steps(&step_clock, SDL_GetTicks(), tutorial_step_unless_paused);

        draw_game_background(0); // the tutorial plays no particular game type
        // Unlike a game, the well stays in view while paused.
        draw_well_contents();
        draw_tutorial_texts();
        draw_score_panel();
        ui_draw();
        draw_pointer(1.0f, 1.0f, 1.0f, 1.0f);
        present_frame();
    }

    ui_reset();
    g_colour_count = g_tutorial_saved_colours;
    end_lending();
}
