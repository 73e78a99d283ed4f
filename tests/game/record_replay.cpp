// Writes the scripted game's replay (scripted_replay.h), for the browser
// tests to verify in the browser build.
//   record_replay OUTPUT
#include "scripted_replay.h"

#include <stdio.h>

static uint8_t s_file[REPLAY_MAX_FILE_SIZE];

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: record_replay OUTPUT\n");
        return 2;
    }
    scripted_replay::record();
    const size_t size = encode_replay(&g_recording, s_file);
    FILE *f = fopen(argv[1], "wb");
    if (!f || fwrite(s_file, 1, size, f) != size || fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
