// Writes the scripted game's replay (scripted_replay.h), or with a game
// number that of the recorded game of that number's seed, type and
// difficulty (step_games.h) played on the game screen's tick, for the
// browser tests to verify in the browser build; with "chains" the long
// Expert game of big chains that the flash check plays.
// "minutes N", the sensible player's game cut after N minutes of play (the
// long replays of the share-code tests).
//   record_replay OUTPUT [GAME | chains | minutes N]
#include "scripted_replay.h"
#include "sensible_player.h"
#include "step_games.h"

#include <stdlib.h>

#include <stdio.h>
#include <string.h>

static uint8_t s_file[REPLAY_MAX_FILE_SIZE];

int main(int argc, char **argv)
{
    if ((argc == 4 || argc == 5) && !strcmp(argv[2], "minutes")) {
        const uint32_t seed = argc == 5 ? (uint32_t)atoi(argv[4]) : SENSIBLE_SEED;
        sensible::record(seed, atoi(argv[3]) * SENSIBLE_STEPS_PER_MINUTE);
        const size_t size = encode_replay(&g_recording, s_file);
        FILE *f = fopen(argv[1], "wb");
        if (!f || fwrite(s_file, 1, size, f) != size || fclose(f) != 0) {
            perror(argv[1]);
            return 1;
        }
        printf("%d steps, level %d, %d points%s\n", (int)g_recording.steps, (int)g_recording.level,
               (int)g_recording.score, g_game_over ? ", game over" : "");
        return 0;
    }
    const int chains = argc == 3 && !strcmp(argv[2], "chains");
    const int game = argc == 3 && !chains ? atoi(argv[2]) : -1;
    if (argc < 2 || argc > 3 || game < -1 || game >= RECORDED_GAME_COUNT) {
        fprintf(stderr, "usage: record_replay OUTPUT [GAME 0..%d | chains]\n",
                RECORDED_GAME_COUNT - 1);
        return 2;
    }
    if (chains) {
        scripted_replay::record(CHAINS_SEED, CHAINS_TYPE, CHAINS_COLOURS, 0);
    } else if (game < 0) {
        scripted_replay::record();
    } else {
        const step_games::RecordedGame &g = step_games::GAMES[game];
        scripted_replay::record(g.seed, g.type, g.colours, 0);
    }
    const size_t size = encode_replay(&g_recording, s_file);
    FILE *f = fopen(argv[1], "wb");
    if (!f || fwrite(s_file, 1, size, f) != size || fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
