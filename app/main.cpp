// The process entry point: the command line and the places of the files, then
// everything else in run_game.
#include "app/app.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/platform.h"
#include "game/replay.h"
#include "persist/files.h"
#include "persist/replays.h"
#include "render/text.h"

#include <stdio.h>

static void print_usage()
{
    static char options[4096], text[TEXT_BUFFER_SIZE];
    format_command_line_help(options, (int)sizeof options);
    printf("%s\n%s\n\n%s\n", tr("Usage: quambrel [OPTION]..."),
           tr("A falling-block puzzle game with soft, wobbling blocks."), options);
    if (!g_places.installed) {
        printf("%s\n", tr("Files: every file is read and written in the working folder."));
        return;
    }
    expand_text(text, tr("Pictures, font and sounds are read from:\n  /s"), g_places.data_dir);
    printf("%s\n", text);
    if (g_places.can_save) {
        expand_text(text,
                    tr("Settings, scores, hwconfig.cfg and screenshots are kept in:\n  /s\n"
                       "(a picture, the font or a sound placed there replaces the installed one)"),
                    g_places.user_dir);
        printf("%s\n", text);
    } else {
        printf("%s\n", tr("Nothing is saved: there is no folder for the player's files."));
    }
}

// A replay that cannot be read: its reason on stderr, and a code's on the page too.
static void refuse_replay(const char *path, const char *reason)
{
    if (!is_share_text(path)) {
        fprintf(stderr, "quambrel: %s: %s\n", path, reason);
        return;
    }
    fprintf(stderr, "quambrel: %s\n", reason);
    platform_show_refusal(reason);
}

// --verify-replay: plays the file through as fast as it can; prints
// "ok STEPS HASH", or the first step whose hash differs and returns 1.
static int verify_replay_file(const char *path)
{
    char reason[REPLAY_REASON_SIZE];
    if (!load_replay(path, reason, sizeof reason)) {
        refuse_replay(path, reason);
        return 1;
    }
    int32_t steps;
    uint64_t hash;
    if (verify_played_replay(&steps, &hash)) {
        printf("ok %d %016llx\n", (int)steps, (unsigned long long)hash);
        return 0;
    }
    printf("differs at step %d\n", (int)steps);
    return 1;
}

// --share: prints the link of a replay file (or of a code), alone on its line.
static int print_share_link(const char *path)
{
    static char code[SHARE_LINK_SIZE], link[SHARE_LINK_SIZE];
    char reason[REPLAY_REASON_SIZE];
    if (!load_replay(path, reason, sizeof reason)) {
        fprintf(stderr, "quambrel: %s: %s\n", is_share_text(path) ? "--share" : path, reason);
        return 1;
    }
    if (!make_share_code(&g_played, code, sizeof code) ||
        !make_share_link(code, link, sizeof link)) {
        fprintf(stderr, "quambrel: %s: too long to share\n", path);
        return 1;
    }
    printf("%s\n", link);
    return 0;
}

int main(int argc, char *argv[])
{
    char message[256];
    if (parse_command_line(argc, argv, &g_command_line, message, (int)sizeof message) !=
        COMMAND_LINE_OK) {
        fprintf(stderr, "quambrel: %s (try --help)\n", message);
        return COMMAND_LINE_ERROR;
    }
    if (g_command_line.show_version) {
        printf("quambrel %s\n", QUAMBREL_VERSION);
        return 0;
    }
    // The OpenGL check's short run reads and writes no file: it neither makes
    // the player's folder nor reports, a second time, why it cannot.
    if (g_command_line.check_opengl) return check_opengl();
    find_file_places();
    load_additions(); // the language picked on Options, if any
    choose_language(g_command_line.language);
    if (g_command_line.show_help) {
        print_usage();
        return 0;
    }
    if (g_command_line.share) return print_share_link(g_command_line.share);
    if (g_command_line.verify_replay) return verify_replay_file(g_command_line.verify_replay);
    // A replay that cannot be watched is refused before any window opens.
    char reason[REPLAY_REASON_SIZE];
    if (g_command_line.replay && !load_replay(g_command_line.replay, reason, sizeof reason)) {
        refuse_replay(g_command_line.replay, reason);
        return 1;
    }
    return run_game();
}
