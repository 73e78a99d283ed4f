// The full well of the benchmarks: built block by block, settled, saved and
// restored, and dressed with lightning and texts for the frame benchmark.
#include "game/random.h"
#include "bench/full_well.h"
#include "game/game.h"
#include "game/play.h"
#include "persist/settings.h"

#include <stdlib.h>
#include <string.h>

namespace
{

// Snapshot of everything game_step changes.
struct WorldCopy {
    Particle particles[MAX_PARTICLES];
    Link links[MAX_LINKS];
    Block blocks[MAX_BLOCKS];
    int32_t particle_count, link_count, block_count, drop_timer;
    Piece piece;
};

WorldCopy g_saved;

void save_world()
{
    memcpy(g_saved.particles, g_particles, sizeof(Particle) * (size_t)g_particle_count);
    memcpy(g_saved.links, g_links, sizeof(Link) * (size_t)g_link_count);
    memcpy(g_saved.blocks, g_blocks, sizeof(Block) * (size_t)g_block_count);
    g_saved.particle_count = g_particle_count;
    g_saved.link_count = g_link_count;
    g_saved.block_count = g_block_count;
    g_saved.drop_timer = g_drop_timer;
    g_saved.piece = g_piece;
}

} // namespace

void restore_full_well()
{
    g_particle_count = g_saved.particle_count;
    g_link_count = g_saved.link_count;
    g_block_count = g_saved.block_count;
    memcpy(g_particles, g_saved.particles, sizeof(Particle) * (size_t)g_particle_count);
    memcpy(g_links, g_saved.links, sizeof(Link) * (size_t)g_link_count);
    memcpy(g_blocks, g_saved.blocks, sizeof(Block) * (size_t)g_block_count);
    g_drop_timer = g_saved.drop_timer;
    g_piece = g_saved.piece;
    g_floating_text_count = 0;
    rebuild_link_lists();
}

// Ten full rows and three blocks in the top row, coloured so that no two
// neighbours match; the piece lies across the rest of the top row.
void build_full_well()
{
    default_settings();
    g_colour_count = 8;
    init_physics_tables();
    seed_random(1);
    reset_game();
    Mat3 m;
    mat3_identity(&m);
    for (int row = 0; row < 11; row++)
        for (int col = 0; col < (row < 10 ? 6 : 3); col++)
            create_block(SHAPE_NORMAL, vec3(5.0f + 2.0f * col, 1.0f + 2.0f * row, 0.0f), m,
                         (col + 3 * row) % 8);
    g_next_kind = PIECE_LINE;
    g_next_colours[0] = 0;
    g_next_colours[1] = 4;
    g_next_colours[2] = 0;
    g_next_turns = 1;
    spawn_piece(0, vec3(13.0f, 21.0f, 0.0f));
    // A long drop time: the benchmarks time steps and frames, not releases.
    g_drop_timer = 1 << 30;
    for (int k = 0; k < 300; k++)
        game_step();
    save_world();
}

void dress_full_well_for_drawing()
{
    // Settled blocks only: an energized piece would wait, not crackle.
    for (int32_t i = 0; i < g_block_count - g_piece.count; i += 4) {
        g_blocks[i].energy = 1;
        g_blocks[i].look = LOOK_ENERGIZED;
    }
    // Enough steps for four lightning points each, too few to clear anything.
    for (int k = 0; k < 8; k++)
        game_step();
    static const char *const points[] = {"100", "125", "150", "175", "200", "1600"};
    for (int k = 0; k < 6; k++)
        add_floating_text(vec3(5.0f + 2.0f * k, 4.0f + 3.0f * k, 0.0f), points[k], 12, 0.0f, 1.0f,
                          0.0f);
    add_floating_text(vec3(10, 11, 0), "Great Combo", 20, 0.9f, 0.9f, 0.2f);
    add_floating_text(vec3(10, 10, 0), "27 Blocks", 16, 0.9f, 0.9f, 0.2f);
    g_score = g_shown_score = 1234567;
    g_bonus = 775;
    g_high_bonus = 1150;
    g_bonus_timer = 250;
    g_cleared_count = 200;
    g_level = 7;
    g_drop_refill = 216;
    g_drop_timer = 300;
    g_game_type = 1;
}
