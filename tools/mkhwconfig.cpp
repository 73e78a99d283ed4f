// Writes a hwconfig.cfg: the window size, colour depth, full screen and the
// choice between OpenGL and the software renderer, sound and joystick.
//
//   mkhwconfig [--width N] [--height N] [--depth N] [--fullscreen 0|1]
//              [--opengl 0|1] [--sound 0|1] [--joystick 0|1] [--out FILE]
//
// Anything not given keeps the game's default (640 x 480, 16 bits, window,
// OpenGL, sound and joystick on). The file goes to ./hwconfig.cfg unless --out.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put32(FILE *f, int32_t v)
{
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    fwrite(b, 1, 4, f);
}

int main(int argc, char **argv)
{
    const char *names[7] = {"--width",  "--height", "--depth",   "--fullscreen",
                            "--opengl", "--sound",  "--joystick"};
    int32_t values[7] = {640, 480, 16, 0, 1, 1, 1};
    const char *out = "hwconfig.cfg";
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
    FILE *f = fopen(out, "wb");
    if (!f) {
        perror(out);
        return 1;
    }
    put32(f, 1);
    for (int k = 0; k < 7; k++) put32(f, values[k]);
    if (fclose(f) != 0) {
        perror(out);
        return 1;
    }
    printf("wrote %s: %dx%d, %d bits, %s, %s, sound %s, joystick %s\n", out, values[0],
           values[1], values[2], values[3] ? "full screen" : "window",
           values[4] ? "OpenGL" : "software renderer", values[5] ? "on" : "off",
           values[6] ? "on" : "off");
    return 0;
}
