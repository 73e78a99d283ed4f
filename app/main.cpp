// The process entry point: no command line, everything happens in run_game.
#include "app/app.h"

int main(int argc, char *argv[])
{
    (void)argc;
    (void)argv;
    return run_game();
}
