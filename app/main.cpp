// The process entry point: the command line and the places of the files, then
// everything else in run_game.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"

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
    return run_game();
}
