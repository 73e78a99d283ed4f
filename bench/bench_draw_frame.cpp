// Speed of drawing one game frame on the software path: a full well with
// half its blocks crackling, the controlled piece with its outline, the bars,
// the preview, floating texts and the score panel over the cached scenery.
#include "app/app.h"
#include "app/platform.h"
#include "game/draw.h"
#include "game/game.h"
#include "game/play.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"
#include "tools/assets.h"

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// The real pictures, generated into a folder of their own, on a 640 x 480
// software frame store; then ten full rows, three blocks and a piece.
void build_drawn_well()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    char dir[] = "/tmp/quambrel_bench_XXXXXX";
    if (!mkdtemp(dir) || !write_assets(dir) || platform_chdir(dir) != 0) {
        fprintf(stderr, "bench: cannot make the game's pictures\n");
        exit(1);
    }
    g_video = {640, 480, 16, 0, 0};
    alloc_frame_buffers();
    default_settings();
    default_colours();
    g_colour_count = 8;
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    init_physics_tables();
    srand(1);
    reset_game();

    Mat3 m;
    mat3_identity(&m);
    for (int row = 0; row < 11; row++)
        for (int col = 0; col < (row < 10 ? 6 : 3); col++) {
            create_block(SHAPE_NORMAL, vec3(5.0f + 2.0f * col, 1.0f + 2.0f * row, 0), m,
                         (col + 3 * row) % 8);
        }
    g_next_kind = PIECE_LINE;
    g_next_turns = 1;
    spawn_piece(0, vec3(13.0f, 21.0f, 0.0f));
    g_drop_timer = 1 << 30;
    for (int k = 0; k < 50; k++)
        game_step(); // settles the well
    for (int32_t b = 0; b < g_block_count; b += 2)
        g_blocks[b].energy = 2;
    for (int k = 0; k < 4; k++)
        game_step(); // lightning points for the crackling half
    g_drop_timer = 300;
    for (int k = 0; k < 12; k++)
        add_floating_text(vec3(6.0f + (float)(k % 6) * 2.0f, 4.0f + (float)(k / 6) * 8.0f, 0),
                          "125", 12, 0, 1, 0);
    g_shown_score = 123456;

    begin_background_cache();
    draw_game_backdrop();
    draw_scenery();
    store_background_cache();
    nftw(dir, remove_entry, 16, FTW_DEPTH | FTW_PHYS); // everything is loaded
}

void draw_moving_parts()
{
    draw_bars();
    rebuild_controlled();
    draw_blocks();
    draw_joints();
    draw_lightning();
    draw_next_piece(PREVIEW_POINT);
    draw_floating_texts();
    draw_score_panel();
}

// A frame as the game draws it on the software path.
void BM_SoftFrameCachedScenery(benchmark::State &state)
{
    build_drawn_well();
    for (auto _ : state) {
        restore_background_cache();
        draw_moving_parts();
        benchmark::DoNotOptimize(g_frame_store[0]);
    }
    state.counters["blocks"] = g_block_count;
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftFrameCachedScenery)->Unit(benchmark::kMicrosecond);

// The same frame with the backdrop and scenery drawn anew, as the OpenGL path
// does: what the cache saves.
void BM_SoftFrameRedrawnScenery(benchmark::State &state)
{
    build_drawn_well();
    for (auto _ : state) {
        clear_frame();
        draw_game_backdrop();
        draw_scenery();
        draw_moving_parts();
        benchmark::DoNotOptimize(g_frame_store[0]);
    }
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftFrameRedrawnScenery)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
