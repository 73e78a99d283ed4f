// The catalogue reader, the lookup, the checks of a translation's escapes,
// and the pick of a language from what the system prefers.
#include "app/language.h"
#include "render/text.h"

#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Passes the text's byte length as well as its data, so the zero bytes of the binary case reach
// the reader instead of ending the text early; the first test expects a good catalogue to give
// true.
int load(const std::string &po)
{
    return load_catalogue_bytes(po.data(), po.size(), "test.po");
}

struct Catalogue : ::testing::Test {
    // Each test of this fixture ends by loading an empty catalogue, so the translations one test
    // loaded do not carry into the next.
    void TearDown() override { load(""); }
};

} // namespace

// Of the six entries only two are kept: the header with an empty msgid, the fuzzy "Exit", the
// empty msgstr of "Pause" and the "Options" entry under a msgctxt all leave their English in
// place.
TEST_F(Catalogue, KeepsTranslationsAndLeavesTheRestEnglish)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load("# header\n"
                     "msgid \"\"\n"
                     "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                     "\n"
                     "#: screens/options.cpp:70\n"
                     "msgid \"Back\"\n"
                     "msgstr \"Zurück\"\n"
                     "\n"
                     "msgid \"\"\n"
                     "\"You control the\\n\"\n"
                     "\"piece\"\n"
                     "msgstr \"\"\n"
                     "\"Du steuerst \"\n"
                     "\"den \\\"Stein\\\"\"\n"
                     "\n"
                     "#, fuzzy\n"
                     "msgid \"Exit\"\n"
                     "msgstr \"Ende\"\n"
                     "\n"
                     "msgid \"Pause\"\n"
                     "msgstr \"\"\n"
                     "\n"
                     "msgctxt \"other\"\n"
                     "msgid \"Options\"\n"
                     "msgstr \"Optionen\"\n"));
    // A catalogue whose only oddities are fuzzy, untranslated or context entries writes nothing to
    // stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(tr("Back"), "Zurück");
    // Quoted pieces after an empty msgid or msgstr are joined, and their escapes undone: "You
    // control the\n" plus "piece" makes the key, and \" inside the msgstr becomes a plain quote.
    EXPECT_STREQ(tr("You control the\npiece"), "Du steuerst den \"Stein\"");
    EXPECT_STREQ(tr("Exit"), "Exit");       // fuzzy: left out
    EXPECT_STREQ(tr("Pause"), "Pause");     // not translated yet
    EXPECT_STREQ(tr("Options"), "Options"); // a context is none of ours
    EXPECT_STREQ(tr("Credits"), "Credits");
    // The header entry is not counted as a message; only "Back" and the two-line entry are.
    EXPECT_EQ(g_catalogue.messages, 2);
    EXPECT_EQ(g_catalogue.fuzzy, 1);
    EXPECT_EQ(g_catalogue.refused, 0);
}

// A translation's escapes must be the English's, one for one and in order: "/j von /i" reorders
// them and fails, while "//" in either text takes no argument and is ignored.
TEST(Escapes, MatchOnlyWithTheSameArgumentsInTheSameOrder)
{
    struct Case {
        const char *english, *translation;
        int match;
    } cases[] = {
        {"Level /i", "Stufe /i", 1},
        {"/i Points Awarded", "/i Punkte", 1},
        {"the /s and /s keys", "les touches /s et /s", 1},
        {"Design//Programming", "Design & Programmierung", 1}, // "//" takes no argument
        {"Level /i", "Stufe", 0},
        {"Level /i", "Stufe /s", 0},
        {"/i of /j", "/j von /i", 0},
        {"Back", "Zurück /s", 0},
        {"Back", "50// weiter", 1},
        {"Replay: /s", "Wiederholung: /s", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(escapes_match(c.english, c.translation), c.match)
            << c.english << " / " << c.translation;
}

// Each damaged catalogue keeps the entries read before the fault, and the whole load reports on
// one stderr line however many entries went wrong.
TEST_F(Catalogue, RefusesLinesItCannotUseAndSaysSoOnce)
{
    struct Case {
        const char *name;
        std::string po;
        // The count of entries the reader kept from this text.
        int messages; // kept
        // A piece of text that the single stderr line must contain.
        const char *stderr_has;
    } cases[] = {
        {"bad escape",
         "msgid \"Level /i\"\nmsgstr \"Stufe /s\"\nmsgid \"Back\"\nmsgstr \"Zurück\"\n", 1,
         "1 translations refused"},
        {"not UTF-8",
         "msgid \"Back\"\nmsgstr \"Zur\xFC"
         "ck\"\n",
         0, "refused"},
        {"cut short", "msgid \"Back\"\nmsgstr \"Zurück\"\nmsgid \"Exit\"\nmsgstr \"En", 1,
         "damaged at line 4"},
        {"unknown keyword", "msgid \"Back\"\nmsgstr \"Zurück\"\nmsgfoo \"x\"\n", 1,
         "damaged at line 3"},
        {"unquoted", "msgid Back\nmsgstr \"Zurück\"\n", 0, "damaged at line 1"},
        {"binary", std::string("\x00\x01\x02msgid", 8), 0, "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        load(c.po);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_catalogue.messages, c.messages);
        EXPECT_NE(err.find(c.stderr_has), std::string::npos) << err;
        // One newline in all means the report is a single summary line, not one line per bad
        // entry.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The refused "Level /i" and the cut-off "Exit" must both still answer in English.
        EXPECT_STREQ(tr("Level /i"), "Level /i");
        EXPECT_STREQ(tr("Exit"), "Exit");
    }
}

// The cases expect region, encoding and modifier suffixes to be dropped ("uk_UA@euro" gives uk),
// any Portuguese to map to pt_BR, Simplified or bare Chinese to zh_CN, and Traditional Chinese, C,
// POSIX, empty and three-letter names to match nothing.
TEST(LanguageNames, SystemNamesToTheLanguagesWeSpeak)
{
    struct Case {
        const char *name;
        const char *code; // nullptr: none of ours
    } cases[] = {
        {"de", "de"},          {"de_DE.UTF-8", "de"},
        {"de-AT", "de"},       {"fr_CA", "fr"},
        {"pt_BR", "pt_BR"},    {"pt", "pt_BR"},
        {"pt-PT", "pt_BR"},    {"zh_CN.UTF-8", "zh_CN"},
        {"zh-Hans", "zh_CN"},  {"zh-Hans-CN", "zh_CN"},
        {"zh_SG", "zh_CN"},    {"zh", "zh_CN"},
        {"zh_TW", nullptr},    {"zh-Hant", nullptr},
        {"ja_JP.eucJP", "ja"}, {"ru_RU", "ru"},
        {"uk_UA@euro", "uk"},  {"tr_TR", "tr"},
        {"en_GB", "en"},       {"C", nullptr},
        {"POSIX", nullptr},    {"", nullptr},
        {"nl_NL", nullptr},    {"deu", nullptr},
    };
    for (const Case &c : cases) {
        int32_t i = language_index(c.name);
        // A negative index is reported as "none" instead of being used to index LANGUAGES.
        if (!c.code)
            EXPECT_EQ(i, -1) << c.name;
        else
            EXPECT_STREQ(i >= 0 ? LANGUAGES[i].code : "none", c.code) << c.name;
    }
}

// The first entry it speaks wins, whichever of ':' or ',' separates them and with empty entries
// skipped; a list with none of its languages gives English, and "en-US,de" gives English because
// English comes first.
TEST(LanguageNames, FirstOfAPreferenceListThatWeSpeak)
{
    // Linux's LANGUAGE lists, Windows' preferred UI languages (joined by ':'
    // as the platform gives them), the browser's navigator.languages.
    struct Case {
        const char *list, *code;
    } cases[] = {
        {"nl:de:fr", "de"},
        {"zh_TW:zh_CN:en", "zh_CN"},
        {"ru-RU:en-US:", "ru"},
        {"nl-NL:", "en"},
        {"", "en"},
        {"ja,en-US", "ja"},
        {"pt-BR,pt,en", "pt_BR"},
        {"zh-Hant-TW,ja", "ja"},
        {"en-US,de", "en"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(LANGUAGES[language_from_list(c.list)].code, c.code) << c.list;
}

// windows_language_list joins the UTF-16 names with ':' after each; a unit outside ASCII becomes
// '?', as in "sr-Cyrl?".
TEST(LanguageNames, WindowsPreferredListInItsOrder)
{
    // GetUserPreferredUILanguages' answer, faked: UTF-16 names, each ended by
    // a zero, the list by a second one.
    struct Case {
        std::u16string names;
        // The byte room the converter may fill: with 7, "de-DE:" and its terminator take exactly
        // 7, so "fr-FR:" is dropped whole; with 12, "zh-Hant-TW:" needs 11 more after "nl-NL:" and
        // is left out.
        size_t room; // the caller's buffer
        const char *list, *code;
    } cases[] = {
        {std::u16string(u"ru-RU\0en-US\0", 13), 256, "ru-RU:en-US:", "ru"},
        {std::u16string(u"nl-NL\0de-DE\0", 13), 256, "nl-NL:de-DE:", "de"},
        {std::u16string(u"zh-Hant-TW\0zh-Hans-CN\0", 23), 256, "zh-Hant-TW:zh-Hans-CN:", "zh_CN"},
        {std::u16string(u"pt-PT\0", 7), 256, "pt-PT:", "pt_BR"},
        {std::u16string(u"sr-Cyrl\u0433\0ja-JP\0", 15), 256, "sr-Cyrl?:ja-JP:", "ja"},
        {std::u16string(u"nl-NL\0", 7), 256, "nl-NL:", "en"},
        {std::u16string(u"\0", 1), 256, "", "en"},
        // A name that does not fit is left out, not cut to another language's.
        {std::u16string(u"nl-NL\0zh-Hant-TW\0", 18), 12, "nl-NL:", "en"},
        {std::u16string(u"de-DE\0fr-FR\0", 13), 7, "de-DE:", "de"},
    };
    for (const Case &c : cases) {
        std::vector<uint16_t> names(c.names.begin(), c.names.end());
        // Each literal's explicit length keeps its inner zeros and its own terminator; this extra
        // zero makes even the one-zero empty case end in two zeros.
        names.push_back(0);
        char list[LANGUAGE_LIST_SIZE];
        // Filling the buffer with 'x' first makes a missing terminator show up as trailing x's in
        // the comparison.
        memset(list, 'x', sizeof list);
        windows_language_list(names.data(), names.size(), list, c.room);
        EXPECT_STREQ(list, c.list);
        EXPECT_STREQ(LANGUAGES[language_from_list(list)].code, c.code) << list;
    }
}

// The cases expect a non-empty LANGUAGE to be read first, even under a C locale, then the first of
// LC_ALL, LC_MESSAGES and LANG that is set and non-empty; a C or POSIX value there ends the search
// with English, so LANG's ja_JP is not reached after "nl".
TEST(LanguageNames, PosixVariablesInGettextsOrder)
{
    struct Case {
        const char *language, *lc_all, *lc_messages, *lang, *code;
    } cases[] = {
        {"ja", nullptr, nullptr, "de_DE.UTF-8", "ja"},
        {"nl:fr", nullptr, nullptr, "de_DE.UTF-8", "fr"},
        {nullptr, "ru_RU.UTF-8", "fr_FR", "de_DE", "ru"},
        {nullptr, "", "fr_FR", "de_DE", "fr"},
        {nullptr, nullptr, nullptr, "uk_UA.UTF-8", "uk"},
        {"de", "C", nullptr, "ja_JP", "de"}, // LANGUAGE first, even under a C locale
        {nullptr, "C", nullptr, "ja_JP", "en"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {"nl", nullptr, "POSIX", "ja_JP", "en"},
        {"", nullptr, nullptr, "pt_BR.UTF-8", "pt_BR"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
    };
    for (const Case &c : cases) {
        char list[LANGUAGE_LIST_SIZE];
        posix_language_list(c.language, c.lc_all, c.lc_messages, c.lang, list, sizeof list);
        EXPECT_STREQ(LANGUAGES[language_from_list(list)].code, c.code) << list;
    }
}

TEST(Wrapping, EnglishKeepsItsLineBreaks)
{
    TextLine lines[TEXT_MAX_LINES];
    // The box is as wide as the widest English line: no line breaks anew.
    const char *text = "the bonus increases\n25 with each block\ncleared until the";
    // The box is 19 columns and the widest line, "the bonus increases", is exactly 19, so only the
    // text's own newlines break it into three lines.
    int32_t n = wrap_text(text, 19, 0, lines, TEXT_MAX_LINES);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::string(text + lines[1].start, (size_t)lines[1].length), "25 with each block");
    EXPECT_EQ(lines[0].columns, 19);
}

// Widths count characters, not bytes: "grün umrandeten" is 15 columns in 16 bytes; a word longer
// than the box is cut at the box's width, as "Überlanges" at 10.
TEST(Wrapping, TranslationsWrapByWidth)
{
    struct Case {
        const char *text;
        int32_t box;
        int cjk;
        std::vector<std::string> lines;
    } cases[] = {
        {"Du steuerst den grün umrandeten Stein",
         16,
         0,
         {"Du steuerst den", "grün umrandeten", "Stein"}},
        {"Ein Überlangeswortohnepause hier",
         10,
         0,
         {"Ein", "Überlanges", "wortohnepa", "use hier"}},
        {"緑の枠で囲まれたピースを操作します。",
         8,
         1,
         {"緑の枠で囲まれた", "ピースを操作しま", "す。"}},
        // A closing mark never starts a line: the character before it goes along.
        {"あいうえお。かきく", 5, 1, {"あいうえ", "お。かきく"}},
        {"hard\nbreak kept here", 40, 0, {"hard", "break kept here"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TextLine lines[TEXT_MAX_LINES];
        int32_t n = wrap_text(c.text, c.box, c.cjk, lines, TEXT_MAX_LINES);
        std::vector<std::string> got;
        for (int32_t k = 0; k < n; k++) {
            // Each line's start and length are byte offsets into the wrapped text.
            got.emplace_back(c.text + lines[k].start, (size_t)lines[k].length);
            EXPECT_LE(lines[k].columns, c.box);
            // A line's stored column count must agree with text_columns measured on the line's own
            // text.
            EXPECT_EQ(lines[k].columns, text_columns(got.back().c_str()));
        }
        EXPECT_EQ(got, c.lines);
    }
}
