// The random soak shared by the unit tests and the long soak program: games
// of both types at all four difficulties one after another under a seeded
// random player, with the whole world checked after every step.
#pragma once

#include "game/random.h"
#include "sim_helpers.h"

#include <algorithm>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace soak
{

#define SOAK_KINDS 8              // game type x difficulty; kind k: type k / 4, 5 + k % 4 colours
#define SOAK_WELL_TOLERANCE 0.05f // world units a particle may stand past a wall
#define SOAK_BOLT_REACH (128.0f / 70.0f) // farthest lightning point from a block centre

// The player's own random source, apart from the game's next_random(), so that the
// game's rolls are the same whatever the player does with its dice.
struct Player {
    uint32_t state;
    int32_t hold;       // steps until the next change of mind
    int32_t drop_share; // percent of decisions that hold Drop, set per game
    int32_t patience;   // 1, 2 or 8: how long decisions last, set per game
};

inline uint32_t player_next(Player *p)
{
    p->state = p->state * 1664525u + 1013904223u;
    return p->state >> 8;
}

inline void player_start(Player *p, uint32_t seed)
{
    p->state = seed * 2654435761u + 12345u;
    p->hold = 0;
    p->drop_share = 5 + (int32_t)(player_next(p) % 50);
    static const int32_t PATIENCE[4] = {1, 1, 2, 8};
    p->patience = PATIENCE[player_next(p) % 4];
}

// Holds a random set of the bound controls for a random while; about one
// decision in four is made on the joystick instead of the keyboard.
inline void player_act(Player *p)
{
    if (--p->hold > 0) return;
    p->hold = 5 + (int32_t)(player_next(p) % (uint32_t)(60 * p->patience));
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
    // Move Left, Move Right, Move Up, Move Down, Rotate Left, Rotate Right, Drop.
    const int32_t chance[CONTROL_COUNT] = {30, 30, 10, 40, 20, 20, p->drop_share};
    int32_t held[CONTROL_COUNT];
    for (int c = 0; c < CONTROL_COUNT; c++)
        held[c] = (int32_t)(player_next(p) % 100) < chance[c];
    if (player_next(p) % 4 != 0) {
        for (int c = 0; c < CONTROL_COUNT; c++)
            if (held[c]) g_keys[g_control_keys[c]] = 1;
        return;
    }
    // A held move tips its axis past the dead zone (or, half the time, not at
    // all); an idle axis rests exactly on the dead zone's edge, which must not
    // steer. Rotations and Drop on their bound buttons.
    const int32_t push[4] = {0, 0, 9000, 32767};
    const int32_t x = push[player_next(p) % 4], y = push[player_next(p) % 4];
    g_joy.axes[0] = held[CONTROL_MOVE_LEFT] ? -x : held[CONTROL_MOVE_RIGHT] ? x : 8000;
    g_joy.axes[1] = held[CONTROL_MOVE_UP] ? -y : held[CONTROL_MOVE_DOWN] ? y : -8000;
    for (int c = CONTROL_ROTATE_LEFT; c <= CONTROL_DROP; c++)
        if (held[c]) g_joy.buttons[g_control_buttons[c]] = 1;
}

inline bool outside_well(const Vec3 &p)
{
    // Written so that a NaN counts as outside.
    return !(p.x >= 4.0f - SOAK_WELL_TOLERANCE && p.x <= 16.0f + SOAK_WELL_TOLERANCE &&
             p.y >= -SOAK_WELL_TOLERANCE && p.y <= 22.0f + SOAK_WELL_TOLERANCE && p.z == 0.0f);
}

// How far p lies outside the well (0 inside), world units.
inline float excursion(const Vec3 &p)
{
    float e = 0.0f;
    e = std::max(e, 4.0f - p.x);
    e = std::max(e, p.x - 16.0f);
    e = std::max(e, -p.y);
    e = std::max(e, p.y - 22.0f);
    return e;
}

inline bool in_piece(int32_t b)
{
    for (int32_t k = 0; k < g_piece.count; k++)
        if (g_piece.blocks[k] == b) return true;
    return false;
}

inline bool colour_allowed(int32_t colour, int32_t shape)
{
    if (colour >= 0 && colour < colours_in_play()) return true;
    // Specials only in Ultra games, and a big block always has a plain colour.
    return g_game_type == 1 && shape == SHAPE_NORMAL &&
           (colour == COLOUR_WILD || colour == COLOUR_BONUS);
}

// Everything validate_world checks, and what it leaves to the rules: the
// well, orphaned particles, one owner per particle, no doubled link, the
// piece and its partners, colours, lightning and the game's counters.
// last_score is the score after the previous step of the same game. Returns
// null when the world is sound, or what is wrong with it. worst, when not
// null, is raised to the farthest excursion of a particle past a wall.
inline const char *check_world(int32_t last_score, float *worst = nullptr)
{
    if (!validate_world()) return "validate_world failed";

    int32_t owned = 0;
    for (int32_t i = 0; i < g_particle_count; i++) {
        const Particle &p = g_particles[i];
        if (outside_well(p.pos)) return "a particle outside the well";
        if (worst) *worst = std::max(*worst, excursion(p.pos));
        if (!(p.mass > 0.0f) || !isfinite(p.mass)) return "a particle without a mass";
        if (p.block >= 0)
            owned++;
        else if (p.life < 0 || p.life > 1)
            return "an orphaned particle that does not expire";
    }
    int32_t listed = 0;
    for (int32_t b = 0; b < g_block_count; b++)
        listed += g_blocks[b].particle_count;
    if (owned != listed) return "a block lists one particle twice";

    // Pairs packed as (lower << 32 | higher), sorted to find doubles.
    static uint64_t pairs[MAX_LINKS];
    for (int32_t k = 0; k < g_link_count; k++) {
        const Link &l = g_links[k];
        if (!isfinite(l.rest)) return "a link without a rest length";
        uint32_t lo = (uint32_t)std::min(l.a, l.b), hi = (uint32_t)std::max(l.a, l.b);
        pairs[k] = (uint64_t)lo << 32 | hi;
    }
    std::sort(pairs, pairs + g_link_count);
    for (int32_t k = 1; k < g_link_count; k++)
        if (pairs[k] == pairs[k - 1]) return "two links join the same particles";

    for (int32_t b = 0; b < g_block_count; b++) {
        const Block &bl = g_blocks[b];
        if (outside_well(bl.centre)) return "a block centre outside the well";
        if (bl.joint < JOINT_NONE || bl.joint > JOINT_BELOW) return "a joint out of range";
        if (bl.partner >= 0 && bl.joint == JOINT_NONE) return "a partner without a joint";
        // A piece is let go as a whole: partners are in it together or not at all.
        if (bl.partner >= 0 && in_piece(b) != in_piece(bl.partner))
            return "partners split between the piece and the well";
        if (!colour_allowed(bl.colour, bl.shape)) return "a colour not in play";
        if (bl.shape == SHAPE_BIG && g_game_type != 1) return "a big block in a Normal game";
        if (bl.energy > ENERGY_CONTROLLED && in_piece(b)) return "a controlled block past 44";
        for (int k = 0; k < 4; k++) {
            const Vec3 &q = bl.bolt[k];
            if (!(fabsf(q.x) <= SOAK_BOLT_REACH && fabsf(q.y) <= SOAK_BOLT_REACH && q.z == 0.0f))
                return "a lightning point out of reach";
        }
    }
    if (g_piece.count > 3) return "a piece of more than three blocks";

    if (g_score < last_score) return "the score fell";
    if (g_score < 0) return "a negative score";
    if (g_drop_timer < 0 || g_drop_timer > DROP_TIMER_MAX) return "drop timer out of range";
    if (g_drop_refill < DROP_REFILL_MIN || g_drop_refill > DROP_REFILL_START)
        return "drop refill out of range";
    if (g_bonus_timer < 0 || g_bonus_timer > BONUS_TIMER_MAX) return "bonus timer out of range";
    if (g_bonus < BONUS_START || (g_bonus - BONUS_START) % BONUS_STEP != 0)
        return "bonus off its steps";
    if (g_high_bonus < g_bonus) return "high bonus below the bonus";
    if (g_level != 1 + g_cleared_count / LEVEL_BLOCKS) return "level does not match the clears";
    if (g_next_kind < PIECE_LINE || g_next_kind > PIECE_BIG) return "next piece of no kind";
    if (g_next_kind == PIECE_BIG && g_game_type != 1) return "a big next piece in a Normal game";
    for (int k = 0; k < 3; k++)
        if (!colour_allowed(g_next_colours[k], SHAPE_NORMAL)) return "a next colour not in play";
    if (g_next_turns < 0 || g_next_turns > 3) return "next turns out of range";
    for (int32_t k = 0; k < g_floating_text_count; k++)
        if (!isfinite(g_floating_texts[k].x) || !isfinite(g_floating_texts[k].y))
            return "a floating text off the screen";
    return nullptr;
}

struct Tally {
    int64_t steps;                                   // game steps run
    int32_t games;                                   // games started
    int32_t finished;                                // games that reached game over
    int32_t cut;                                     // games ended by the per-game step limit
    int32_t games_of_kind[SOAK_KINDS];               // games started, by kind
    int64_t cleared;                                 // blocks cleared over all games
    int32_t best_score, best_level;                  // over all games
    int32_t most_blocks, most_particles, most_links; // at any step
    int32_t shortest_game, longest_game;             // steps, finished games only
    float worst_excursion; // farthest any particle stood past a wall, world units
    int64_t fault_step;    // first step whose check failed, -1 if none
    int32_t fault_game;    // its game number
    int32_t fault_kind;    // its kind
    const char *fault;     // what failed, null if nothing
};

// Game number g of a soak from seed: its kind, its own next_random() seed and player.
inline void start_game(uint32_t seed, int32_t g, Player *player)
{
    const int32_t kind = g % SOAK_KINDS;
    // As the game screen starts a game: the tables keep what the last game
    // left beyond their counts.
    init_physics_tables();
    g_game_type = kind / 4;
    g_colour_count = 5 + kind % 4;
    const uint32_t game_seed = seed * 1000003u + (uint32_t)g;
    seed_random(game_seed);
    reset_game();
    player_start(player, game_seed);
}

// Runs steps game steps from seed, game after game (a new game at each game
// over, or when one has run game_limit steps), and stops at the first step
// whose check fails. When hashes is not null, world_hash after each step is
// written there (steps entries). progress, when not null, is called every
// SOAK_PROGRESS_STEPS steps. Leaves the default settings behind.
#define SOAK_PROGRESS_STEPS 100000
inline void run(uint32_t seed, int64_t steps, int32_t game_limit, Tally *t, uint64_t *hashes,
                void (*progress)(const Tally &) = nullptr)
{
    memset(t, 0, sizeof *t);
    t->fault_step = -1;
    t->shortest_game = INT32_MAX;
    default_settings();
    Player player;
    int32_t game_steps = 0, last_score = 0;
    start_game(seed, 0, &player);
    t->games = 1;
    t->games_of_kind[0] = 1;
    for (t->steps = 0; t->steps < steps;) {
        game_step();
        if (!g_game_over) {
            player_act(&player);
            steer_piece();
        }
        if (hashes) hashes[t->steps] = world_hash();
        t->steps++;
        game_steps++;
        if (progress && t->steps % SOAK_PROGRESS_STEPS == 0) progress(*t);
        const char *fault = check_world(last_score, &t->worst_excursion);
        if (fault) {
            t->fault = fault;
            t->fault_step = t->steps - 1;
            t->fault_game = t->games - 1;
            t->fault_kind = (t->games - 1) % SOAK_KINDS;
            break;
        }
        last_score = g_score;
        t->most_blocks = std::max(t->most_blocks, g_block_count);
        t->most_particles = std::max(t->most_particles, g_particle_count);
        t->most_links = std::max(t->most_links, g_link_count);
        if (g_game_over || game_steps >= game_limit) {
            if (g_game_over) {
                t->finished++;
                t->shortest_game = std::min(t->shortest_game, game_steps);
                t->longest_game = std::max(t->longest_game, game_steps);
            } else {
                t->cut++;
            }
            t->cleared += g_cleared_count;
            t->best_score = std::max(t->best_score, g_score);
            t->best_level = std::max(t->best_level, g_level);
            if (t->steps == steps) break;
            start_game(seed, t->games, &player);
            t->games_of_kind[t->games % SOAK_KINDS]++;
            t->games++;
            game_steps = 0;
            last_score = 0;
        }
    }
    if (t->shortest_game == INT32_MAX) t->shortest_game = 0;
    memset(g_keys, 0, sizeof g_keys);
    memset(&g_joy, 0, sizeof g_joy);
    default_settings();
}

} // namespace soak
