// Fuzzes the settings reader: whatever quambrel.cnt holds, every value is in
// its range (safe as a table index), and each is the file's where the file
// holds a usable one and the default elsewhere.
#include "harness.h"
#include "app/app.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <stdio.h>
#include <string.h>
#include <vector>

void fuzz_write_seeds()
{
    g_files_read |= READ_SETTINGS; // the seeds are the game's own saves
    default_settings();
    save_settings();
    fuzz_rename(SETTINGS_FILE, "defaults");

    g_game_type = 1;
    g_colour_count = 8;
    g_auto_pause = 0;
    g_level_delay = 0;
    g_block_symbols = 1;
    memset(g_player_name, 'N', NAME_SIZE); // no terminator
    const int32_t keys[CONTROL_COUNT] = {0, 322, 106, 107, 108, 109, 13};
    const int32_t buttons[CONTROL_COUNT] = {3, 2, 1, 3, 2, 0, 1};
    memcpy(g_control_keys, keys, sizeof keys);
    memcpy(g_control_buttons, buttons, sizeof buttons);
    save_settings();
    // The file is read before the rename, because fuzz_read_all opens SETTINGS_FILE by name.
    std::vector<uint8_t> v4 = fuzz_read_all(SETTINGS_FILE);
    fuzz_rename(SETTINGS_FILE, "unusual");

    // The older layout: no game-type slot, and the symbols word left over in
    // its Auto Pause slot means nothing there.
    std::vector<uint8_t> v3 = v4;
    // Dropping bytes 4 to 19 moves every later field 16 bytes earlier; the colour count at 20
    // lands at 4. This matches the shift the target applies.
    v3.erase(v3.begin() + 4, v3.begin() + 20);
    v3[0] = SETTINGS_FILE_VERSION_OLD;
    fuzz_write_file("version_3", v3.data(), v3.size());
    // These 98 bytes hold keys 0 to 2 whole and 2 bytes of key 3. So key 3 onwards and every
    // button must come back as the defaults.
    fuzz_write_file("cut_in_keys", v4.data(), 84 + 4 * 3 + 2);
}

struct Expect {
    const uint8_t *data;
    // It is set to 0 when the version is unknown, so every field then falls back.
    long n; // bytes of the layout present
};

static void expect_int(const Expect &e, int32_t value, long offset, int32_t lo, int32_t hi,
                       int32_t fallback)
{
    // The value must lie in [lo, hi] whatever the file holds. It must be the file's word when that
    // word is present and in range, and the fallback otherwise. For example, a colour word of 9 at
    // offset 20 is outside 5 to 8, so 6 is expected.
    FUZZ_CHECK(value >= lo && value <= hi);
    int32_t v = fuzz_i32(e.data, (size_t)e.n, (size_t)offset, fallback);
    FUZZ_CHECK(value == (v >= lo && v <= hi ? v : fallback));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The defaults are taken first, so that each control has its own fallback key and button.
    default_settings();
    int32_t keys[CONTROL_COUNT], buttons[CONTROL_COUNT];
    memcpy(keys, g_control_keys, sizeof keys);
    memcpy(buttons, g_control_buttons, sizeof buttons);

    fuzz_write_file(SETTINGS_FILE, data, size);
    // 77 lies outside every range checked below, so a field the reader leaves untouched fails.
    g_game_type = g_colour_count = g_auto_pause = g_level_delay = g_block_symbols = 77;
    memset(g_player_name, 'Z', NAME_SIZE);
    memset(g_control_keys, 0x5A, sizeof g_control_keys);
    memset(g_control_buttons, 0x5A, sizeof g_control_buttons);
    fuzz_load_in_folder(load_settings);

    int32_t version = fuzz_i32(data, size, 0, 0);
    // The old layout has every field 16 bytes earlier.
    long shift = version == SETTINGS_FILE_VERSION_OLD ? 16 : 0;
    Expect e = {data, size < SETTINGS_FILE_SIZE ? (long)size : SETTINGS_FILE_SIZE};
    if (version != SETTINGS_FILE_VERSION && version != SETTINGS_FILE_VERSION_OLD) e.n = 0;

    if (shift) {
        // In the old layout these two are 0 whatever the bytes say.
        FUZZ_CHECK(g_game_type == 0);
        FUZZ_CHECK(g_block_symbols == 0);
    } else {
        expect_int(e, g_game_type, 4, 0, 1, 0);
        expect_int(e, g_block_symbols, 40, 0, 1, 0);
    }
    // The fallbacks are 6 colours, Auto Pause on and level delay on.
    expect_int(e, g_colour_count, 20 - shift, 5, 8, 6);
    expect_int(e, g_auto_pause, 36 - shift, 0, 1, 1);
    expect_int(e, g_level_delay, 52 - shift, 0, 1, 1);
    for (int i = 0; i < CONTROL_COUNT; i++) {
        expect_int(e, g_control_keys[i], 84 - shift + 4 * i, 0, KEY_COUNT - 1, keys[i]);
        expect_int(e, g_control_buttons[i], 112 - shift + 4 * i, 0, PAD_BUTTONS_READ - 1,
                   buttons[i]);
    }

    FUZZ_CHECK(memchr(g_player_name, 0, NAME_SIZE) != nullptr);
    // The name starts at 68 in the current layout and at 52 in the old one. Its rule matches the
    // score names: "Noname" when cut off, and the last byte forced to 0 when the field has no
    // terminator.
    long name_at = 68 - shift;
    if (name_at + NAME_SIZE <= e.n) {
        char want[NAME_SIZE];
        memcpy(want, data + name_at, NAME_SIZE);
        if (!memchr(want, 0, NAME_SIZE)) want[NAME_SIZE - 1] = 0;
        FUZZ_CHECK(memcmp(g_player_name, want, NAME_SIZE) == 0);
    } else {
        FUZZ_CHECK(strcmp(g_player_name, "Noname") == 0);
    }

    // Whatever values survive, they must pick an existing score table.
    int table = score_table_index(g_game_type, g_colour_count);
    FUZZ_CHECK(table >= 0 && table < SCORE_TABLES);
    return 0;
}
