#!/bin/bash
# Builds the benchmarks and runs each REPS times (default 5): a game step on a
# full well against its 20 ms budget, its heaviest steps against an ordinary
# one, a full-screen QUAD_COPY against memcpy, and a full game frame on the
# software path against OpenGL (Mesa's llvmpipe under a private Xvfb), once as
# llvmpipe runs by default (wall time) and once drawing on one thread (CPU
# time too), soft_present at 1024 x 768 into a 32-bit window against a
# 16-bit one, and the software frame and present in 32-bit windows of
# 1920 x 1080 and 2560 x 1440 against 640 x 480, and a game frame in Japanese
# against English. Prints each benchmark's table, then the figures as the median of
# the repetitions, fastest and slowest after it.
#
#   tools/bench.sh [REPS]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The builds compile through ccache, with its files in the cache of tools/lib.sh.
source "$ROOT/tools/lib.sh"
use_ccache
REPS="${1:-5}"
case "$REPS" in
'' | *[!0-9]* | 0 | 1) echo "usage: tools/bench.sh [REPS]   (2 or more repetitions)" >&2; exit 2 ;;
esac
BUILD="$ROOT/build"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j2 --target bench_game_step bench_quad_copy bench_frame bench_present \
    bench_window_sizes bench_verify_replay bench_language_frame >/dev/null

WORK="$(mktemp -d /tmp/quambrel-bench.XXXXXX)"
XVFB_PID=""
cleanup()
{
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# run NAME PROGRAM: the table on the screen, every number in WORK/NAME.json.
run()
{
    "$BUILD/bench/$2" --benchmark_repetitions="$REPS" --benchmark_display_aggregates_only=true \
        --benchmark_out="$WORK/$1.json" --benchmark_out_format=json
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo
echo "== game step on a full well"
run step bench_game_step
echo
echo "== --verify-replay of a whole game against the real time it took"
run verify bench_verify_replay
echo
echo "== full-screen QUAD_COPY against memcpy"
run copy bench_quad_copy
echo
echo "== full game frame, software path against OpenGL"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do
    if [ -s "$WORK/display" ]; then break; fi
    sleep 0.1
done
[ -s "$WORK/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
run frame bench_frame
echo
echo "== the same, llvmpipe drawing on the calling thread"
LP_NUM_THREADS=0 run frame1 bench_frame
echo
echo "== soft_present at 1024 x 768, 32-bit window against 16-bit"
# SDL presents in software, as the software path does without OpenGL.
SDL12COMPAT_OPENGL_SCALING=0 SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software \
    run present bench_present
echo
echo "== the software frame and present in 32-bit windows of 640 x 480, 1920 x 1080 and 2560 x 1440"
run sizes bench_window_sizes
echo
echo "== a game frame in Japanese against English, software path"
run language bench_language_frame
echo
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"

# figure FILE BENCHMARK COUNTER...: "counter median (min .. max)" for each.
figure()
{
    local file="$1" bench="$2"
    shift 2
    awk -v bench="$bench" -v keys="$*" '
        /"name":/ { name = $2; gsub(/[",]/, "", name) }
        /"aggregate_name":/ { agg = $2; gsub(/[",]/, "", agg) }
        index(name, bench "_") == 1 || index(name, bench "/") == 1 {
            line = $0
            gsub(/[" ,]/, "", line)
            split(line, kv, ":")
            value[agg, kv[1]] = kv[2]
        }
        END {
            n = split(keys, k, " ")
            for (i = 1; i <= n; i++)
                printf "  %-16s %10.4g  (%.4g .. %.4g)\n", k[i], value["median", k[i]],
                       value["min", k[i]], value["max", k[i]]
        }' "$file"
}

echo
echo "== figures: median of $REPS repetitions (fastest .. slowest)"
echo "game step on a full well (CPU time; of_budget = step / 20 ms):"
figure "$WORK/step.json" BM_GameStepFullWell step_us of_budget
echo "heaviest steps of a full well against an ordinary one from the same state (CPU time):"
figure "$WORK/step.json" BM_WorstStepsFullWell ordinary_us release_us expiry_us worst_per_ordinary
echo "--verify-replay of a whole game (CPU time; faster_than_real = game time / run time):"
figure "$WORK/verify.json" BM_VerifyReplay steps file_bytes faster_than_real
echo "full-screen QUAD_COPY against memcpy of 640 x 480 x 2 bytes (CPU time):"
figure "$WORK/copy.json" BM_FullScreenCopyAgainstMemcpy quad_us memcpy_us quad_per_memcpy
echo "full game frame at 640 x 480, software path against OpenGL on llvmpipe (wall time):"
figure "$WORK/frame.json" BM_FrameSoftwareAgainstOpenGL software_ms opengl_ms opengl_single_ms soft_per_gl
echo "the same frame, llvmpipe on one thread (CPU time of that thread):"
figure "$WORK/frame1.json" BM_FrameSoftwareAgainstOpenGL software_cpu_ms opengl_cpu_ms opengl_single_cpu_ms \
    soft_per_gl_cpu
echo "soft_present of a game frame at 1024 x 768 (wall time, and CPU time of the calling thread):"
figure "$WORK/present.json" BM_Present32Against16 present16_ms present32_ms flip16_ms flip32_ms p32_per_p16 \
    present16_cpu_ms present32_cpu_ms p32_per_p16_cpu
echo "game frame with the level message at 640 x 480 on the software path, Japanese against English"
echo "(CPU time; the English frame against the game before its translations: tools/bench_before.sh):"
figure "$WORK/language.json" BM_GameFrameJapaneseAgainstEnglish english_ms japanese_ms ja_per_en
echo "software frame and present at 1920 x 1080 and 2560 x 1440 against 640 x 480 (CPU time; the"
echo "picture drawn at its 4:3 rectangle, or at 640 x 480 and scaled; pixels_ and window_ are the"
echo "ratios of the picture's and the window's pixels; the flip in wall time):"
figure "$WORK/sizes.json" BM_WindowSizes frame640_ms present640_ms flip640_ms \
    frame1080_ms frame1080_per_640 present1080_ms present1080_per_640 pixels1080_per_640 \
    window1080_per_640 flip1080_ms frame1440_ms frame1440_per_640 present1440_ms \
    present1440_per_640 pixels1440_per_640 window1440_per_640 flip1440_ms \
    present1080_scaled_ms present1080_scaled_per_640 flip1080_scaled_ms
