// The colour, score and settings files: little-endian layouts packed byte by
// byte, values that cannot be used replaced by their defaults, and saves that
// never leave a half-written file behind.
#include "persist/files.h"
#include "app/paths.h"
#include "persist/settings.h"
#include "app/app.h"
#include "app/platform.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#define TEMP_SUFFIX ".tmp"
#define PATH_LIMIT 4096

// Offsets in "quambrel.cnt" version 4; version 3 has every field after the
// game type 16 bytes earlier.
#define CNT_GAME_TYPE 4
#define CNT_COLOUR_COUNT 20
#define CNT_AUTO_PAUSE 36
// In the Auto Pause slot's spare bytes, which readers without the option skip
// and which a writer without it leaves zero (off); version 4 only.
#define CNT_BLOCK_SYMBOLS 40
#define CNT_LEVEL_DELAY 52
#define CNT_NAME 68
#define CNT_KEYS 84
#define CNT_BUTTONS 112
#define CNT_OLD_SHIFT 16

// Offsets within one 280-byte score table.
#define TABLE_NAMES 0
#define TABLE_LEVELS 160
#define TABLE_SCORES 200
#define TABLE_BONUSES 240

#define JOY_BUTTONS_USED PAD_BUTTONS_READ // the buttons sampled

uint32_t g_files_read;
int32_t g_saves_held;

// One buffer serves every file; the score file is the largest.
static uint8_t file_bytes[SCORE_FILE_SIZE];
static char temp_path[PATH_LIMIT];

static uint32_t get_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static int32_t get_i32(const uint8_t *p)
{
    return (int32_t)get_u32(p);
}

static void put_u32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// Reads at most size bytes of path into file_bytes; returns how many were
// read, or -1 when the file does not open. Marks the file read (the bit
// given) unless it exists and could not be read whole.
static long read_file(const char *name, size_t size, uint32_t read_bit)
{
    char path[PATH_CAPACITY];
    if (!user_file_path(name, path, sizeof path)) return -1;
    errno = 0;
    FILE *f = fopen(path, "rb");
    if (!f) {
        if (errno == ENOENT) g_files_read |= read_bit;
        return -1;
    }
    size_t n = fread(file_bytes, 1, size, f);
    if (!ferror(f)) g_files_read |= read_bit;
    fclose(f);
    return (long)n;
}

// A 16-byte name field that holds no terminator is cut at its last byte.
static void terminate_name(char name[NAME_SIZE])
{
    if (!memchr(name, 0, NAME_SIZE)) name[NAME_SIZE - 1] = 0;
}

// Copies an int32 field when all four of its bytes were read and it lies in
// lo..hi; otherwise the field keeps its default.
static void take_int(int32_t *field, long offset, long read, int32_t lo, int32_t hi)
{
    if (offset + 4 > read) return;
    int32_t v = get_i32(file_bytes + offset);
    if (v >= lo && v <= hi) *field = v;
}

static void take_name(char name[NAME_SIZE], long offset, long read)
{
    if (offset + NAME_SIZE > read) return;
    memcpy(name, file_bytes + offset, NAME_SIZE);
    terminate_name(name);
}

// One line on stderr with the system's reason; the save itself is skipped.
static int save_failed(const char *path, int error)
{
    fprintf(stderr, "quambrel: cannot save %s: %s\n", path, strerror(error ? error : EIO));
    return 0;
}

int replace_file(const char *name, const uint8_t *bytes, size_t size)
{
    if (g_saves_held) return 0;
    char path[PATH_CAPACITY];
    if (!user_file_path(name, path, sizeof path)) return 0;
    int len = snprintf(temp_path, sizeof temp_path, "%s" TEMP_SUFFIX, path);
    if (len < 0 || len >= (int)sizeof temp_path) return save_failed(path, ENAMETOOLONG);
    errno = 0;
    FILE *f = fopen(temp_path, "wb");
    if (!f) return save_failed(path, errno);
    // The first step that fails gives the reason.
    int error = 0;
    errno = 0;
    if (fwrite(bytes, 1, size, f) != size || fflush(f) != 0 || platform_sync_file(f) != 0)
        error = errno ? errno : EIO;
    errno = 0;
    if (fclose(f) != 0 && !error) error = errno ? errno : EIO;
    errno = 0;
    if (!error && platform_replace_file(temp_path, path) == 0) return 1;
    if (!error) error = errno;
    remove(temp_path);
    return save_failed(path, error);
}

// ---------------------------------------------------------------- [colours]

void load_colours()
{
    long n = read_file(COLOUR_FILE, COLOUR_FILE_SIZE, READ_COLOURS);
    if (n == COLOUR_FILE_SIZE && get_i32(file_bytes) == COLOUR_FILE_VERSION) {
        for (int i = 0; i < BLOCK_COLOURS; i++)
            g_block_colours[i] = get_u32(file_bytes + 4 + 4 * i);
    } else {
        default_colours();
    }
}

int save_colours()
{
    if (!(g_files_read & READ_COLOURS)) return 0;
    memset(file_bytes, 0, COLOUR_FILE_SIZE);
    put_u32(file_bytes, COLOUR_FILE_VERSION);
    for (int i = 0; i < BLOCK_COLOURS; i++)
        put_u32(file_bytes + 4 + 4 * i, g_block_colours[i]);
    return replace_file(COLOUR_FILE, file_bytes, COLOUR_FILE_SIZE);
}

// ---------------------------------------------------------------- [scores]

void load_scores()
{
    // Whatever a short file does not hold keeps the default.
    default_high_scores();
    long n = read_file(SCORE_FILE, SCORE_FILE_SIZE, READ_SCORES);
    if (n < 4 || get_i32(file_bytes) != SCORE_FILE_VERSION) return;
    for (int t = 0; t < SCORE_TABLES; t++) {
        HighScoreTable &table = g_high_scores[t];
        long base = 4 + SCORE_TABLE_SIZE * t;
        for (int j = 0; j < SCORE_ENTRIES; j++) {
            take_name(table.names[j], base + TABLE_NAMES + NAME_SIZE * j, n);
            take_int(&table.levels[j], base + TABLE_LEVELS + 4 * j, n, INT32_MIN, INT32_MAX);
            take_int(&table.scores[j], base + TABLE_SCORES + 4 * j, n, INT32_MIN, INT32_MAX);
            take_int(&table.bonuses[j], base + TABLE_BONUSES + 4 * j, n, INT32_MIN, INT32_MAX);
        }
    }
}

int save_scores()
{
    if (!(g_files_read & READ_SCORES)) return 0;
    memset(file_bytes, 0, SCORE_FILE_SIZE);
    put_u32(file_bytes, SCORE_FILE_VERSION);
    for (int t = 0; t < SCORE_TABLES; t++) {
        const HighScoreTable &table = g_high_scores[t];
        uint8_t *base = file_bytes + 4 + SCORE_TABLE_SIZE * t;
        for (int j = 0; j < SCORE_ENTRIES; j++) {
            memcpy(base + TABLE_NAMES + NAME_SIZE * j, table.names[j], NAME_SIZE);
            put_u32(base + TABLE_LEVELS + 4 * j, (uint32_t)table.levels[j]);
            put_u32(base + TABLE_SCORES + 4 * j, (uint32_t)table.scores[j]);
            put_u32(base + TABLE_BONUSES + 4 * j, (uint32_t)table.bonuses[j]);
        }
    }
    return replace_file(SCORE_FILE, file_bytes, SCORE_FILE_SIZE);
}

int mark_first_game()
{
    char path[PATH_CAPACITY];
    // Without a place to save, every game is a first game.
    if (!user_file_path(SCORE_FILE, path, sizeof path)) return 0;
    FILE *f = fopen(path, "rb");
    if (f) {
        fclose(f);
        return 1;
    }
    const uint8_t marker = 1;
    replace_file(SCORE_FILE, &marker, 1);
    return 0;
}

// ---------------------------------------------------------------- [settings]

void load_settings()
{
    // The settings index tables, divide and pick keys: each value read is
    // taken only inside its range, and anything else keeps the default.
    default_settings();
    long n = read_file(SETTINGS_FILE, SETTINGS_FILE_SIZE, READ_SETTINGS);
    if (n < 4) return;
    int32_t version = get_i32(file_bytes);
    long shift;
    if (version == SETTINGS_FILE_VERSION) {
        shift = 0;
        take_int(&g_game_type, CNT_GAME_TYPE, n, 0, 1);
        take_int(&g_block_symbols, CNT_BLOCK_SYMBOLS, n, 0, 1);
    } else if (version == SETTINGS_FILE_VERSION_OLD) {
        shift = CNT_OLD_SHIFT; // no game-type slot: Normal
    } else {
        return;
    }
    take_int(&g_colour_count, CNT_COLOUR_COUNT - shift, n, 5, 8);
    take_int(&g_auto_pause, CNT_AUTO_PAUSE - shift, n, 0, 1);
    take_int(&g_level_delay, CNT_LEVEL_DELAY - shift, n, 0, 1);
    take_name(g_player_name, CNT_NAME - shift, n);
    for (int i = 0; i < CONTROL_COUNT; i++) {
        take_int(&g_control_keys[i], CNT_KEYS - shift + 4 * i, n, 0, KEY_COUNT - 1);
        take_int(&g_control_buttons[i], CNT_BUTTONS - shift + 4 * i, n, 0, JOY_BUTTONS_USED - 1);
    }
}

int save_settings()
{
    if (!(g_files_read & READ_SETTINGS)) return 0;
    memset(file_bytes, 0, SETTINGS_FILE_SIZE);
    put_u32(file_bytes, SETTINGS_FILE_VERSION);
    const LentSettings own = g_lent.lent ? g_lent : LentSettings{0, g_game_type, g_colour_count, g_level_delay};
    put_u32(file_bytes + CNT_GAME_TYPE, (uint32_t)own.game_type);
    put_u32(file_bytes + CNT_COLOUR_COUNT, (uint32_t)own.colour_count);
    put_u32(file_bytes + CNT_AUTO_PAUSE, (uint32_t)g_auto_pause);
    put_u32(file_bytes + CNT_BLOCK_SYMBOLS, (uint32_t)g_block_symbols);
    put_u32(file_bytes + CNT_LEVEL_DELAY, (uint32_t)own.level_delay);
    memcpy(file_bytes + CNT_NAME, g_player_name, NAME_SIZE);
    for (int i = 0; i < CONTROL_COUNT; i++) {
        put_u32(file_bytes + CNT_KEYS + 4 * i, (uint32_t)g_control_keys[i]);
        put_u32(file_bytes + CNT_BUTTONS + 4 * i, (uint32_t)g_control_buttons[i]);
    }
    return replace_file(SETTINGS_FILE, file_bytes, SETTINGS_FILE_SIZE);
}
