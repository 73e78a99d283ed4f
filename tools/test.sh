#!/bin/bash
# Sets up and builds the game, then runs every test: the unit tests and the
# end-to-end tests that play the real game under a private X server, the
# browser build played in headless Chromium, the Windows build under wine,
# the same again in a sanitized build, and a short run of every fuzz target.
# Exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/tools/setup.sh"
# An end-to-end test that trips over a slow frame on a busy machine gets one
# more try; the unit tests are deterministic and pass or fail alike.
ctest --test-dir "$ROOT/build" --output-on-failure -j2 --repeat until-pass:2
# The game built for the browser and played in headless Chromium (skipped
# with QUAMBREL_TEST_WEB=0).
if [ "${QUAMBREL_TEST_WEB:-1}" = 1 ]; then bash "$ROOT/tools/web.sh" test; fi
# The game cross-built for Windows, its unit tests and end-to-end scripts run
# under wine (skipped with QUAMBREL_TEST_WINDOWS=0): its first run builds SDL
# and libsndfile from Debian's sources into build-win64/.
if [ "${QUAMBREL_TEST_WINDOWS:-1}" = 1 ]; then bash "$ROOT/tools/windows.sh" --test; fi
bash "$ROOT/tools/sanitize.sh"
bash "$ROOT/tools/fuzz.sh" 25
