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
#include "render/backdrop.h"
#include "render/render.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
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
        // What the player sees: a field's label and box, any other widget's
        // label as drawn (in the middle of its row when drawn smaller); and
        // its hit area holds what it shows.
        int32_t cols = w->cols, rows = w->rows;
        if (w->kind == WIDGET_FIELD && rows == 1) cols += text_columns(w->label);
        Rect r = {w->x, w->y, w->x + cols * w->size, w->y + rows * w->size, w->label};
        if (w->kind != WIDGET_FIELD && w->kind != WIDGET_SLIDER && w->label[0]) {
            r.top += (w->size - w->text_size) / 2;
            r.right = w->x + text_columns(w->label) * w->text_size;
            r.bottom = r.top + w->text_size;
            EXPECT_LE(r.right, w->x + w->cols * w->size) << "the hit area of " << w->label;
        }
        out.push_back(r);
    }
    *widget_count = (int32_t)out.size();
    static TextLog log;
    log.count = log.dropped = 0;
    g_text_log = &log;
    s.draw();
    g_text_log = nullptr;
    EXPECT_EQ(log.dropped, 0);
    // A wrapped text is one rectangle around its lines, which a translation
    // may have more of.
    for (int32_t i = 0; i < log.count; i++) {
        const TextBox &b = log.boxes[i];
        if (b.line > 0 && (int32_t)out.size() > *widget_count) {
            Rect &r = out.back();
            r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
                 std::max(r.bottom, b.bottom), r.what};
            continue;
        }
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

// With QUAMBREL_FIT_PICTURES naming a folder, each screen in each language
// as the software path draws it goes there as SCREEN-CODE.bmp, to look at.
void save_picture(const Screen &s, const std::string &code)
{
    const char *dir = getenv("QUAMBREL_FIT_PICTURES");
    if (!dir) return;
    ui_reset();
    ui_begin_frame();
    s.declare();
    clear_frame();
    draw_title_backdrop();
    s.draw(); // the game setup's clears the frame, as the screen does before its widgets
    ui_draw();
    std::vector<uint8_t> rgba(640 * 480 * 4);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const uint16_t p = g_frame_store[(479 - y) * 640 + x];
            uint8_t *o = &rgba[(size_t)(y * 640 + x) * 4];
            o[0] = (uint8_t)(((p >> 11) & 31) << 3);
            o[1] = (uint8_t)(((p >> 5) & 63) << 2);
            o[2] = (uint8_t)((p & 31) << 3);
            o[3] = 255;
        }
    std::string name = std::string(dir) + "/" + s.name + "-" + code + ".bmp";
    for (char &c : name)
        if (c == ' ') c = '_';
    EXPECT_EQ(write_screenshot_bmp(name.c_str(), rgba.data(), 640, 480), 1) << name;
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
        if (getenv("QUAMBREL_FIT_PICTURES")) load_title_backdrop(TITLE_BACKDROP_SLOT);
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
// pseudo-language alone. The English texts in cannot_fit are places known to
// be too small for the catalogues checked: each must still cross the frame
// or meet another (so that the list stays true), and nothing else may.
static void expect_screens_fit(bool pseudo_only, const std::vector<std::string> &cannot_fit = {})
{
    std::vector<bool> seen(cannot_fit.size());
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
            save_picture(s, c.code);
            ASSERT_EQ(r.size(), english.size());
            // The index in cannot_fit of the English at i, -1 when none.
            auto known = [&](size_t i) {
                for (size_t k = 0; k < cannot_fit.size(); k++)
                    if (english[i].what == cannot_fit[k]) return (int)k;
                return -1;
            };
            for (size_t i = 0; i < r.size(); i++) {
                const int k = known(i);
                const bool inside =
                    r[i].left >= 0 && r[i].top >= 0 && r[i].right <= 640 && r[i].bottom <= 480;
                if (!inside && k >= 0) seen[k] = true;
                EXPECT_TRUE(inside || k >= 0)
                    << "\"" << r[i].what << "\" crosses the frame: " << r[i].left << ".."
                    << r[i].right << " x " << r[i].top << ".." << r[i].bottom;
                for (size_t j = i + 1; j < r.size(); j++) {
                    if (!meet(r[i], r[j]) || meet(english[i], english[j])) continue;
                    if (k >= 0 || known(j) >= 0) {
                        seen[k >= 0 ? k : known(j)] = true;
                        continue;
                    }
                    ADD_FAILURE() << "\"" << r[i].what << "\" meets \"" << r[j].what << "\"";
                }
            }
        }
    }
    for (size_t k = 0; k < cannot_fit.size(); k++)
        EXPECT_TRUE(seen[k]) << "\"" << cannot_fit[k] << "\" fits now: take it off the list";
}

TEST_F(LanguageFit, EveryScreensTextsInTheirPlaces)
{
    expect_screens_fit(false);
}

// Texts 40 % longer than the English, drawn smaller where they need to be.
// Two places cannot take that. The first credit line under "Art": in English
// it fills 552 of the 600 pixels from x 40 to the frame's edge at 12 pixels;
// 40 % longer it needs more than its two lines hold at the smallest size, 10
// pixels, with the heading "Sound" right under them.
// The colour editor's "Num1" .. "Num8", 64 pixels apart: the pseudo-language
// makes their 4 letters 7, 70 pixels at the smallest size.
TEST_F(LanguageFit, PseudoLanguageFitsEveryScreen)
{
    std::vector<std::string> cannot_fit = {"Our own generator; font from DejaVu Sans Bold"};
    for (char k = '1'; k <= '7'; k++) // the last has only the frame's edge after it
        cannot_fit.push_back(std::string("Num") + k);
    expect_screens_fit(true, cannot_fit);
}

TEST_F(LanguageFit, WrappedTextsKeepToTheirLines)
{
    // Key names as long as the key table's longest.
    struct Block {
        const char *english;
        int32_t size, line_height, columns, max_lines;
    };
    std::vector<Block> blocks;
    for (int32_t n = 0; n <= 10000; n += 50)
        blocks.push_back({tutorial_text(n)->text, TUTORIAL_TEXT_SIZE, TUTORIAL_TEXT_SIZE,
                          TUTORIAL_BOX_COLUMNS, TUTORIAL_MAX_LINES});
    for (int32_t clock = 0; clock < HINT_CLOCK_END; clock += 50)
        if (const Hint *h = hint_for_clock(clock, 0))
            blocks.push_back(
                {h->text, HINT_TEXT_SIZE, HINT_LINE_SPACING, HINT_BOX_COLUMNS, HINT_MAX_LINES});
    blocks.push_back({g_secret_hint, 12, 12, SECRET_HINT_COLUMNS, SECRET_HINT_LINES});
    // Boxes too small for a text 40 % longer, even at the smallest size: the
    // hint that asks for three blocks of a colour (62 letters in 4 lines of 20
    // at 12 pixels) needs 5 lines of 10 pixels, 50 pixels where the box has
    // 48; the secret hint (128 letters in 3 lines of 45) needs 4 lines.
    const std::vector<std::string> pseudo_cannot_fit = {
        "Maneuver the piece\nso that 3 blocks\nof the same color\nare touching", g_secret_hint};
    std::vector<bool> seen(pseudo_cannot_fit.size());
    for (const Catalogue &c : catalogues()) {
        SCOPED_TRACE(c.code);
        use(c);
        for (const Block &b : blocks) {
            char text[TEXT_BUFFER_SIZE];
            const char *message = tr(b.english);
            expand_text(text, message, "Period", "Period");
            TextLine lines[TEXT_MAX_LINES];
            if (message == b.english) {
                EXPECT_LE(wrap_text(text, 0, 0, lines, TEXT_MAX_LINES), b.max_lines) << text;
                continue;
            }
            // A translation, drawn smaller where it needs more lines, keeps to
            // the box: as many pixels wide and tall as the English one.
            int32_t n;
            const int s = wrap_text_in_box(text, b.size, b.line_height, b.columns, b.max_lines,
                                           LANGUAGES[g_language].cjk, lines, &n);
            const int spacing = b.line_height * s / b.size;
            const bool tall = (n - 1) * spacing + s > (b.max_lines - 1) * b.line_height + b.size;
            size_t k = 0;
            while (k < seen.size() && pseudo_cannot_fit[k] != b.english)
                k++;
            if (tall && c.code == "pseudo" && k < seen.size()) {
                seen[k] = true;
                continue;
            }
            EXPECT_FALSE(tall) << n << " lines of " << s << " pixels: " << text;
            for (int32_t k = 0; k < n; k++)
                EXPECT_LE(lines[k].columns * s, b.columns * b.size) << text;
        }
    }
    for (size_t k = 0; k < seen.size(); k++)
        EXPECT_TRUE(seen[k]) << pseudo_cannot_fit[k] << " fits now: take it off the list";
}
