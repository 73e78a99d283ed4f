// Fuzzes the block colour reader: whatever quambrel.clr holds, the table is
// either the file's sixteen entries, all of them, or the defaults.
#include "harness.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <string.h>

void fuzz_write_seeds()
{
    g_files_read |= READ_COLOURS; // the seeds are the game's own saves
    default_colours();
    save_colours();
    fuzz_rename(COLOUR_FILE, "defaults");
    for (int i = 0; i < BLOCK_COLOURS; i++)
        g_block_colours[i] = make_colour(17 * i, 255 - 9 * i, (i * 77) & 0xFF, i < 8 ? 255 : i);
    save_colours();
    fuzz_rename(COLOUR_FILE, "unusual");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file(COLOUR_FILE, data, size);
    memset(g_block_colours, 0x5A, sizeof g_block_colours);
    fuzz_load_in_folder(load_colours);

    if (size >= COLOUR_FILE_SIZE && fuzz_i32(data, size, 0, 0) == COLOUR_FILE_VERSION) {
        for (int i = 0; i < BLOCK_COLOURS; i++)
            FUZZ_CHECK(g_block_colours[i] == (uint32_t)fuzz_i32(data, size, 4 + 4 * i, 0));
    } else {
        FUZZ_CHECK(memcmp(g_block_colours, g_default_block_colours, sizeof g_block_colours) == 0);
    }
    return 0;
}
