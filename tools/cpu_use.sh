#!/bin/bash
# CPU use of the running game over 10 s, on the title screen and in a game,
# on both render paths in a 640 x 480 and a 1920 x 1080 window, and as the
# game starts without hwconfig.cfg (its size and renderer its own choice),
# each under its own 1920 x 1080 Xvfb (OpenGL through Mesa's llvmpipe). A
# figure is the process's user + system time over the wall time, in percent
# of one core; with --print-fps support the frames per second too.
#
#   tools/cpu_use.sh [GAME_BINARY [OPTION...]]
# On a busy machine run it as "nice -n -10 tools/cpu_use.sh" so that the game
# and its X server get their share; the load average is printed beside.
# The binary defaults to build/run/quambrel; its folder must hold the
# generated pictures and sounds. Options (e.g. --max-fps 0) go to the game.
# CPU_USE_ROWS picks rows (any of 640x480 1920x1080 default; all by
# default); CPU_USE_BEFORE names an earlier build's binary, measured on every
# row just before this one, so that both meet the machine as it is then.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${1:-$ROOT/build/run/quambrel}"
shift || true
SECONDS_MEASURED=10
HZ=$(getconf CLK_TCK)
ROWS="${CPU_USE_ROWS:-640x480 1920x1080 default}"
BINARIES=("$BIN")
[ -n "${CPU_USE_BEFORE:-}" ] && BINARIES=("$CPU_USE_BEFORE" "$BIN")

WORK=""
XVFB_PID=""
GAME_PID=""
cleanup()
{
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "$WORK" ] && rm -rf "$WORK"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure PATH SCENE SIZE: one run of the game, one line of figures. PATH
# "default" writes no hwconfig.cfg.
measure()
{
    local bin="$1" path="$2" scene="$3" size="$4"
    shift 4
    local RUN_DIR FPS_ARG="" label=""
    RUN_DIR="$(dirname "$bin")"
    # Older builds take no options at all.
    if grep -q -- --print-fps "$bin"; then FPS_ARG="--print-fps"; fi
    [ ${#BINARIES[@]} -gt 1 ] && label="$([ "$bin" = "$BIN" ] && echo after || echo before)"
    WORK="$(mktemp -d /tmp/quambrel-cpu.XXXXXX)"
    (cd "$RUN_DIR" && find . -mindepth 1 -maxdepth 1 ! -name quambrel ! -name hwconfig.cfg \
        ! -name 'quambrel.*' ! -name 'scsht*' -exec cp -r {} "$WORK/" \;)
    # A score file: no first-game hints.
    printf '\001' >"$WORK/quambrel.scr"
    if [ "$path" != default ]; then
        "$ROOT/build/tools/mkhwconfig" --opengl "$([ "$path" = opengl ] && echo 1 || echo 0)" \
            --width "${size%x*}" --height "${size#*x}" --out "$WORK/hwconfig.cfg" >/dev/null
    fi
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
    XVFB_PID=$!
    for i in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -1 "$WORK/display")"
    (cd "$WORK" && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 exec "$bin" $FPS_ARG "$@" \
        >"$WORK/stdout.txt" 2>/dev/null) &
    GAME_PID=$!
    local wid=""
    for i in $(seq 150); do
        wid="$(xdotool search --name '^Quambrel$' 2>/dev/null | tail -1)"
        [ -n "$wid" ] && break
        sleep 0.1
    done
    sleep 2
    xdotool windowfocus "$wid" 2>/dev/null
    sleep 0.5
    if [ "$scene" = game ]; then
        for k in s s; do # "Start Game" on the menu, then on the setup screen
            xdotool keydown $k; sleep 0.5; xdotool keyup $k; sleep 0.8
        done
        sleep 1
    fi
    local lines t0 c0 t1 c1
    lines=$(wc -l <"$WORK/stdout.txt")
    t0=$(date +%s%N)
    c0=$(ticks "$GAME_PID")
    sleep "$SECONDS_MEASURED"
    c1=$(ticks "$GAME_PID")
    t1=$(date +%s%N)
    local fps
    fps=$(tail -n "+$((lines + 2))" "$WORK/stdout.txt" | awk '/^fps/ {s += $2; n++} END {if (n) printf "%.0f", s / n; else print "-"}')
    local shown="$size"
    [ "$path" = default ] &&
        shown="$(xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')"
    awk -v c=$((c1 - c0)) -v hz="$HZ" -v t=$((t1 - t0)) -v p="$path" -v s="$scene" -v f="$fps" \
        -v z="$shown" -v l="$label" \
        'BEGIN {printf "%s%-9s %-9s %-6s cpu %5.1f %%  fps %s\n", (l == "" ? "" : sprintf("%-7s", l)), p, z, s, 100 * c / hz / (t / 1e9), f}'
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    rm -rf "$WORK"
    WORK=""
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for row in $ROWS; do
    if [ "$row" = default ]; then
        for scene in title game; do
            for bin in "${BINARIES[@]}"; do measure "$bin" default "$scene" - "$@"; done
        done
        continue
    fi
    for path in software opengl; do
        for scene in title game; do
            for bin in "${BINARIES[@]}"; do measure "$bin" "$path" "$scene" "$row" "$@"; done
        done
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
