// Fuzzes the reader of quambrel.opt: whatever the file holds, each option
// is in its range (the language a code or ""), is the file's where a line of
// its name holds a value it takes (the last such line) and the default
// elsewhere, and a save of what was read reads back the same and writes the
// same bytes again.
#include "harness.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

void fuzz_write_seeds()
{
    default_additions();
    g_sound_volume = 90; // a change, so that the defaults are written
    save_additions();
    fuzz_rename(ADDITIONS_FILE, "nearly_defaults");

    g_game_speed = 50;
    g_sound_volume = 0;
    g_reduce_flashing = 1;
    save_additions();
    fuzz_rename(ADDITIONS_FILE, "all_set");

    const char later[] = "quambrel options 3\r\nlanguage pt_BR\r\ngame_speed 75\r\n\r\nnew 1";
    fuzz_write_file("later_build", (const uint8_t *)later, sizeof later - 1);
}

struct Rule {
    const char *name;
    int32_t lo, hi, step, fallback;
};

static const Rule RULES[3] = {
    {"game_speed", 50, 100, 25, 100},
    {"sound_volume", 0, 100, 10, 100},
    {"reduce_flashing", 0, 1, 1, 0},
};

// What the file should give, read line by line with std::string: the three
// numbers, and the language's code ("" when none).
static void expected_values(const uint8_t *data, size_t size, int32_t out[3], std::string *language)
{
    for (int i = 0; i < 3; i++)
        out[i] = RULES[i].fallback;
    language->clear();
    if (size > ADDITIONS_FILE_MAX) return;
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += (char)data[i];
        }
    }
    if (size == 0) return;
    auto number = [](const std::string &s) -> long long {
        if (s.empty() || s.size() > 9) return -1;
        for (char c : s)
            if (c < '0' || c > '9') return -1;
        return atoll(s.c_str());
    };
    const std::string header = ADDITIONS_HEADER;
    if (lines[0].compare(0, header.size(), header) != 0 ||
        number(lines[0].substr(header.size())) < 1)
        return;
    const std::string language_line = "language ";
    for (size_t k = 1; k < lines.size(); k++) {
        if (lines[k].compare(0, language_line.size(), language_line) == 0) {
            const std::string code = lines[k].substr(language_line.size());
            bool ok = !code.empty() && code.size() < LANGUAGE_CHOICE_SIZE;
            for (char c : code)
                ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_');
            if (ok) *language = code;
        }
        for (int i = 0; i < 3; i++) {
            const std::string name = std::string(RULES[i].name) + " ";
            if (lines[k].compare(0, name.size(), name) != 0) continue;
            const long long v = number(lines[k].substr(name.size()));
            if (v >= RULES[i].lo && v <= RULES[i].hi && (v - RULES[i].lo) % RULES[i].step == 0)
                out[i] = (int32_t)v;
        }
    }
}

static void load_and_check(const uint8_t *data, size_t size)
{
    g_game_speed = g_sound_volume = g_reduce_flashing = 77;
    memcpy(g_language_choice, "xxxxxxx", LANGUAGE_CHOICE_SIZE);
    fuzz_load_in_folder(load_additions);
    const int32_t got[3] = {g_game_speed, g_sound_volume, g_reduce_flashing};
    int32_t want[3];
    std::string language;
    expected_values(data, size, want, &language);
    FUZZ_CHECK(memchr(g_language_choice, 0, LANGUAGE_CHOICE_SIZE) != nullptr);
    FUZZ_CHECK(language == g_language_choice);
    for (int i = 0; i < 3; i++) {
        FUZZ_CHECK(got[i] >= RULES[i].lo && got[i] <= RULES[i].hi);
        FUZZ_CHECK(got[i] == want[i]);
    }
    FUZZ_CHECK(is_game_speed(g_game_speed));
}

static void save_in_folder()
{
    save_additions();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file(ADDITIONS_FILE, data, size);
    load_and_check(data, size);
    const int32_t read[3] = {g_game_speed, g_sound_volume, g_reduce_flashing};
    const std::string read_language = g_language_choice;

    // Written back (a change makes sure), the file reads as it was set, and
    // a second save writes the very same bytes.
    g_reduce_flashing = !g_reduce_flashing;
    fuzz_load_in_folder(save_in_folder);
    const std::vector<uint8_t> saved = fuzz_read_all(fuzz_path(ADDITIONS_FILE));
    FUZZ_CHECK(saved.size() <= ADDITIONS_FILE_MAX);
    load_and_check(saved.data(), saved.size());
    FUZZ_CHECK(g_game_speed == read[0] && g_sound_volume == read[1]);
    FUZZ_CHECK(g_reduce_flashing == !read[2]);
    FUZZ_CHECK(read_language == g_language_choice);
    fuzz_load_in_folder(save_in_folder);
    FUZZ_CHECK(fuzz_read_all(fuzz_path(ADDITIONS_FILE)) == saved);
    return 0;
}
