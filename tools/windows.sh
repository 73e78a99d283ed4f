#!/bin/bash
# Builds the Windows game on Debian: installs the cross compilers and wine,
# fetches the Debian source packages of the libraries the game ships with
# (through a private apt set-up that leaves the machine's configuration
# alone), cross-builds them into a cached prefix, builds the game and its unit
# tests with tools/windows-toolchain.cmake, and packs the zip.
#
#   bash tools/windows.sh [--test] [win64] [win32]
#
# Without a target it builds win64 only. Each target builds in build-TARGET/:
#   prefix/                 SDL (and what else the game links), cached
#   game/                   the game, its unit tests and the run folder
#   quambrel-VERSION-TARGET.zip
# With --test it then runs the target's tests through ctest: the unit tests
# under wine, and the end-to-end scripts against the unpacked zip under wine
# on a private X server. The downloaded sources are kept in build-win64/src/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SRC="$ROOT/build-win64/src"
APT_DIR="$ROOT/build-win64/apt"

TEST=0
TARGETS=()
for arg in "$@"; do
    case "$arg" in
    --test) TEST=1 ;;
    win64 | win32) TARGETS+=("$arg") ;;
    *)
        echo "usage: tools/windows.sh [--test] [win64] [win32]" >&2
        exit 2
        ;;
    esac
done
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(win64)

# Seconds since the step before, for the build log.
STEP_START=$SECONDS
step_done()
{
    echo "windows: $1 ($((SECONDS - STEP_START)) s)"
    STEP_START=$SECONDS
}

# ---------------------------------------------------------------- packages

PACKAGES=(
    mingw-w64 wine wine64 dpkg-dev zip unzip
    g++ cmake make pkg-config
    libsdl1.2-compat-dev libgl-dev libx11-dev libsndfile1-dev libsamplerate0-dev
    libfreetype-dev libpng-dev fonts-dejavu-core libgtest-dev
    xvfb xauth xdotool x11-apps imagemagick
)
missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
    echo "windows: installing ${missing[*]}"
    $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y -qq --no-install-recommends "${missing[@]}"
    step_done "packages installed"
fi

# ---------------------------------------------------------------- sources

# Debian's source packages, unpacked with Debian's patches into $SRC, through
# a private apt state in $APT_DIR.
source "$ROOT/tools/debian_source.sh"
fetch_source()
{
    [ -d "$SRC/$1" ] && return 0
    fetch_debian_source "$1" "$SRC" "$APT_DIR" >/dev/null
    step_done "fetched the source of $1"
}

fetch_source libsdl1.2
fetch_source libsndfile
fetch_source libsamplerate

# Debian's patch dont_propagate_lpthread.diff makes sdl-config --libs print
# only -lSDL, which on Linux keeps -lpthread out of programs; for Windows it
# drops SDL's entry glue (-lmingw32 -lSDLmain -mwindows) and the game links
# without a WinMain. Taking that one patch back out keeps every other Debian
# fix, the security ones included.
if [ ! -f "$SRC/libsdl1.2/.windows-sdl-config" ]; then
    patch -R -p1 -s -d "$SRC/libsdl1.2" <"$SRC/libsdl1.2/debian/patches/dont_propagate_lpthread.diff"
    touch "$SRC/libsdl1.2/.windows-sdl-config"
fi

# ---------------------------------------------------------------- native tools

# The generator of the run-time files runs on this machine, and so does the
# end-to-end scripts' window closer: from the native build in build/ when
# there is one (tools/setup.sh makes it), else from a native build of its own.
if [ -f "$ROOT/build/CMakeCache.txt" ] && grep -q '^QUAMBREL_TESTS:BOOL=ON' "$ROOT/build/CMakeCache.txt"; then
    NATIVE="$ROOT/build"
else
    NATIVE="$ROOT/build-win64/native"
    cmake -S "$ROOT" -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAMBREL_TESTS=ON \
        -DQUAMBREL_BENCH=OFF >/dev/null
fi
cmake --build "$NATIVE" -j2 --target gen_assets xclose >/dev/null
step_done "native generator built in ${NATIVE#$ROOT/}"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$NATIVE/CMakeCache.txt")

# ---------------------------------------------------------------- per target

# libsndfile's DLL in prefix $1 (its name carries the library's ABI number).
sndfile_dll()
{
    ls "$1"/bin/libsndfile*.dll | head -1
}

build_target()
{
    local target=$1 arch
    case "$target" in
    win64) arch=x86_64 ;;
    win32) arch=i686 ;;
    esac
    local host=$arch-w64-mingw32
    local dir="$ROOT/build-$target"
    local prefix="$dir/prefix"
    mkdir -p "$dir"

    # SDL 1.2: one SDL.dll, no debugging information (the zip ships it).
    if [ ! -f "$prefix/bin/SDL.dll" ]; then
        rm -rf "$dir/sdl"
        mkdir -p "$dir/sdl"
        (cd "$dir/sdl" && CFLAGS="-O2" "$SRC/libsdl1.2/configure" --host="$host" \
            --prefix="$prefix" --disable-static --disable-dependency-tracking >configure.log &&
            make -j2 >make.log 2>&1 && make install >install.log) ||
            { echo "windows: SDL failed to build, see $dir/sdl" >&2; exit 1; }
        # The game links with -static: its import library under the name
        # such a link looks for, so SDL itself stays a DLL.
        ln -sf libSDL.dll.a "$prefix/lib/libSDL.a"
        step_done "$target: SDL built"
    fi

    # The sound libraries: libsndfile with its built-in formats only (WAV,
    # GSM and the other uncompressed or self-contained ones, no codec
    # libraries), as a DLL beside the game like SDL, since its licence is the
    # LGPL; libsamplerate (a BSD licence) linked in, with only the medium
    # sinc converter the game uses (the best one's table alone is 1.3 MB).
    if [ ! -f "$prefix/lib/libsndfile.dll.a" ]; then
        rm -rf "$dir/sndfile"
        cmake -S "$SRC/libsndfile" -B "$dir/sndfile" \
            -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/windows-toolchain.cmake" \
            -DQUAMBREL_WIN_ARCH="$arch" -DCMAKE_BUILD_TYPE=MinSizeRel \
            -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -s" \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON -DBUILD_PROGRAMS=OFF \
            -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=OFF \
            -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF >"$dir/sndfile.log" 2>&1 &&
            cmake --build "$dir/sndfile" -j2 >>"$dir/sndfile.log" 2>&1 &&
            cmake --install "$dir/sndfile" >>"$dir/sndfile.log" 2>&1 ||
            { echo "windows: libsndfile failed to build, see $dir/sndfile.log" >&2; exit 1; }
        ln -sf libsndfile.dll.a "$prefix/lib/libsndfile.a"
        step_done "$target: libsndfile built"
    fi
    if [ ! -f "$prefix/lib/libsamplerate.a" ]; then
        rm -rf "$dir/samplerate"
        cmake -S "$SRC/libsamplerate" -B "$dir/samplerate" \
            -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/windows-toolchain.cmake" \
            -DQUAMBREL_WIN_ARCH="$arch" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
            -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_ENABLE_SINC_FAST_CONVERTER=OFF \
            -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF >"$dir/samplerate.log" 2>&1 &&
            cmake --build "$dir/samplerate" -j2 >>"$dir/samplerate.log" 2>&1 &&
            cmake --install "$dir/samplerate" >>"$dir/samplerate.log" 2>&1 ||
            { echo "windows: libsamplerate failed to build, see $dir/samplerate.log" >&2; exit 1; }
        step_done "$target: libsamplerate built"
    fi

    # A wine prefix of our own, made before the tests need it.
    export WINEPREFIX="$dir/wine"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=" # no installer dialogs for .NET or a browser engine
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >/dev/null 2>&1 || true
        wineserver --wait
        step_done "$target: wine prefix made"
    fi
    # The end-to-end scripts' own copy, whose server they end between games.
    if [ ! -f "$dir/wine-e2e/system.reg" ]; then
        rm -rf "$dir/wine-e2e"
        cp -a "$WINEPREFIX" "$dir/wine-e2e"
    fi

    # pkg-config finds the sound libraries of the prefix, and only those.
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR="" \
    cmake -S "$ROOT" -B "$dir/game" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/windows-toolchain.cmake" \
        -DQUAMBREL_WIN_ARCH="$arch" -DQUAMBREL_WIN_PREFIX="$prefix" \
        -DSDL_CONFIG="$prefix/bin/sdl-config" -DQUAMBREL_NATIVE_BUILD="$NATIVE" \
        -DQUAMBREL_WIN_ZIP="$dir/quambrel-$VERSION-$target.zip" \
        -DQUAMBREL_E2E_WINEPREFIX="$dir/wine-e2e" \
        -DQUAMBREL_RUNTIME_DLLS="$prefix/bin/SDL.dll;$(sndfile_dll "$prefix")" \
        -DQUAMBREL_BENCH=OFF >/dev/null
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake --build "$dir/game" -j2
    step_done "$target: game and unit tests built"

    pack_zip "$target" "$host" "$dir"
    step_done "$target: packed $(basename "$ZIP") ($(stat -c %s "$ZIP") bytes)"
}

# ---------------------------------------------------------------- the zip

pack_zip()
{
    local target=$1 host=$2 dir=$3
    local version=$VERSION
    local name="quambrel-$version-$target"
    local stage="$dir/zip/$name"
    rm -rf "$dir/zip"
    mkdir -p "$stage"
    local run="$dir/game/run"
    cp -r "$run/texture" "$stage/"
    local f
    for f in font.bmp bgtitle.bmp bg.bmp quambrel.bmp \
        lightnin.wav points.wav levelup.wav warning.wav collide.wav SDL.dll quambrel.exe; do
        cp "$run/$f" "$stage/"
    done
    cp "$(sndfile_dll "$dir/prefix")" "$stage/"
    cp "$dir/game/tools/mkhwconfig.exe" "$stage/"
    "$host-strip" "$stage"/*.exe "$stage"/*.dll

    # Texts for Notepad: CRLF line ends.
    local sdl_version
    sdl_version=$(cat "$SRC/libsdl1.2/.debian-version")
    sed -e "s/@VERSION@/$version/g" -e "s/@SDL_SOURCE@/$sdl_version/g" \
        "$ROOT/tools/windows-readme.txt" | sed 's/$/\r/' >"$stage/README.txt"
    {
        echo "SDL.dll is SDL 1.2, built unchanged but for one line of its"
        echo "sdl-config script from the Debian source package"
        echo "\"$sdl_version\" (Debian 12), whose source is available from any"
        echo "Debian mirror, for example with: apt-get source libsdl1.2"
        echo "It is distributed under the GNU Lesser General Public License,"
        echo "version 2.1, which follows."
        echo
        cat "$SRC/libsdl1.2/COPYING"
    } | sed 's/$/\r/' >"$stage/LICENSE-SDL.txt"
    {
        echo "$(basename "$(sndfile_dll "$dir/prefix")") is libsndfile, built unchanged from the Debian"
        echo "source package \"$(cat "$SRC/libsndfile/.debian-version")\" (Debian 12), whose source"
        echo "is available from any Debian mirror, for example with:"
        echo "apt-get source libsndfile"
        echo "It is distributed under the GNU Lesser General Public License,"
        echo "version 2.1, which follows."
        echo
        cat "$SRC/libsndfile/COPYING"
    } | sed 's/$/\r/' >"$stage/LICENSE-libsndfile.txt"
    {
        echo "quambrel.exe contains libsamplerate, built unchanged from the Debian"
        echo "source package \"$(cat "$SRC/libsamplerate/.debian-version")\" (Debian 12). Its licence:"
        echo
        cat "$SRC/libsamplerate/COPYING"
    } | sed 's/$/\r/' >"$stage/LICENSE-libsamplerate.txt"
    {
        echo "font.bmp holds glyphs drawn from the font DejaVu Sans Bold"
        echo "(Debian package fonts-dejavu-core). Its licence:"
        echo
        # The stanza of the fonts themselves in Debian's copyright file.
        awk '/^Files: \*$/ { on = 1 } on && /^$/ { exit } on' \
            /usr/share/doc/fonts-dejavu-core/copyright | sed -e 's/^ \.$//' -e 's/^ //'
    } | sed 's/$/\r/' >"$stage/LICENSE-font.txt"

    ZIP="$dir/$name.zip"
    rm -f "$ZIP"
    (cd "$dir/zip" && zip -q -9 -X -r "$ZIP" "$name")
}

for target in "${TARGETS[@]}"; do
    build_target "$target"
done

if [ "$TEST" = 1 ]; then
    for target in "${TARGETS[@]}"; do
        export WINEPREFIX="$ROOT/build-$target/wine"
        ctest --test-dir "$ROOT/build-$target/game" --output-on-failure -j2 --repeat until-pass:2
        step_done "$target: tests run"
    done
fi
