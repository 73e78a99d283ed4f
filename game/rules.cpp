// The rules that turn contact into points: touching and energizing, counting
// energy up and clearing, bonus, levels and combos, the floating texts, and
// the fixed order of one game step.
#include "app/sound.h"
#include "app/language.h"
#include "game/game.h"
#include "game/random.h"
#include "render/text.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Scoring state and the rules that apply it, as one fixed step driven by game_step. A block
// becomes energized when it touches an energized block of its own colour, when it sits in a group
// of three touching same-coloured blocks, or when it is a wild block that touches a fresh one.
// Each step, every energized block counts its energy up, and a block that reaches ENERGY_CLEAR is
// cleared. Each clear raises the running bonus and the level progress, and adds a floating text.
// While clears keep coming, the bonus timer stays above zero; once it runs out, the combo is
// announced and the bonus falls back to BONUS_START. validate_world and world_hash read all of
// this state, so any new field that changes play belongs in both.
int32_t g_score;
int32_t g_bonus = BONUS_START;
int32_t g_bonus_timer;
int32_t g_high_bonus = BONUS_START;
int32_t g_cleared_count;
int32_t g_level = 1;
int32_t g_level_timer = LEVEL_MESSAGE_STEPS;
int32_t g_drop_refill_step = DROP_REFILL_STEP_START;

FloatingText g_floating_texts[MAX_FLOATING_TEXTS];
int32_t g_floating_text_count;

// Same-colour neighbours noted for the block whose contacts are running, and
// whether any block got energized during them.
static int32_t s_first_neighbour;
static int32_t s_second_neighbour;
static int32_t s_energized_any;

static void energize(Block &b)
{
    b.energy = 1;
    b.look = LOOK_ENERGIZED;
    s_energized_any = 1;
}

// Must run before the touch_test calls for one block, because touch_test and end_touch_tests rely
// on these three statics being reset.
void begin_touch_tests(int32_t a)
{
    (void)a;
    s_first_neighbour = -1;
    s_second_neighbour = -1;
    s_energized_any = 0;
}

// A counts as touching r only when both are normal-shaped and r is not wild. A must also share r's
// colour or be wild, and the two centres must lie closer than TOUCH_DISTANCE. Energy spreads from
// r to a, never the other way, except in the wild case below.
void touch_test(int32_t ai, int32_t ri)
{
    Block &a = g_blocks[ai];
    Block &r = g_blocks[ri];
    if (!(a.colour == r.colour || a.colour == COLOUR_WILD)) return;
    if (r.colour == COLOUR_WILD) return;
    if (a.shape != SHAPE_NORMAL || r.shape != SHAPE_NORMAL) return;
    Vec3 d;
    vec_sub(&d, a.centre, r.centre);
    if (!(vec_length(d) < TOUCH_DISTANCE)) return;

    // Only the first two same-colour neighbours are kept; a third or later contact of the same
    // block is not recorded.
    if (a.colour != COLOUR_WILD) {
        if (s_first_neighbour < 0)
            s_first_neighbour = ri;
        else if (s_second_neighbour < 0)
            s_second_neighbour = ri;
    }
    if (a.colour != COLOUR_WILD) {
        if (r.energy != 0 && a.energy == 0) energize(a);
    } else if (r.energy == 0 && a.energy == 0) {
        // A wild block takes the colour of the first fresh block it touches;
        // that block is energized but keeps its look.
        energize(a);
        a.colour = r.colour;
        r.energy = 1;
    }
}

void end_touch_tests(int32_t ai)
{
    // A block with two touching neighbours of its colour makes a group of three, so all three are
    // energized even when none of them was yet.
    if (s_first_neighbour >= 0 && s_second_neighbour >= 0) {
        const int32_t group[3] = {ai, s_first_neighbour, s_second_neighbour};
        for (int k = 0; k < 3; k++)
            if (g_blocks[group[k]].energy == 0) energize(g_blocks[group[k]]);
    }
    // A single sound per block tested, however many blocks got energized.
    if (s_energized_any) play_sound(SND_LIGHTNING, 1.0f);
}

// Combo rank (chain length scaled by the difficulty) to its name, by 20s.
static const char *const COMBO_NAMES[] = {TR_NOOP("Good Combo"),  TR_NOOP("Great Combo"),
                                          TR_NOOP("Super Combo"), TR_NOOP("Excellent Combo"),
                                          TR_NOOP("Mega Combo"),  TR_NOOP("Elite Combo"),
                                          TR_NOOP("Zarnok Combo")};
#define COMBO_RANK_STEP 20

static void announce_combo()
{
    int32_t colours = colours_in_play();
    // Each clear adds BONUS_STEP, so n is the number of blocks cleared in this chain. With 5
    // colours in play, 60 blocks give rank 60 / 4 = 15, name 0 ("Good Combo"); 100 blocks give
    // rank 25, name 1.
    int32_t n = (g_bonus - BONUS_START) / BONUS_STEP;
    int32_t rank = n / (9 - colours);
    int32_t name = rank / COMBO_RANK_STEP;
    // Clamped to the seven entries of COMBO_NAMES.
    if (name > 6) name = 6;
    if (name < 0) name = 0;
    add_floating_text(vec3(10, 11, 0), tr(COMBO_NAMES[name]), 20, 0.9f, 0.9f, 0.2f);
    char text[TEXT_BUFFER_SIZE];
    expand_text(text, tr("/i Blocks"), (int)n);
    add_floating_text(vec3(10, 10, 0), text, 16, 0.9f, 0.9f, 0.2f);
}

static void clear_block(int32_t i)
{
    Block &b = g_blocks[i];
    char text[FLOATING_TEXT_SIZE];
    if (b.colour != COLOUR_BONUS) {
        // The block is paid at the bonus as it stands before this clear's raise, so the first
        // block of a chain earns BONUS_START.
        g_score += g_bonus;
        snprintf(text, sizeof text, "%d", (int)g_bonus);
        add_floating_text(b.centre, text, 12, 0.0f, 1.0f, 0.0f);
    } else {
        g_score += BONUS_BLOCK_FACTOR * g_bonus;
        snprintf(text, sizeof text, "%d", (int)(BONUS_BLOCK_FACTOR * g_bonus));
        add_floating_text(b.centre, text, 12, 1.0f, 1.0f, 0.2f);
    }
    g_bonus += BONUS_STEP;
    g_bonus_timer += BONUS_TIMER_STEP;
    if (g_high_bonus < g_bonus) g_high_bonus = g_bonus;
    if (g_bonus_timer > BONUS_TIMER_MAX) g_bonus_timer = BONUS_TIMER_MAX;

    g_cleared_count++;
    // Every LEVEL_BLOCKS clears, the drop refill shrinks by the current step and the level bonus
    // is paid at the old level. On even levels the step becomes three quarters of itself (x/2 +
    // x/4), for example 40 to 20 + 10 = 30.
    if (g_cleared_count % LEVEL_BLOCKS == 0) {
        g_drop_refill -= g_drop_refill_step;
        if (g_level % 2 == 0)
            g_drop_refill_step = (g_drop_refill_step >> 1) + (g_drop_refill_step >> 2);
        g_score += LEVEL_POINTS * g_level;
        g_level++;
        g_level_timer = LEVEL_MESSAGE_STEPS;
        play_sound(SND_LEVELUP, 1.0f);
    }
    // Kept outside the level branch, so the floor is enforced after every clear.
    if (g_drop_refill < DROP_REFILL_MIN) g_drop_refill = DROP_REFILL_MIN;

    // A cleared big block sets off every fresh block of its colour.
    if (b.shape == SHAPE_BIG)
        for (int32_t k = 0; k < g_block_count; k++)
            if (g_blocks[k].colour == b.colour && g_blocks[k].energy == 0) g_blocks[k].energy = 1;
    remove_block(i);
}

void clear_energized_blocks()
{
    // Rebuilt first, so g_controlled is indexed by the blocks as they are now.
    rebuild_controlled();
    for (int32_t i = 0; i < g_block_count; i++) {
        Block &b = g_blocks[i];
        if (b.energy == 0) continue;
        // A controlled block stops counting at ENERGY_CONTROLLED; other energized blocks rise by
        // one every step.
        if (!g_controlled[i] || b.energy < ENERGY_CONTROLLED) b.energy++;
    }
    for (int32_t i = 0; i < g_block_count; i++)
        while (i < g_block_count && g_blocks[i].energy >= ENERGY_CLEAR)
            clear_block(i);
}

void add_floating_text(const Vec3 &pos, const char *text, int32_t size, float r, float g, float b)
{
    // When the list is full, the new text is dropped without notice.
    if (g_floating_text_count >= MAX_FLOATING_TEXTS) return;
    FloatingText &f = g_floating_texts[g_floating_text_count++];
    float u, v;
    // The screen position is fixed when the text is created; later camera moves do not shift it.
    project_point(&u, &v, pos);
    to_screen(&f.x, &f.y, u, v);
    snprintf(f.text, sizeof f.text, "%s", text ? text : "");
    f.size = size;
    f.r = r;
    f.g = g;
    f.b = b;
    f.life = FLOATING_TEXT_LIFE;
}

void age_floating_texts()
{
    for (int32_t i = 0; i < g_floating_text_count;) {
        FloatingText &f = g_floating_texts[i];
        // Life starts at FLOATING_TEXT_LIFE and the text goes once it drops below 0, so each text
        // is shown for FLOATING_TEXT_LIFE + 1 steps.
        f.life--;
        f.y -= 0.5f; // half a logical pixel per step
        if (f.life < 0) {
            g_floating_text_count--;
            // The last text fills the freed slot, so the list order is not kept.
            if (i != g_floating_text_count) f = g_floating_texts[g_floating_text_count];
            // The moved text is examined (and aged) next.
        } else {
            i++;
        }
    }
}

// The drop warning sounds at 127 and 95, then at 63, 47, 31 and 15 steps left.
static int drop_warning_due(int32_t d)
{
    if (d >= 64 && d < 128) return d % 32 == 31;
    if (d >= 0 && d < 64) return d % 16 == 15;
    return 0;
}

// New lightning points around every energized block.
static void renew_lightning()
{
    for (int32_t i = 0; i < g_block_count; i++) {
        Block &b = g_blocks[i];
        if (b.energy == 0) continue;
        const float k = b.shape == SHAPE_BIG ? BOLT_SCALE_BIG : BOLT_SCALE_NORMAL;
        // Four bolt points form a ring; the head moves on and the oldest point is replaced.
        b.bolt_head = (b.bolt_head + 1) % 4;
        // Textures 8..11, the range validate_world accepts. Each energized block draws three
        // randoms, in block order, so changing this loop shifts the random sequence for everything
        // after it.
        b.bolt_texture = 8 + (next_random() & 3);
        float x = (float)((next_random() & 255) - 128) / k;
        float y = (float)((next_random() & 255) - 128) / k;
        b.bolt[b.bolt_head] = vec3(x, y, 0.0f);
    }
}

void game_step()
{
    // Physics runs first, then clearing, so energy counts up on the positions from this step.
    integrate_particles();
    solve_links();
    update_link_strain();
    update_block_frames();
    expire_particles();
    age_floating_texts();
    clear_energized_blocks();
    if (drop_warning_due(g_drop_timer)) play_sound(SND_WARNING, 1.0f);
    // When this returns nonzero, the step ends here: the bonus timer does not count down and the
    // lightning is not renewed.
    if (release_next_piece()) return;
    if (g_bonus_timer > 0) g_bonus_timer--;
    // The chain ends when the timer runs out. It is announced only if the bonus reached
    // COMBO_MIN_BONUS, and the bonus is reset either way.
    if (g_bonus_timer <= 0) {
        if (g_bonus >= COMBO_MIN_BONUS) announce_combo();
        g_bonus = BONUS_START;
    }
    renew_lightning();
}

void empty_well()
{
    // Only the counts are zeroed; the array contents stay until they are overwritten.
    g_particle_count = 0;
    g_link_count = 0;
    g_block_count = 0;
    g_piece.count = 0; // its blocks are gone with the rest
}

void reset_game()
{
    empty_well();
    g_floating_text_count = 0;
    g_drop_timer = 0;
    g_drop_refill = DROP_REFILL_START;
    g_drop_refill_step = DROP_REFILL_STEP_START;
    g_score = 0;
    g_bonus_timer = 0;
    g_bonus = BONUS_START;
    g_game_over = 0;
    g_skip_requested = 0;
    g_drop_allowed = 1;
    roll_next_piece(0);
    g_high_bonus = BONUS_START;
    g_cleared_count = 0;
    g_level = 1;
    g_level_timer = LEVEL_MESSAGE_STEPS;
    // The same camera position g_camera starts with, so the floating text and the projection match
    // a fresh start.
    g_camera = vec3(10.0f, 10.5f, 17.0f);
    set_game_well();
}

static int finite3(const Vec3 &v)
{
    return isfinite(v.x) && isfinite(v.y) && isfinite(v.z);
}

int validate_world()
{
    // Returns 0 at the first rule broken, 1 if all hold; nothing is repaired.
    if (g_particle_count < 0 || g_particle_count > PARTICLE_LIMIT + 1) return 0;
    if (g_link_count < 0 || g_link_count > MAX_LINKS) return 0;
    if (g_block_count < 0 || g_block_count > MAX_BLOCKS) return 0;
    if (g_piece.count < 0 || g_piece.count > PIECE_CAPACITY) return 0;
    if (g_floating_text_count < 0 || g_floating_text_count > MAX_FLOATING_TEXTS) return 0;

    for (int32_t i = 0; i < g_particle_count; i++) {
        const Particle &p = g_particles[i];
        if (!finite3(p.pos) || !finite3(p.vel) || !finite3(p.prev_pos)) return 0;
        if (p.block < -1 || p.block >= g_block_count) return 0;
        if (p.block >= 0) {
            // An owned particle is permanent and listed by its block.
            if (p.life < LIFE_PERMANENT) return 0;
            const Block &b = g_blocks[p.block];
            int listed = 0;
            for (int32_t k = 0; k < b.particle_count && !listed; k++)
                listed = b.particles[k] == i;
            if (!listed) return 0;
        }
    }
    for (int32_t k = 0; k < g_link_count; k++) {
        const Link &l = g_links[k];
        if (l.a < 0 || l.a >= g_particle_count || l.b < 0 || l.b >= g_particle_count) return 0;
        if (l.a == l.b || l.state != LINK_INTACT || !(l.rest > 0.0f)) return 0;
        if (l.owner < -1 || l.owner >= MAX_BLOCKS) return 0;
    }
    for (int32_t i = 0; i < g_block_count; i++) {
        const Block &b = g_blocks[i];
        if (b.shape < 0 || b.shape >= SHAPE_COUNT) return 0;
        if (b.particle_count != g_block_shapes[b.shape].point_count) return 0;
        if (b.particle_count < 0 || b.particle_count > MAX_SHAPE_POINTS) return 0;
        for (int32_t k = 0; k < b.particle_count; k++) {
            int32_t p = b.particles[k];
            if (p < 0 || p >= g_particle_count || g_particles[p].block != i) return 0;
        }
        if (b.partner < -1 || b.partner >= g_block_count || b.partner == i) return 0;
        if (!((b.colour >= 0 && b.colour < 8) || b.colour == COLOUR_WILD ||
              b.colour == COLOUR_BONUS))
            return 0;
        // Blocks at ENERGY_CLEAR are removed within clear_energized_blocks, so none may remain.
        if (b.energy < 0 || b.energy >= ENERGY_CLEAR) return 0;
        if (b.look < LOOK_FRESH || b.look > LOOK_ENERGIZED) return 0;
        if (b.bolt_head < 0 || b.bolt_head > 3) return 0;
        // 0 until the first lightning of a block born energized.
        if (b.bolt_texture != 0 && (b.bolt_texture < 8 || b.bolt_texture > 11)) return 0;
        if (!finite3(b.centre) || !finite3(b.axis_x) || !finite3(b.axis_y)) return 0;
    }
    for (int32_t k = 0; k < g_piece.count; k++) {
        int32_t b = g_piece.blocks[k];
        if (b < 0 || b >= g_block_count) return 0;
        // Piece entries must be distinct; checked pairwise, which is quadratic in the piece size.
        for (int32_t j = 0; j < k; j++)
            if (g_piece.blocks[j] == b) return 0;
    }
    for (int32_t k = 0; k < g_floating_text_count; k++) {
        const FloatingText &f = g_floating_texts[k];
        if (f.life < 0 || f.life > FLOATING_TEXT_LIFE) return 0;
        // The text must end with a NUL inside its buffer, since world_hash and drawing use strlen
        // on it.
        if (memchr(f.text, 0, sizeof f.text) == NULL) return 0;
    }
    return 1;
}

// FNV-1a, 64 bits.
static uint64_t hash_bytes(uint64_t h, const void *data, size_t size)
{
    const unsigned char *p = (const unsigned char *)data;
    for (size_t i = 0; i < size; i++) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t world_hash()
{
    // The standard 64-bit FNV-1a offset basis.
    uint64_t h = 0xcbf29ce484222325ull;
    h = hash_bytes(h, &g_particle_count, sizeof g_particle_count);
    // Only the live prefix of each array is hashed, so stale entries past the counts never change
    // the hash.
    h = hash_bytes(h, g_particles, sizeof(Particle) * (size_t)g_particle_count);
    h = hash_bytes(h, &g_link_count, sizeof g_link_count);
    h = hash_bytes(h, g_links, sizeof(Link) * (size_t)g_link_count);
    h = hash_bytes(h, &g_block_count, sizeof g_block_count);
    h = hash_bytes(h, g_blocks, sizeof(Block) * (size_t)g_block_count);
    h = hash_bytes(h, &g_piece, sizeof g_piece.count + sizeof(int32_t) * (size_t)g_piece.count);
    const int32_t counters[] = {g_score,
                                g_bonus,
                                g_bonus_timer,
                                g_high_bonus,
                                g_cleared_count,
                                g_level,
                                g_level_timer,
                                g_drop_timer,
                                g_drop_refill,
                                g_drop_refill_step,
                                g_skip_requested,
                                g_drop_allowed,
                                g_game_over,
                                g_next_kind,
                                g_next_colours[0],
                                g_next_colours[1],
                                g_next_colours[2],
                                g_next_turns,
                                g_floating_text_count};
    h = hash_bytes(h, counters, sizeof counters);
    for (int32_t k = 0; k < g_floating_text_count; k++) {
        const FloatingText &f = g_floating_texts[k];
        h = hash_bytes(h, &f.x, sizeof f.x);
        h = hash_bytes(h, &f.y, sizeof f.y);
        // Only position, text and life are hashed; size and colour are not.
        h = hash_bytes(h, f.text, strlen(f.text));
        h = hash_bytes(h, &f.life, sizeof f.life);
    }
    return h;
}
