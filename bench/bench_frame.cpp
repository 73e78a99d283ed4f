// One full game frame at 640 x 480 on the software path against the same
// frame through OpenGL (under Xvfb that is Mesa's llvmpipe), drawn in turn
// within one run from the real run-time pictures over the full well.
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

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

int g_have_gl;               // 1 when an OpenGL window could be opened
const char *g_renderer = ""; // GL_RENDERER of that window
int g_one_thread;            // 1 when llvmpipe was told to draw on the calling thread

// What the game screen draws over its background in a frame that is not paused.
void draw_moving_parts()
{
    draw_well_contents();
    draw_score_panel();
}

// The background comes from the cache in one block copy, as in the game.
void draw_software_frame()
{
    g_video.use_opengl = 0;
    set_view(0, 0, 640, 480);
    draw_game_background();
    draw_moving_parts();
}

// The background is drawn every frame, as in the game; glFinish, after the
// last batch of quads, waits until every pixel is in the back buffer.
void draw_opengl_frame()
{
    g_video.use_opengl = 1;
    set_view(0, 0, 640, 480);
    draw_game_background();
    draw_moving_parts();
    flush_quads();
    glFinish();
}

// Each iteration draws one frame on each path, timed on the wall clock
// (llvmpipe draws on worker threads), and the OpenGL frame once more with
// every quad sent on its own between glBegin and glEnd instead of batched;
// the figures are the median frames and the ratio software over OpenGL
// (batched), so below 1 the software path is the faster. With
// LP_NUM_THREADS=0 llvmpipe draws on the calling thread, and the frames are
// also given in CPU time of this thread, which the rest of a loaded machine
// does not stretch. Without an OpenGL window only the software frame is
// timed.
void BM_FrameSoftwareAgainstOpenGL(benchmark::State &state)
{
    std::vector<double> soft, gl, single, soft_cpu, gl_cpu, single_cpu;
    for (auto _ : state) {
        const double c0 = thread_cpu_seconds(), t0 = wall_seconds();
        draw_software_frame();
        const double c1 = thread_cpu_seconds(), t1 = wall_seconds();
        if (g_have_gl) draw_opengl_frame();
        const double c2 = thread_cpu_seconds(), t2 = wall_seconds();
        if (g_have_gl) {
            g_gl_batching = 0;
            draw_opengl_frame();
            g_gl_batching = 1;
        }
        const double c3 = thread_cpu_seconds(), t3 = wall_seconds();
        soft.push_back(t1 - t0);
        gl.push_back(t2 - t1);
        single.push_back(t3 - t2);
        soft_cpu.push_back(c1 - c0);
        gl_cpu.push_back(c2 - c1);
        single_cpu.push_back(c3 - c2);
        state.SetIterationTime(t3 - t0);
    }
    const double soft_frame = median_of(soft), gl_frame = median_of(gl);
    state.counters["software_ms"] = 1000.0 * soft_frame;
    if (g_have_gl) {
        state.counters["opengl_ms"] = 1000.0 * gl_frame;
        state.counters["opengl_single_ms"] = 1000.0 * median_of(single);
        state.counters["soft_per_gl"] = soft_frame / gl_frame;
    }
    if (g_have_gl && g_one_thread) {
        const double soft_frame_cpu = median_of(soft_cpu), gl_frame_cpu = median_of(gl_cpu);
        state.counters["software_cpu_ms"] = 1000.0 * soft_frame_cpu;
        state.counters["opengl_cpu_ms"] = 1000.0 * gl_frame_cpu;
        state.counters["opengl_single_cpu_ms"] = 1000.0 * median_of(single_cpu);
        state.counters["soft_per_gl_cpu"] = soft_frame_cpu / gl_frame_cpu;
    }
    state.SetLabel(g_have_gl ? g_renderer : "software only: no OpenGL window");
}
BENCHMARK(BM_FrameSoftwareAgainstOpenGL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

// A 640 x 480 OpenGL window like the game's, when the display allows one.
void open_window()
{
    g_video = {640, 480, 16, 0, 0};
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(640, 480, 16, SDL_OPENGL)) return;
    g_have_gl = 1;
    g_video.use_opengl = 1;
    for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
        glGenTextures(1, &g_texture_slots[slot].gl_name);
    const GLubyte *renderer = glGetString(GL_RENDERER);
    if (renderer) g_renderer = (const char *)renderer;
}

// Every picture the frame uses, uploaded while the texels are still RGBA,
// then packed in place for the software path (the font stays as it is on
// both). The software background cache holds the backdrop and scenery.
void prepare_pictures()
{
    default_colours();
    load_font();
    load_game_backdrop(GAME_BACKDROP_SLOT);
    build_textures();
    if (g_have_gl)
        for (int slot = 0; slot < TEXTURE_SLOTS; slot++)
            if (slot != FONT_SLOT && g_texture_slots[slot].pixels) pack_texture_565(slot);
    g_video.use_opengl = 0;
    alloc_frame_buffers();
    cache_game_scenery();
}

// Both frames as pictures in folder dir, frame_software.bmp and
// frame_opengl.bmp, to see that the two paths draw the same thing.
void save_frames(const char *dir)
{
    std::vector<uint8_t> rgba(640 * 480 * 4);
    char name[4096];
    draw_software_frame();
    // Bottom row first, as an OpenGL read-back gives it.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const uint16_t p = g_frame_store[(479 - y) * 640 + x];
            uint8_t *o = &rgba[(size_t)(y * 640 + x) * 4];
            o[0] = (uint8_t)(((p >> 11) & 31) << 3);
            o[1] = (uint8_t)(((p >> 5) & 63) << 2);
            o[2] = (uint8_t)((p & 31) << 3);
            o[3] = 255;
        }
    snprintf(name, sizeof name, "%s/frame_software.bmp", dir);
    if (!write_screenshot_bmp(name, rgba.data(), 640, 480))
        fprintf(stderr, "bench_frame: cannot write %s\n", name);
    if (!g_have_gl) return;
    draw_opengl_frame();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    snprintf(name, sizeof name, "%s/frame_opengl.bmp", dir);
    if (!write_screenshot_bmp(name, rgba.data(), 640, 480))
        fprintf(stderr, "bench_frame: cannot write %s\n", name);
}

} // namespace

// QUAMBREL_BENCH_FRAMES names a folder to save both frames in before timing.
int main(int argc, char **argv)
{
    char frames_dir[PATH_MAX] = "";
    const char *frames = getenv("QUAMBREL_BENCH_FRAMES");
    if (frames && !realpath(frames, frames_dir)) {
        fprintf(stderr, "bench_frame: no folder %s\n", frames);
        return 1;
    }
    // The generated run-time files: the build's run folder unless told otherwise.
    const char *run_dir = getenv("QUAMBREL_RUN_DIR");
    if (!run_dir) run_dir = QUAMBREL_RUN_DIR;
    if (platform_chdir(run_dir) != 0) {
        fprintf(stderr, "bench_frame: cannot enter the run folder %s\n", run_dir);
        return 1;
    }
    const char *threads = getenv("LP_NUM_THREADS");
    g_one_thread = threads && strcmp(threads, "0") == 0;
    open_window();
    if (!g_have_gl)
        fprintf(stderr, "bench_frame: no OpenGL window; timing the software path only\n");
    prepare_pictures();
    build_full_well();
    dress_full_well_for_drawing();
    if (frames_dir[0]) save_frames(frames_dir);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_frame_buffers();
    SDL_Quit();
    return 0;
}
