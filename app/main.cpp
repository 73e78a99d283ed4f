// The process entry point: the command line, then everything else in run_game.
#include "app/app.h"
#include "app/platform.h"

#include <stdio.h>

int main(int argc, char *argv[])
{
    char message[256];
    if (parse_command_line(argc, argv, &g_command_line, message, (int)sizeof message) !=
        COMMAND_LINE_OK) {
        fprintf(stderr, "quambrel: %s\n", message);
        return COMMAND_LINE_ERROR;
    }
    return run_game();
}
