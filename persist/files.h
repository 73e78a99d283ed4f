// The three files that keep the player's colours, high scores and settings
// in the working directory, and the first-game marker.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define COLOUR_FILE "quambrel.clr"
#define SCORE_FILE "quambrel.scr"
#define SETTINGS_FILE "quambrel.cnt"

#define COLOUR_FILE_VERSION 1
#define SCORE_FILE_VERSION 4
#define SETTINGS_FILE_VERSION 4     // the only version written
#define SETTINGS_FILE_VERSION_OLD 3 // still read: no game-type slot

// Whole file sizes in bytes, version included.
#define COLOUR_FILE_SIZE 68
#define SCORE_TABLE_SIZE 280 // names, levels, scores, bonuses column by column
#define SCORE_FILE_SIZE 2244
#define SETTINGS_FILE_SIZE 140
#define SETTINGS_FILE_SIZE_OLD 124
#define SETTINGS_SLOT_SIZE 16 // a 4-byte value, then 12 bytes zero when written

// The files this run has read (or found missing): only those are ever
// saved, so that a run which never looked at one (a replay watched on its
// own) cannot write defaults over the player's.
#define READ_COLOURS 1
#define READ_SCORES 2
#define READ_SETTINGS 4
extern uint32_t g_files_read; // READ_ bits
// 1 while a replay from a link is watched: the player's files stay as they
// are, and replace_file writes nothing.
extern int32_t g_saves_held;

// Loaders: a missing file, another version or values that cannot be used
// leave the defaults in force; a file that ends early keeps what it held and
// defaults for the rest. Names always end up terminated within NAME_SIZE.
// A file that exists but cannot be read is not marked read.
void load_scores();
void load_settings();
void load_colours();

// Savers: the whole file is written under a temporary name beside it and
// renamed over the old one only after a complete write, so a failed save
// leaves the previous file as it was and prints one line on stderr naming
// the file and the system's reason. A file this run has not read is left
// alone without a word. Return 1 when the file was replaced; the game
// itself ignores the result.
int save_colours();
int save_settings();
int save_scores();

// "quambrel.opt", the options the settings file has no room for ("Game
// Speed", "Sound Volume", "Reduce Flashing", and the language picked on
// Options), as text: the line ADDITIONS_HEADER followed by the version,
// then one line "name value" per option, such as "game_speed 75" or
// "language de" (written only once a language was picked). The reader takes each name it knows
// with a value in its range, leaves the rest of its options at their
// defaults, and keeps the other lines of printable characters to write
// them back after its own; a file without the header, or longer than ADDITIONS_FILE_MAX,
// gives every default. The saver writes only when the file was read, or
// when an option differs from what was read (the defaults without a
// file), and returns 1 when it wrote.
#define ADDITIONS_FILE "quambrel.opt"
#define ADDITIONS_HEADER "quambrel options "
#define ADDITIONS_FILE_VERSION 1
#define ADDITIONS_FILE_MAX 4096 // bytes
void load_additions();
int save_additions();

// Run at the start of every game. Returns 1 when the score file existed
// already (not the first game); otherwise creates it holding the one byte 1
// and returns 0.
int mark_first_game();

// Writes size bytes to the player file name (at user_file_path's place for
// it) through a temporary file in the same folder, flushed to disk and
// renamed over it. Returns 1 on success; on failure the file is unchanged,
// the temporary file removed and the reason on stderr; 0 without a word
// while g_saves_held.
int replace_file(const char *name, const uint8_t *bytes, size_t size);
