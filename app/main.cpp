// The process entry point: the command line and the places of the files, then
// everything else in run_game.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "game/replay.h"
#include "persist/replays.h"

#include <stdio.h>

static void print_usage()
{
    char options[1024];
    format_command_line_help(options, (int)sizeof options);
    printf("Usage: quambrel [OPTION]...\n"
           "A falling-block puzzle game with soft, wobbling blocks.\n\n"
           "%s\n",
           options);
    if (!g_places.installed) {
        printf("Files: every file is read and written in the working folder.\n");
        return;
    }
    printf("Pictures, font and sounds are read from:\n  %s\n", g_places.data_dir);
    if (g_places.can_save)
        printf("Settings, scores, hwconfig.cfg and screenshots are kept in:\n  %s\n"
               "(a picture, the font or a sound placed there replaces the installed one)\n",
               g_places.user_dir);
    else
        printf("Nothing is saved: there is no folder for the player's files.\n");
}

// --verify-replay: plays the file through as fast as it can; prints
// "ok STEPS HASH", or the first step whose hash differs and returns 1.
static int verify_replay_file(const char *path)
{
    char reason[REPLAY_REASON_SIZE];
    if (!load_replay(path, reason, sizeof reason)) {
        fprintf(stderr, "quambrel: %s: %s\n", path, reason);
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
    if (g_command_line.show_help) {
        print_usage();
        return 0;
    }
    if (g_command_line.verify_replay) return verify_replay_file(g_command_line.verify_replay);
    // A replay that cannot be watched is refused before any window opens.
    char reason[REPLAY_REASON_SIZE];
    if (g_command_line.replay && !load_replay(g_command_line.replay, reason, sizeof reason)) {
        fprintf(stderr, "quambrel: %s: %s\n", g_command_line.replay, reason);
        return 1;
    }
    return run_game();
}
