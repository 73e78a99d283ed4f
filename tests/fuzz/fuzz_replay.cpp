// Fuzzes the replay reader: whatever a replay file holds, it is either
// refused with a reason or read with every value in range, and a replay that
// is read plays to its end (or to where it parts from its hashes) without
// harm to the world.
#include "game/game.h"
#include "game/physics.h"
#include "game/replay.h"
#include "harness.h"
#include "persist/replays.h"
#include "persist/settings.h"

#include <string.h>

#define FUZZ_PLAY_STEPS 3000 // replays up to this long are also played

static uint8_t s_file[REPLAY_MAX_FILE_SIZE];

// A short game steered by a changing pattern, with a pause, recorded.
static void write_recorded(const char *name, int32_t type, int32_t colours, int32_t steps)
{
    default_settings();
    init_physics_tables();
    g_game_type = type;
    g_colour_count = colours;
    g_level_delay = 0;
    reset_game();
    start_recording(&g_recording, 1234u + (uint32_t)steps);
    for (int32_t i = 0; i < steps && !g_game_over; i++) {
        if (i == steps / 2) record_pause(&g_recording);
        game_step();
        const uint32_t controls = (uint32_t)(i / 37) % 128;
        apply_controls(controls);
        record_step(&g_recording, controls);
    }
    finish_recording(&g_recording, g_score, g_level, g_high_bonus, "Seed");
    fuzz_write_file(name, s_file, encode_replay(&g_recording, s_file));
}

void fuzz_write_seeds()
{
    write_recorded("short", 0, 5, 40);
    write_recorded("hashed", 1, 8, 600);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_write_file("input.qrp", data, size);
    char reason[REPLAY_REASON_SIZE] = "";
    if (!load_replay(fuzz_path("input.qrp"), reason, sizeof reason)) {
        FUZZ_CHECK(reason[0] != 0);
        FUZZ_CHECK(memchr(reason, 0, sizeof reason) != nullptr);
        return 0;
    }
    const Replay &r = g_played;
    FUZZ_CHECK(r.game_type == 0 || r.game_type == 1);
    FUZZ_CHECK(r.colour_count >= 5 && r.colour_count <= 8);
    FUZZ_CHECK(r.level_delay == 0 || r.level_delay == 1);
    FUZZ_CHECK(r.speed >= 1 && r.speed <= GAME_SPEED_FULL); // a step clock's pace
    FUZZ_CHECK((r.table == REPLAY_NO_TABLE && r.entry == REPLAY_NO_TABLE) ||
               (r.table >= 0 && r.table < SCORE_TABLES && r.entry >= 0 && r.entry < SCORE_ENTRIES));
    FUZZ_CHECK(r.steps >= 0 && r.steps <= REPLAY_MAX_STEPS);
    FUZZ_CHECK(r.control_bytes >= 0 && r.control_bytes <= REPLAY_MAX_CONTROL_BYTES);
    FUZZ_CHECK(r.hash_count == r.steps / REPLAY_HASH_INTERVAL);
    FUZZ_CHECK(memchr(r.name, 0, NAME_SIZE) != nullptr);
    FUZZ_CHECK(memchr(r.game_version, 0, REPLAY_VERSION_SIZE) != nullptr);
    if (r.steps > FUZZ_PLAY_STEPS) return 0;
    default_settings();
    int32_t steps;
    uint64_t hash;
    const int ok = verify_played_replay(&steps, &hash);
    FUZZ_CHECK(steps >= 0 && steps <= r.steps + 1);
    FUZZ_CHECK(!ok || steps == r.steps);
    FUZZ_CHECK(g_replay_mode == REPLAY_IDLE);
    FUZZ_CHECK(validate_world());
    return 0;
}
