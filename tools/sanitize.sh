#!/bin/bash
# Builds the whole game with the address and undefined-behaviour sanitizers
# into build-asan/ and runs every test there: the unit tests and the
# end-to-end tests, where any sanitizer report from the game fails the test.
# Exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The builds compile through ccache, with its files in the cache of tools/lib.sh.
source "$ROOT/tools/lib.sh"
use_ccache

# Configures and builds DIR with the given options (optimised as a release,
# where gcc's checks see no false format warnings, but with assertions on),
# then runs its tests with the ctest arguments after --.
sanitized_run()
{
    local dir="$ROOT/$1"
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g" \
        -DQUAMBREL_BENCH=OFF "${options[@]}" >/dev/null
    cmake --build "$dir" -j2
    # The slowed game draws its first frames late, later still on a busy
    # machine: its end-to-end tests run after the unit tests, three at a
    # time (the plain build plays four, needing less of the CPU each), and a
    # failed one gets two more tries. A sanitizer report fails the step even
    # when a later try passes.
    local status=0
    export E2E_SANITIZER_LOG="$dir/e2e-sanitizer-reports.txt"
    : >"$E2E_SANITIZER_LOG"
    ctest --test-dir "$dir" --output-on-failure -j2 -LE e2e "$@" || status=1
    ctest --test-dir "$dir" --output-on-failure -j3 -L e2e --repeat until-pass:3 "$@" || status=1
    if [ -s "$E2E_SANITIZER_LOG" ]; then
        echo "sanitize: reports from the game in the end-to-end tests:" >&2
        head -80 "$E2E_SANITIZER_LOG" >&2
        status=1
    fi
    return "$status"
}

status=0
sanitized_run build-asan -DQUAMBREL_SANITIZE=ON || status=1

# The thread sanitizer watches the game starting sounds while SDL's audio
# thread mixes them; only the unit tests are built for it.
TSAN="$ROOT/build-tsan"
cmake -S "$ROOT" -B "$TSAN" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DQUAMBREL_BENCH=OFF -DQUAMBREL_SANITIZE_THREAD=ON >/dev/null
cmake --build "$TSAN" -j2 --target unit_tests
(cd "$TSAN/tests" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    ./unit_tests --gtest_filter='SoundDevice.*:SoundChannels.*') || status=1
exit "$status"
