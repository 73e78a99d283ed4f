// soft_present of a full game frame at 1024 x 768 into a 16-bit and a 32-bit
// window in turn within one run: the 5-6-5 frame store copied as it is, and
// converted for a screen of another depth. The flip alone is timed beside
// each, so that the conversion shows apart from what SDL does after it.
#include "app/app.h"
#include "app/platform.h"
#include "bench/full_well.h"
#include "bench/measure.h"
#include "game/draw.h"
#include "game/game.h"
#include "persist/settings.h"
#include "render/backdrop.h"
#include "render/render.h"
#include "render/text.h"
#include "render/textures.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace
{

const int W = 1024, H = 768;
const int PRESENTS = 10; // timed presents per depth in each iteration

struct DepthTimes {
    std::vector<double> present, flip, present_cpu;
};

// Sets the window to depth bits and times PRESENTS presents and as many flips.
void time_depth(int depth, DepthTimes *t)
{
    g_screen_surface = SDL_SetVideoMode(W, H, depth, 0);
    if (!g_screen_surface) return;
    soft_present(); // the first present after a mode change sets things up
    for (int k = 0; k < PRESENTS; k++) {
        const double c0 = thread_cpu_seconds(), t0 = wall_seconds();
        soft_present();
        const double c1 = thread_cpu_seconds(), t1 = wall_seconds();
        SDL_Flip(g_screen_surface);
        const double t2 = wall_seconds();
        t->present.push_back(t1 - t0);
        t->flip.push_back(t2 - t1);
        t->present_cpu.push_back(c1 - c0);
    }
}

// Wall time, as SDL may finish the flip on other threads, and CPU time of
// this thread, which a loaded machine stretches less. The figures are the
// median presents and flips and the ratio of the presents, 32 over 16 bits.
void BM_Present32Against16(benchmark::State &state)
{
    DepthTimes d16, d32;
    for (auto _ : state) {
        const double t0 = wall_seconds();
        time_depth(16, &d16);
        time_depth(32, &d32);
        state.SetIterationTime(wall_seconds() - t0);
    }
    if (d16.present.empty() || d32.present.empty()) {
        state.SkipWithError("cannot set a 16- and a 32-bit mode");
        return;
    }
    const double p16 = median_of(d16.present), p32 = median_of(d32.present);
    state.counters["present16_ms"] = 1000.0 * p16;
    state.counters["present32_ms"] = 1000.0 * p32;
    state.counters["flip16_ms"] = 1000.0 * median_of(d16.flip);
    state.counters["flip32_ms"] = 1000.0 * median_of(d32.flip);
    state.counters["p32_per_p16"] = p32 / p16;
    const double c16 = median_of(d16.present_cpu), c32 = median_of(d32.present_cpu);
    state.counters["present16_cpu_ms"] = 1000.0 * c16;
    state.counters["present32_cpu_ms"] = 1000.0 * c32;
    state.counters["p32_per_p16_cpu"] = c32 / c16;
}
BENCHMARK(BM_Present32Against16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

// The software game frame at 1024 x 768 in the frame store: backdrop,
// scenery and the dressed full well from the real run-time pictures.
void draw_frame_store()
{
    g_video = {W, H, 16, 0, 0};
    default_colours();
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    alloc_frame_buffers();
    build_full_well();
    dress_full_well_for_drawing();
    set_view(0, 0, 640, 480);
    clear_frame();
    draw_game_backdrop();
    draw_scenery();
    draw_score_labels();
    draw_well_contents();
    draw_score_panel();
}

} // namespace

int main(int argc, char **argv)
{
    const char *run_dir = getenv("QUAMBREL_RUN_DIR");
    if (!run_dir) run_dir = QUAMBREL_RUN_DIR;
    if (platform_chdir(run_dir) != 0) {
        fprintf(stderr, "bench_present: cannot enter the run folder %s\n", run_dir);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bench_present: no video: %s\n", SDL_GetError());
        return 1;
    }
    draw_frame_store();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_frame_buffers();
    SDL_Quit();
    return 0;
}
