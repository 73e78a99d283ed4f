// The high-score screen: browsing the eight tables from the main menu, and
// after a game its result, the combo rating and the name entry of a new place.
#pragma once

#include "persist/settings.h"
#include "ui/ui.h"

#include <stdint.h>

#define NO_RANK 10             // rank of a game that earned no place
#define BROWSE_TABLES 10       // a table number above 7: browse from the current settings
#define COMBO_RATINGS 7        // "Good Combo" .. "Zarnok Combo"
#define COMBO_BAND 20          // combo levels per rating
#define COMBO_SECRET 120       // from this combo level on the secret hint is shown
#define NAME_FIELD_LEN 15      // the name field's text size with its terminator
#define SECRET_HINT_COLUMNS 45 // the widest English line
#define SECRET_HINT_LINES 3

// The screen's own state; the radio buttons point into it while it runs.
struct HighScoreView {
    int32_t t;         // table 0..7; only its difficulty part 0..3 while ui_update runs
    int32_t u;         // 1 = the Ultra tables
    int32_t rank;      // entry being named, NO_RANK for none
    int32_t from_game; // 1 after a game: own result, combo and "Restart"
    int32_t assisted;  // 1: the assisted tables of t (games below full "Game Speed")
    // The widgets, declared once for the whole visit; NO_WIDGET where absent.
    WidgetId done;
    WidgetId restart;       // after a game only
    WidgetId difficulty[4]; // browsing only: "Easy" .. "Expert"
    WidgetId mode[2];       // browsing only: "Normal", "Ultra"
    WidgetId show_assisted; // browsing only: "Assisted"
    WidgetId name;          // the name field of a new place
    // The entries, enabled while they have a replay to watch; declared only
    // when no name is entered.
    WidgetId entries[SCORE_ENTRIES];
    // Entries with a replay, for table replays_of, SCORE_TABLES more for an
    // assisted one (-1 before the first look); assisted entries have none.
    int32_t replays_of;
    int32_t has_replay[SCORE_ENTRIES];
    int32_t watch; // entry of table t whose replay the player asked for, -1 for none
    // "Share": the entry last focused or watched, else the game just played.
    WidgetId share;
    int32_t share_entry; // entry of table t to share, -1 for the last game
    int32_t share_asked; // 1 once "Share" was activated, until the screen shares
    int32_t shared;      // SHARE_ result of the last share, -1 before one
    int32_t shared_code; // 1 when it was the bare code (a build told no address)
};

// Shown under a "Zarnok Combo"; the last line names the title block that
// starts the click sequence of No grav mode.
extern const char *const g_secret_hint; // English, its three lines broken by newlines

// Combo level of a game's best bonus: (bonus - 100) / 25 / (9 - colours).
int32_t combo_level(int32_t high_bonus, int32_t colour_count);
// "Good Combo" .. "Zarnok Combo" for a combo level.
const char *combo_rating(int32_t level);

// Declares the screen's widgets once (ui_reset first) and, with a rank, puts
// the name field straight into editing with the remembered name selected.
// assisted: table t is the assisted one (browsing starts there anyway while
// "Game Speed" is below full).
void high_scores_setup(HighScoreView *v, int32_t t, int32_t rank, int32_t from_game,
                       int32_t assisted = 0);
// One frame's ui_update, with t cut to its difficulty part for the radio
// buttons and the Ultra part added back afterwards; then an entry that has a
// replay, clicked or activated with the focus on it, asks for it to be
// watched (not while a name is entered).
void high_scores_input(HighScoreView *v);
// The texts: headings, the table, and after a game the result and rating.
void high_scores_draw(const HighScoreView *v);
// Shares the replay v->share_entry names (the last game's for -1) and keeps
// how it went for high_scores_draw.
void share_replay(HighScoreView *v);
// Remembers the entered name for next time, and resets the widgets when
// browsing from the menu (after a game, the game screen resets them).
void high_scores_leave(const HighScoreView *v);

// t: table 0..7, or above 7 to browse all eight; rank: the entry the game just
// filled, 10 for none; from_game: 1 after a game (offers "Restart");
// assisted: 1 when t is the assisted table of a slowed game.
// Returns 1 when the player left by "Restart".
int high_scores_screen(int32_t t, int32_t rank, int32_t from_game, int32_t assisted = 0);
