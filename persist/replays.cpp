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

// A whole file into s_bytes: its size, or -1 when it cannot be read.
static long read_whole(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f) return -1;
    size_t n = fread(s_bytes, 1, sizeof s_bytes, f);
    const int failed = ferror(f);
    fclose(f);
    return failed ? -1 : (long)n;
}

// 1 when bytes begin as a replay of a format newer than this game reads:
// one a newer version of the game wrote, kept for it untouched.
static int newer_format(const uint8_t *bytes, long n)
{
    if (n < 6 || memcmp(bytes, REPLAY_MAGIC, 4) != 0) return 0;
    return (bytes[4] | bytes[5] << 8) > REPLAY_VERSION;
}

static int replay_file_exists(int32_t table, int32_t entry)
{
    char path[PATH_CAPACITY];
    return replay_path(table, entry, path, sizeof path) && platform_file_exists(path);
}

int entry_has_replay(int32_t table, int32_t entry)
{
    char path[PATH_CAPACITY];
    if (!replay_path(table, entry, path, sizeof path)) return 0;
    FILE *f = fopen(path, "rb");
    if (!f) return 0;
    uint8_t head[6];
    const long n = (long)fread(head, 1, sizeof head, f);
    fclose(f);
    return !newer_format(head, n);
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

// What an entry's replay file was found to hold.
#define FOUND_NONE 0
#define FOUND_REPLAY 1  // decoded into g_played
#define FOUND_KEPT 2    // unreadable now, or of a newer format: left as it is
#define FOUND_DAMAGED 3 // not a replay this game or a newer one can read: removed

static int read_entry_replay(int32_t table, int32_t entry, const char *path)
{
    errno = 0;
    const long n = read_whole(path);
    if (n < 0) return errno == ENOENT ? FOUND_NONE : FOUND_KEPT;
    if (newer_format(s_bytes, n)) return FOUND_KEPT;
    char reason[REPLAY_REASON_SIZE];
    if (decode_replay(s_bytes, (size_t)n, &g_played, reason, sizeof reason)) return FOUND_REPLAY;
    remove_replay(table, entry);
    return FOUND_DAMAGED;
}

// Moves the replay of entry from to entry to, its header renamed to match.
// Returns 0 when it stays where it was (it cannot be read, is of a newer
// format, or cannot be written at its new place), with the reason on stderr.
static int move_replay(int32_t table, int32_t from, int32_t to)
{
    char path[PATH_CAPACITY], name[REPLAY_NAME_SIZE];
    if (!replay_path(table, from, path, sizeof path)) return 0;
    switch (read_entry_replay(table, from, path)) {
    case FOUND_NONE:
    case FOUND_DAMAGED:
        return 1; // nothing left to move
    case FOUND_KEPT:
        fprintf(stderr, "quambrel: cannot move %s: unreadable or of a newer replay format\n", path);
        return 0;
    }
    g_played.entry = to;
    const size_t size = encode_replay(&g_played, s_bytes);
    replay_entry_file(table, to, name, sizeof name);
    if (!replace_file(name, s_bytes, size)) return 0;
    platform_remove_file(path);
    return 1;
}

int push_replays_down(int32_t table, int32_t rank)
{
    if (table < 0 || table >= SCORE_TABLES || rank < 0 || rank >= SCORE_ENTRIES) return 0;
    remove_replay(table, SCORE_ENTRIES - 1);
    for (int32_t e = SCORE_ENTRIES - 2; e >= rank; e--)
        if (replay_file_exists(table, e) && !move_replay(table, e, e + 1)) {
            // The next move would write over the one that stayed.
            fprintf(stderr, "quambrel: the replays of entries %d to %d stay where they were\n",
                    (int)rank + 1, (int)e + 1);
            return 0;
        }
    return 1;
}

// 1 when a decoded replay's game has the result of entry e of table t as
// loaded. The name is no part of it: a name typed for a new entry may reach
// the score file without reaching the replay.
static int same_result(const Replay &r, int32_t t, int32_t e)
{
    const HighScoreTable &h = g_high_scores[t];
    return r.table == t && r.score == h.scores[e] && r.level == h.levels[e] &&
           r.high_bonus == h.bonuses[e];
}

// g_played, found at entry e, takes that entry's name.
static void give_entry_name(int32_t t, int32_t e)
{
    if (strncmp(g_played.name, g_high_scores[t].names[e], NAME_SIZE) == 0) return;
    memcpy(g_played.name, g_high_scores[t].names[e], NAME_SIZE);
    g_played.name[NAME_SIZE - 1] = 0;
    char name[REPLAY_NAME_SIZE];
    replay_entry_file(t, e, name, sizeof name);
    replace_file(name, s_bytes, encode_replay(&g_played, s_bytes));
}

void drop_stale_replays()
{
    if (!(g_files_read & READ_SCORES)) return;
    char path[PATH_CAPACITY];
    for (int32_t t = 0; t < SCORE_TABLES; t++) {
        // First, from the bottom up: replays left behind by a push that
        // stopped, one place above the entry they hold.
        for (int32_t e = SCORE_ENTRIES - 2; e >= 0; e--) {
            if (!replay_path(t, e, path, sizeof path) || replay_file_exists(t, e + 1)) continue;
            if (read_entry_replay(t, e, path) != FOUND_REPLAY) continue;
            if (g_played.entry != e || same_result(g_played, t, e)) continue;
            if (same_result(g_played, t, e + 1)) move_replay(t, e, e + 1);
        }
        for (int32_t e = 0; e < SCORE_ENTRIES; e++) {
            if (!replay_path(t, e, path, sizeof path)) continue;
            if (read_entry_replay(t, e, path) != FOUND_REPLAY) continue;
            if (g_played.entry == e && same_result(g_played, t, e)) {
                give_entry_name(t, e);
                continue;
            }
            // Pushed down by a game whose entry was never saved: back to
            // the place it holds, unless that has its replay already.
            int32_t home = -1;
            for (int32_t k = 0; k < e && home < 0; k++)
                if (same_result(g_played, t, k) && !replay_file_exists(t, k)) home = k;
            if (home >= 0)
                move_replay(t, e, home); // one that cannot move stays for the next start
            else
                platform_remove_file(path);
        }
    }
}

void keep_recorded_game()
{
    Replay &r = g_recording;
    const int placed = r.table < SCORE_TABLES && r.entry < SCORE_ENTRIES;
    // Without the saved table its entries' replays are left alone; and once
    // a push stops, the new replay would write over one that stayed.
    if (placed && (!(g_files_read & READ_SCORES) || !push_replays_down(r.table, r.entry)))
        r.table = r.entry = REPLAY_NO_TABLE;
    keep_recording();
    save_scores();
}

int keep_scores()
{
    Replay &r = g_recording;
    const int placed = r.table >= 0 && r.table < SCORE_TABLES && r.entry >= 0 &&
                       r.entry < SCORE_ENTRIES && (g_files_read & READ_SCORES);
    if (placed) {
        const HighScoreTable &h = g_high_scores[r.table];
        const int32_t e = r.entry;
        if (r.score == h.scores[e] && r.level == h.levels[e] && r.high_bonus == h.bonuses[e] &&
            strncmp(r.name, h.names[e], NAME_SIZE) != 0) {
            memcpy(r.name, h.names[e], NAME_SIZE);
            r.name[NAME_SIZE - 1] = 0;
            keep_recording();
        }
    }
    return save_scores();
}

int load_replay(const char *path, char *reason, size_t reason_size)
{
    if (is_share_text(path)) return load_shared_replay(path, reason, reason_size);
    errno = 0;
    const long n = read_whole(path);
    if (n < 0) {
        snprintf(reason, reason_size, "cannot be read: %s", strerror(errno ? errno : EIO));
        return 0;
    }
    return decode_replay(s_bytes, (size_t)n, &g_played, reason, reason_size);
}
