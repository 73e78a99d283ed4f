// "quambrel.opt": the options that the settings file has no room for, kept
// as short text lines that a later build may add to and an earlier one
// passes on unread.
#include "app/paths.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <assert.h>
#include <stdio.h>
#include <string.h>

// One option of the file: its name, the global it sets and the values it takes.
struct AdditionsOption {
    const char *name;
    int32_t *value;
    int32_t lo, hi, step; // lo, lo + step, ... up to hi
};

// clang-format off
static const AdditionsOption OPTIONS[] = {
    {"game_speed",      &g_game_speed,      GAME_SPEED_SLOWEST, GAME_SPEED_FULL,   GAME_SPEED_STEP},
    {"sound_volume",    &g_sound_volume,    0,                  SOUND_VOLUME_FULL, SOUND_VOLUME_STEP},
    {"reduce_flashing", &g_reduce_flashing, 0,                  1,                 1},
};
// clang-format on
#define OPTION_COUNT (int32_t)(sizeof OPTIONS / sizeof OPTIONS[0])

#define VALUE_DIGITS 9           // more digits than this never make a value in range
#define LANGUAGE_NAME "language" // its line holds a code, "language pt_BR"

static uint8_t s_bytes[ADDITIONS_FILE_MAX + 1];
// Lines of names this build does not know, from the file read, written back
// after its own so that the options of a later build survive a save here.
static char s_unknown[ADDITIONS_FILE_MAX];
static int32_t s_unknown_size;
static int32_t s_read;                  // 1 once the file was read as ours, or written
static int32_t s_as_read[OPTION_COUNT]; // the values as read (or the defaults)
static char s_language_as_read[LANGUAGE_CHOICE_SIZE];

static int is_digit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// A whole decimal number of at most VALUE_DIGITS digits, else -1.
static int32_t parse_value(const uint8_t *p, size_t n)
{
    if (n == 0 || n > VALUE_DIGITS) return -1;
    int32_t v = 0;
    for (size_t i = 0; i < n; i++) {
        if (!is_digit(p[i])) return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

static int takes(const AdditionsOption &o, int32_t v)
{
    return v >= o.lo && v <= o.hi && (v - o.lo) % o.step == 0;
}

// A language's code as a catalogue is named: letters and "_", "pt_BR". Whether
// this build speaks it is for the language list to say; a later build's
// code is kept as it is.
static int is_language_code(const uint8_t *p, size_t n)
{
    if (n == 0 || n >= LANGUAGE_CHOICE_SIZE) return 0;
    for (size_t i = 0; i < n; i++)
        if (!((p[i] >= 'a' && p[i] <= 'z') || (p[i] >= 'A' && p[i] <= 'Z') || p[i] == '_'))
            return 0;
    return 1;
}

// "quambrel options N" with N a version from 1 on.
static int is_header(const uint8_t *p, size_t n)
{
    const size_t len = sizeof ADDITIONS_HEADER - 1;
    return n > len && memcmp(p, ADDITIONS_HEADER, len) == 0 && parse_value(p + len, n - len) >= 1;
}

// One line "name value" after the header: a known option takes a value it
// allows; any other line is kept as it is.
static void take_line(const uint8_t *p, size_t n)
{
    const uint8_t *space = (const uint8_t *)memchr(p, ' ', n);
    if (space && (size_t)(space - p) == strlen(LANGUAGE_NAME) &&
        memcmp(p, LANGUAGE_NAME, strlen(LANGUAGE_NAME)) == 0) {
        const size_t len = n - (size_t)(space - p) - 1;
        if (!is_language_code(space + 1, len)) return;
        memcpy(g_language_choice, space + 1, len);
        g_language_choice[len] = 0;
        return;
    }
    for (int32_t i = 0; space && i < OPTION_COUNT; i++) {
        const AdditionsOption &o = OPTIONS[i];
        const size_t name = (size_t)(space - p);
        if (name != strlen(o.name) || memcmp(p, o.name, name) != 0) continue;
        const int32_t v = parse_value(space + 1, n - name - 1);
        if (takes(o, v)) *o.value = v;
        return;
    }
    // Blank lines, and lines with control characters, are dropped.
    if (n == 0) return;
    for (size_t i = 0; i < n; i++)
        if (p[i] < ' ' || p[i] == 0x7f) return;
    // The file was no longer than s_unknown and began with a header.
    assert(s_unknown_size + n + 1 <= sizeof s_unknown);
    memcpy(s_unknown + s_unknown_size, p, n);
    s_unknown[s_unknown_size + n] = '\n';
    s_unknown_size += (int32_t)n + 1;
}

void load_additions()
{
    default_additions();
    s_read = 0;
    s_unknown_size = 0;
    char path[PATH_CAPACITY];
    FILE *f = user_file_path(ADDITIONS_FILE, path, sizeof path) ? fopen(path, "rb") : nullptr;
    size_t n = 0;
    if (f) {
        n = fread(s_bytes, 1, sizeof s_bytes, f);
        fclose(f);
    }
    // A file longer than any this game writes is not its own.
    if (f && n <= ADDITIONS_FILE_MAX) {
        int first = 1;
        for (size_t at = 0; at < n;) {
            const uint8_t *eol = (const uint8_t *)memchr(s_bytes + at, '\n', n - at);
            size_t end = eol ? (size_t)(eol - s_bytes) : n, len = end - at;
            if (len > 0 && s_bytes[at + len - 1] == '\r') len--; // written on Windows by hand
            if (first && !is_header(s_bytes + at, len)) break;
            if (!first) take_line(s_bytes + at, len);
            s_read |= first;
            first = 0;
            at = end + 1;
        }
    }
    for (int32_t i = 0; i < OPTION_COUNT; i++)
        s_as_read[i] = *OPTIONS[i].value;
    memcpy(s_language_as_read, g_language_choice, sizeof s_language_as_read);
}

int save_additions()
{
    int changed = 0;
    for (int32_t i = 0; i < OPTION_COUNT; i++)
        changed |= *OPTIONS[i].value != s_as_read[i];
    changed |= strcmp(g_language_choice, s_language_as_read) != 0;
    // A file that was not there, or not readable as ours, stays as it was
    // until the player sets one of its options.
    if (!s_read && !changed) return 0;
    int size = snprintf((char *)s_bytes, sizeof s_bytes, "%s%d\n", ADDITIONS_HEADER,
                        ADDITIONS_FILE_VERSION);
    for (int32_t i = 0; i < OPTION_COUNT; i++)
        size += snprintf((char *)s_bytes + size, sizeof s_bytes - (size_t)size, "%s %d\n",
                         OPTIONS[i].name, (int)*OPTIONS[i].value);
    if (is_language_code((const uint8_t *)g_language_choice, strlen(g_language_choice)))
        size += snprintf((char *)s_bytes + size, sizeof s_bytes - (size_t)size, "%s %s\n",
                         LANGUAGE_NAME, g_language_choice);
    // The kept lines fit: the file they came from was no longer than the
    // limit and held at least the header besides.
    if ((size_t)size + (size_t)s_unknown_size > ADDITIONS_FILE_MAX) s_unknown_size = 0;
    memcpy(s_bytes + size, s_unknown, (size_t)s_unknown_size);
    size += s_unknown_size;
    if (!replace_file(ADDITIONS_FILE, s_bytes, (size_t)size)) return 0;
    s_read = 1;
    for (int32_t i = 0; i < OPTION_COUNT; i++)
        s_as_read[i] = *OPTIONS[i].value;
    memcpy(s_language_as_read, g_language_choice, sizeof s_language_as_read);
    return 1;
}
