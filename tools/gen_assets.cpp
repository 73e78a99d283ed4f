// Writes the game's run-time files (font, block pictures, backdrops, icon and
// sounds) into a run folder. The build runs it; the output is the same on
// every run.
//
//   gen_assets [--font FILE.ttf] RUN_FOLDER
//   gen_assets --icons FOLDER      the desktop icons, FOLDER/hicolor/NxN/apps/quambrel.png
#include "tools/assets.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    const char *dir = nullptr;
    if (argc == 3 && !strcmp(argv[1], "--icons")) return write_icons(argv[2]) ? 0 : 1;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--font") && i + 1 < argc)
            g_font_file = argv[++i];
        else if (argv[i][0] != '-' && !dir)
            dir = argv[i];
        else {
            dir = nullptr;
            break;
        }
    }
    if (!dir) {
        fprintf(stderr, "usage: gen_assets [--font FILE.ttf] RUN_FOLDER | --icons FOLDER\n");
        return 2;
    }
    return write_assets(dir) ? 0 : 1;
}
