// The software path's game frame and present in a 32-bit window of 640 x 480,
// 1920 x 1080 and 2560 x 1440 in turn within one run: the picture drawn at
// the size of its 4:3 rectangle (640 x 480, 1440 x 1080, 1920 x 1440) and
// presented between its bars, each against 640 x 480 beside the ratio of
// the pixels; and a 640 x 480 picture presented scaled into 1920 x 1080, as
// in a window made larger while the game runs.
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

const int FRAMES = 10; // timed frames per size in each iteration

struct WindowSize {
    const char *name;
    int32_t width, height;  // the window
    int32_t picture_width;  // the frame store's size: the window's 4:3 rectangle,
    int32_t picture_height; // or 640 x 480 for the scaled present
};

const WindowSize SIZES[] = {
    {"640", 640, 480, 640, 480},
    {"1080", 1920, 1080, 1440, 1080},
    {"1440", 2560, 1440, 1920, 1440},
    {"1080_scaled", 1920, 1080, 640, 480},
};
const int SIZE_COUNT = (int)(sizeof SIZES / sizeof SIZES[0]);

struct SizeTimes {
    std::vector<double> frame, present, flip;
};

// The frame store and background cache at the picture's size, then FRAMES
// game frames drawn over the cache and presented into a 32-bit window.
void time_size(const WindowSize &s, SizeTimes *t)
{
    g_video = {s.picture_width, s.picture_height, 16, 0, 0};
    alloc_frame_buffers();
    cache_game_scenery();
    g_video = {s.width, s.height, 32, 0, 0};
    g_screen_surface = SDL_SetVideoMode(s.width, s.height, 32, 0);
    if (!g_screen_surface) return;
    soft_present(); // the first present after a mode change sets things up
    for (int k = 0; k < FRAMES; k++) {
        const double t0 = thread_cpu_seconds();
        set_view(0, 0, 640, 480);
        restore_background_cache();
        draw_well_contents();
        draw_score_panel();
        const double t1 = thread_cpu_seconds();
        soft_present();
        const double t2 = thread_cpu_seconds(), w2 = wall_seconds();
        SDL_Flip(g_screen_surface);
        t->frame.push_back(t1 - t0);
        t->present.push_back(t2 - t1);
        t->flip.push_back(wall_seconds() - w2);
    }
}

// CPU time of this thread for the drawing and our present; SDL's flip, which
// may finish on other threads, in wall time apart.
void BM_WindowSizes(benchmark::State &state)
{
    SizeTimes times[SIZE_COUNT];
    for (auto _ : state) {
        const double t0 = wall_seconds();
        for (int i = 0; i < SIZE_COUNT; i++)
            time_size(SIZES[i], &times[i]);
        state.SetIterationTime(wall_seconds() - t0);
    }
    for (int i = 0; i < SIZE_COUNT; i++)
        if (times[i].frame.empty()) {
            state.SkipWithError("cannot set a 32-bit window of every size");
            return;
        }
    const double frame640 = median_of(times[0].frame), present640 = median_of(times[0].present);
    const double pixels640 = 640.0 * 480.0;
    for (int i = 0; i < SIZE_COUNT; i++) {
        const WindowSize &s = SIZES[i];
        const std::string n = s.name;
        const double frame = median_of(times[i].frame), present = median_of(times[i].present);
        state.counters["frame" + n + "_ms"] = 1000.0 * frame;
        state.counters["present" + n + "_ms"] = 1000.0 * present;
        state.counters["flip" + n + "_ms"] = 1000.0 * median_of(times[i].flip);
        if (i == 0) continue;
        state.counters["frame" + n + "_per_640"] = frame / frame640;
        state.counters["present" + n + "_per_640"] = present / present640;
        state.counters["pixels" + n + "_per_640"] =
            (double)s.picture_width * (double)s.picture_height / pixels640;
        state.counters["window" + n + "_per_640"] = (double)s.width * (double)s.height / pixels640;
    }
}
BENCHMARK(BM_WindowSizes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

int main(int argc, char **argv)
{
    const char *run_dir = getenv("QUAMBREL_RUN_DIR");
    if (!run_dir) run_dir = QUAMBREL_RUN_DIR;
    if (platform_chdir(run_dir) != 0) {
        fprintf(stderr, "bench_window_sizes: cannot enter the run folder %s\n", run_dir);
        return 1;
    }
    platform_prepare_video(0); // SDL presents as it does for the game's software path
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bench_window_sizes: no video: %s\n", SDL_GetError());
        return 1;
    }
    g_video = {640, 480, 16, 0, 0};
    default_colours();
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    build_full_well();
    dress_full_well_for_drawing();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_frame_buffers();
    SDL_Quit();
    return 0;
}
