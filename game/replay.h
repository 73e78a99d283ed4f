// Replays: a game kept as its settings, its seed and the controls of every
// step, with state hashes to check it by; recorded while it is played, read
// back from a file, played again step for step, and verified.
#pragma once

#include "persist/settings.h"

#include <stddef.h>
#include <stdint.h>

// File layout, little-endian throughout:
//   0  "QRPY"                     48  hash count
//   4  u16 format version         52  i32 score
//   6  u16 header size            56  i32 level
//   8  game version, 16 bytes     60  i32 highest bonus
//  24  u8 game type, colours,     64  player name, NAME_SIZE bytes
//      "Level Delay", table       80  u64 hash after the last step
//  28  u8 entry, game speed,     88  8 bytes zero
//      2 bytes zero               96  the control stream, then the hashes
//  32  u32 seed                       (u64 each), then a u32 FNV-1a check
//  36  u32 steps                      of everything before it
//  40  u32 control stream bytes
//  44  u32 hash interval (steps)
// The game speed is in percent; older builds left its byte zero, which
// reads as full speed, and read a file of any speed (at full speed).
// The control stream is a list of runs: a byte 0..127, the controls held
// (bit 1 << CONTROL_), then a count of steps; or REPLAY_PAUSE_RUN then a
// count of held steps while the game was paused. Counts are 1..2^28 in
// base-128 digits, lowest first, the high bit marking one more digit.
#define REPLAY_MAGIC "QRPY"
#define REPLAY_VERSION 1
#define REPLAY_HEADER_SIZE 96
#define REPLAY_VERSION_SIZE 16
#define REPLAY_HASH_INTERVAL 250       // steps between kept state hashes: 5 s of play
#define REPLAY_MAX_CONTROL_BYTES 49152 // a game whose stream outgrows this is not kept
#define REPLAY_MAX_HASHES 4096         // 1024000 steps, over five hours of play
#define REPLAY_MAX_STEPS (REPLAY_MAX_HASHES * REPLAY_HASH_INTERVAL + REPLAY_HASH_INTERVAL - 1)
#define REPLAY_MAX_RUN (1 << 28)
#define REPLAY_MAX_PAUSED (1 << 22) // paused ticks in all, 23 hours: longer games are not kept
#define REPLAY_PAUSE_RUN 0x80
#define REPLAY_MAX_FILE_SIZE                                                                       \
    (REPLAY_HEADER_SIZE + REPLAY_MAX_CONTROL_BYTES + 8 * REPLAY_MAX_HASHES + 4)
#define REPLAY_NO_TABLE 255 // table and entry of a game that earned no place
#define REPLAY_REASON_SIZE 128

struct Replay {
    char game_version[REPLAY_VERSION_SIZE]; // zero-terminated
    int32_t game_type;                      // 0 Normal, 1 Ultra
    int32_t colour_count;                   // 5..8
    int32_t level_delay;                    // "Level Delay", 0/1
    int32_t table, entry;                   // its high-score entry, REPLAY_NO_TABLE for none
    int32_t speed; // "Game Speed" it was played at, percent 1..GAME_SPEED_FULL; never in its hashes
    uint32_t seed;
    int32_t steps;         // steps the simulation advanced
    int32_t control_bytes; // used bytes of controls
    uint8_t controls[REPLAY_MAX_CONTROL_BYTES];
    int32_t hash_count;                 // steps / REPLAY_HASH_INTERVAL
    uint64_t hashes[REPLAY_MAX_HASHES]; // world_hash after step REPLAY_HASH_INTERVAL * (k + 1)
    uint64_t final_hash;                // world_hash after the last step; at the start without one
    int32_t score, level, high_bonus;
    char name[NAME_SIZE]; // zero-terminated
    // While recording: the run not yet written out.
    int32_t run_kind;   // controls 0..127 or REPLAY_PAUSE_RUN; -1 before the first
    int32_t run_length; // steps in it
    int32_t paused;     // paused ticks recorded
    int32_t overflow;   // 1 once the game outgrew the tables: it is not kept
    int32_t hash_due;   // 1 while final_hash does not yet hold the world the last step left
};

// Where a played replay is, and what its checks found.
struct ReplayCursor {
    int32_t pos;          // next byte of the control stream
    int32_t run_kind;     // the run being played, -1 when none is left
    int32_t run_left;     // steps left of it
    int32_t steps;        // steps played
    int32_t diverged_at;  // first step whose hash differed from the kept one, -1 while none
    uint64_t found, kept; // the hashes compared there
};

#define REPLAY_IDLE 0
#define REPLAY_RECORDING 1
#define REPLAY_PLAYING 2

#define TICK_STEP 0  // the next tick runs unpaused (it may still be held by "Level Delay")
#define TICK_PAUSE 1 // the next tick was a paused one
#define TICK_END 2   // the recording is over

extern int32_t g_replay_mode; // REPLAY_
extern Replay g_recording;    // the game being or last recorded
extern Replay g_played;       // the replay being played
extern ReplayCursor g_replay_cursor;

// Starts recording a game of the current settings from the seed.
void start_recording(Replay *r, uint32_t seed);
// One step of the simulation steered by controls, then its hash when due.
void record_step(Replay *r, uint32_t controls);
// A tick in which the simulation does not step (paused, held by "Level
// Delay" or over), before the tick changes anything: the world as the last
// step left it is hashed as the final one, once per stretch of such ticks.
void record_hold(Replay *r);
// One tick held by the pause; a hold as well.
void record_pause(Replay *r);
// Closes the recording with the final hash, if no hold has taken it since
// the last step, and the result.
void finish_recording(Replay *r, int32_t score, int32_t level, int32_t high_bonus,
                      const char *name);

// Writes the file's bytes into out (at least REPLAY_MAX_FILE_SIZE bytes);
// returns their count.
size_t encode_replay(const Replay *r, uint8_t *out);
// The check a replay file ends with: FNV-1a, 32 bits, of size bytes.
uint32_t replay_file_check(const uint8_t *p, size_t size);
// Reads a whole file into r. Returns 1, or 0 with a one-line reason: not a
// replay, a newer version, cut short, or damaged. Every value is checked, the
// control stream walked to the end, so that playing it cannot go astray.
int decode_replay(const uint8_t *bytes, size_t size, Replay *r, char *reason, size_t reason_size);

// One run of a control stream: the controls held, or REPLAY_PAUSE_RUN, and its steps.
struct ReplayRun {
    int32_t kind;
    int32_t length;
};
// The run of r's control stream at *pos, which moves past it. Returns 0 at
// its end or where the bytes are not a run.
int read_replay_run(const Replay *r, int32_t *pos, ReplayRun *run);
// Writes a run at the end of r's control stream. Returns 0 when it does not fit.
int append_replay_run(Replay *r, int32_t kind, int32_t length);

// The controls for the step being run: the next recorded ones while
// playing, else the player's held ones.
uint32_t replay_step_controls();
// After each step of the game screen: recording appends it; playing checks
// the kept hashes.
void replay_after_step(uint32_t controls);
// Before a tick in which the simulation does not step: recording holds, and
// records a paused tick when paused is 1.
void replay_held_tick(int paused);

// Readies g_played for playing: its settings in force (the caller keeps and
// restores the player's), the generator seeded, a new game, the cursor at
// the start, g_replay_mode REPLAY_PLAYING.
void begin_playing();
// What the next tick of the played game is; consumes a recorded paused tick.
int next_replay_tick();

// Plays g_played to its last step as fast as it can, the settings restored
// after. Returns 1 when every kept hash matched (steps and the hash after
// the last step in the out values), else 0 with the first differing step in
// *steps.
int verify_played_replay(int32_t *steps, uint64_t *hash);
// As verify_played_replay, for a replay whose periodic hashes are not known
// (one read from a share code): they are taken from the game as it is played,
// and only the hash after the last step is checked.
int remake_played_hashes(int32_t *steps, uint64_t *hash);
