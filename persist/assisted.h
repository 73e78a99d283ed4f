// The assisted high-score tables: the games played below full "Game Speed",
// one table for each game type and difficulty like the eight of the score
// file, each entry with the speed it was played at, kept in a file of their
// own so that the score file stays as it always was.
#pragma once

#include "persist/settings.h"

#include <stdint.h>

// "assisted.scr", little-endian: a 32-bit version, then the eight tables in
// the order of score_table_index, each its names, levels, scores, bonuses
// and speeds column by column. An empty entry is all zero; entries come
// before empty ones. A file of another size or version, or with any value
// out of its range, gives empty tables.
#define ASSISTED_FILE "assisted.scr"
#define ASSISTED_FILE_VERSION 1
#define ASSISTED_TABLE_SIZE 320
#define ASSISTED_FILE_SIZE (4 + SCORE_TABLES * ASSISTED_TABLE_SIZE)

struct AssistedTable {
    HighScoreTable scores;         // an entry of level 0 is empty
    int32_t speeds[SCORE_ENTRIES]; // "Game Speed" percent, below GAME_SPEED_FULL; 0 when empty
};

extern AssistedTable g_assisted_scores[SCORE_TABLES];

void default_assisted_scores(); // every table empty
void load_assisted_scores();
// Writes the file when it was read, or when a game entered a table since;
// returns 1 when it wrote.
int save_assisted_scores();

// Enters a game played at speed (percent, below full) into table t (0..7)
// below the entries of higher or equal scores, under the remembered player
// name. Returns its rank 0..9, or SCORE_ENTRIES when the table is full of
// better ones.
int32_t insert_assisted_score(int32_t t, int32_t level, int32_t score, int32_t high_bonus,
                              int32_t speed);
