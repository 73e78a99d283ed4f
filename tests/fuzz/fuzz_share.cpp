// Fuzzes the share-code reader: whatever a link or code holds, it is either
// refused with a line or read with every value in range, never unpacking
// past the largest replay; a short one that is read is also played through.
#include "game/game.h"
#include "game/physics.h"
#include "game/replay.h"
#include "harness.h"
#include "persist/replays.h"
#include "persist/settings.h"

#include <string.h>

#define FUZZ_PLAY_STEPS 3000 // codes of games up to this long are also played

static Replay s_read;
static char s_text[SHARE_LINK_SIZE];

static void write_code(const char *name, int32_t type, int32_t colours, int32_t steps)
{
    default_settings();
    init_physics_tables();
    g_game_type = type;
    g_colour_count = colours;
    g_level_delay = 0;
    reset_game();
    start_recording(&g_recording, 99u + (uint32_t)steps);
    for (int32_t i = 0; i < steps && !g_game_over; i++) {
        game_step();
        const uint32_t controls = (uint32_t)(i / 13) % 5 == 0 ? 1u << (i / 29 % 7) : 0;
        apply_controls(controls);
        record_step(&g_recording, controls);
    }
    finish_recording(&g_recording, g_score, g_level, g_high_bonus, "Seed");
    const size_t n = make_share_code(&g_recording, s_text, sizeof s_text);
    fuzz_write_file(name, (const uint8_t *)s_text, n);
}

void fuzz_write_seeds()
{
    write_code("short", 0, 5, 60);
    write_code("hashed", 1, 8, 700);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= sizeof s_text) return 0;
    memcpy(s_text, data, size);
    s_text[size] = 0;
    char reason[REPLAY_REASON_SIZE] = "";
    if (!read_share_code(s_text, &s_read, reason, sizeof reason)) {
        FUZZ_CHECK(reason[0] != 0);
        FUZZ_CHECK(memchr(reason, 0, sizeof reason) != nullptr);
        return 0;
    }
    const Replay &r = s_read;
    FUZZ_CHECK(r.game_type == 0 || r.game_type == 1);
    FUZZ_CHECK(r.colour_count >= 5 && r.colour_count <= 8);
    FUZZ_CHECK(r.speed >= 1 && r.speed <= GAME_SPEED_FULL);
    FUZZ_CHECK(r.steps >= 0 && r.steps <= REPLAY_MAX_STEPS);
    FUZZ_CHECK(r.control_bytes >= 0 && r.control_bytes <= REPLAY_MAX_CONTROL_BYTES);
    FUZZ_CHECK(r.hash_count == r.steps / REPLAY_HASH_INTERVAL);
    FUZZ_CHECK(memchr(r.name, 0, NAME_SIZE) != nullptr);
    FUZZ_CHECK(memchr(r.game_version, 0, REPLAY_VERSION_SIZE) != nullptr);
    if (r.steps > FUZZ_PLAY_STEPS) return 0;
    default_settings();
    load_shared_replay(s_text, reason, sizeof reason);
    FUZZ_CHECK(g_replay_mode == REPLAY_IDLE);
    FUZZ_CHECK(validate_world());
    return 0;
}
