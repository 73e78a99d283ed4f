// Fuzzes the reader of assisted.scr: whatever the file holds, every table is
// one the screen can show (entries first, then empty ones all zero, speeds
// below full, names terminated), it is the file's own values when the file
// is read and all empty otherwise, and what is read saves and reads back
// the same.
#include "harness.h"
#include "persist/assisted.h"
#include "persist/settings.h"

#include <stdio.h>
#include <string.h>
#include <vector>

// Builds two seed files with the game's own save. "some_games" has a few entries in tables 0, 5
// and 7, one of them under a name that fills all NAME_SIZE bytes. "all_full" has an insert for
// every entry of every table.
void fuzz_write_seeds()
{
    default_assisted_scores();
    strcpy(g_player_name, "Slow");
    insert_assisted_score(0, 3, 12000, 250, 75);
    insert_assisted_score(0, 2, 9000, 175, 50);
    insert_assisted_score(7, 9, 250000, 900, 50);
    memset(g_player_name, 'N', NAME_SIZE); // cut to fifteen letters
    insert_assisted_score(5, 1, 0, 100, 75);
    save_assisted_scores();
    fuzz_rename(ASSISTED_FILE, "some_games");

    default_assisted_scores();
    strcpy(g_player_name, "Full");
    // Every one of the SCORE_TABLES tables gets SCORE_ENTRIES inserts, with speeds alternating
    // between 75 and 50, so the saved file leaves no entry unused.
    for (int32_t t = 0; t < SCORE_TABLES; t++)
        for (int32_t e = 0; e < SCORE_ENTRIES; e++)
            insert_assisted_score(t, 1 + e, 1000 * e, 100 + e, e % 2 ? 50 : 75);
    save_assisted_scores();
    fuzz_rename(ASSISTED_FILE, "all_full");
}

// Compares each table byte for byte with a value-initialised, all-zero table. It gives 1 only when
// every table matches, which is both the refused-file state and the signal to skip the round trip.
static int all_empty()
{
    static const AssistedTable empty = AssistedTable();
    for (const AssistedTable &t : g_assisted_scores)
        if (memcmp(&t, &empty, sizeof t) != 0) return 0;
    return 1;
}

// Assembles a little-endian int32 from single bytes, so the check holds on any host byte order and
// at any alignment.
static int32_t i32_at(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                     (uint32_t)p[3] << 24);
}

static void check_tables(const uint8_t *data, size_t size)
{
    // Only a file of exactly ASSISTED_FILE_SIZE bytes that starts with the version can be read.
    // Anything else must leave every table empty.
    const int whole = size == ASSISTED_FILE_SIZE && i32_at(data) == ASSISTED_FILE_VERSION;
    if (!whole) FUZZ_CHECK(all_empty());
    // A whole file that still leaves all tables empty was refused by the reader, so only the shape
    // rules are checked for it.
    const int read = whole && !all_empty();
    for (int32_t t = 0; t < SCORE_TABLES; t++) {
        const AssistedTable &a = g_assisted_scores[t];
        // Tables follow the 4-byte version, ASSISTED_TABLE_SIZE apart. Inside a table, names start
        // at 0 and levels, scores, bonuses and speeds at 160, 200, 240 and 280, 4 bytes per entry.
        // For example, entry 2's level is at table + 168.
        const uint8_t *table = data + 4 + ASSISTED_TABLE_SIZE * t;
        int32_t seen_empty = 0;
        for (int32_t e = 0; e < SCORE_ENTRIES; e++) {
            const char *name = a.scores.names[e];
            FUZZ_CHECK(memchr(name, 0, NAME_SIZE) != nullptr);
            const int32_t level = a.scores.levels[e];
            // Level 0 marks an empty entry, and seen_empty makes every later entry empty too.
            if (level == 0) {
                seen_empty = 1;
                FUZZ_CHECK(!name[0] && a.scores.scores[e] == 0 && a.scores.bonuses[e] == 0 &&
                           a.speeds[e] == 0);
            } else {
                FUZZ_CHECK(!seen_empty);
                FUZZ_CHECK(level > 0 && a.scores.scores[e] >= 0 && a.scores.bonuses[e] >= 0);
                FUZZ_CHECK(a.speeds[e] > 0 && a.speeds[e] < GAME_SPEED_FULL);
            }
            if (!read) continue;
            // Only NAME_SIZE - 1 bytes are compared: a name filling all NAME_SIZE bytes in the
            // file comes back terminated, one letter shorter.
            FUZZ_CHECK(strncmp(name, (const char *)table + NAME_SIZE * e, NAME_SIZE - 1) == 0);
            FUZZ_CHECK(level == i32_at(table + 160 + 4 * e));
            FUZZ_CHECK(a.scores.scores[e] == i32_at(table + 200 + 4 * e));
            FUZZ_CHECK(a.scores.bonuses[e] == i32_at(table + 240 + 4 * e));
            FUZZ_CHECK(a.speeds[e] == i32_at(table + 280 + 4 * e));
        }
    }
}

static void save_in_folder()
{
    save_assisted_scores();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file(ASSISTED_FILE, data, size);
    // The 0x5A fill makes a reader that leaves the tables untouched fail, because the names stay
    // unterminated and the tables are not empty.
    memset(g_assisted_scores, 0x5A, sizeof g_assisted_scores);
    fuzz_load_in_folder(load_assisted_scores);
    check_tables(data, size);
    if (all_empty()) return 0;

    // Read: written back, it reads as it was.
    static AssistedTable loaded[SCORE_TABLES];
    memcpy(loaded, g_assisted_scores, sizeof loaded);
    fuzz_load_in_folder(save_in_folder);
    const std::vector<uint8_t> saved = fuzz_read_all(fuzz_path(ASSISTED_FILE));
    // A save always writes the whole fixed-size file.
    FUZZ_CHECK(saved.size() == ASSISTED_FILE_SIZE);
    fuzz_load_in_folder(load_assisted_scores);
    FUZZ_CHECK(memcmp(loaded, g_assisted_scores, sizeof loaded) == 0);
    return 0;
}
