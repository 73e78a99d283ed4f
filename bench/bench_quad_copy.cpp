// A full-screen QUAD_COPY on the software path against a plain memcpy of the
// same 640 x 480 x 2 bytes into the frame store (the background cache's
// copy), timed in turn within one run.
#include "app/app.h"
#include "bench/measure.h"
#include "render/render.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

#define COPY_SLOT 300 // a slot the game never fills
#define SCREEN_W 640
#define SCREEN_H 480

// One texel per pixel: a 640 x 480 opaque picture over the whole screen.
Quad full_screen_quad()
{
    Quad q;
    const float xs[4] = {0, SCREEN_W, SCREEN_W, 0}, ys[4] = {0, 0, SCREEN_H, SCREEN_H};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        q.x[i] = view_x(xs[i]);
        q.y[i] = view_y(ys[i]);
        q.u[i] = us[i];
        q.v[i] = vs[i];
        q.r[i] = q.g[i] = q.b[i] = q.a[i] = 1.0f;
    }
    return q;
}

// Each iteration draws the quad, then copies a whole frame, each timed on the
// thread's CPU clock; the figures are the medians and their ratio, the
// quad's time over the copy's.
void BM_FullScreenCopyAgainstMemcpy(benchmark::State &state)
{
    g_video = {SCREEN_W, SCREEN_H, 16, 0, 0};
    alloc_frame_buffers();
    set_view(0, 0, SCREEN_W, SCREEN_H);
    uint32_t *t = alloc_texture(COPY_SLOT, SCREEN_W, SCREEN_H);
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++)
        t[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    finish_texture(COPY_SLOT);
    const size_t bytes = (size_t)SCREEN_W * SCREEN_H * 2;
    std::vector<uint16_t> source(bytes / 2);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = (uint16_t)(i * 40503u);
    const Quad q = full_screen_quad();

    std::vector<double> quad, copy;
    for (auto _ : state) {
        const double t0 = thread_cpu_seconds();
        draw_quad(q, COPY_SLOT, QUAD_COPY);
        benchmark::ClobberMemory();
        const double t1 = thread_cpu_seconds();
        memcpy(g_frame_store, source.data(), bytes);
        benchmark::ClobberMemory();
        const double t2 = thread_cpu_seconds();
        quad.push_back(t1 - t0);
        copy.push_back(t2 - t1);
        state.SetIterationTime(t2 - t0);
    }
    const double quad_time = median_of(quad), copy_time = median_of(copy);
    state.counters["quad_us"] = 1e6 * quad_time;
    state.counters["memcpy_us"] = 1e6 * copy_time;
    state.counters["quad_per_memcpy"] = quad_time / copy_time;

    free_frame_buffers();
    TextureSlot &slot = g_texture_slots[COPY_SLOT];
    free(slot.pixels);
    slot.pixels = nullptr;
    slot.width = slot.height = 0;
}
BENCHMARK(BM_FullScreenCopyAgainstMemcpy)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

BENCHMARK_MAIN();
