// The kept replays: the last game played and the game behind each entry of
// the high-score tables, in the "replays" folder beside the saves; entries
// pushed down take their replays along, and replays whose entry never made
// it into the saved tables are dropped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define REPLAY_FOLDER "replays"
#define LAST_REPLAY_FILE "replays/last.qrp"
#define REPLAY_NAME_SIZE 64

// "replays/normal-easy-01.qrp" .. "replays/ultra-expert-10.qrp": table 0..7,
// entry 0..9. Returns out.
const char *replay_entry_file(int32_t table, int32_t entry, char *out, size_t size);
// 1 when the entry has a replay file.
int entry_has_replay(int32_t table, int32_t entry);

// Writes g_recording as the last game and, when it names an entry, as that
// entry's replay. Returns 1 when every file was written.
int keep_recording();
// Before a new game enters table at rank: the replays of rank .. 8 move one
// entry down (named so inside too) and the tenth's is dropped.
void push_replays_down(int32_t table, int32_t rank);
// Drops every entry's replay that cannot be read or does not hold that entry
// of the loaded tables (same name, level, score and bonus); one pushed down
// by an entry that was never saved moves back up to the entry it holds.
void drop_stale_replays();

// Reads a replay file (a path as given, not a player file) into g_played.
// Returns 1, or 0 with a one-line reason.
int load_replay(const char *path, char *reason, size_t reason_size);
