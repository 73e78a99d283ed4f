// Speed of one game step on a full well: 63 settled normal blocks and a
// controlled piece of three, the heaviest load play can produce.
#include "app/app.h"
#include "game/game.h"
#include "persist/settings.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

namespace
{

// Snapshot of everything game_step changes, so each timing starts from the
// same settled well.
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

void restore_world()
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
}

// Ten full rows and three blocks in the top row, coloured so that no two
// neighbours match; the piece lies across the rest of the top row.
void build_full_well()
{
    default_settings();
    g_colour_count = 8;
    init_physics_tables();
    srand(1);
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
    // A long drop time: the benchmark times steps, not releases.
    g_drop_timer = 1 << 30;
    for (int k = 0; k < 300; k++)
        game_step();
    save_world();
}

void BM_GameStepFullWell(benchmark::State &state)
{
    build_full_well();
    int since_restore = 0;
    for (auto _ : state) {
        if (++since_restore == 500) {
            state.PauseTiming();
            restore_world();
            since_restore = 0;
            state.ResumeTiming();
        }
        game_step();
        steer_piece();
    }
    state.counters["blocks"] = g_block_count;
    state.counters["links"] = g_link_count;
    state.counters["steps/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameStepFullWell)->Unit(benchmark::kMicrosecond);

// The parts of a step on the same well.
void BM_StepParts(benchmark::State &state)
{
    build_full_well();
    const int part = (int)state.range(0);
    for (auto _ : state) {
        switch (part) {
        case 0:
            integrate_particles();
            break;
        case 1:
            solve_links();
            break;
        case 2:
            update_link_strain();
            break;
        case 3:
            update_block_frames();
            break;
        }
        state.PauseTiming();
        restore_world();
        state.ResumeTiming();
    }
    static const char *const names[] = {"integrate", "solve_links", "link_strain",
                                        "block_frames_contacts"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_StepParts)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
