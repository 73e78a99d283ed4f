// Writes step_hashes.inc: the folded state hash after every step of the
// recorded games, as today's simulation plays them.
//   record_step_hashes tests/game/step_hashes.inc
#include "step_games.h"

#include <stdio.h>

// Prints one step's hash as eight hex digits and opens a new quoted line every eight steps, the
// first without a closing quote, so a game's hashes become adjacent string literals that C joins
// into one string.
static void write_hash(int32_t n, uint32_t hash, void *ctx)
{
    FILE *f = (FILE *)ctx;
    if (n % 8 == 0) fprintf(f, n == 0 ? "    \"" : "\"\n    \"");
    fprintf(f, "%08x", hash);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: record_step_hashes OUTPUT\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "w");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    int32_t steps[RECORDED_GAME_COUNT];
    fprintf(f, "// Written by record_step_hashes; see step_games.h.\n");
    fprintf(f, "static const char *const RECORDED_HASHES[RECORDED_GAME_COUNT] = {\n");
    // Every game starts again from an empty world in step_games::play, so the order of games here
    // only sets the order of the table's rows.
    for (int32_t g = 0; g < RECORDED_GAME_COUNT; g++) {
        const step_games::GameTally t = step_games::play(g, write_hash, f);
        steps[g] = t.steps;
        // Closes the string that write_hash left open after the game's last step.
        fprintf(f, "\",\n");
        printf("game %d: %d steps, %d releases, %d blocks cleared%s\n", g, t.steps, t.releases,
               t.cleared, t.game_over ? ", game over" : "");
    }
    // Step counts were kept in steps[] because the hash table has to be finished before this
    // second array can start.
    fprintf(f, "};\nstatic const int32_t RECORDED_STEPS[RECORDED_GAME_COUNT] = {");
    for (int32_t g = 0; g < RECORDED_GAME_COUNT; g++)
        fprintf(f, g ? ", %d" : "%d", steps[g]);
    fprintf(f, "};\n");
    // A failed flush at close still gives exit status 1.
    return fclose(f) == 0 ? 0 : 1;
}
