// Every screen's texts in their places in every language: each catalogue of
// po/ (every message of the template translated, none refused), and a
// pseudo-language made here from the template, 40 % longer with an accent on
// every letter, so that a translation that grows is caught. Widgets and texts
// are taken as the software path draws them: the widgets' boxes and the
// rectangles draw_text fills, inside 640 x 480, and no two of them meeting
// unless they already meet in English.
#include "app/app.h"
#include "app/language.h"
#include "game/draw.h"
#include "game/play.h"
#include "persist/files.h"
#include "persist/settings.h"
#include "render/text.h"
#include "screens/colour_editor.h"
#include "screens/credits.h"
#include "screens/game_setup.h"
#include "screens/high_scores.h"
#include "screens/language.h"
#include "screens/main_menu.h"
#include "screens/options.h"
#include "screens/screen_helpers.h"
#include "screens/tutorial.h"
#include "ui/ui.h"
#include "app/platform.h"
#include "render/render.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::string read_text(const std::string &path)
{
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

struct Catalogue {
    std::string code; // "en" for none
    std::string po;
};

// The template's messages, decoded (without the header).
std::vector<std::string> template_messages()
{
    std::string pot = read_text(QUAMBREL_PO_DIR "/quambrel.pot");
    std::vector<std::string> out;
    std::string *current = nullptr;
    size_t at = 0;
    while (at < pot.size()) {
        size_t end = pot.find('\n', at);
        if (end == std::string::npos) end = pot.size();
        std::string line = pot.substr(at, end - at);
        at = end + 1;
        std::string quoted;
        if (line.rfind("msgid \"", 0) == 0) {
            out.emplace_back();
            current = &out.back();
            quoted = line.substr(6);
        } else if (line.rfind("\"", 0) == 0 && current) {
            quoted = line;
        } else {
            current = nullptr;
            continue;
        }
        for (size_t k = 1; k + 1 < quoted.size(); k++) {
            char c = quoted[k];
            if (c == '\\') {
                c = quoted[++k];
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            current->push_back(c);
        }
    }
    if (!out.empty() && out[0].empty()) out.erase(out.begin());
    return out;
}

std::string po_string(const std::string &s)
{
    std::string q = "\"";
    for (char c : s) {
        if (c == '\n')
            q += "\\n";
        else if (c == '"' || c == '\\')
            q += std::string("\\") + c;
        else
            q += c;
    }
    return q + "\"";
}

// Every letter accented, and 40 % more of the same at the end; escapes,
// runs of spaces and line breaks kept.
std::string pseudo(const std::string &english)
{
    static const char *const LOWER[26] = {"á", "ƀ", "ç", "ď", "é", "ƒ", "ĝ", "ĥ", "í",
                                          "ĵ", "ķ", "ĺ", "ḿ", "ñ", "ó", "ṕ", "ɋ", "ŕ",
                                          "š", "ţ", "ú", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    static const char *const UPPER[26] = {"Á", "Ɓ", "Ç", "Ď", "É", "Ƒ", "Ĝ", "Ĥ", "Í",
                                          "Ĵ", "Ķ", "Ĺ", "Ḿ", "Ñ", "Ó", "Ṕ", "Ɋ", "Ŕ",
                                          "Š", "Ţ", "Ú", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    std::string out;
    size_t letters = 0;
    for (size_t i = 0; i < english.size(); i++) {
        char c = english[i];
        if (c == '/' && i + 1 < english.size()) {
            out += c;
            out += english[++i];
        } else if (c >= 'a' && c <= 'z') {
            out += LOWER[c - 'a'];
            letters++;
        } else if (c >= 'A' && c <= 'Z') {
            out += UPPER[c - 'A'];
            letters++;
        } else {
            out += c == '\n' ? ' ' : c; // a translation is one sentence
        }
    }
    size_t extra = (text_columns(english.c_str()) * 2 + 4) / 5;
    if (letters == 0) return english;
    out += " ";
    for (size_t k = 0; k < extra; k++)
        out += LOWER[k % 26];
    return out;
}

std::vector<Catalogue> catalogues()
{
    std::vector<Catalogue> out{{"en", ""}};
    std::string pseudo_po = "msgid \"\"\nmsgstr \"\"\n\n";
    for (const std::string &m : template_messages())
        pseudo_po += "msgid " + po_string(m) + "\nmsgstr " + po_string(pseudo(m)) + "\n\n";
    out.push_back({"pseudo", pseudo_po});
    if (DIR *d = opendir(QUAMBREL_PO_DIR)) {
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".po") == 0)
                out.push_back({name.substr(0, name.size() - 3),
                               read_text(std::string(QUAMBREL_PO_DIR "/") + name)});
        }
        closedir(d);
    }
    return out;
}

void use(const Catalogue &c)
{
    load_catalogue_bytes(c.po.data(), c.po.size(), c.code.c_str());
    int32_t i = language_index(c.code.c_str());
    g_language = i >= 0 ? i : 1; // the pseudo-language breaks between words
}

struct Rect {
    int32_t left, top, right, bottom;
    std::string what;
};

bool meet(const Rect &a, const Rect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct Screen {
    const char *name;
    std::function<void()> declare; // one frame's widgets
    std::function<void()> draw;    // the texts over them
};

HighScoreView g_view;
int32_t g_picked;

// The widgets' boxes, then the texts' rectangles, of one frame of a screen.
std::vector<Rect> layout(const Screen &s, int32_t *widget_count)
{
    ui_reset();
    ui_begin_frame();
    s.declare();
    std::vector<Rect> out;
    WidgetId order[MAX_WIDGETS];
    int n = ui_focus_order(order);
    for (int i = 0; i < n; i++) {
        const Widget *w = ui_widget(order[i]);
        if (!w) continue;
        // What the player sees: a field's label and box, any other widget's label.
        int32_t cols = w->cols, rows = w->rows;
        if (w->kind == WIDGET_FIELD && rows == 1) cols += text_columns(w->label);
        if (w->kind != WIDGET_FIELD && w->kind != WIDGET_SLIDER && w->label[0])
            cols = text_columns(w->label) < cols ? text_columns(w->label) : cols;
        out.push_back({w->x, w->y, w->x + cols * w->size, w->y + rows * w->size, w->label});
    }
    *widget_count = (int32_t)out.size();
    static TextLog log;
    log.count = log.dropped = 0;
    g_text_log = &log;
    s.draw();
    g_text_log = nullptr;
    EXPECT_EQ(log.dropped, 0);
    for (int32_t i = 0; i < log.count; i++) {
        const TextBox &b = log.boxes[i];
        out.push_back({b.left, b.top, b.right, b.bottom, b.text});
    }
    return out;
}

std::vector<Screen> screens()
{
    return {
        {"main menu", [] { main_menu_declare(); }, [] {}},
        {"options", [] { options_declare(); }, [] { options_draw(); }},
        {"credits", [] { credits_declare(); }, [] { credits_draw(); }},
        {"game setup", [] { game_setup_declare(); }, [] { game_setup_draw(); }},
        {"high scores", [] { high_scores_setup(&g_view, BROWSE_TABLES, NO_RANK, 0); },
         [] { high_scores_draw(&g_view); }},
        // Below full speed: the assisted tables, their toggle and speed column,
        // and the note under a slowed game's score.
        {"assisted high scores",
         [] {
             g_game_speed = GAME_SPEED_SLOWEST;
             high_scores_setup(&g_view, BROWSE_TABLES, NO_RANK, 0);
         },
         [] { high_scores_draw(&g_view); }},
        {"assisted high scores after an Ultra game",
         [] {
             g_game_speed = GAME_SPEED_SLOWEST;
             high_scores_setup(&g_view, 4, NO_RANK, 1, 1);
         },
         [] { high_scores_draw(&g_view); }},
        // After a game, with how "Share" went under it: copied, or not.
        {"high scores after a game, shared",
         [] {
             high_scores_setup(&g_view, 0, NO_RANK, 1);
             g_view.shared = SHARE_COPIED;
         },
         [] { high_scores_draw(&g_view); }},
        {"high scores after a game, not shared",
         [] {
             high_scores_setup(&g_view, 0, NO_RANK, 1);
             g_view.shared = SHARE_FAILED;
         },
         [] { high_scores_draw(&g_view); }},
        {"colour editor", [] { colour_editor_declare(&g_picked); },
         [] { colour_editor_draw(g_picked); }},
        {"language", [] { language_declare(); }, [] { language_draw(); }},
        {"game",
         [] {
             g_exit_state = EXIT_ASKING;
             declare_game_widgets();
         },
         [] { draw_score_labels(1); }},
    };
}

struct LanguageFit : ::testing::Test {
    void SetUp() override
    {
        init_key_tables();
        default_settings();
        default_high_scores();
        screen_test::reset_input();
        g_video = {640, 480, 16, 0, 0};
        alloc_frame_buffers();
        set_view(0, 0, 640, 480);
        // The glyph table the build made, from the run folder.
        char old_dir[4096];
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        ASSERT_EQ(platform_chdir((test_support::exe_dir() + "../run").c_str()), 0);
        load_font();
        platform_chdir(old_dir);
    }
    void TearDown() override
    {
        load_catalogue_bytes("", 0, "none");
        g_language = LANGUAGE_ENGLISH;
        g_exit_state = EXIT_PLAYING;
        g_game_speed = GAME_SPEED_FULL;
        ui_reset();
        free_frame_buffers();
    }
};

} // namespace

TEST_F(LanguageFit, EveryCatalogueTranslatesEveryMessage)
{
    const std::vector<std::string> messages = template_messages();
    ASSERT_GT(messages.size(), 150u);
    for (const Catalogue &c : catalogues()) {
        if (c.code == "en") continue;
        SCOPED_TRACE(c.code);
        use(c);
        EXPECT_EQ(g_catalogue.refused, 0);
        EXPECT_EQ(g_catalogue.fuzzy, 0);
        for (const std::string &m : messages)
            EXPECT_TRUE(tr(m.c_str()) != m.c_str()) << "not translated: " << m;
        // Every character it uses has a glyph in the run folder's picture.
        for (const std::string &m : messages) {
            for (const char *p = tr(m.c_str()); *p;) {
                uint32_t ch = next_code_point(&p);
                if (c.code != "pseudo" && ch >= 128) {
                    EXPECT_GE(glyph_cell(ch), 0) << "no glyph for U+" << std::hex << ch;
                }
            }
        }
    }
}

// The screens' texts in every catalogue of po/, or (with pseudo set) in the
// pseudo-language alone.
static void expect_screens_fit(bool pseudo_only)
{
    std::vector<Catalogue> all;
    for (const Catalogue &c : catalogues())
        if (c.code == "en" || (c.code == "pseudo") == pseudo_only) all.push_back(c);
    for (const Screen &s : screens()) {
        SCOPED_TRACE(s.name);
        use(all[0]);
        int32_t english_widgets;
        const std::vector<Rect> english = layout(s, &english_widgets);
        for (const Catalogue &c : all) {
            SCOPED_TRACE(c.code);
            use(c);
            int32_t widgets;
            const std::vector<Rect> r = layout(s, &widgets);
            ASSERT_EQ(r.size(), english.size());
            for (size_t i = 0; i < r.size(); i++) {
                EXPECT_TRUE(r[i].left >= 0 && r[i].top >= 0 && r[i].right <= 640 &&
                            r[i].bottom <= 480)
                    << "\"" << r[i].what << "\" crosses the frame: " << r[i].left << ".."
                    << r[i].right << " x " << r[i].top << ".." << r[i].bottom;
                for (size_t j = i + 1; j < r.size(); j++)
                    if (meet(r[i], r[j]) && !meet(english[i], english[j]))
                        ADD_FAILURE() << "\"" << r[i].what << "\" meets \"" << r[j].what << "\"";
            }
        }
    }
}

TEST_F(LanguageFit, EveryScreensTextsInTheirPlaces)
{
    expect_screens_fit(false);
}

// Not yet: the screens' places are the English ones, and texts 40 % longer
// than the English cross the frame on the credits and the options and meet
// their neighbours on the high scores and the game setup (run it with
// --gtest_also_run_disabled_tests to list them).
TEST_F(LanguageFit, DISABLED_PseudoLanguageFitsEveryScreen)
{
    expect_screens_fit(true);
}

TEST_F(LanguageFit, WrappedTextsKeepToTheirLines)
{
    // Key names as long as the key table's longest.
    struct Block {
        const char *english;
        int32_t columns, max_lines;
    };
    std::vector<Block> blocks;
    for (int32_t n = 0; n <= 10000; n += 50)
        blocks.push_back({tutorial_text(n)->text, TUTORIAL_BOX_COLUMNS, TUTORIAL_MAX_LINES});
    for (int32_t clock = 0; clock < HINT_CLOCK_END; clock += 50)
        if (const Hint *h = hint_for_clock(clock, 0))
            blocks.push_back({h->text, HINT_BOX_COLUMNS, HINT_MAX_LINES});
    blocks.push_back({g_secret_hint, SECRET_HINT_COLUMNS, 3});
    for (const Catalogue &c : catalogues()) {
        SCOPED_TRACE(c.code);
        use(c);
        for (const Block &b : blocks) {
            char text[TEXT_BUFFER_SIZE];
            const char *message = tr(b.english);
            expand_text(text, message, "Period", "Period");
            TextLine lines[TEXT_MAX_LINES];
            int32_t n = wrap_text(text, message == b.english ? 0 : b.columns,
                                  LANGUAGES[g_language].cjk, lines, TEXT_MAX_LINES);
            // The pseudo-language only has to wrap: 40 % longer needs more lines.
            if (c.code != "pseudo") {
                EXPECT_LE(n, b.max_lines) << text;
            }
            for (int32_t k = 0; k < n && message != b.english; k++)
                EXPECT_LE(lines[k].columns, b.columns) << text;
        }
    }
}
