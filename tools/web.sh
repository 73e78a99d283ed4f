#!/bin/bash
# The game in a browser. Installs what is missing (Debian's emscripten and
# chromium, and into the cache of tools/lib.sh the test's npm packages), makes the
# run-time files with the desktop build's generator, and builds the game with
# Emscripten into build-web/ at the top of the checkout.
#   bash tools/web.sh            build, then serve it on http://localhost:8000/
#   bash tools/web.sh build      build only
#   bash tools/web.sh test       build, then play it in headless chromium (both paths)
#   bash tools/web.sh bench [N]  build, then its figures: frames per second at
#                                full speed and with the processor slowed four
#                                times, page load to title, download size (N runs,
#                                default 3); QUAMBREL_WEB_BEFORE=DIR measures the
#                                build copied there in turn with this one
#   bash tools/web.sh screenshots DIR  build, then the page on a phone held
#                                upright and sideways into DIR (tools/screenshots.sh)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WEB="$ROOT/build-web"
# The sound libraries built for the browser: built once per machine into the
# cache of tools/lib.sh and linked together in build-web/sound-libs, unless
# QUAMBREL_WEB_SOUND_PREFIX names a prefix of one's own that holds them.
SOUND_PREFIX="${QUAMBREL_WEB_SOUND_PREFIX:-$WEB/sound-libs}"
source "$ROOT/tools/lib.sh"
NODE_DIR="$QUAMBREL_CACHE/node"
PORT="${QUAMBREL_WEB_PORT:-8000}"
# The browser tests' npm packages, at versions known to work with Debian's chromium.
NPM_PACKAGES=(puppeteer-core@24.43.1 pngjs@7.0.0)

install_packages()
{
    # dpkg-dev unpacks the sound libraries' Debian source packages.
    local packages=(emscripten node-acorn chromium python3 dpkg-dev ccache)
    # A node.js from elsewhere brings its own npm; Debian's npm needs Debian's node.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ensure_packages web "${packages[@]}"
}

install_npm_packages()
{
    mkdir -p "$NODE_DIR"
    local want="${NPM_PACKAGES[*]}"
    if [ -d "$NODE_DIR/node_modules" ] && [ "$(cat "$NODE_DIR/.installed" 2>/dev/null)" = "$want" ]; then
        return
    fi
    echo "web: installing ${want} from npm"
    [ -f "$NODE_DIR/package.json" ] || echo '{"private": true}' >"$NODE_DIR/package.json"
    # puppeteer-core downloads no browser: the tests drive Debian's chromium.
    (cd "$NODE_DIR" && npm install --no-audit --no-fund --silent "${NPM_PACKAGES[@]}")
    echo "$want" >"$NODE_DIR/.installed"
}

# libsndfile and libsamplerate for the browser, which the sounds load through
# as on the desktop: built with Emscripten from Debian's source packages.
# libsndfile takes no external codec library: WAV and the formats it reads by
# itself. libsamplerate keeps only the converter the game uses (medium sinc):
# the others' tables would be most of the download.
SNDFILE_OPTIONS=(-DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF
    -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=OFF
    -DINSTALL_PKGCONFIG_MODULE=OFF -DINSTALL_MANPAGES=OFF
    -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON)
SAMPLERATE_OPTIONS=(-DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_ENABLE_SINC_FAST_CONVERTER=OFF
    -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF)

build_sound_libs()
{
    if [ -n "${QUAMBREL_WEB_SOUND_PREFIX:-}" ]; then return; fi
    # The configure checks run their programs in node (type sizes are their
    # exit codes). emcmake's default adds a flag newer node rejects, and
    # node's own fetch must stay off for this Emscripten's programs to find
    # their .wasm; either failure reads as a wrong size.
    local common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch")
    local lib options entries=()
    for lib in libsndfile libsamplerate; do
        if [ $lib = libsndfile ]; then options=("${SNDFILE_OPTIONS[@]}"); else options=("${SAMPLERATE_OPTIONS[@]}"); fi
        LIB_CONFIGURE_WRAPPER=emcmake cached_library web $lib cmake "$(debian_source_tree $lib)" emcc \
            "${common[@]}" "${options[@]}" || { echo "web: $lib failed to build" >&2; exit 1; }
        entries+=("$LIBRARY_PREFIX")
    done
    link_prefix "$SOUND_PREFIX" "${entries[@]}"
}

build()
{
    install_packages
    use_ccache
    # The run-time files come from the desktop build's generator.
    if [ ! -f "$ROOT/build/CMakeCache.txt" ]; then
        bash "$ROOT/tools/setup.sh"
    else
        cmake --build "$ROOT/build" -j"$(nproc)" --target assets icons web_data mkhwconfig quambrel record_replay
    fi
    # Debian's emscripten runs its JavaScript tools with Debian's node modules.
    export NODE_PATH=/usr/share/nodejs
    build_sound_libs
    if [ ! -f "$WEB/CMakeCache.txt" ]; then
        emcmake cmake -S "$ROOT" -B "$WEB" -DCMAKE_BUILD_TYPE=Release \
            -DQUAMBREL_ASSET_DIR="$ROOT/build/run" \
            -DQUAMBREL_WEB_SOUND_PREFIX="$SOUND_PREFIX" >/dev/null
    fi
    cmake --build "$WEB" -j"$(nproc)"
}

run_node()
{
    NODE_PATH="$NODE_DIR/node_modules" node "$@"
}

# Runs a node script that starts browsers, with a private temporary folder
# for their profiles; afterwards ends every browser still running on a
# profile in it (one left behind by a script that crashed or was killed: the
# browsers run in process groups of their own) and removes the folder.
BROWSER_TMP=""
end_browsers()
{
    [ -n "$BROWSER_TMP" ] || return 0
    local cmdline pid
    for cmdline in /proc/[0-9]*/cmdline; do
        pid=${cmdline#/proc/}
        pid=${pid%/cmdline}
        if tr '\0' '\n' 2>/dev/null <"$cmdline" | grep -qF -- "--user-data-dir=$BROWSER_TMP/"; then
            kill -KILL -- "-$pid" "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$BROWSER_TMP"
    BROWSER_TMP=""
}

run_browsers()
{
    BROWSER_TMP="$(mktemp -d /tmp/quambrel-web-run.XXXXXX)"
    trap end_browsers EXIT
    trap 'exit 130' INT TERM
    local status=0
    TMPDIR="$BROWSER_TMP" run_node "$@" || status=$?
    end_browsers
    return $status
}

case "${1:-serve}" in
build)
    build
    ;;
serve)
    build
    echo "Quambrel is at http://localhost:$PORT/ (Ctrl+C stops it)"
    exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WEB"
    ;;
test)
    build
    install_npm_packages
    reference="$(mktemp -d /tmp/quambrel-web-ref.XXXXXX)"
    QUAMBREL_BUILD_DIR="$ROOT/build" QUAMBREL_RUN_DIR="$ROOT/build/run" \
        bash "$ROOT/tests/web/desktop_reference.sh" "$reference"
    status=0
    run_browsers "$ROOT/tests/web/test_web.js" "$reference" || status=$?
    if [ $status -eq 0 ]; then rm -rf "$reference"; else echo "web: kept $reference" >&2; fi
    exit $status
    ;;
bench)
    build
    install_npm_packages
    run_browsers "$ROOT/bench/web_figures.js" "${2:-3}"
    ;;
screenshots)
    [ -n "${2:-}" ] || { echo "usage: bash tools/web.sh screenshots DIR" >&2; exit 2; }
    build
    install_npm_packages
    run_browsers "$ROOT/tools/screenshots_web.js" "$(cd "$2" && pwd)"
    ;;
*)
    echo "usage: bash tools/web.sh [build|serve|test|bench [N]|screenshots DIR]" >&2
    exit 2
    ;;
esac
