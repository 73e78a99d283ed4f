#!/bin/bash
# Sets up and builds the game, then runs every test: the unit tests and the
# end-to-end tests that play the real game under a private X server, the same
# again in a sanitized build, and a short run of every fuzz target.
# Exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/tools/setup.sh"
ctest --test-dir "$ROOT/build" --output-on-failure -j2
bash "$ROOT/tools/sanitize.sh"
bash "$ROOT/tools/fuzz.sh" 25
