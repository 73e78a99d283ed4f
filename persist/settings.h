// The player's settings, key and joystick bindings, block colours and the
// eight high-score tables: plain global records with their defaults.
#pragma once

#include <stdint.h>

#define CONTROL_COUNT 7
#define CONTROL_MOVE_LEFT 0
#define CONTROL_MOVE_RIGHT 1
#define CONTROL_MOVE_UP 2
#define CONTROL_MOVE_DOWN 3
#define CONTROL_ROTATE_LEFT 4
#define CONTROL_ROTATE_RIGHT 5
#define CONTROL_DROP 6

#define BLOCK_COLOURS 16 // entries 0..7 colour block kinds 0..7; 8..15 are only kept
#define NAME_SIZE 16     // player names, zero-terminated
#define SCORE_TABLES 8   // game type x difficulty
#define SCORE_ENTRIES 10

// "Game Speed": the share of real time a game's steps keep pace with, in
// percent. Below full speed a game goes to the assisted tables.
#define GAME_SPEED_FULL 100
#define GAME_SPEED_SLOWEST 50
#define GAME_SPEED_STEP 25
#define SOUND_VOLUME_FULL 100 // "Sound Volume", percent
#define SOUND_VOLUME_STEP 10

extern int32_t g_game_type;    // 0 = Normal, 1 = Ultra
extern int32_t g_colour_count; // difficulty as colours in play: 5 Easy .. 8 Expert
// While a screen plays with a game type, difficulty or level delay of its own
// (the tutorial, a replay being watched), the player's, which the settings
// file keeps; lent is 0 otherwise.
struct LentSettings {
    int32_t lent;
    int32_t game_type, colour_count, level_delay;
};
extern LentSettings g_lent;
extern int32_t g_auto_pause;      // option "Auto Pause", 0/1
extern int32_t g_level_delay;     // option "Level Delay", 0/1
extern int32_t g_block_symbols;   // option "Block Symbols", 0/1: a shape on every block of a colour
extern int32_t g_reduce_flashing; // option "Reduce Flashing", 0/1: softer, slower lightning
extern int32_t g_game_speed;      // option "Game Speed", percent: GAME_SPEED_FULL, 75 or 50
extern int32_t g_sound_volume;    // option "Sound Volume", percent 0..100 in steps of 10
#define LANGUAGE_CHOICE_SIZE 8 // a language's code and its terminator, "pt_BR"
// The language picked on Options, its code ("de"); "" when the player never picked one.
extern char g_language_choice[LANGUAGE_CHOICE_SIZE];
extern char g_player_name[NAME_SIZE];
extern int32_t g_control_keys[CONTROL_COUNT];    // SDL key codes, control order
extern int32_t g_control_buttons[CONTROL_COUNT]; // joystick buttons 0..3, control order

// Each entry one little-endian 32-bit value 0xRRGGBBAA (bytes alpha, blue, green, red).
extern uint32_t g_block_colours[BLOCK_COLOURS];
extern const uint32_t g_default_block_colours[BLOCK_COLOURS];

extern const char *const g_control_names[CONTROL_COUNT]; // "Move Left" ... "Drop"

// Ten entries stored column by column; entry 0 is the best.
struct HighScoreTable {
    char names[SCORE_ENTRIES][NAME_SIZE];
    int32_t levels[SCORE_ENTRIES];
    int32_t scores[SCORE_ENTRIES];
    int32_t bonuses[SCORE_ENTRIES]; // highest bonus reached in that game
};

extern HighScoreTable g_high_scores[SCORE_TABLES];

void default_settings();  // type, difficulty, options, name and bindings
void default_additions(); // the options of the additions' file: speed, volume, flashing, language
// 1 for the speeds a game can be played at: 100, 75 and 50 percent.
inline int is_game_speed(int32_t speed)
{
    return speed >= GAME_SPEED_SLOWEST && speed <= GAME_SPEED_FULL &&
           (speed - GAME_SPEED_SLOWEST) % GAME_SPEED_STEP == 0;
}
void default_colours();     // all sixteen colours
void default_high_scores(); // all eight tables
void default_score_table(HighScoreTable *table);
// Keeps the player's game type, difficulty and level delay for the saves
// while a screen plays with its own; end_lending gives the saves them back.
void lend_settings();
void end_lending();

// Table of a game type (0/1) and colour count (5..8): (colours - 5) + 4 x type.
inline int score_table_index(int32_t game_type, int32_t colour_count)
{
    return (colour_count - 5) + 4 * game_type;
}

// Colour channels of a block colour entry, 0..255.
inline int colour_red(uint32_t c)
{
    return (int)(c >> 24) & 0xFF;
}
inline int colour_green(uint32_t c)
{
    return (int)(c >> 16) & 0xFF;
}
inline int colour_blue(uint32_t c)
{
    return (int)(c >> 8) & 0xFF;
}
inline int colour_alpha(uint32_t c)
{
    return (int)c & 0xFF;
}
inline uint32_t make_colour(int r, int g, int b, int a)
{
    return ((uint32_t)r << 24) | ((uint32_t)g << 16) | ((uint32_t)b << 8) | (uint32_t)a;
}
