// Writes a hwconfig.cfg: the window size, colour depth, full screen and the
// choice between OpenGL and the software renderer, sound and joystick.
//
//   mkhwconfig [--width N] [--height N] [--depth N] [--fullscreen 0|1]
//              [--opengl 0|1] [--sound 0|1] [--joystick 0|1] [--out FILE]
//
// Anything not given keeps the game's default (640 x 480, 16 bits, window,
// OpenGL, sound and joystick on). Without --out the file goes where the game
// started from here reads it: the working directory of a folder of run-time
// files, else the per-user folder of an installed game. The path written is
// printed in full.
#include "app/app.h"
#include "app/paths.h"
#include "app/platform.h"
#include "persist/files.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// SDL's header renames main for its Windows start-up code, which this
// program, a console tool, does without.
#undef main

static void put32(uint8_t *b, int32_t v)
{
    for (int k = 0; k < 4; k++)
        b[k] = (uint8_t)((uint32_t)v >> (8 * k));
}

int main(int argc, char **argv)
{
    const char *names[7] = {"--width",  "--height", "--depth",   "--fullscreen",
                            "--opengl", "--sound",  "--joystick"};
    int32_t values[7] = {640, 480, 16, 0, 1, 1, 1};
    const char *out = nullptr;
    for (int i = 1; i < argc; i++) {
        int known = 0;
        if (!strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
            continue;
        }
        for (int k = 0; k < 7; k++) {
            if (!strcmp(argv[i], names[k]) && i + 1 < argc) {
                char *end;
                long v = strtol(argv[++i], &end, 10);
                if (*end) {
                    fprintf(stderr, "mkhwconfig: %s wants a number\n", names[k]);
                    return 2;
                }
                values[k] = (int32_t)v;
                known = 1;
            }
        }
        if (!known) {
            fprintf(stderr, "usage: mkhwconfig [--width N] [--height N] [--depth N] "
                            "[--fullscreen 0|1] [--opengl 0|1] [--sound 0|1] [--joystick 0|1] "
                            "[--out FILE]\n");
            return 2;
        }
    }
    // replace_file writes a player file where the game keeps it; --out, a
    // path of the player's, is taken as it is (no file places decided).
    char place[PATH_CAPACITY];
    const char *name = out;
    if (!out) {
        find_file_places();
        name = HWCONFIG_FILE;
        out = user_file_path(HWCONFIG_FILE, place, sizeof place);
        if (!out) {
            fprintf(stderr, "mkhwconfig: no folder to keep hwconfig.cfg in\n");
            return 1;
        }
    }
    uint8_t bytes[32];
    put32(bytes, HWCONFIG_VERSION);
    for (int k = 0; k < 7; k++)
        put32(bytes + 4 * (k + 1), values[k]);
    if (!replace_file(name, bytes, sizeof bytes)) return 1; // the reason is on stderr
    char shown[PATH_CAPACITY];
    if (platform_absolute_path(out, shown, sizeof shown) != 0)
        snprintf(shown, sizeof shown, "%s", out);
    printf("wrote %s: %dx%d, %d bits, %s, %s, sound %s, joystick %s\n", shown, values[0], values[1],
           values[2], values[3] ? "full screen" : "window",
           values[4] ? "OpenGL" : "software renderer", values[5] ? "on" : "off",
           values[6] ? "on" : "off");
    return 0;
}
