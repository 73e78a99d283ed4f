#!/bin/bash
# Makes the pictures of docs/screenshots/ from the game itself, the same
# pixels on every run: the title, an Expert game in progress with lightning
# (a recorded game stopped at a fixed step), the same game with "Block
# Symbols", and the high-score tables, drawn by build/tools/screenshot_frames
# on both render paths (OpenGL under a private Xvfb); then the browser page
# on a phone held upright and sideways, in headless Chromium.
#   bash tools/screenshots.sh            every picture
#   bash tools/screenshots.sh desktop    the game's pictures only
#   bash tools/screenshots.sh web        the browser's only
# QUAMBREL_SHOTS_BOTH=DIR also keeps both paths' pictures there, to compare.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/docs/screenshots"
# The game's pictures at this window size, from this path: both draw the
# same picture to the eye (compare with QUAMBREL_SHOTS_BOTH), and the
# software path's 16-bit colours pack into half the bytes, under the limit.
WIDTH=960
HEIGHT=720
KEPT_PATH=software
MAX_BYTES=300000
source "$ROOT/tools/lib.sh"

# A PNG without time stamps or other varying chunks, so that the same
# pixels give the same file.
to_png()
{
    /usr/bin/convert "$1" -strip -define png:exclude-chunks=date,time "$2"
    local size
    size=$(stat -c %s "$2")
    if [ "$size" -gt $MAX_BYTES ] && [ "${3:-}" != any-size ]; then
        echo "screenshots: $2 is $size bytes, more than $MAX_BYTES" >&2
        exit 1
    fi
}

desktop()
{
    ensure_packages screenshots xvfb imagemagick
    if [ ! -f "$ROOT/build/CMakeCache.txt" ]; then bash "$ROOT/tools/setup.sh"; fi
    use_ccache
    cmake --build "$ROOT/build" -j"$(nproc)" --target screenshot_frames assets
    local work
    work="$(mktemp -d /tmp/quambrel-shots.XXXXXX)"
    trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
    # The run-time files alone: no saves of anyone's play.
    mkdir -p "$work/run/texture" "$work/software" "$work/opengl"
    local name
    for name in font.bmp bgtitle.bmp bg.bmp quambrel.bmp texture/1.tga texture/2.tga \
        texture/3.tga lightnin.wav points.wav levelup.wav warning.wav collide.wav; do
        cp "$ROOT/build/run/$name" "$work/run/$name"
    done
    Xvfb -displayfd 3 -screen 0 "$((WIDTH + 64))x$((HEIGHT + 64))x24" -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    local i
    for i in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
    local path
    for path in software opengl; do
        DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy \
            "$ROOT/build/tools/screenshot_frames" "$work/run" "$work/$path" $path $WIDTH $HEIGHT
    done
    mkdir -p "$OUT"
    for name in title game symbols high_scores; do
        to_png "$work/$KEPT_PATH/$name.bmp" "$OUT/$name.png"
        echo "screenshots: $OUT/$name.png ($(stat -c %s "$OUT/$name.png") bytes)"
    done
    if [ -n "${QUAMBREL_SHOTS_BOTH:-}" ]; then
        mkdir -p "$QUAMBREL_SHOTS_BOTH"
        for path in software opengl; do
            for name in title game symbols high_scores; do
                to_png "$work/$path/$name.bmp" "$QUAMBREL_SHOTS_BOTH/$name-$path.png" any-size
            done
        done
    fi
    kill $xvfb 2>/dev/null || true
    rm -rf "$work"
    trap - EXIT
}

web()
{
    mkdir -p "$OUT"
    local work
    work="$(mktemp -d /tmp/quambrel-shots.XXXXXX)"
    bash "$ROOT/tools/web.sh" screenshots "$work"
    # The page's own colours, few but in gradients: a palette of 256 keeps
    # them to the eye, undithered, at a third of the bytes.
    for name in phone-portrait phone-landscape; do
        /usr/bin/convert "$work/$name.png" -strip +dither -colors 256 -define png:exclude-chunks=date,time \
            "PNG8:$OUT/$name.png"
        local size
        size=$(stat -c %s "$OUT/$name.png")
        [ "$size" -le $MAX_BYTES ] || { echo "screenshots: $name.png is $size bytes" >&2; exit 1; }
        echo "screenshots: $OUT/$name.png ($size bytes)"
    done
    rm -rf "$work"
}

case "${1:-all}" in
desktop) desktop ;;
web) web ;;
all)
    desktop
    web
    ;;
*)
    echo "usage: bash tools/screenshots.sh [desktop|web]" >&2
    exit 2
    ;;
esac
