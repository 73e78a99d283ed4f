// The kept replays: their file names, writing the last game and its entry's
// replay, moving replays down with their entries, and dropping those whose
// entry the saved tables do not hold.
#include "persist/replays.h"
#include "app/paths.h"
#include "app/platform.h"
#include "game/replay.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

// One buffer for every replay file read or written.
static uint8_t s_bytes[REPLAY_MAX_FILE_SIZE + 1];

static const char *const MODE_NAMES[2] = {"normal", "ultra"};
static const char *const DIFFICULTY_NAMES[4] = {"easy", "medium", "hard", "expert"};

const char *replay_entry_file(int32_t table, int32_t entry, char *out, size_t size)
{
    if (table < 0 || table >= SCORE_TABLES || entry < 0 || entry >= SCORE_ENTRIES) {
        snprintf(out, size, "%s", "");
        return out;
    }
    snprintf(out, size, REPLAY_FOLDER "/%s-%s-%02d.qrp", MODE_NAMES[table / 4],
             DIFFICULTY_NAMES[table % 4], (int)entry + 1);
    return out;
}

// The full path of a replay file of the player's, or null.
static const char *replay_path(int32_t table, int32_t entry, char *out, size_t size)
{
    char name[REPLAY_NAME_SIZE];
    replay_entry_file(table, entry, name, sizeof name);
    if (!name[0]) return nullptr;
    return user_file_path(name, out, size);
}

int entry_has_replay(int32_t table, int32_t entry)
{
    char path[PATH_CAPACITY];
    return replay_path(table, entry, path, sizeof path) && platform_file_exists(path);
}

// A whole file into s_bytes: its size, or -1 when it cannot be read.
static long read_whole(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f) return -1;
    size_t n = fread(s_bytes, 1, sizeof s_bytes, f);
    fclose(f);
    return (long)n;
}

static void remove_replay(int32_t table, int32_t entry)
{
    char path[PATH_CAPACITY];
    if (replay_path(table, entry, path, sizeof path)) platform_remove_file(path);
}

static int make_folder()
{
    char path[PATH_CAPACITY], reason[256];
    if (!user_file_path(REPLAY_FOLDER, path, sizeof path)) return 0;
    if (platform_make_dirs(path, reason, sizeof reason) == 0) return 1;
    fprintf(stderr, "quambrel: cannot keep replays in %s: %s\n", path, reason);
    return 0;
}

int keep_recording()
{
    const Replay &r = g_recording;
    if (r.overflow || !make_folder()) return 0;
    const size_t size = encode_replay(&r, s_bytes);
    int kept = replace_file(LAST_REPLAY_FILE, s_bytes, size);
    if (r.table != REPLAY_NO_TABLE) {
        char name[REPLAY_NAME_SIZE];
        replay_entry_file(r.table, r.entry, name, sizeof name);
        kept = replace_file(name, s_bytes, size) && kept;
    }
    return kept;
}

// Moves the replay of entry from to entry to, its header renamed to match.
static void move_replay(int32_t table, int32_t from, int32_t to)
{
    char path[PATH_CAPACITY], name[REPLAY_NAME_SIZE];
    if (!replay_path(table, from, path, sizeof path)) return;
    const long n = read_whole(path);
    if (n < 0) return;
    char reason[REPLAY_REASON_SIZE];
    if (!decode_replay(s_bytes, (size_t)n, &g_played, reason, sizeof reason)) {
        platform_remove_file(path);
        return;
    }
    g_played.entry = to;
    const size_t size = encode_replay(&g_played, s_bytes);
    replay_entry_file(table, to, name, sizeof name);
    if (replace_file(name, s_bytes, size)) platform_remove_file(path);
}

void push_replays_down(int32_t table, int32_t rank)
{
    if (table < 0 || table >= SCORE_TABLES || rank < 0 || rank >= SCORE_ENTRIES) return;
    remove_replay(table, SCORE_ENTRIES - 1);
    for (int32_t e = SCORE_ENTRIES - 2; e >= rank; e--)
        if (entry_has_replay(table, e)) move_replay(table, e, e + 1);
}

// 1 when a decoded replay is the game of entry e of table t as loaded.
static int holds_entry(const Replay &r, int32_t t, int32_t e)
{
    const HighScoreTable &h = g_high_scores[t];
    return r.table == t && r.entry == e && r.score == h.scores[e] && r.level == h.levels[e] &&
           r.high_bonus == h.bonuses[e] && strncmp(r.name, h.names[e], NAME_SIZE) == 0;
}

void drop_stale_replays()
{
    char path[PATH_CAPACITY], reason[REPLAY_REASON_SIZE];
    for (int32_t t = 0; t < SCORE_TABLES; t++)
        for (int32_t e = 0; e < SCORE_ENTRIES; e++) {
            if (!replay_path(t, e, path, sizeof path) || !platform_file_exists(path)) continue;
            const long n = read_whole(path);
            if (n < 0 || !decode_replay(s_bytes, (size_t)n, &g_played, reason, sizeof reason)) {
                platform_remove_file(path);
                continue;
            }
            if (holds_entry(g_played, t, e)) continue;
            // Pushed down by a game whose entry was never saved: back to
            // the place it holds, unless that has its replay already.
            int32_t home = -1;
            for (int32_t k = 0; k < e && home < 0; k++) {
                g_played.entry = k;
                if (holds_entry(g_played, t, k) && !entry_has_replay(t, k)) home = k;
            }
            if (home >= 0)
                move_replay(t, e, home);
            else
                platform_remove_file(path);
        }
}

int load_replay(const char *path, char *reason, size_t reason_size)
{
    errno = 0;
    const long n = read_whole(path);
    if (n < 0) {
        snprintf(reason, reason_size, "cannot be read: %s", strerror(errno ? errno : EIO));
        return 0;
    }
    return decode_replay(s_bytes, (size_t)n, &g_played, reason, reason_size);
}
