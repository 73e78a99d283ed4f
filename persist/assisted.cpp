// The assisted high-score tables and "assisted.scr": entering a slowed
// game, and a file read only when every value in it can be shown.
#include "persist/assisted.h"
#include "app/paths.h"
#include "persist/files.h"

#include <assert.h>
#include <stdio.h>
#include <string.h>

// Offsets within one table.
#define TABLE_NAMES 0
#define TABLE_LEVELS 160
#define TABLE_SCORES 200
#define TABLE_BONUSES 240
#define TABLE_SPEEDS 280
static_assert(TABLE_SPEEDS + 4 * SCORE_ENTRIES == ASSISTED_TABLE_SIZE, "table layout");

AssistedTable g_assisted_scores[SCORE_TABLES];

static uint8_t s_bytes[ASSISTED_FILE_SIZE];
static int32_t s_read;    // 1 once the file was read, or written
static int32_t s_changed; // 1 once a game entered a table since

static uint32_t get_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void put_u32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

void default_assisted_scores()
{
    memset(g_assisted_scores, 0, sizeof g_assisted_scores);
}

// A name up to its terminator (or fifteen letters), zeros after it, so that
// a table saves to the same bytes that it reads from.
static void copy_name(char name[NAME_SIZE], const uint8_t *from)
{
    memset(name, 0, NAME_SIZE);
    for (int32_t i = 0; i < NAME_SIZE - 1 && from[i]; i++)
        name[i] = (char)from[i];
}

// Entry e of a table read into t; returns 0 when a value is out of range.
static int take_entry(AssistedTable &t, const uint8_t *table, int32_t e)
{
    char *name = t.scores.names[e];
    copy_name(name, table + TABLE_NAMES + NAME_SIZE * e);
    const int32_t level = (int32_t)get_u32(table + TABLE_LEVELS + 4 * e);
    const int32_t score = (int32_t)get_u32(table + TABLE_SCORES + 4 * e);
    const int32_t bonus = (int32_t)get_u32(table + TABLE_BONUSES + 4 * e);
    const int32_t speed = (int32_t)get_u32(table + TABLE_SPEEDS + 4 * e);
    t.scores.levels[e] = level;
    t.scores.scores[e] = score;
    t.scores.bonuses[e] = bonus;
    t.speeds[e] = speed;
    if (level == 0) return !name[0] && score == 0 && bonus == 0 && speed == 0;
    return level > 0 && score >= 0 && bonus >= 0 && speed > 0 && speed < GAME_SPEED_FULL &&
           (e == 0 || t.scores.levels[e - 1] > 0); // after every entry, never after an empty one
}

void load_assisted_scores()
{
    default_assisted_scores();
    s_read = s_changed = 0;
    char path[PATH_CAPACITY];
    FILE *f = user_file_path(ASSISTED_FILE, path, sizeof path) ? fopen(path, "rb") : nullptr;
    if (!f) return;
    uint8_t extra;
    const size_t n = fread(s_bytes, 1, sizeof s_bytes, f);
    const int longer = fread(&extra, 1, 1, f) == 1;
    fclose(f);
    if (n != ASSISTED_FILE_SIZE || longer || get_u32(s_bytes) != ASSISTED_FILE_VERSION) return;
    for (int32_t t = 0; t < SCORE_TABLES; t++)
        for (int32_t e = 0; e < SCORE_ENTRIES; e++)
            if (!take_entry(g_assisted_scores[t], s_bytes + 4 + ASSISTED_TABLE_SIZE * t, e)) {
                default_assisted_scores();
                return;
            }
    s_read = 1;
}

int save_assisted_scores()
{
    if (!s_read && !s_changed) return 0;
    memset(s_bytes, 0, sizeof s_bytes);
    put_u32(s_bytes, ASSISTED_FILE_VERSION);
    for (int32_t t = 0; t < SCORE_TABLES; t++) {
        const AssistedTable &a = g_assisted_scores[t];
        uint8_t *table = s_bytes + 4 + ASSISTED_TABLE_SIZE * t;
        for (int32_t e = 0; e < SCORE_ENTRIES; e++) {
            memcpy(table + TABLE_NAMES + NAME_SIZE * e, a.scores.names[e], NAME_SIZE);
            table[TABLE_NAMES + NAME_SIZE * e + NAME_SIZE - 1] = 0;
            put_u32(table + TABLE_LEVELS + 4 * e, (uint32_t)a.scores.levels[e]);
            put_u32(table + TABLE_SCORES + 4 * e, (uint32_t)a.scores.scores[e]);
            put_u32(table + TABLE_BONUSES + 4 * e, (uint32_t)a.scores.bonuses[e]);
            put_u32(table + TABLE_SPEEDS + 4 * e, (uint32_t)a.speeds[e]);
        }
    }
    if (!replace_file(ASSISTED_FILE, s_bytes, sizeof s_bytes)) return 0;
    s_read = 1;
    s_changed = 0;
    return 1;
}

int32_t insert_assisted_score(int32_t t, int32_t level, int32_t score, int32_t high_bonus,
                              int32_t speed)
{
    // A level of 0 would read as an empty entry; games start at level 1.
    assert(t >= 0 && t < SCORE_TABLES && level > 0 && speed > 0 && speed < GAME_SPEED_FULL);
    AssistedTable &a = g_assisted_scores[t];
    HighScoreTable &h = a.scores;
    int32_t rank = SCORE_ENTRIES;
    while (rank > 0 && (h.levels[rank - 1] == 0 || score >= h.scores[rank - 1]))
        rank--;
    if (rank >= SCORE_ENTRIES) return SCORE_ENTRIES;
    for (int32_t i = SCORE_ENTRIES - 1; i > rank; i--) {
        memcpy(h.names[i], h.names[i - 1], NAME_SIZE);
        h.levels[i] = h.levels[i - 1];
        h.scores[i] = h.scores[i - 1];
        h.bonuses[i] = h.bonuses[i - 1];
        a.speeds[i] = a.speeds[i - 1];
    }
    copy_name(h.names[rank], (const uint8_t *)g_player_name);
    h.levels[rank] = level;
    h.scores[rank] = score;
    h.bonuses[rank] = high_bonus;
    a.speeds[rank] = speed;
    s_changed = 1;
    return rank;
}
