// The process entry point: no command line, everything happens in run_game.
#include "app/app.h"
#include "app/paths.h"

int main(int argc, char *argv[])
{
    (void)argc;
    (void)argv;
    find_file_places();
    return run_game();
}
