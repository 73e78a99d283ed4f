// The command line: every option the game knows, read into one record before
// anything else starts. Options are "--name value" or "--name=value".
#include "app/app.h"
#include "app/language.h"
#include "render/text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The defaults: the 60 frames-per-second cap, every flag 0 and no file or language named.
// parse_command_line starts each call from the same record.
CommandLine g_command_line = {DEFAULT_MAX_FPS, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};

// The options and their help in English, a '\n' before each further line.
struct HelpLine {
    // The option as the help's left column shows it, with a placeholder for its argument.
    const char *option;
    // English, put through tr only when the help is formatted, so the help follows the language
    // chosen by then.
    const char *text;
};

// TRANSLATORS: the help of the command line, shown in a terminal: keep the
// lines below about 56 characters and break them with \n where the English does.
static const HelpLine HELP[] = {
    {"--max-fps N", TR_NOOP("draw at most N frames per second (default /i; 0 = no cap)")},
    {"--print-fps", TR_NOOP("print each second the frames drawn and those slowed\n"
                            "while the window has no focus")},
    {CHECK_OPENGL_OPTION, TR_NOOP("open a small OpenGL window, say what it got and exit\n"
                                  "(with 0 when OpenGL works here)")},
    {"--replay FILE", TR_NOOP("watch a replay (a file, a link or its code)")},
    {"--verify-replay FILE", TR_NOOP("play a replay through without a window and print\n"
                                     "\"ok STEPS HASH\", or the first step that differs (exit 1)")},
    {"--share FILE", TR_NOOP("print the link that shares a replay")},
    {"--language CODE", TR_NOOP("speak this language for this run (de, fr, ja, pt_BR, ...)")},
    {"--help", TR_NOOP("show this and where the game keeps its files")},
    {"--version", TR_NOOP("show the version")},
};

// Characters of the option column; a longer option has a line of its own.
#define HELP_OPTION_WIDTH 15

// Each option is indented two spaces and padded to 15 columns plus a space, then its first help
// line follows. Further help lines are indented 18 spaces, 2 + 15 + 1, so they line up under the
// first. When out fills, formatting stops, and the snprintf that did not fit has left the text so
// far terminated.
void format_command_line_help(char *out, int size)
{
    char text[TEXT_BUFFER_SIZE];
    int used = 0;
    out[0] = 0;
    for (const HelpLine &h : HELP) {
        // DEFAULT_MAX_FPS is the number handed to expand_text for the --max-fps help's /i.
        expand_text(text, tr(h.text), DEFAULT_MAX_FPS);
        // "--max-fps N" has 11 characters and shares its line. "--verify-replay FILE" has 20, so
        // it stands alone and all its help lines are indented.
        const int own_line = (int)strlen(h.option) > HELP_OPTION_WIDTH;
        int n = own_line ? snprintf(out + used, (size_t)(size - used), "  %s\n", h.option)
                         : snprintf(out + used, (size_t)(size - used), "  %-*s ", HELP_OPTION_WIDTH,
                                    h.option);
        // snprintf returns the length it wanted, so n >= size - used means the text was cut.
        // Stopping there keeps used within size.
        if (n < 0 || n >= size - used) return;
        used += n;
        const char *line = text;
        // first makes the loop run once even for an empty help text, so the option's line still
        // ends. A text ending in '\n' adds no empty line, because *line is then 0.
        for (int first = 1; *line || first; first = 0) {
            const char *end = strchr(line, '\n');
            int len = end ? (int)(end - line) : (int)strlen(line);
            const char *indent = first && !own_line ? "" : "                  ";
            n = snprintf(out + used, (size_t)(size - used), "%s%.*s\n", indent, len, line);
            if (n < 0 || n >= size - used) return;
            used += n;
            line += len + (end ? 1 : 0);
        }
    }
}

// A whole decimal number from 0 to limit, nothing before or after it.
static int read_count(const char *text, int limit, int *value)
{
    // Refuses null, empty, a sign or leading blanks. Leading zeros pass, so "007" gives 7.
    if (!text || text[0] < '0' || text[0] > '9') return 0;
    long v = 0;
    for (const char *c = text; *c; c++) {
        if (*c < '0' || *c > '9') return 0;
        v = v * 10 + (*c - '0');
        // Checking after each digit keeps v small: "10001" fails at its fifth digit, long before
        // any overflow.
        if (v > limit) return 0;
    }
    *value = (int)v;
    return 1;
}

// Stops at the first error, leaving out partly filled. When an option is repeated, the later one
// wins.
int parse_command_line(int argc, const char *const *argv, CommandLine *out, char *message,
                       int message_size)
{
    *out = {DEFAULT_MAX_FPS, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
    if (message_size > 0) message[0] = 0;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // Split "--name=value"; a value may also come as the next argument.
        char name[64];
        const char *value = nullptr;
        // Only the first '=' splits: "--replay=a=b" names "--replay" with the value "a=b".
        const char *eq = strchr(arg, '=');
        size_t len = eq ? (size_t)(eq - arg) : strlen(arg);
        // A name too long for the buffer is cut. Cut at 63 characters, it can equal no option
        // here.
        if (len >= sizeof name) len = sizeof name - 1;
        memcpy(name, arg, len);
        name[len] = 0;
        if (eq) value = eq + 1;

        if (!strcmp(name, "--max-fps")) {
            // A value after '=' is taken first, otherwise the next argument is consumed.
            // "--max-fps=" gives an empty value, which read_count refuses.
            if (!value && i + 1 < argc) value = argv[++i];
            if (!value) {
                snprintf(message, (size_t)message_size,
                         "--max-fps needs a number of frames per second");
                return COMMAND_LINE_ERROR;
            }
            if (!read_count(value, MAX_FPS_LIMIT, &out->max_fps)) {
                snprintf(message, (size_t)message_size,
                         "--max-fps takes a whole number from 0 (no cap) to %d, not \"%s\"",
                         MAX_FPS_LIMIT, value);
                return COMMAND_LINE_ERROR;
            }
        } else if (!strcmp(name, "--replay") || !strcmp(name, "--verify-replay") ||
                   !strcmp(name, "--share")) {
            if (!value && i + 1 < argc) value = argv[++i];
            // "--replay=" with nothing after it is refused like a missing value.
            if (!value || !value[0]) {
                snprintf(message, (size_t)message_size, "%s needs a replay file", name);
                return COMMAND_LINE_ERROR;
            }
            if (!strcmp(name, "--replay"))
                out->replay = value;
            else if (!strcmp(name, "--share"))
                out->share = value;
            else
                out->verify_replay = value;
        } else if (!strcmp(name, "--language")) {
            if (!value && i + 1 < argc) value = argv[++i];
            // Any spelling language_index accepts passes, for example "pt-BR" or "de_AT". The list
            // in the message is fixed text.
            if (!value || language_index(value) < 0) {
                snprintf(message, (size_t)message_size,
                         "--language takes one of en, de, fr, es, pt_BR, it, pl, tr, ru, uk, "
                         "zh_CN, ja, not \"%s\"",
                         value ? value : "");
                return COMMAND_LINE_ERROR;
            }
            out->language = value;
        } else if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            out->show_help = 1;
        } else if (!strcmp(arg, "--version")) {
            out->show_version = 1;
        } else if (!strcmp(arg, "--print-fps")) {
            out->print_fps = 1;
        } else if (!strcmp(arg, CHECK_OPENGL_OPTION)) {
            out->check_opengl = 1;
        } else {
            // Also reached by any argument not starting with "--", such as a bare file name.
            snprintf(message, (size_t)message_size, "unknown option \"%s\"", arg);
            return COMMAND_LINE_ERROR;
        }
    }
    return COMMAND_LINE_OK;
}
