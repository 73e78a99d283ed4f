// Fuzzes the catalogue reader: whatever a PO file holds, every kept message
// takes the same arguments as its English, is UTF-8, and is what the lookup
// gives for that English; a text not in the catalogue comes back as it is.
#include "harness.h"
#include "app/language.h"
#include "render/text.h"

#include <string.h>

// Covers a header entry with an empty msgid, translator and reference comments, a fuzzy flag,
// strings continued over several lines, a msgctxt, non-ASCII translations and the /i and /s
// argument markers.
static const char SEED[] = "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                           "\n"
                           "#. a comment\n"
                           "#: screens/options.cpp:1\n"
                           "msgid \"Back\"\n"
                           "msgstr \"Zurück\"\n"
                           "\n"
                           "msgid \"Level /i\"\n"
                           "msgstr \"Stufe /i\"\n"
                           "\n"
                           "#, fuzzy\n"
                           "msgid \"Exit\"\n"
                           "msgstr \"Ende\"\n"
                           "\n"
                           "msgid \"\"\n"
                           "\"You control the\\n\"\n"
                           "\"piece that is\"\n"
                           "msgstr \"\"\n"
                           "\"Du steuerst den \"\n"
                           "\"grün umrandeten Stein\"\n"
                           "\n"
                           "msgctxt \"menu\"\n"
                           "msgid \"Start\"\n"
                           "msgstr \"Los\"\n"
                           "\n"
                           "msgid \"/s and /s keys\"\n"
                           "msgstr \"キー /s と /s\"\n";

void fuzz_write_seeds()
{
    fuzz_write_file("de.po", (const uint8_t *)SEED, sizeof SEED - 1);
    // The first 120 bytes end partway through the "Back" entry's msgstr keyword.
    fuzz_write_file("cut.po", (const uint8_t *)SEED, 120);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    load_catalogue_bytes((const char *)data, size, "fuzz.po");
    // The count stays within the table, whatever the input.
    FUZZ_CHECK(g_catalogue.messages >= 0 && g_catalogue.messages <= CATALOGUE_MESSAGES);
    const char *english, *translation;
    int32_t n = 0;
    // Messages are fetched by index until catalogue_message gives 0. The count reached must then
    // equal g_catalogue.messages.
    for (; catalogue_message(n, &english, &translation); n++) {
        FUZZ_CHECK(escapes_match(english, translation));
        FUZZ_CHECK(*english && *translation);
        // Walks the translation one code point at a time. U+FFFD may come back only where those
        // three bytes are literally stored, so any malformed UTF-8 fails.
        for (const char *p = translation; *p;) {
            const char *at = p;
            FUZZ_CHECK(next_code_point(&p) != 0xFFFD || memcmp(at, "\xEF\xBF\xBD", 3) == 0);
        }
        FUZZ_CHECK(strcmp(tr(english), translation) == 0);
    }
    FUZZ_CHECK(n == g_catalogue.messages);
    static const char ABSENT[] = "\x01 never a message \x01";
    // Pointer equality: a text with no translation must come back as the very pointer passed, not
    // as a copy.
    FUZZ_CHECK(tr(ABSENT) == ABSENT);
    return 0;
}
