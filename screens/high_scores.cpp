// The high-score screen: browsing the eight tables from the main menu, and
// after a game its result, the combo rating and the name entry of a new place.
#include "screens/high_scores.h"
#include "app/language.h"
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "game/game.h"
#include "game/play.h"
#include "game/replay.h"
#include "persist/assisted.h"
#include "persist/replays.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "ui/ui.h"

#include <assert.h>
#include <stdio.h>
#include <string.h>

#define TABLE_TOP 160 // first entry's row; each entry one 12-pixel row lower
#define ROW_HEIGHT 12
#define LEVEL_RIGHT (326 | TEXT_RIGHT)
#define POINTS_RIGHT (472 | TEXT_RIGHT)
#define BONUS_RIGHT (580 | TEXT_RIGHT)
#define COMBO_DIVISOR_BASE 9 // less the colours in play: harder games need fewer clears
#define ENTRY_LEFT 40        // an entry's row, from its number to its bonus
#define ENTRY_CELLS 45
// The assisted tables' columns, closer together to make room for the speed.
#define ASSISTED_LEVEL_RIGHT (310 | TEXT_RIGHT)
#define ASSISTED_POINTS_RIGHT (440 | TEXT_RIGHT)
#define ASSISTED_BONUS_RIGHT (540 | TEXT_RIGHT)
#define ASSISTED_SPEED_RIGHT (620 | TEXT_RIGHT)
#define ASSISTED_TITLE_LEFT 232 // "Assisted" after the mode's name, or further on
#define TABLE_NOTE_Y 316        // which table a slowed game's score went to
#define COMBO_RATING_LEFT 172   // after "Best Combo:", or further on
#define SHARED_Y 440            // how "Share" went

static const char *const combo_names[COMBO_RATINGS] = {
    TR_NOOP("Good Combo"),      TR_NOOP("Great Combo"), TR_NOOP("Super Combo"),
    TR_NOOP("Excellent Combo"), TR_NOOP("Mega Combo"),  TR_NOOP("Elite Combo"),
    TR_NOOP("Zarnok Combo"),
};

static const char *const difficulty_titles[4] = {
    TR_NOOP("Easy High Scores"),
    TR_NOOP("Medium High Scores"),
    TR_NOOP("Hard High Scores"),
    TR_NOOP("Expert High Scores"),
};

// The third line names the first block of the title's click sequence.
// TRANSLATORS: one sentence without \n: the game wraps it to 45 letters a line.
const char *const g_secret_hint = TR_NOOP("Secret Hint #8: Click on the blocks in the\n"
                                          "start menu to find a secret mode (start with\n"
                                          "the top right block of the Q)");

int32_t combo_level(int32_t high_bonus, int32_t colour_count)
{
    int32_t divisor = COMBO_DIVISOR_BASE - colour_count; // 4 on Easy .. 1 on Expert
    if (divisor < 1) divisor = 1;
    return (high_bonus - BONUS_START) / BONUS_STEP / divisor;
}

const char *combo_rating(int32_t level)
{
    int32_t band = level / COMBO_BAND;
    if (band < 0) band = 0;
    if (band > COMBO_RATINGS - 1) band = COMBO_RATINGS - 1;
    return tr(combo_names[band]);
}

// The table shown, as replays_of counts them.
static int32_t table_shown(const HighScoreView *v)
{
    return v->t + (v->assisted ? SCORE_TABLES : 0);
}

static HighScoreTable &shown_scores(const HighScoreView *v)
{
    return v->assisted ? g_assisted_scores[v->t].scores : g_high_scores[v->t];
}

// 1 when the game just played has its replay.
static int last_game_kept(const HighScoreView *v)
{
    char path[PATH_CAPACITY];
    return v->from_game && user_file_path(LAST_REPLAY_FILE, path, sizeof path) &&
           platform_file_exists(path);
}

// Which entries of table t have a replay; those are the entries to walk to,
// and with the game just played, the ones "Share" offers.
static void look_for_replays(HighScoreView *v)
{
    v->replays_of = table_shown(v);
    int32_t any = last_game_kept(v);
    for (int32_t i = 0; i < SCORE_ENTRIES; i++) {
        v->has_replay[i] = v->rank == NO_RANK && !v->assisted && entry_has_replay(v->t, i);
        ui_set_enabled(v->entries[i], v->has_replay[i]);
        any |= v->has_replay[i];
    }
    if (v->share_entry >= 0 && !v->has_replay[v->share_entry]) v->share_entry = -1;
    ui_set_enabled(v->share, any);
}

void high_scores_setup(HighScoreView *v, int32_t t, int32_t rank, int32_t from_game,
                       int32_t assisted)
{
    assert(t >= 0 && rank >= 0 && rank <= NO_RANK);
    assert(t < SCORE_TABLES || rank == NO_RANK); // a new place is always in a known table

    *v = HighScoreView(); // every widget NO_WIDGET until declared
    v->t = t;
    v->rank = rank;
    v->from_game = from_game;
    v->assisted = assisted;
    v->replays_of = -1;
    v->watch = -1;
    v->share_entry = -1;
    v->shared = -1;

    ui_reset();
    ui_begin_frame();
    v->done = ui_back_button(tr("Done"));
    if (from_game) v->restart = ui_plain_button(tr("Restart"), 7, 528, 0, 16, SDLK_r);
    const char *share = tr("Share");
    v->share = ui_plain_button(share, text_columns(share), CENTRED, 0, 16, SDLK_s);
    if (v->t >= SCORE_TABLES) {
        v->difficulty[0] = ui_radio(tr("Easy"), 4, 128, 32, 16, SDLK_e, &v->t, 0);
        v->difficulty[1] = ui_radio(tr("Medium"), 6, 240, 32, 16, SDLK_m, &v->t, 1);
        v->difficulty[2] = ui_radio(tr("Hard"), 4, 384, 32, 16, SDLK_h, &v->t, 2);
        v->difficulty[3] = ui_radio(tr("Expert"), 6, 496, 32, 16, SDLK_x, &v->t, 3);
        v->mode[0] = ui_radio(tr("Normal"), 6, 128, 64, 16, SDLK_n, &v->u, 0);
        v->mode[1] = ui_radio(tr("Ultra"), 5, 384, 64, 16, SDLK_u, &v->u, 1);
        v->show_assisted = ui_toggle(tr("Assisted"), 8, 496, 64, SDLK_a, &v->assisted);
        // Each choice keeps a cell of 16 pixels before the next one in its row.
        ui_fit_label(v->difficulty[0], 240 - 16);
        ui_fit_label(v->difficulty[1], 384 - 16);
        ui_fit_label(v->difficulty[2], 496 - 16);
        ui_fit_label(v->mode[0], 384 - 16);
        ui_fit_label(v->mode[1], 496 - 16);
        v->assisted = g_game_speed < GAME_SPEED_FULL;
        v->t = score_table_index(g_game_type == 1, g_colour_count);
        assert(v->t >= 0 && v->t < SCORE_TABLES);
    }
    v->u = v->t >= 4 ? 1 : 0;
    if (v->rank == NO_RANK)
        for (int32_t i = 0; i < SCORE_ENTRIES; i++)
            v->entries[i] = ui_area(ENTRY_CELLS, ENTRY_LEFT, TABLE_TOP + ROW_HEIGHT * i, 12);
    look_for_replays(v);

    if (v->rank < NO_RANK) {
        v->name = ui_text_field(16, 88, TABLE_TOP + ROW_HEIGHT * v->rank, 12,
                                shown_scores(v).names[v->rank], NAME_FIELD_LEN);
        // Straight into editing: the remembered name, wholly selected, so
        // that typing replaces it and Return keeps it.
        memset(g_edit_buf, 0, sizeof g_edit_buf);
        memcpy(g_edit_buf, g_player_name, NAME_SIZE);
        g_edit_buf[NAME_SIZE - 1] = 0;
        memset(g_edit_selected, 0, sizeof g_edit_selected);
        memset(g_edit_selected, 1, NAME_FIELD_LEN);
        g_edit_anchor = 0;
        g_edit_cursor = (int32_t)strlen(g_edit_buf);
        ui_begin_editing(v->name);
    }
}

void high_scores_input(HighScoreView *v)
{
    v->t %= 4;
    ui_update();
    if (v->u == 1) v->t += 4;
    for (int32_t i = 0; i < SCORE_ENTRIES; i++) {
        if (ui_activated(v->entries[i])) {
            ui_clear_activated(v->entries[i]);
            if (v->has_replay[i]) v->watch = i;
        }
        if (ui_focused() == v->entries[i] && v->entries[i] != NO_WIDGET && v->has_replay[i])
            v->share_entry = i;
    }
    if (ui_activated(v->share)) {
        ui_clear_activated(v->share);
        v->share_asked = 1;
    }
    if (v->replays_of != table_shown(v)) {
        v->share_entry = -1; // another table: the game just played, if any
        look_for_replays(v);
    }
    const int32_t row = (g_mouse.y - TABLE_TOP) / ROW_HEIGHT;
    if (v->rank == NO_RANK && g_mouse.left_click && g_mouse.x >= ENTRY_LEFT &&
        g_mouse.y >= TABLE_TOP && row < SCORE_ENTRIES && v->has_replay[row])
        v->watch = row;
    if (v->watch >= 0) v->share_entry = v->watch;
}

void share_replay(HighScoreView *v)
{
    static char code[SHARE_LINK_SIZE], link[SHARE_LINK_SIZE];
    char path[PATH_CAPACITY], name[REPLAY_NAME_SIZE], reason[REPLAY_REASON_SIZE];
    v->share_asked = 0;
    v->shared = SHARE_FAILED;
    if (v->share_entry >= 0)
        replay_entry_file(v->t, v->share_entry, name, sizeof name);
    else
        snprintf(name, sizeof name, "%s", LAST_REPLAY_FILE);
    if (!user_file_path(name, path, sizeof path)) return;
    if (!load_replay(path, reason, sizeof reason)) {
        fprintf(stderr, "quambrel: %s: %s\n", path, reason);
        return;
    }
    if (!make_share_code(&g_played, code, sizeof code) || !make_share_link(code, link, sizeof link))
        return;
    v->shared = platform_share_link(link, code);
    v->shared_code = !strcmp(link, code);
}

void high_scores_draw(const HighScoreView *v)
{
    const float yellow = 0.75f, grey = 0.75f;
    const HighScoreTable &table = shown_scores(v);
    const char *mode = tr(v->t < 4 ? TR_NOOP("Normal Mode") : TR_NOOP("Ultra Mode"));
    draw_text(mode, 40, 90, 16, yellow, yellow, 0, 1);
    if (v->assisted) {
        // A longer translated name pushes "Assisted" along, a space after it.
        int32_t left = 40 + (text_columns(mode) + 1) * 16;
        if (left < ASSISTED_TITLE_LEFT) left = ASSISTED_TITLE_LEFT;
        draw_text(tr("Assisted"), left, 90, 16, yellow, yellow, 0, 1);
    }
    draw_text(tr(difficulty_titles[v->t % 4]), 40, 106, 16, yellow, yellow, 0, 1);

    // The assisted tables' columns make room for the speed of each entry.
    const int32_t assisted = v->assisted;
    const int level_right = assisted ? ASSISTED_LEVEL_RIGHT : LEVEL_RIGHT;
    const int points_right = assisted ? ASSISTED_POINTS_RIGHT : POINTS_RIGHT;
    const int bonus_right = assisted ? ASSISTED_BONUS_RIGHT : BONUS_RIGHT;
    draw_text(tr("Name"), 40, 128, 12, 1, 1, 1, 1);
    draw_text(tr("Level"), level_right, 128, 12, 1, 1, 1, 1);
    draw_text(tr("Points"), points_right, 128, 12, 1, 1, 1, 1);
    draw_fitted_text(tr("Bonus"), bonus_right, 128, 12, (bonus_right - points_right) & 0xFFFF, 1, 1,
                     1, 1);
    if (assisted)
        draw_fitted_text(tr("Speed"), ASSISTED_SPEED_RIGHT, 128, 12,
                         (ASSISTED_SPEED_RIGHT - bonus_right) & 0xFFFF, 1, 1, 1, 1);

    for (int i = 0; i < SCORE_ENTRIES; i++) {
        int y = TABLE_TOP + ROW_HEIGHT * i;
        draw_text("/i.", 40, y, 12, grey, grey, grey, 1, i + 1);
        if (assisted && table.levels[i] == 0 && i != v->rank) continue; // no game there yet
        // Names go in as arguments: a typed "/" must not read as an escape.
        // A name in green has a replay to watch.
        const float r = v->has_replay[i] ? 0.4f : grey, b = v->has_replay[i] ? 0.4f : grey;
        if (i != v->rank) draw_text("/s", 88, y, 12, r, grey, b, 1, table.names[i]);
        draw_text("/i", level_right, y, 12, grey, grey, grey, 1, table.levels[i]);
        draw_text("/j", points_right, y, 12, grey, grey, grey, 1, table.scores[i]);
        draw_text("/j", bonus_right, y, 12, grey, grey, grey, 1, table.bonuses[i]);
        if (assisted)
            draw_text(tr("/i %"), ASSISTED_SPEED_RIGHT, y, 12, grey, grey, grey, 1,
                      g_assisted_scores[v->t].speeds[i]);
    }
    if (v->rank == NO_RANK && v->replays_of == table_shown(v))
        for (int i = 0; i < SCORE_ENTRIES; i++)
            if (v->has_replay[i]) {
                draw_text(tr("Click a name in green to watch its game"), 40, 292, 12, grey, grey,
                          grey, 1);
                break;
            }
    if (v->shared == SHARE_COPIED)
        draw_text(v->shared_code ? tr("Code copied") : tr("Link copied"), TEXT_SCREEN_CENTRE,
                  SHARED_Y, 12, 1, 1, 1, 1);
    if (v->shared == SHARE_FAILED)
        draw_text(tr("The link could not be copied"), TEXT_SCREEN_CENTRE, SHARED_Y, 12, 1, 1, 1, 1);
    if (!v->from_game) return;

    draw_text(tr("Your Score"), 40, 336, 12, grey, grey, grey, 1);
    draw_text("/i", level_right, 336, 12, grey, grey, grey, 1, g_level);
    draw_text("/j", points_right, 336, 12, grey, grey, grey, 1, g_score);
    draw_text("/j", bonus_right, 336, 12, grey, grey, grey, 1, g_high_bonus);
    if (assisted) {
        draw_text(tr("/i %"), ASSISTED_SPEED_RIGHT, 336, 12, grey, grey, grey, 1, g_game_speed);
        // xgettext:no-c-format ("% s" here is the percent sign and a word)
        draw_fitted_text(tr("Played at /i % speed: Assisted table"), 40, TABLE_NOTE_Y, 12, 600, 1,
                         1, 1, 1, g_game_speed);
    }
    int32_t level = combo_level(g_high_bonus, g_colour_count);
    // A longer translated label pushes the rating along, right after it as in English.
    const char *best = tr("Best Combo:");
    int32_t rating_left = 40 + text_columns(best) * 12;
    if (rating_left < COMBO_RATING_LEFT) rating_left = COMBO_RATING_LEFT;
    draw_text(best, 40, 352, 12, grey, grey, grey, 1);
    draw_fitted_text("/s", rating_left, 352, 12, 640 - rating_left, grey, grey, grey, 1,
                     combo_rating(level));
    if (level >= COMBO_SECRET)
        draw_wrapped_text(g_secret_hint, 40, 372, 12, 12, SECRET_HINT_COLUMNS, SECRET_HINT_LINES,
                          yellow, yellow, 0, 1);
    if (v->rank < NO_RANK) draw_text(tr("You got a high score!"), 40, 400, 16, 1, 1, 1, 1);
}

void high_scores_leave(const HighScoreView *v)
{
    if (v->rank < NO_RANK) {
        memcpy(g_player_name, shown_scores(v).names[v->rank], NAME_SIZE);
        g_player_name[NAME_SIZE - 1] = 0;
    }
    if (!v->from_game) ui_reset();
}

// Watches the replay of entry v->watch, then declares the screen again as it was.
static void watch_entry(HighScoreView *v)
{
    char path[PATH_CAPACITY], name[REPLAY_NAME_SIZE], reason[REPLAY_REASON_SIZE];
    const int32_t entry = v->watch;
    replay_entry_file(v->t, entry, name, sizeof name);
    v->watch = -1;
    if (!user_file_path(name, path, sizeof path)) return;
    if (!load_replay(path, reason, sizeof reason)) {
        fprintf(stderr, "quambrel: %s: %s\n", path, reason);
        return;
    }
    const int32_t t = v->t, browsing = v->difficulty[0] != NO_WIDGET, assisted = v->assisted;
    watch_replay();
    high_scores_setup(v, browsing ? BROWSE_TABLES : t, v->rank, v->from_game, assisted);
    v->t = t;
    v->u = t >= 4 ? 1 : 0;
    v->assisted = assisted;
    look_for_replays(v);
    v->share_entry = entry;
    ui_focus(v->entries[entry]); // back where the player was
}

int high_scores_screen(int32_t t, int32_t rank, int32_t from_game, int32_t assisted)
{
    HighScoreView v;
    high_scores_setup(&v, t, rank, from_game, assisted);
    while (!ui_activated(v.done) && !ui_activated(v.restart) && !g_quit_requested) {
        set_view(0, 0, 640, 480);
        pump_events();
        sample_keyboard();
        sample_mouse();
        sample_joystick();
        high_scores_input(&v);
        if (v.watch >= 0) watch_entry(&v);
        if (v.share_asked) share_replay(&v);

        clear_frame();
        draw_title_backdrop();
        ui_draw(); // under the table: a focused entry's frame passes behind its neighbours
        high_scores_draw(&v);
        draw_pointer(1, 1, 1, 1);
        if (key_pressed(SDLK_F8)) save_screenshot();
        present_frame();
    }
    int restart = ui_activated(v.restart);
    high_scores_leave(&v);
    return restart;
}
