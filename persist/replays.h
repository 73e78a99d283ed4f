// The kept replays: the last game played and the game behind each entry of
// the high-score tables, in the "replays" folder beside the saves; entries
// pushed down take their replays along, and replays whose entry never made
// it into the saved tables are dropped.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct Replay;

#define REPLAY_FOLDER "replays"
#define LAST_REPLAY_FILE "replays/last.qrp"
#define REPLAY_NAME_SIZE 64

// "replays/normal-easy-01.qrp" .. "replays/ultra-expert-10.qrp": table 0..7,
// entry 0..9. Returns out.
const char *replay_entry_file(int32_t table, int32_t entry, char *out, size_t size);
// 1 when the entry has a replay file this game can read: not one of a newer
// replay format, which is kept for the newer game that wrote it.
int entry_has_replay(int32_t table, int32_t entry);

// Writes g_recording as the last game and, when it names an entry, as that
// entry's replay. Returns 1 when every file was written.
int keep_recording();
// Before a new game enters table at rank: the replays of rank .. 8 move one
// entry down (named so inside too) and the tenth's is dropped. Stops at the
// first replay that cannot move, leaving it and those above it where they
// were, with the reason on stderr, and returns 0; 1 when every one moved.
int push_replays_down(int32_t table, int32_t rank);
// Ties each entry's replay to the loaded tables, which are the authority: a
// replay belongs to the entry at its place when it holds that entry's level,
// score and bonus (the name is no part of it, and the replay takes the
// entry's name). One left a place above its entry by a push that stopped
// moves down to it, one pushed down by an entry that was never saved moves
// back up; any other is dropped, and so is a damaged one. A file that cannot
// be read now, or one of a newer replay format, is kept as it is. Does
// nothing unless the score file was read in this run.
void drop_stale_replays();

// The end of a recorded game, g_recording naming its entry or none: the
// replays below the entry pushed down, the game kept as the last one and
// as its entry's replay, then the score file saved, so that the score file
// and the replays in their places agree from one game to the next. A game
// whose push stopped keeps no entry replay.
void keep_recorded_game();
// Saves the score file and, in the same step, gives the replay of the game
// last recorded the name its entry has now (a name typed after the game).
// Returns save_scores' result.
int keep_scores();

// Reads a replay file (a path as given, not a player file) into g_played, or
// a share code or a link holding one (is_share_text) as load_shared_replay
// does. Returns 1, or 0 with a one-line reason.
int load_replay(const char *path, char *reason, size_t reason_size);

// ---------------------------------------------------------------- [share codes]
// A replay as one line of text: SHARE_PREFIX, then the replay packed and
// written in base64url (the file's periodic hashes left out, to be made
// again by playing it); a link is the page's address, SHARE_LINK_MARK and
// the code.
#define SHARE_PREFIX "Q1"
#define SHARE_LINK_MARK "#replay="
#define SHARE_LINK_SIZE 120000 // the longest link of the largest replay, and its terminator

// The code of r into out. Returns its length, or 0 when out is too small.
size_t make_share_code(const Replay *r, char *out, size_t size);
// The link of a code: the address the build was told the page is published
// at, SHARE_LINK_MARK and the code; the bare code in a build told none.
// Returns its length, or 0 when out is too small.
size_t make_share_link(const char *code, char *out, size_t size);
// 1 when text is a link holding a code (SHARE_LINK_MARK), or starts as a
// code does ('Q' and a digit): such a text is never taken for a file name.
int is_share_text(const char *text);
// Unpacks the code in text into r, every value checked as a file's are, its
// periodic hashes not yet made. Returns 1, or 0 with one line saying why in
// the player's language. Stops at the end of its input and at
// REPLAY_MAX_FILE_SIZE of output.
int read_share_code(const char *text, Replay *r, char *reason, size_t reason_size);
// Reads the code in text into g_played and plays it through to make its
// periodic hashes; refused unless the game ends on the hash the code holds.
int load_shared_replay(const char *text, char *reason, size_t reason_size);
