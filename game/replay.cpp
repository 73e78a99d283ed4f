// Replays: recording a game's controls run by run, the file's bytes written
// and read with every value checked, and a recorded game played again.
#include "game/replay.h"
#include "app/app.h"
#include "game/game.h"
#include "game/play.h"
#include "game/random.h"

#include <stdio.h>
#include <string.h>

#ifndef QUAMBREL_VERSION
// Used when the build defines no version; start_recording copies it into a 16-byte field, so only
// its first 15 characters are kept.
#define QUAMBREL_VERSION "unknown"
#endif

// Selects what replay_step_controls, replay_after_step and replay_held_tick do: take live or
// recorded controls, append to g_recording, or check g_played.
int32_t g_replay_mode;
Replay g_recording;
Replay g_played;
ReplayCursor g_replay_cursor;

// ---------------------------------------------------------------- [recording]

static void put_byte(Replay *r, uint32_t b)
{
    // Once the stream is full, the byte is dropped and overflow is set. Overflow is never cleared
    // while recording, so every later step is ignored and the game is not kept.
    if (r->control_bytes >= REPLAY_MAX_CONTROL_BYTES) {
        r->overflow = 1;
        return;
    }
    r->controls[r->control_bytes++] = (uint8_t)b;
}

// Writes the pending run as its kind byte, then its length in base-128 digits, lowest first. For
// example, 300 is written as 0xAC (0x2C with the high bit set) and then 0x02. Nothing is written
// before the first run (kind -1) or for an empty one.
static void flush_run(Replay *r)
{
    if (r->run_kind < 0 || r->run_length == 0) return;
    put_byte(r, (uint32_t)r->run_kind);
    uint32_t n = (uint32_t)r->run_length;
    for (; n >= 0x80; n >>= 7)
        put_byte(r, (n & 0x7f) | 0x80);
    put_byte(r, n);
    r->run_length = 0;
}

static void add_to_run(Replay *r, int32_t kind)
{
    // A new run begins when the controls change or the length reaches REPLAY_MAX_RUN. Otherwise
    // the same kind just lengthens the pending run, so a long stretch of one input costs only a
    // few bytes.
    if (kind != r->run_kind || r->run_length >= REPLAY_MAX_RUN) {
        flush_run(r);
        r->run_kind = kind;
    }
    r->run_length++;
}

void start_recording(Replay *r, uint32_t seed)
{
    memset(r->game_version, 0, sizeof r->game_version);
    snprintf(r->game_version, sizeof r->game_version, "%s", QUAMBREL_VERSION);
    // Any game type other than 1 is stored as 0, so decode_replay's check of type > 1 accepts
    // every file this writes.
    r->game_type = g_game_type == 1 ? 1 : 0;
    r->colour_count = colours_in_play();
    r->level_delay = g_level_delay ? 1 : 0;
    // Both are REPLAY_NO_TABLE until the caller records a place; decode_replay accepts either both
    // valid or both 255.
    r->table = r->entry = REPLAY_NO_TABLE;
    r->speed = g_game_speed;
    r->seed = seed;
    r->steps = 0;
    r->control_bytes = 0;
    r->hash_count = 0;
    r->final_hash = 0;
    r->score = r->level = r->high_bonus = 0;
    memset(r->name, 0, sizeof r->name);
    r->run_kind = -1;
    r->run_length = 0;
    r->paused = 0;
    r->overflow = 0;
    r->hash_due = 1; // a game left before its first step ends as it began
}

void record_step(Replay *r, uint32_t controls)
{
    if (r->overflow) return;
    // Masking to seven bits keeps a control run from ever being read as REPLAY_PAUSE_RUN (0x80).
    add_to_run(r, (int32_t)(controls & 0x7f));
    r->steps++;
    // A hash is kept after every 250th step: step 250 fills hashes[0], step 500 fills hashes[1].
    // This keeps hash_count equal to steps / REPLAY_HASH_INTERVAL, as decode_replay requires.
    if (r->steps % REPLAY_HASH_INTERVAL == 0) {
        if (r->hash_count >= REPLAY_MAX_HASHES)
            r->overflow = 1;
        else
            r->hashes[r->hash_count++] = world_hash();
    }
    // Every step makes the final hash stale, so the next hold or finish_recording takes it again.
    r->hash_due = 1;
}

// Verification compares the final hash right after the last step, so it is
// taken before anything the steps do not replay (the countdown of a paused,
// held or game-over tick) moves the world on. Hashing once per hold instead
// of after every step spares the recording a hash per step.
void record_hold(Replay *r)
{
    // Only the first hold after a step hashes; the rest of the stretch returns here.
    if (!r->hash_due) return;
    r->final_hash = world_hash();
    r->hash_due = 0;
}

void record_pause(Replay *r)
{
    // The hold comes before the overflow check, so the final hash is still taken for an overflowed
    // game.
    record_hold(r);
    if (r->overflow) return;
    // The count is compared against the same limit that decode_replay applies to the paused runs
    // it reads.
    if (++r->paused > REPLAY_MAX_PAUSED) r->overflow = 1;
    add_to_run(r, REPLAY_PAUSE_RUN);
}

void finish_recording(Replay *r, int32_t score, int32_t level, int32_t high_bonus, const char *name)
{
    // The pending run must be flushed before the result is stored, or the stream would fall short
    // of steps. A null name is stored as an empty one.
    flush_run(r);
    record_hold(r);
    r->score = score;
    r->level = level;
    r->high_bonus = high_bonus;
    memset(r->name, 0, sizeof r->name);
    snprintf(r->name, sizeof r->name, "%s", name ? name : "");
}

// ---------------------------------------------------------------- [the file]

static void put_u16(uint8_t *p, uint32_t v)
{
    // Multi-byte values are written lowest byte first, so the file reads the same on any host.
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put_u32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

static void put_u64(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

static uint32_t get_u16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static uint32_t get_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint64_t get_u64(const uint8_t *p)
{
    return (uint64_t)get_u32(p) | (uint64_t)get_u32(p + 4) << 32;
}

uint32_t replay_file_check(const uint8_t *p, size_t size)
{
    // FNV-1a with its standard 32-bit offset basis and prime: each byte is XORed in, then
    // multiplied.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; i++) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

size_t encode_replay(const Replay *r, uint8_t *out)
{
    // The header is zeroed first, so the two bytes after the speed and bytes 88..95 are always
    // zero.
    memset(out, 0, REPLAY_HEADER_SIZE);
    memcpy(out, REPLAY_MAGIC, 4);
    put_u16(out + 4, REPLAY_VERSION);
    put_u16(out + 6, REPLAY_HEADER_SIZE);
    memcpy(out + 8, r->game_version, REPLAY_VERSION_SIZE);
    // Forcing a terminator means a reader never runs past the field, even for an unterminated
    // version or name.
    out[8 + REPLAY_VERSION_SIZE - 1] = 0;
    out[24] = (uint8_t)r->game_type;
    out[25] = (uint8_t)r->colour_count;
    out[26] = (uint8_t)r->level_delay;
    out[27] = (uint8_t)r->table;
    out[28] = (uint8_t)r->entry;
    out[29] = (uint8_t)r->speed;
    put_u32(out + 32, r->seed);
    put_u32(out + 36, (uint32_t)r->steps);
    put_u32(out + 40, (uint32_t)r->control_bytes);
    put_u32(out + 44, REPLAY_HASH_INTERVAL);
    put_u32(out + 48, (uint32_t)r->hash_count);
    put_u32(out + 52, (uint32_t)r->score);
    put_u32(out + 56, (uint32_t)r->level);
    put_u32(out + 60, (uint32_t)r->high_bonus);
    memcpy(out + 64, r->name, NAME_SIZE);
    out[64 + NAME_SIZE - 1] = 0;
    put_u64(out + 80, r->final_hash);
    // After the 96-byte header come the control bytes, then hash_count hashes of 8 bytes each,
    // then the 4-byte check over all of these. The size returned is 96 + control_bytes + 8 ×
    // hash_count + 4.
    size_t at = REPLAY_HEADER_SIZE;
    memcpy(out + at, r->controls, (size_t)r->control_bytes);
    at += (size_t)r->control_bytes;
    for (int32_t k = 0; k < r->hash_count; k++, at += 8)
        put_u64(out + at, r->hashes[k]);
    put_u32(out + at, replay_file_check(out, at));
    return at + 4;
}

static int refuse(char *reason, size_t size, const char *why)
{
    snprintf(reason, size, "%s", why);
    return 0;
}

// One run of the stream at *pos: its kind and length. Returns 0 when the
// bytes there are not a run.
static int read_run(const uint8_t *s, int32_t size, int32_t *pos, int32_t *kind, int32_t *length)
{
    // The kind byte must be 0..REPLAY_PAUSE_RUN. At most four length digits are read (shifts 0, 7,
    // 14, 21); a fifth is refused, and so is a length of zero.
    if (*pos >= size) return 0;
    const uint32_t k = s[(*pos)++];
    if (k > REPLAY_PAUSE_RUN) return 0;
    uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
        if (*pos >= size || shift > 21) return 0;
        const uint32_t b = s[(*pos)++];
        n |= (b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    if (n < 1 || n > REPLAY_MAX_RUN) return 0;
    *kind = (int32_t)k;
    *length = (int32_t)n;
    return 1;
}

int decode_replay(const uint8_t *b, size_t size, Replay *r, char *reason, size_t reason_size)
{
    // The version is checked before the size, so a file from a newer format gets that reason
    // instead of "cut short".
    if (size < 8 || memcmp(b, REPLAY_MAGIC, 4) != 0)
        return refuse(reason, reason_size, "not a Quambrel replay");
    const uint32_t version = get_u16(b + 4);
    if (version > REPLAY_VERSION || version == 0) {
        snprintf(reason, reason_size, "made by a newer version of the game (replay format %u)",
                 (unsigned)version);
        return 0;
    }
    if (size < REPLAY_HEADER_SIZE + 4) {
        snprintf(reason, reason_size, "cut short (%u bytes)", (unsigned)size);
        return 0;
    }
    if (get_u16(b + 6) != REPLAY_HEADER_SIZE) return refuse(reason, reason_size, "damaged header");
    const uint32_t steps = get_u32(b + 36), control_bytes = get_u32(b + 40);
    const uint32_t interval = get_u32(b + 44), hash_count = get_u32(b + 48);
    // These bounds keep every later copy inside the Replay's arrays. The hash count is tied to
    // steps, so it is at most REPLAY_MAX_HASHES, and control_bytes is at most
    // REPLAY_MAX_CONTROL_BYTES.
    if (steps > REPLAY_MAX_STEPS || control_bytes > REPLAY_MAX_CONTROL_BYTES ||
        interval != REPLAY_HASH_INTERVAL || hash_count != steps / REPLAY_HASH_INTERVAL)
        return refuse(reason, reason_size, "damaged header");
    // The file's exact size follows from the header. Any other size is refused, too short or too
    // long.
    const size_t whole = REPLAY_HEADER_SIZE + control_bytes + 8 * (size_t)hash_count + 4;
    if (size < whole) {
        snprintf(reason, reason_size, "cut short (%u of %u bytes)", (unsigned)size,
                 (unsigned)whole);
        return 0;
    }
    if (size > whole) return refuse(reason, reason_size, "damaged (bytes after its end)");
    // The check covers every byte before the last four, header included.
    if (get_u32(b + whole - 4) != replay_file_check(b, whole - 4))
        return refuse(reason, reason_size, "damaged (its check does not match)");

    const uint32_t type = b[24], colours = b[25], delay = b[26], table = b[27], entry = b[28];
    // A zero speed byte reads as full speed, as the format allows.
    const uint32_t speed = b[29] ? b[29] : GAME_SPEED_FULL;
    // Table and entry must both name a place, or both be REPLAY_NO_TABLE; a mix is refused.
    const int in_table = table < SCORE_TABLES && entry < SCORE_ENTRIES;
    const int no_table = table == REPLAY_NO_TABLE && entry == REPLAY_NO_TABLE;
    if (type > 1 || colours < 5 || colours > 8 || delay > 1 || !(in_table || no_table) ||
        speed > GAME_SPEED_FULL)
        return refuse(reason, reason_size, "damaged header");
    const int32_t score = (int32_t)get_u32(b + 52), level = (int32_t)get_u32(b + 56);
    const int32_t bonus = (int32_t)get_u32(b + 60);
    // Fields are read as signed values, so an unsigned value above 2^31 - 1 shows up here as
    // negative and is refused.
    if (score < 0 || level < 1 || bonus < 0) return refuse(reason, reason_size, "damaged header");

    // The stream's runs must add up to the steps, exactly to its end.
    int32_t pos = 0, kind, length;
    // Totals are kept in 64 bits, so adding many runs of up to 2^28 steps cannot overflow before
    // the comparison.
    int64_t counted = 0, paused = 0;
    while (pos < (int32_t)control_bytes) {
        if (!read_run(b + REPLAY_HEADER_SIZE, (int32_t)control_bytes, &pos, &kind, &length))
            return refuse(reason, reason_size, "damaged control stream");
        if (kind != REPLAY_PAUSE_RUN)
            counted += length;
        else
            paused += length;
    }
    if (counted != (int64_t)steps || paused > REPLAY_MAX_PAUSED)
        return refuse(reason, reason_size, "damaged control stream");

    memcpy(r->game_version, b + 8, REPLAY_VERSION_SIZE);
    r->game_version[REPLAY_VERSION_SIZE - 1] = 0;
    r->game_type = (int32_t)type;
    r->colour_count = (int32_t)colours;
    r->level_delay = (int32_t)delay;
    r->table = (int32_t)table;
    r->entry = (int32_t)entry;
    r->speed = (int32_t)speed;
    r->seed = get_u32(b + 32);
    r->steps = (int32_t)steps;
    r->control_bytes = (int32_t)control_bytes;
    memcpy(r->controls, b + REPLAY_HEADER_SIZE, control_bytes);
    r->hash_count = (int32_t)hash_count;
    for (uint32_t k = 0; k < hash_count; k++)
        r->hashes[k] = get_u64(b + REPLAY_HEADER_SIZE + control_bytes + 8 * k);
    r->final_hash = get_u64(b + 80);
    r->score = score;
    r->level = level;
    r->high_bonus = bonus;
    memcpy(r->name, b + 64, NAME_SIZE);
    r->name[NAME_SIZE - 1] = 0;
    // The run state is reset, as after start_recording, so append_replay_run and later runs start
    // from no pending run.
    r->run_kind = -1;
    r->run_length = 0;
    r->paused = (int32_t)paused;
    r->overflow = 0;
    return 1;
}

int read_replay_run(const Replay *r, int32_t *pos, ReplayRun *run)
{
    return read_run(r->controls, r->control_bytes, pos, &run->kind, &run->length);
}

int append_replay_run(Replay *r, int32_t kind, int32_t length)
{
    // The run is written out at once, without merging it into the previous one. run_kind returns
    // to -1, so no run stays pending. A 0 return also covers an overflow already set before this
    // call.
    r->run_kind = kind;
    r->run_length = length;
    flush_run(r);
    r->run_kind = -1;
    return !r->overflow;
}

// ---------------------------------------------------------------- [playing]

static int32_t s_remaking; // 1 while remake_played_hashes takes the hashes from the game

// Moves the cursor to its next run when the current one is used up.
static void next_run(ReplayCursor *c)
{
    // read_run never yields a length of 0, so this loop reads at most one run. At the end of the
    // stream, or on bad bytes, the cursor is left with no run (kind -1).
    while (c->run_left <= 0) {
        if (!read_run(g_played.controls, g_played.control_bytes, &c->pos, &c->run_kind,
                      &c->run_left)) {
            c->run_kind = -1;
            c->run_left = 0;
            return;
        }
    }
}

void begin_playing()
{
    // The replay's settings replace the player's globals here; restoring them is the caller's job.
    g_game_type = g_played.game_type;
    g_colour_count = g_played.colour_count;
    g_level_delay = g_played.level_delay;
    g_replay_cursor = ReplayCursor();
    g_replay_cursor.run_kind = -1;
    g_replay_cursor.diverged_at = -1;
    next_run(&g_replay_cursor);
    // The generator is seeded before reset_game, so the new game's draws follow the recorded seed.
    seed_random(g_played.seed);
    reset_game();
    g_replay_mode = REPLAY_PLAYING;
}

int next_replay_tick()
{
    ReplayCursor &c = g_replay_cursor;
    next_run(&c);
    // Only paused runs are used up here. Step runs are used up by replay_step_controls during the
    // step itself.
    if (c.run_kind < 0) return TICK_END;
    if (c.run_kind != REPLAY_PAUSE_RUN) return TICK_STEP;
    c.run_left--;
    return TICK_PAUSE;
}

static void note_difference(ReplayCursor &c, uint64_t kept)
{
    const uint64_t found = world_hash();
    // Only the first divergence is kept; later mismatches leave its step and hashes in place.
    if (found == kept || c.diverged_at >= 0) return;
    c.diverged_at = c.steps;
    c.found = found;
    c.kept = kept;
}

uint32_t replay_step_controls()
{
    if (g_replay_mode != REPLAY_PLAYING) return held_controls();
    ReplayCursor &c = g_replay_cursor;
    next_run(&c);
    // The game steps only where the recording did: a step past its end or
    // in a paused run means the game went elsewhere.
    if (c.run_kind < 0 || c.run_kind == REPLAY_PAUSE_RUN) {
        // The recorded number is the step now being run: one more than the steps already played.
        if (c.diverged_at < 0) c.diverged_at = c.steps + 1;
        return 0;
    }
    c.run_left--;
    return (uint32_t)c.run_kind;
}

void replay_after_step(uint32_t controls)
{
    // The controls are recorded after the step, so each recorded run matches steps that were
    // actually taken.
    if (g_replay_mode == REPLAY_RECORDING) record_step(&g_recording, controls);
    if (g_replay_mode != REPLAY_PLAYING) return;
    ReplayCursor &c = g_replay_cursor;
    c.steps++;
    if (c.steps % REPLAY_HASH_INTERVAL == 0) {
        // Step 250 gives k = 0, matching the layout of hashes[]. While remaking, the hash is
        // stored instead of compared.
        const int32_t k = c.steps / REPLAY_HASH_INTERVAL - 1;
        if (k < g_played.hash_count && s_remaking)
            g_played.hashes[k] = world_hash();
        else if (k < g_played.hash_count)
            note_difference(c, g_played.hashes[k]);
    }
    // The final hash is compared even while remaking, so remake_played_hashes still checks the
    // world after the last step.
    if (c.steps == g_played.steps) note_difference(c, g_played.final_hash);
}

void replay_held_tick(int paused)
{
    // Holds and pauses matter only while recording; playing uses next_replay_tick for its paused
    // ticks.
    if (g_replay_mode != REPLAY_RECORDING) return;
    if (paused)
        record_pause(&g_recording);
    else
        record_hold(&g_recording);
}

int verify_played_replay(int32_t *steps, uint64_t *hash)
{
    // The globals this run changes are saved here and restored after the loop, whatever the
    // outcome.
    const int32_t type = g_game_type, colours = g_colour_count, delay = g_level_delay;
    const int32_t paused = g_paused, no_grav = g_no_grav;
    const float gravity = g_particle_params.gravity;
    init_physics_tables();
    g_no_grav = 0;
    begin_playing();
    ReplayCursor &c = g_replay_cursor;
    for (;;) {
        // Paused ticks after the last step change nothing that is checked.
        if (c.steps == g_played.steps || c.diverged_at >= 0) break;
        const int tick = next_replay_tick();
        if (tick == TICK_END) break;
        // A game over before the recording's end went elsewhere.
        if (g_game_over && tick == TICK_STEP) {
            c.diverged_at = c.steps + 1;
            break;
        }
        // Setting g_paused from the tick makes run_game_step hold on exactly the ticks that were
        // paused when recorded.
        g_paused = tick == TICK_PAUSE;
        run_game_step();
    }
    g_replay_mode = REPLAY_IDLE;
    g_paused = paused;
    g_no_grav = no_grav;
    g_particle_params.gravity = gravity;
    g_game_type = type;
    g_colour_count = colours;
    g_level_delay = delay;
    *hash = world_hash();
    if (c.diverged_at >= 0) {
        *steps = c.diverged_at;
        return 0;
    }
    *steps = c.steps;
    return 1;
}

int remake_played_hashes(int32_t *steps, uint64_t *hash)
{
    // The flag is set only for this call, so replay_after_step fills hashes instead of comparing
    // them only here.
    s_remaking = 1;
    const int ok = verify_played_replay(steps, hash);
    s_remaking = 0;
    return ok;
}
