#!/bin/bash
# The long soak, on request: builds the soak program and runs STEPS game
# steps (default 1,000,000) of random play over every game type and
# difficulty, each step checked, then the determinism replay.
#
#   tools/soak.sh [STEPS [SEED]]
#
# Exits non-zero when a check fails or the replay differs.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The builds compile through ccache, with its files in the cache of tools/lib.sh.
source "$ROOT/tools/lib.sh"
use_ccache
STEPS="${1:-1000000}"
SEED="${2:-1}"
case "$STEPS$SEED" in
'' | *[!0-9]*) echo "usage: tools/soak.sh [STEPS [SEED]]" >&2; exit 2 ;;
esac

cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j2 --target soak >/dev/null
"$ROOT/build/bench/soak" "$STEPS" "$SEED"
