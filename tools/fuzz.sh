#!/bin/bash
# Builds the libFuzzer targets (tests/fuzz/fuzz_*.cpp) with clang into
# build-fuzz/ and runs each for SECONDS (default 25) on its seed corpus and
# its committed regression inputs; exits non-zero when any target fails.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]
#
# Two targets run at a time (QUAMBREL_FUZZ_JOBS to change). A crashing input
# lands in build-fuzz/artifacts/TARGET/; once fixed, keep it in
# tests/fuzz/regressions/TARGET/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The builds compile through ccache, with its files in the cache of tools/lib.sh.
source "$ROOT/tools/lib.sh"
use_ccache
SECONDS_EACH="${1:-25}"
shift || true
JOBS="${QUAMBREL_FUZZ_JOBS:-2}"
OUT="$ROOT/build-fuzz"

case "$SECONDS_EACH" in
'' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac
command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (tools/setup.sh installs it)" >&2; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$ROOT"/tests/fuzz/fuzz_*.cpp; do
        name="$(basename "$source" .cpp)"
        targets+=("$name")
    done
fi

# Assertions stay on: -O1 with debug information instead of a release build.
cmake -S "$ROOT" -B "$OUT" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQUAMBREL_FUZZ=ON -DQUAMBREL_TESTS=OFF \
    -DQUAMBREL_BENCH=OFF >/dev/null
cmake --build "$OUT" --target fuzz_targets -j2

rm -rf "$OUT/logs"
mkdir -p "$OUT/logs"
# Each input is written to a file and read back: in memory when possible,
# which runs forty times faster than on this disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR="$(mktemp -d /dev/shm/quambrel-fuzz.XXXXXX)"
else
    TMPDIR="$(mktemp -d "$OUT/tmp.XXXXXX")"
fi
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
# Sanitizer reports with symbols, and an undefined-behaviour report stops
# the run like a crash. An allocation above 256 MiB fails as it may on a
# player's machine: a reader that sized its buffer from a file's own claim
# would make the sanitizer spend longer than the time-out on mapping it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-symbolize=1:allocator_may_return_null=1:max_allocation_size_mb=256}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target()
{
    local name=$1 bin="$OUT/tests/fuzz/$1"
    local corpus="$OUT/corpus/$name" regressions="$ROOT/tests/fuzz/regressions/$name"
    local dirs=("$corpus")
    [ -d "$regressions" ] && dirs+=("$regressions")
    mkdir -p "$OUT/artifacts/$name" "$corpus"
    QUAMBREL_FUZZ_SEEDS="$corpus" "$bin" || { echo "$name: writing the seeds failed"; return 1; }
    "$bin" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$OUT/artifacts/$name/" "${dirs[@]}" >"$OUT/logs/$name.log" 2>&1
}

# JOBS targets at a time; each one's exit status goes beside its log.
for name in "${targets[@]}"; do
    [ -x "$OUT/tests/fuzz/$name" ] || { echo "fuzz: no target $name" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    (if run_target "$name"; then echo 0; else echo $?; fi >"$OUT/logs/$name.status") &
done
wait

failed=0
for name in "${targets[@]}"; do
    status="$(cat "$OUT/logs/$name.status" 2>/dev/null || echo 1)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/logs/$name.log" 2>/dev/null | tail -1)"
    if [ "$status" = 0 ]; then
        echo "fuzz: $name: ok, ${runs:-?} runs in ${SECONDS_EACH}s"
    else
        failed=1
        echo "fuzz: $name: FAILED (status $status); log $OUT/logs/$name.log" >&2
        tail -40 "$OUT/logs/$name.log" >&2 || true
    fi
done
exit "$failed"
