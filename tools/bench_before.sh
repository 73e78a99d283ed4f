#!/bin/bash
# The English game frame of bench/game_text_frame.h (the software path at
# 640 x 480, CPU time) in this tree against the same frame built from an
# earlier commit, by default 14e50d9, the game before its translations: the
# earlier tree is unpacked with git archive, given this tree's
# bench_english_frame, and both programs run in turn PAIRS times (default 8,
# 5 repetitions each). Prints each run's median frame, then the median of
# each side and the ratio this tree over the earlier one.
#
#   tools/bench_before.sh [COMMIT] [PAIRS]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/lib.sh"
use_ccache
COMMIT="${1:-14e50d9}"
PAIRS="${2:-8}"
case "$PAIRS" in
'' | *[!0-9]* | 0) echo "usage: tools/bench_before.sh [COMMIT] [PAIRS]" >&2; exit 2 ;;
esac
WORK="$(mktemp -d /tmp/quambrel-before.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

git -C "$ROOT" archive "$COMMIT" | tar -x -C "$WORK"
cp "$ROOT/bench/bench_english_frame.cpp" "$ROOT/bench/game_text_frame.h" "$WORK/bench/"
grep -q bench_english_frame "$WORK/bench/CMakeLists.txt" ||
    sed -n '/^# The same English game frame alone/,$p' "$ROOT/bench/CMakeLists.txt" >>"$WORK/bench/CMakeLists.txt"
for tree in "$WORK" "$ROOT"; do
    cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$tree/build" -j2 --target bench_english_frame >/dev/null
done

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
for _ in $(seq "$PAIRS"); do
    for side in before now; do
        tree="$ROOT"
        [ "$side" = before ] && tree="$WORK"
        ms=$("$tree/build/bench/bench_english_frame" --benchmark_repetitions=5 \
            --benchmark_display_aggregates_only=true 2>/dev/null |
            grep '_median' | grep -o 'frame_ms=[0-9.e-]*' | cut -d= -f2)
        echo "$side $ms"
    done
done | tee "$WORK/runs.txt"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
median() { grep "^$1 " "$WORK/runs.txt" | cut -d' ' -f2 | sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
before=$(median before)
now=$(median now)
echo "English game frame, median of $PAIRS runs: $COMMIT ${before} ms, this tree ${now} ms," \
    "this over $COMMIT $(awk -v a="$now" -v b="$before" 'BEGIN { printf "%.3f", a / b }')"
