#!/bin/bash
# Measures the flashing of every recording: the tests' recorded games (the
# scripted game and the four seeded ones, recorded afresh by record_replay),
# the long Expert game of big chains kept in tests/game, and the tutorial,
# drawn with "Reduce Flashing" on, or as designed with --design. Exits
# non-zero when any of them flashes more than three times in one second over
# more than a quarter of a 10-degree field. Needs a native build in build/.
#   tools/flash_check.sh [--design]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

OPTION=--reduce-flashing
if [ "${1:-}" = --design ]; then
    OPTION=
elif [ $# -gt 0 ]; then
    echo "usage: tools/flash_check.sh [--design]" >&2
    exit 2
fi
for program in tools/flash_check tests/record_replay; do
    [ -x "$BUILD/$program" ] || {
        echo "flash_check.sh: $BUILD/$program is not built" >&2
        exit 2
    }
done

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tests/record_replay" "$WORK/scripted.qrp"
RECORDINGS=(scripted.qrp)
for game in 0 1 2 3; do
    "$BUILD/tests/record_replay" "$WORK/game$game.qrp" $game
    RECORDINGS+=("game$game.qrp")
done
cp "$ROOT/tests/game/chains_expert.qrp" "$WORK/"
RECORDINGS+=(chains_expert.qrp tutorial)
cd "$WORK"
"$BUILD/tools/flash_check" $OPTION --data "$BUILD/run" "${RECORDINGS[@]}"
