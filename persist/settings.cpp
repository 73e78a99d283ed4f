// The settings, bindings, colours and score tables, and their defaults.
#include "persist/settings.h"
#include "app/language.h"

#include <string.h>

int32_t g_game_type;
int32_t g_colour_count;
LentSettings g_lent;
int32_t g_auto_pause;
int32_t g_level_delay;
int32_t g_block_symbols;
int32_t g_reduce_flashing;
// Their defaults from the start, so that a game, a replay or a sound before
// any file is read runs at full speed and volume.
int32_t g_game_speed = GAME_SPEED_FULL;
int32_t g_sound_volume = SOUND_VOLUME_FULL;
char g_player_name[NAME_SIZE];
char g_language_choice[LANGUAGE_CHOICE_SIZE];
int32_t g_control_keys[CONTROL_COUNT];
int32_t g_control_buttons[CONTROL_COUNT];
uint32_t g_block_colours[BLOCK_COLOURS];
HighScoreTable g_high_scores[SCORE_TABLES];

// Sixteen entries in the 0xRRGGBBAA form of g_block_colours; the last eight are opaque black,
// since only entries 0..7 colour block kinds.
const uint32_t g_default_block_colours[BLOCK_COLOURS] = {
    0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0x00FFFFFFu, 0xFF00FFFFu,
    0xFF8000FFu, 0xE0E0E0FFu, 0x000000FFu, 0x000000FFu, 0x000000FFu, 0x000000FFu,
    0x000000FFu, 0x000000FFu, 0x000000FFu, 0x000000FFu,
};

const char *const g_control_names[CONTROL_COUNT] = {
    TR_NOOP("Move Left"),   TR_NOOP("Move Right"),   TR_NOOP("Move Up"), TR_NOOP("Move Down"),
    TR_NOOP("Rotate Left"), TR_NOOP("Rotate Right"), TR_NOOP("Drop"),
};

// SDL key codes in control order, Move Left first and Drop last.
static const int32_t default_keys[CONTROL_COUNT] = {276, 275, 273, 274, 97, 100, 32};
static const int32_t default_buttons[CONTROL_COUNT] = {0, 0, 0, 0, 0, 1, 2};

// Resets only this group; speed, volume, flashing, language, colours and high scores each have
// their own default function.
void default_settings()
{
    g_game_type = 0;
    g_colour_count = 6;
    // A value-initialised record has lent at 0, so any lending in progress ends here.
    g_lent = LentSettings();
    g_auto_pause = 1;
    g_level_delay = 1;
    g_block_symbols = 0;
    // Zeroing first leaves every byte after "Noname" zero rather than leftovers of an earlier
    // name.
    memset(g_player_name, 0, sizeof g_player_name);
    strcpy(g_player_name, "Noname");
    memcpy(g_control_keys, default_keys, sizeof g_control_keys);
    memcpy(g_control_buttons, default_buttons, sizeof g_control_buttons);
}

void default_additions()
{
    g_game_speed = GAME_SPEED_FULL;
    g_sound_volume = SOUND_VOLUME_FULL;
    g_reduce_flashing = 0;
    // An empty code means the player never picked a language.
    g_language_choice[0] = 0;
}

void default_colours()
{
    memcpy(g_block_colours, g_default_block_colours, sizeof g_block_colours);
}

void default_score_table(HighScoreTable *table)
{
    // Clears the name bytes past each terminator.
    memset(table, 0, sizeof *table);
    for (int j = 0; j < SCORE_ENTRIES; j++) {
        strcpy(table->names[j], "Noname");
        table->levels[j] = 1;
        // Entry 0 gets 50000 and entry 9 gets 5000, so the table starts best first.
        table->scores[j] = 50000 - 5000 * j;
        table->bonuses[j] = 100;
    }
}

void default_high_scores()
{
    for (int t = 0; t < SCORE_TABLES; t++)
        default_score_table(&g_high_scores[t]);
}

void lend_settings()
{
    // Sets lent to 1 and snapshots the player's own type, difficulty and level delay before a
    // screen changes the globals.
    g_lent = {1, g_game_type, g_colour_count, g_level_delay};
}

void end_lending()
{
    g_lent = LentSettings();
}
