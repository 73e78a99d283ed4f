// The catalogue of the player's language: a small reader of gettext PO files
// (no libintl, so that every platform reads them alike), the lookup by English
// text, and the matching of system language names to the languages we have.
#include "app/language.h"
#include "app/paths.h"
#include "app/platform.h"
#include "persist/files.h"
#include "persist/settings.h"

#include <stdio.h>
#include <string.h>

// Slots are found by masking a hash with SLOTS - 1, which gives a uniform index only because SLOTS
// is a power of two.
#define SLOTS 2048 // open-addressing table over the messages, a power of two

// With CATALOGUE_MESSAGES also capping the count, the table always keeps an empty slot. So the
// probe loops in tr and add_message always end.
static_assert(SLOTS >= 2 * CATALOGUE_MESSAGES, "the table stays at most half full");
static_assert(LANGUAGE_CHOICE_SIZE >= LANGUAGE_CODE_SIZE, "every code can be kept in quambrel.opt");

// The hash is kept so a probe compares strings only when the hashes are equal.
struct Message {
    uint32_t hash;
    int32_t english;     // offset into g_pool
    int32_t translation; // offset into g_pool
};

int32_t g_language = LANGUAGE_ENGLISH;
CatalogueStats g_catalogue;

// Every decoded msgid and msgstr, each ending in a zero byte. Messages point into it by offset.
static char g_pool[CATALOGUE_BYTES];
static int32_t g_pool_used;
static Message g_messages[CATALOGUE_MESSAGES];
static int32_t g_message_count;
// 0 marks an empty slot so that a memset clears the table.
static int32_t g_slots[SLOTS]; // message index + 1, 0 for an empty slot

static uint32_t hash_text(const char *s)
{
    // 32-bit FNV-1a: the offset basis, then for each byte an XOR and a multiply by the FNV prime.
    uint32_t h = 2166136261u; // FNV-1a
    for (; *s; s++)
        h = (h ^ (uint8_t)*s) * 16777619u;
    return h;
}

// Only the counters and slots are reset; old pool bytes stay but become unreachable. With no
// messages, tr returns its argument at once.
static void clear_catalogue()
{
    g_pool_used = 0;
    g_message_count = 0;
    memset(g_slots, 0, sizeof g_slots);
    memset(&g_catalogue, 0, sizeof g_catalogue);
}

// Probes linearly from the hash's slot. The first empty slot ends the search and hands back the
// English pointer itself, and a null argument comes back as null.
const char *tr(const char *english)
{
    if (!english || g_message_count == 0) return english;
    uint32_t h = hash_text(english);
    for (uint32_t i = h & (SLOTS - 1);; i = (i + 1) & (SLOTS - 1)) {
        int32_t m = g_slots[i] - 1;
        if (m < 0) return english;
        const Message &msg = g_messages[m];
        if (msg.hash == h && strcmp(g_pool + msg.english, english) == 0)
            return g_pool + msg.translation;
    }
}

// i counts messages in the order they were accepted from the file.
int catalogue_message(int32_t i, const char **english, const char **translation)
{
    if (i < 0 || i >= g_message_count) return 0;
    *english = g_pool + g_messages[i].english;
    *translation = g_pool + g_messages[i].translation;
    return 1;
}

// ---------------------------------------------------------------- [checks]

// The argument letters of a draw_text message, in order, into out.
static void argument_escapes(const char *s, char *out, size_t size)
{
    // "//" is a literal slash and records nothing. Only i, u, j, c, f and s after a slash count as
    // argument letters, and other /x pairs are passed over. For example, "Score /i of /i//s" gives
    // "ii".
    size_t n = 0;
    for (; *s; s++) {
        if (*s != '/' || !s[1]) continue;
        char c = s[1];
        if (c == '/' || strchr("iujcfs", c)) {
            if (c != '/' && n + 1 < size) out[n++] = c;
            s++;
        }
    }
    out[n] = 0;
}

// The letters must agree in number and order, so a translation cannot reorder its arguments. "/i
// of /u" against "/u: /i" compares "iu" with "ui" and fails.
int escapes_match(const char *message, const char *translation)
{
    char a[64], b[64];
    argument_escapes(message, a, sizeof a);
    argument_escapes(translation, b, sizeof b);
    return strcmp(a, b) == 0;
}

// 1 when s is well-formed UTF-8 without control characters other than '\n'.
static int valid_utf8(const char *s)
{
    const uint8_t *p = (const uint8_t *)s;
    while (*p) {
        uint32_t c = *p;
        // The lead byte gives the count of continuation bytes. A stray continuation byte or an F8
        // to FF lead gives -1.
        int more = c < 0x80             ? 0
                   : (c & 0xE0) == 0xC0 ? 1
                   : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0 ? 3
                                        : -1;
        if (more < 0) return 0;
        if (more == 0 && c < 0x20 && c != '\n') return 0;
        // 0x3F >> more keeps a lead's payload bits: 5 for a two-byte, 4 for a three-byte and 3 for
        // a four-byte sequence.
        uint32_t code = more == 0 ? c : c & (0x3F >> more);
        p++;
        // A sequence cut short meets the terminating zero, which fails the 10xxxxxx test, so
        // reading stops at the string's end.
        for (int k = 0; k < more; k++, p++) {
            if ((*p & 0xC0) != 0x80) return 0;
            code = code << 6 | (*p & 0x3F);
        }
        static const uint32_t LEAST[4] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and UTF-16
        // surrogates.
        if (code < LEAST[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- [reading]

struct PoReader {
    const char *p, *end;
    // The 1-based number of the line p is on. next_line advances it.
    int32_t line;
    int damaged; // 1 once a line could not be read
};

// One field being gathered: its quoted parts decoded into the pool's free end.
struct Field {
    // Set to the pool's free end when the field begins. Continuation strings append there, joined
    // as PO files join them.
    int32_t start; // offset into g_pool, -1 when absent
    int unusable;  // cut by the pool's end or by a damaged line
};

static void skip_blanks(PoReader *r)
{
    while (r->p < r->end && (*r->p == ' ' || *r->p == '\t' || *r->p == '\r'))
        r->p++;
}

static void next_line(PoReader *r)
{
    while (r->p < r->end && *r->p != '\n')
        r->p++;
    if (r->p < r->end) r->p++;
    r->line++;
}

static int pool_put(char c, Field *f)
{
    // The write is refused once only the last byte is left, so that byte is never written. The
    // static pool keeps it zero, which still ends a field that was cut.
    if (g_pool_used >= CATALOGUE_BYTES - 1) {
        f->unusable = 1;
        return 0;
    }
    g_pool[g_pool_used++] = c;
    return 1;
}

// Appends the quoted string at r->p (C escapes \n \t \" \\) to the field;
// 0 when it is not one.
static int read_quoted(PoReader *r, Field *f)
{
    // Only the four escapes are read. Any other escape, a raw newline, an escaped zero or a
    // missing closing quote gives 0. Bytes decoded before the failure stay in the pool.
    skip_blanks(r);
    if (r->p >= r->end || *r->p != '"') return 0;
    r->p++;
    while (r->p < r->end && *r->p != '"') {
        char c = *r->p++;
        if (c == '\n') return 0;
        if (c == '\\') {
            if (r->p >= r->end) return 0;
            char e = *r->p++;
            c = e == 'n' ? '\n' : e == 't' ? '\t' : e == '"' ? '"' : e == '\\' ? '\\' : 0;
            if (!c) return 0;
        }
        if (c == 0) return 0;
        pool_put(c, f);
    }
    if (r->p >= r->end) return 0;
    r->p++;
    skip_blanks(r);
    // After the closing quote only blanks, the line's end or a '#' comment may follow.
    return r->p >= r->end || *r->p == '\n' || *r->p == '#';
}

static int starts_with_word(const PoReader *r, const char *word)
{
    size_t n = strlen(word);
    // The word must be followed by a blank or a quote, so "msgid" does not match "msgid_plural".
    // That is why the msgid_plural branch is reached after the msgid test.
    return (size_t)(r->end - r->p) > n && memcmp(r->p, word, n) == 0 &&
           (r->p[n] == ' ' || r->p[n] == '\t' || r->p[n] == '"');
}

// Reads a keyword's first string and its continuation lines into a fresh
// field terminated in the pool.
static Field read_field(PoReader *r, const char *keyword)
{
    Field f = {g_pool_used, 0};
    r->p += strlen(keyword);
    if (!read_quoted(r, &f)) r->damaged = f.unusable = 1;
    next_line(r);
    for (;;) {
        skip_blanks(r);
        if (r->p >= r->end || *r->p != '"') break;
        if (!read_quoted(r, &f)) r->damaged = f.unusable = 1;
        next_line(r);
    }
    // The terminator. If the pool has no room, the field is already marked unusable and ends at
    // the pool's final zero byte.
    pool_put(0, &f);
    return f;
}

static void add_message(const Field &english, const Field &translation, int fuzzy)
{
    const char *e = g_pool + english.start, *t = g_pool + translation.start;
    // An empty msgid is the PO header and an empty msgstr is untranslated. Neither counts as fuzzy
    // or refused.
    if (!*e || !*t) return; // the header, or not translated yet
    if (fuzzy) {
        g_catalogue.fuzzy++;
        return;
    }
    // A fuzzy entry is counted before these tests, so it never counts as refused.
    if (!valid_utf8(t) || !escapes_match(e, t) || english.unusable || translation.unusable ||
        g_message_count >= CATALOGUE_MESSAGES) {
        g_catalogue.refused++;
        return;
    }
    uint32_t h = hash_text(e);
    uint32_t i = h & (SLOTS - 1);
    // A repeated msgid is dropped, but its bytes stay used in the pool.
    for (; g_slots[i]; i = (i + 1) & (SLOTS - 1)) {
        const Message &m = g_messages[g_slots[i] - 1];
        if (m.hash == h && strcmp(g_pool + m.english, e) == 0) return; // the first one stays
    }
    g_messages[g_message_count] = {h, english.start, translation.start};
    // The slot stores the index plus one, keeping 0 for empty.
    g_slots[i] = ++g_message_count;
    g_catalogue.messages++;
}

int load_catalogue_bytes(const char *bytes, size_t length, const char *name)
{
    // Each entry is added when the next one begins: at the input's end, at msgctxt, or at a msgid
    // with no msgctxt before it in the same entry.
    clear_catalogue();
    PoReader r = {bytes, bytes + length, 1, 0};
    Field english = {-1, 0}, translation = {-1, 0};
    int fuzzy = 0, next_fuzzy = 0, skip = 0;
    int context_read = 0; // the entry began with msgctxt: its msgid starts nothing new
    int32_t first_damage = 0;
    for (;;) {
        skip_blanks(&r);
        // With "msgctxt" then "msgid", the entry starts at msgctxt. context_read keeps the msgid
        // from starting a second one.
        const int entry_starts = r.p >= r.end || starts_with_word(&r, "msgctxt") ||
                                 (starts_with_word(&r, "msgid") && !context_read);
        if (entry_starts) {
            if (english.start >= 0 && translation.start >= 0 && !skip)
                add_message(english, translation, fuzzy);
            english.start = translation.start = -1;
            skip = 0;
            // A "#, fuzzy" line sits before the msgid it marks. It sets next_fuzzy, which moves
            // into fuzzy once the earlier entry has been added.
            fuzzy = next_fuzzy;
            next_fuzzy = 0;
        }
        if (r.p >= r.end) break;
        const int damaged_before = r.damaged;
        if (*r.p == '\n') {
            next_line(&r);
        } else if (*r.p == '#') {
            // Only the flags matter: "#, fuzzy" keeps the next message out.
            if (r.end - r.p > 1 && r.p[1] == ',') {
                const char *e = (const char *)memchr(r.p, '\n', (size_t)(r.end - r.p));
                size_t n = e ? (size_t)(e - r.p) : (size_t)(r.end - r.p);
                // Any "fuzzy" in the flags line counts, for example "#, fuzzy, c-format".
                for (size_t k = 0; k + 5 <= n; k++)
                    if (memcmp(r.p + k, "fuzzy", 5) == 0) next_fuzzy = 1;
            }
            next_line(&r);
        } else if (starts_with_word(&r, "msgctxt")) {
            read_field(&r, "msgctxt");
            // skip holds until the next entry starts, so this entry's msgid and msgstr are read
            // but never added.
            skip = 1; // no text of ours has a context
            context_read = 1;
        } else if (starts_with_word(&r, "msgid")) {
            english = read_field(&r, "msgid");
            context_read = 0;
        } else if (starts_with_word(&r, "msgid_plural")) {
            read_field(&r, "msgid_plural");
            skip = 1; // no text of ours has plural forms
        } else if (starts_with_word(&r, "msgstr")) {
            // A msgstr without a msgid, or a second msgstr, marks the file damaged. It still
            // replaces the translation read before.
            if (english.start < 0 || translation.start >= 0) r.damaged = 1;
            translation = read_field(&r, "msgstr");
        } else if (r.end - r.p > 7 && memcmp(r.p, "msgstr[", 7) == 0) {
            // Indexed forms are read into the pool and dropped. The nine characters skipped are
            // the length of any msgstr[N] with a one-digit N.
            read_field(&r, "msgstr[0]");
        } else {
            r.damaged = 1;
            next_line(&r);
        }
        // Only the first damage is recorded. next_line has already passed the line just read,
        // hence the minus one.
        if (r.damaged && !damaged_before) first_damage = r.line - 1;
    }
    // Damage is reported in preference to refusals, and only one line is printed per file.
    if (r.damaged)
        fprintf(stderr, "quambrel: %s: damaged at line %d; English where it cannot be read\n", name,
                (int)first_damage);
    else if (g_catalogue.refused)
        fprintf(stderr,
                "quambrel: %s: %d translations refused (their escapes differ from the English "
                "or their bytes are not UTF-8); English for them\n",
                name, (int)g_catalogue.refused);
    // Fuzzy and refused messages do not count, so a file holding only those loads nothing.
    return g_catalogue.messages > 0;
}

static void read_catalogue(int32_t index);

// Any index out of range becomes English. The catalogue is cleared first, so English runs with an
// empty table and tr gives back its input.
void set_language(int32_t index)
{
    if (index < 0 || index >= LANGUAGE_COUNT) index = LANGUAGE_ENGLISH;
    g_language = index;
    clear_catalogue();
    read_catalogue(index);
    // read_catalogue may have reset g_language to English, so the platform hears the language
    // actually in use.
    platform_language_changed(LANGUAGES[g_language].code);
}

static void read_catalogue(int32_t index)
{
    if (index == LANGUAGE_ENGLISH) return;

    char name[64], path[PATH_CAPACITY];
    snprintf(name, sizeof name, CATALOGUE_FOLDER "/%s.po", LANGUAGES[index].code);
    FILE *f = fopen(run_file_path(name, path, sizeof path), "rb");
    static char bytes[CATALOGUE_FILE_LIMIT];
    // A file that fills the whole buffer counts as too long, since whether more followed cannot be
    // told.
    size_t length = f ? fread(bytes, 1, sizeof bytes, f) : 0;
    const int whole = f && length < sizeof bytes;
    if (f) fclose(f);
    if (!f || !whole) {
        fprintf(stderr, "quambrel: %s: %s; the game speaks English\n", path,
                f ? "too long" : "cannot be read");
        g_language = LANGUAGE_ENGLISH;
        return;
    }
    // A file that loads no messages also leaves the game in English.
    if (!load_catalogue_bytes(bytes, length, path)) g_language = LANGUAGE_ENGLISH;
}

// ---------------------------------------------------------------- [names]

static char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// The name is lowered, '-' becomes '_', and reading stops at '.' or '@'. The language part, before
// '_', is matched against each code's part before '_'. So "de_AT" finds the first code whose
// language is "de", and a language part of 0 or more than 3 letters, like "posix", gives -1.
int32_t language_index(const char *name)
{
    // "pt-BR.UTF-8@euro" reads as "pt_br": language, then region or script.
    char n[LANGUAGE_CODE_SIZE * 2] = {0};
    size_t len = 0;
    // A name longer than the buffer is cut.
    for (; name && *name && *name != '.' && *name != '@' && len + 1 < sizeof n; name++)
        n[len++] = *name == '-' ? '_' : lower(*name);
    n[len] = 0;
    const char *region = strchr(n, '_');
    const size_t lang_len = region ? (size_t)(region - n) : len;
    if (lang_len == 0 || lang_len > 3) return -1;
    // "zh", "zh_CN", "zh_SG" and "zh_Hans..." give Simplified Chinese. "zh_TW" gives -1, so
    // language_from_list goes on to the next name.
    if (lang_len == 2 && memcmp(n, "zh", 2) == 0) {
        // Only Simplified Chinese: Traditional regions and script go on down the list.
        if (!region || !strcmp(region, "_cn") || !strcmp(region, "_sg") ||
            !strncmp(region, "_hans", 5))
            return LANGUAGE_SIMPLIFIED_CHINESE;
        return -1;
    }
    for (int32_t i = 0; i < LANGUAGE_COUNT; i++) {
        const char *code = LANGUAGES[i].code;
        size_t code_lang = strcspn(code, "_");
        if (code_lang == lang_len && memcmp(code, n, lang_len) == 0) return i;
    }
    return -1;
}

// Names are split at ':', ',', ';' or a space. Empty or overlong names are passed over, and the
// first known one wins. "xx:fr_CA:de" gives French. No match gives English.
int32_t language_from_list(const char *list)
{
    char name[LANGUAGE_LIST_SIZE];
    while (list && *list) {
        size_t n = strcspn(list, ":,; ");
        if (n > 0 && n < sizeof name) {
            memcpy(name, list, n);
            name[n] = 0;
            int32_t i = language_index(name);
            if (i >= 0) return i;
        }
        list += n;
        if (*list) list++;
    }
    return LANGUAGE_ENGLISH;
}

// ---------------------------------------------------------------- [choice]

void posix_language_list(const char *language, const char *lc_all, const char *lc_messages,
                         const char *lang, char *out, size_t size)
{
    // LC_ALL takes precedence over LC_MESSAGES, and LC_MESSAGES over LANG. LANGUAGE's own list
    // goes first. LANGUAGE "de:fr" with LANG "ja_JP.UTF-8" gives "de:fr:ja_JP.UTF-8".
    const char *locale = lc_all && *lc_all             ? lc_all
                         : lc_messages && *lc_messages ? lc_messages
                         : lang && *lang               ? lang
                                                       : "";
    snprintf(out, size, "%s%s%s", language ? language : "", language && *language ? ":" : "",
             locale);
}

// names holds zero-separated UTF-16 names and ends at an empty name or at length. Units above 127
// become '?'. Each name that fits whole is followed by ':', and the trailing one is an empty item
// that language_from_list passes over.
void windows_language_list(const uint16_t *names, size_t length, char *out, size_t size)
{
    if (size == 0) return;
    size_t used = 0;
    for (size_t i = 0; i < length && names[i];) {
        size_t start = used;
        for (; i < length && names[i] && used + 1 < size; i++)
            out[used++] = names[i] < 128 ? (char)names[i] : '?';
        // The copy stopped for lack of room while the name still went on.
        if (used + 1 >= size || (i < length && names[i])) {
            used = start; // cut short: "zh-Hant-TW" must not end as "zh"
            break;
        }
        out[used++] = ':';
        i++;
    }
    out[used] = 0;
}

// The command line comes first, then the saved choice, then the platform's list, and English last.
void choose_language(const char *command_line_language)
{
    int32_t index = command_line_language ? language_index(command_line_language) : -1;
    if (index < 0 && g_language_choice[0]) index = language_index(g_language_choice);
    if (index < 0) {
        char list[LANGUAGE_LIST_SIZE];
        platform_preferred_languages(list, sizeof list);
        index = language_from_list(list);
    }
    set_language(index);
}

int keep_language(int32_t index)
{
    set_language(index);
    // The code is taken after set_language, so a language whose catalogue failed is saved as
    // English.
    snprintf(g_language_choice, sizeof g_language_choice, "%s", LANGUAGES[g_language].code);
    return save_additions();
}
