// The game in the player's language: the languages it speaks, the catalogue
// of the chosen one (a gettext PO file whose keys are the English texts) and
// the lookup every text the player sees goes through.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Marks an English text in a static table for the catalogue's template; the
// table keeps the English, and tr() turns it into the player's language where
// it is shown.
#define TR_NOOP(english) english

#define LANGUAGE_COUNT 12
#define LANGUAGE_ENGLISH 0
#define LANGUAGE_SIMPLIFIED_CHINESE 10
#define LANGUAGE_CODE_SIZE 8
#define LANGUAGE_LIST_SIZE 256 // a preference list from the system, "de_DE.UTF-8:en"
#define CATALOGUE_FOLDER "po"  // beside the game's pictures: po/CODE.po

#define CATALOGUE_MESSAGES 1024      // messages kept from one catalogue
#define CATALOGUE_BYTES 262144       // their English and translated texts, terminators included
#define CATALOGUE_FILE_LIMIT 1048576 // a longer file is refused whole

struct Language {
    const char *code; // the catalogue's name, "pt_BR"
    const char *name; // the language's own name in its own script
    int cjk;          // 1 where lines break between any two characters
};

// English first; the others in the order the language list shows them.
inline constexpr Language LANGUAGES[LANGUAGE_COUNT] = {
    {"en", "English", 0},
    {"de", "Deutsch", 0},
    {"fr", "Français", 0},
    {"es", "Español", 0},
    {"pt_BR", "Português (Brasil)", 0},
    {"it", "Italiano", 0},
    {"pl", "Polski", 0},
    {"tr", "Türkçe", 0},
    {"ru", "Русский", 0},
    {"uk", "Українська", 0},
    {"zh_CN", "简体中文", 1},
    {"ja", "日本語", 1},
};

struct CatalogueStats {
    int32_t messages; // translations kept
    int32_t refused;  // translations whose escapes, text or bytes were unusable
    int32_t fuzzy;    // marked fuzzy by a translator: left out
};

extern int32_t g_language;         // index into LANGUAGES of the catalogue in use
extern CatalogueStats g_catalogue; // what the last load kept and refused

// The text in the player's language: the catalogue's translation of english,
// or english itself where there is none. Valid until the language changes.
const char *tr(const char *english);

// The index of a system or command-line language name ("de", "pt-BR",
// "ru_RU.UTF-8", "zh_Hans"), -1 for one the game does not speak.
int32_t language_index(const char *name);
// The first language of a preference list (names separated by ':' or ',')
// that the game speaks, English when none.
int32_t language_from_list(const char *list);

// 1 when message and translation take the same arguments in the same order
// ("/i /u /j /c /f /s"), so that draw_text reads them right.
int escapes_match(const char *message, const char *translation);

// Replaces the catalogue with the messages of a PO file's bytes; the one stderr
// line names what was damaged (name is used in it). Returns 0 when nothing usable was read.
int load_catalogue_bytes(const char *bytes, size_t length, const char *name);
// Message i (0..g_catalogue.messages - 1) of the catalogue in use: its English
// and its translation. Returns 0 past the last.
int catalogue_message(int32_t i, const char **english, const char **translation);
// Switches to a language: its catalogue from the data folder, or English with
// one line on stderr when that file is missing or damaged.
void set_language(int32_t index);

// The preference list the POSIX environment makes: LANGUAGE's list, then the
// first set of LC_ALL, LC_MESSAGES and LANG. Unlike gettext, a "C" locale does
// not silence LANGUAGE: a player who sets it means it.
void posix_language_list(const char *language, const char *lc_all, const char *lc_messages,
                         const char *lang, char *out, size_t size);

// The preference list Windows gives (GetUserPreferredUILanguages: UTF-16
// names such as "ru-RU", each ended by a zero, the list by a second one) as
// "ru-RU:en-US:"; a name that does not fit in out is left out whole.
void windows_language_list(const uint16_t *names, size_t length, char *out, size_t size);

// The language at start: --language, else the player's saved choice
// (g_language_choice, which load_additions read), else the
// system's preference list (platform_preferred_languages), else English.
void choose_language(const char *command_line_language);
// The player's choice from the Language list: used at once and kept in
// quambrel.opt with the other additions (g_language_choice). Returns 1 when
// the file was written.
int keep_language(int32_t index);
