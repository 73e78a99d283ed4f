#!/bin/bash
# Sets up and builds the game, then runs every test: the unit tests, the
# flash check of the recordings, the end-to-end tests that play the real
# game under a private X server, the browser build played in headless
# Chromium, the Windows build under wine, the same again in a sanitized
# build, and a short run of every fuzz target.
# Prints how long each stage took, and exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

STAGES=()
STAGE_START=$SECONDS
# Notes the stage just finished and how long it took.
stage_done()
{
    STAGES+=("$(printf '%-44s %4d s' "$1" $((SECONDS - STAGE_START)))")
    STAGE_START=$SECONDS
}
print_stages()
{
    local status=$?
    echo "test: time per stage"
    local line
    for line in "${STAGES[@]}"; do echo "  $line"; done
    echo "  $(printf '%-44s %4d s' "total" "$SECONDS")"
    return $status
}
trap print_stages EXIT

bash "$ROOT/tools/setup.sh"
stage_done "set-up and native build"
# The unit tests are deterministic and pass or fail alike every time; an
# end-to-end test that trips over a slow frame on a busy machine gets one
# more try.
ctest --test-dir "$ROOT/build" --output-on-failure -j2 -LE e2e
stage_done "native unit tests"
# Every recorded game and the tutorial drawn with "Reduce Flashing" on must
# stay within three flashes a second over any quarter of a 10-degree field
# (about two minutes of CPU).
bash "$ROOT/tools/flash_check.sh"
stage_done "flash check with Reduce Flashing on"
# The scripts mostly wait for the game's frames (16 of them take about 200
# s of CPU in 750 s): four at a time, each with its own X server and folder.
ctest --test-dir "$ROOT/build" --output-on-failure -j4 -L e2e --repeat until-pass:2
stage_done "native end-to-end tests"
# The simulation's plain float branches, which the browser build runs, built
# on the desktop beside its SSE ones: the recorded games, recorded with SSE,
# must come out the same to the last bit.
(
    source "$ROOT/tools/lib.sh"
    use_ccache
    cmake -S "$ROOT" -B "$ROOT/build-plain" -DQUAMBREL_PLAIN_FLOATS=ON -DQUAMBREL_BENCH=OFF >/dev/null
    cmake --build "$ROOT/build-plain" -j2 --target unit_tests
)
"$ROOT/build-plain/tests/unit_tests" --gtest_filter='RecordedGames.*:Replays.*'
stage_done "plain float branches against the recordings"
# The game built for the browser and played in headless Chromium (skipped
# with QUAMBREL_TEST_WEB=0).
if [ "${QUAMBREL_TEST_WEB:-1}" = 1 ]; then
    bash "$ROOT/tools/web.sh" test
    stage_done "browser build and tests"
fi
# The game cross-built for Windows, its unit tests and end-to-end scripts run
# under wine (skipped with QUAMBREL_TEST_WINDOWS=0): its first run on a
# machine builds SDL, the sound libraries and GoogleTest for Windows into the
# cache of tools/lib.sh.
if [ "${QUAMBREL_TEST_WINDOWS:-1}" = 1 ]; then
    bash "$ROOT/tools/windows.sh" --test
    stage_done "Windows build and tests under wine"
fi
# The 32-bit Windows game, its unit tests and two end-to-end scripts under
# Debian's 32-bit wine, on request only (QUAMBREL_TEST_WIN32=1): see
# docs/windows.md for what it costs and what it needs.
if [ "${QUAMBREL_TEST_WIN32:-0}" = 1 ]; then
    bash "$ROOT/tools/windows.sh" --test win32
    stage_done "Windows 32-bit build and tests under wine"
fi
bash "$ROOT/tools/sanitize.sh"
stage_done "sanitized build and tests"
bash "$ROOT/tools/fuzz.sh" 25
stage_done "fuzzing"
