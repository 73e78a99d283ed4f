// The game frame of game_text_frame.h in Japanese against the same frame in
// English, drawn in turn within one run, each text in the frame's language.
#include "app/language.h"
#include "app/platform.h"
#include "bench/game_text_frame.h"
#include "bench/measure.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace
{

int32_t g_japanese; // LANGUAGES index of Japanese

// The floating texts the dressing made in English, in the frame's language.
const char *const FLOATING_ENGLISH[] = {"Great Combo", "/i Blocks"};

void use_language(int32_t index)
{
    set_language(index);
    cache_game_scenery(); // the labels are part of the cached scenery
    for (int32_t i = 0; i < g_floating_text_count; i++) {
        FloatingText &t = g_floating_texts[i];
        if (t.size == 20) snprintf(t.text, sizeof t.text, "%s", tr(FLOATING_ENGLISH[0]));
        if (t.size != 16) continue;
        char text[TEXT_BUFFER_SIZE];
        expand_text(text, tr(FLOATING_ENGLISH[1]), 27);
        snprintf(t.text, sizeof t.text, "%.63s", text); // FLOATING_TEXT_SIZE
    }
}

// Each iteration draws the English frame, then the Japanese one, timed in
// CPU time of this thread; the language is switched between them, untimed.
// The figures are the median frames and their ratio, Japanese over English.
void BM_GameFrameJapaneseAgainstEnglish(benchmark::State &state)
{
    std::vector<double> english, japanese;
    for (auto _ : state) {
        use_language(LANGUAGE_ENGLISH);
        const double t0 = thread_cpu_seconds();
        draw_game_text_frame();
        const double t1 = thread_cpu_seconds();
        use_language(g_japanese);
        const double t2 = thread_cpu_seconds();
        draw_game_text_frame();
        const double t3 = thread_cpu_seconds();
        english.push_back(t1 - t0);
        japanese.push_back(t3 - t2);
        state.SetIterationTime((t1 - t0) + (t3 - t2));
    }
    const double en = median_of(english), ja = median_of(japanese);
    state.counters["english_ms"] = 1000.0 * en;
    state.counters["japanese_ms"] = 1000.0 * ja;
    state.counters["ja_per_en"] = ja / en;
}
BENCHMARK(BM_GameFrameJapaneseAgainstEnglish)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", spread_min)
    ->ComputeStatistics("max", spread_max);

} // namespace

int main(int argc, char **argv)
{
    // The generated run-time files and catalogues: the build's run folder
    // unless told otherwise.
    const char *run_dir = getenv("QUAMBREL_RUN_DIR");
    if (!run_dir) run_dir = QUAMBREL_RUN_DIR;
    if (platform_chdir(run_dir) != 0) {
        fprintf(stderr, "bench_language_frame: cannot enter the run folder %s\n", run_dir);
        return 1;
    }
    g_japanese = language_index("ja");
    if (g_japanese < 0) return 1;
    prepare_game_text_frame();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_frame_buffers();
    return 0;
}
