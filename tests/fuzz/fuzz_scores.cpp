// Fuzzes the high-score reader: whatever quambrel.scr holds, every name ends
// within its field, and each entry is the file's where the file holds all of
// it and the default elsewhere.
#include "harness.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <stdio.h>
#include <string.h>

void fuzz_write_seeds()
{
    // The bit is set before saving; the seeds are written straight into the seed folder, which is
    // the working folder here.
    g_files_read |= READ_SCORES; // the seeds are the game's own saves
    default_high_scores();
    save_scores();
    // Moving the first save aside keeps it from being overwritten by the second save below.
    fuzz_rename(SCORE_FILE, "defaults");

    for (int t = 0; t < SCORE_TABLES; t++)
        for (int j = 0; j < SCORE_ENTRIES; j++) {
            HighScoreTable &h = g_high_scores[t];
            // Elsewhere the zero fill leaves every byte after the snprintf text zero, so the whole
            // saved field is known.
            memset(h.names[j], t == 2 ? 'W' : 0, NAME_SIZE); // table 2: no terminators
            if (t != 2) snprintf(h.names[j], NAME_SIZE, "Player %d.%d", t, j);
            h.levels[j] = t * 17 + j;
            // Each entry gets different numbers, such as table 1, entry 2 with level 19, score
            // 1999851860 and bonus -12. A value read from a neighbour's offset would therefore
            // show.
            h.scores[j] = 2000000000 - 12345 * (t * 10 + j);
            h.bonuses[j] = -(t * 10 + j);
        }
    save_scores();
    fuzz_rename(SCORE_FILE, "unusual");

    const uint8_t marker = 1;
    // One byte cannot hold the version word, so fuzz_i32 gives its fallback 0 for it.
    fuzz_write_file("first_game_marker", &marker, 1);
}

// The name must be terminated within its field. A field past n must read "Noname". Otherwise it
// must match the file's bytes in full, with the last byte forced to 0 when none is zero; a field
// all 'W' becomes NAME_SIZE - 1 'W' and a 0.
static void expect_name(const char *name, const uint8_t *data, long n, long offset)
{
    FUZZ_CHECK(memchr(name, 0, NAME_SIZE) != nullptr);
    char want[NAME_SIZE];
    if (offset + NAME_SIZE > n) {
        FUZZ_CHECK(strcmp(name, "Noname") == 0);
        return;
    }
    memcpy(want, data + offset, NAME_SIZE);
    if (!memchr(want, 0, NAME_SIZE)) want[NAME_SIZE - 1] = 0;
    FUZZ_CHECK(memcmp(name, want, NAME_SIZE) == 0);
}

static void expect_int(int32_t value, const uint8_t *data, long n, long offset, int32_t fallback)
{
    // Passing n as the size makes any word that is not wholly within the used bytes fall back.
    FUZZ_CHECK(value == (offset + 4 > n ? fallback : fuzz_i32(data, (size_t)n, (size_t)offset, 0)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file(SCORE_FILE, data, size);
    // The 0x5A fill matches neither a default nor any sane file value, so an entry the reader
    // never sets fails its check.
    memset(g_high_scores, 0x5A, sizeof g_high_scores);
    fuzz_load_in_folder(load_scores);

    // Bytes past the layout are never read.
    long n = size < SCORE_FILE_SIZE ? (long)size : SCORE_FILE_SIZE;
    // With the wrong version nothing of the file counts, and every entry must be the default.
    if (fuzz_i32(data, size, 0, 0) != SCORE_FILE_VERSION) n = 0;
    HighScoreTable fallback;
    default_score_table(&fallback);
    for (int t = 0; t < SCORE_TABLES; t++) {
        const HighScoreTable &h = g_high_scores[t];
        // After the 4-byte version, each table has names from 0, levels from 160, scores from 200
        // and bonuses from 240. Table 1, entry 2's score is at 4 + SCORE_TABLE_SIZE + 208.
        long base = 4 + SCORE_TABLE_SIZE * t;
        for (int j = 0; j < SCORE_ENTRIES; j++) {
            expect_name(h.names[j], data, n, base + NAME_SIZE * j);
            expect_int(h.levels[j], data, n, base + 160 + 4 * j, fallback.levels[j]);
            expect_int(h.scores[j], data, n, base + 200 + 4 * j, fallback.scores[j]);
            expect_int(h.bonuses[j], data, n, base + 240 + 4 * j, fallback.bonuses[j]);
        }
    }
    return 0;
}
