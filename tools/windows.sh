#!/bin/bash
# Builds the Windows game on Debian: installs the cross compilers and wine,
# fetches the Debian source packages of the libraries the game ships with
# (through a private apt set-up that leaves the machine's configuration
# alone), cross-builds them once per machine into the cache of tools/lib.sh,
# builds the game and its unit tests with tools/windows-toolchain.cmake, and
# packs the zip and the installer (tools/windows-installer.nsi, with NSIS).
#
#   bash tools/windows.sh [--test] [win64] [win32]
#
# Without a target it builds win64 only. Each target builds in build-TARGET/:
#   prefix/                 links to SDL and the other libraries in the cache
#   game/                   the game, its unit tests and the run folder
#   quambrel-VERSION-TARGET.zip
#   quambrel-VERSION-TARGET-setup.exe   the same files behind an installer
# With --test it then runs the target's tests through ctest: the unit tests
# under wine, and the end-to-end scripts against the unpacked zip under wine
# on a private X server (only the end-to-end scripts get a second try).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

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

source "$ROOT/tools/lib.sh"
ensure_packages windows fonts-noto-cjk mingw-w64 wine wine64 dpkg-dev zip unzip nsis gettext xz-utils ccache \
    g++ cmake make pkg-config \
    libsdl1.2-compat-dev libgl-dev libx11-dev libsndfile1-dev libsamplerate0-dev \
    libfreetype-dev libpng-dev fonts-dejavu-core libgtest-dev googletest \
    xvfb xauth xdotool x11-apps imagemagick
# The 32-bit game's tests need Debian's 32-bit wine, from the i386
# architecture: added only when they are to run.
if [ "$TEST" = 1 ] && [[ " ${TARGETS[*]} " == *" win32 "* ]]; then
    if ! dpkg --print-foreign-architectures | grep -q -x i386; then
        echo "windows: adding the i386 architecture for the 32-bit wine"
        if [ "$(id -u)" -ne 0 ]; then sudo dpkg --add-architecture i386; else dpkg --add-architecture i386; fi
    fi
    ensure_packages windows wine32:i386
fi
step_done "packages checked"
use_ccache

# ---------------------------------------------------------------- sources

# Debian's source packages, unpacked with Debian's patches into the cache.
SDL_SRC=$(debian_source_tree libsdl1.2)
SNDFILE_SRC=$(debian_source_tree libsndfile)
SAMPLERATE_SRC=$(debian_source_tree libsamplerate)
step_done "sources ready"

# Debian's patch dont_propagate_lpthread.diff makes sdl-config --libs print
# only -lSDL, which on Linux keeps -lpthread out of programs; for Windows it
# drops SDL's entry glue (-lmingw32 -lSDLmain -mwindows) and the game links
# without a WinMain. Taking that one patch back out keeps every other Debian
# fix, the security ones included.
SDL_PATCH=dont_propagate_lpthread.diff
if [ ! -f "$SDL_SRC/.windows-sdl-config" ]; then
    patch -R -p1 -s -d "$SDL_SRC" <"$SDL_SRC/debian/patches/$SDL_PATCH"
    touch "$SDL_SRC/.windows-sdl-config"
fi

# ---------------------------------------------------------------- native tools

# The generator of the run-time files runs on this machine, and so do the
# end-to-end scripts' window closer and the Linux game that a shared link's
# script compares with: from the native build in build/ when there is one
# (tools/setup.sh makes it), else from a native build of its own.
if [ -f "$ROOT/build/CMakeCache.txt" ] && grep -q '^QUAMBREL_TESTS:BOOL=ON' "$ROOT/build/CMakeCache.txt"; then
    NATIVE="$ROOT/build"
else
    NATIVE="$ROOT/build-win64/native"
    cmake -S "$ROOT" -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAMBREL_TESTS=ON \
        -DQUAMBREL_BENCH=OFF >/dev/null
fi
cmake --build "$NATIVE" -j2 --target gen_assets xclose quambrel >/dev/null
step_done "native generator built in ${NATIVE#$ROOT/}"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$NATIVE/CMakeCache.txt")

# ---------------------------------------------------------------- per target

# libsndfile's DLL in prefix $1 (its name carries the library's ABI number).
sndfile_dll()
{
    ls "$1"/bin/libsndfile*.dll | head -1
}

# The end-to-end scripts each target runs under wine: the 32-bit game, which
# shares every line of its source with the 64-bit one, plays only a window
# and a game.
declare -A E2E_SCRIPTS=(
    [win64]="test_window;test_menu;test_game;test_credits;test_focus;test_keyboard_only;windows/test_profile;windows/test_installer;windows/test_language;windows/test_share"
    [win32]="test_window;test_game"
)

# Readies wine for target $1 (win64 or win32); returns 1, with the reason,
# when this machine cannot run it. Debian's wine prefers its 32-bit loader
# once wine32 is installed, which a kernel without its 32-bit emulation
# cannot start: for win64 a wine of our own, also under the name
# wine-stable through which wine's helpers (wineboot) start it, goes first
# on PATH and runs the 64-bit loader directly. win32 takes Debian's wine.
use_wine()
{
    local bin="$ROOT/build-win64/wine-bin" loader=/usr/lib/wine/wine64
    PATH=$(printf '%s' "$PATH" | tr ':' '\n' | grep -v -x -F "$bin" | paste -sd:)
    if [ "$1" = win64 ]; then
        mkdir -p "$bin"
        local name
        for name in wine wine-stable; do
            printf '#!/bin/sh\nexport WINELOADER=%s\nexec %s "$@"\n' "$loader" "$loader" >"$bin/$name"
            chmod +x "$bin/$name"
        done
        export PATH="$bin:$PATH"
    else
        loader=/usr/lib/wine/wine
    fi
    if ! "$loader" --version >/dev/null 2>&1; then
        echo "windows: $loader does not run here$([ "$1" = win32 ] &&
            echo " (a kernel without its 32-bit emulation runs no 32-bit program)")" >&2
        return 1
    fi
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

    # The libraries come from the cache (tools/lib.sh), built there once
    # per source version, options and compiler.
    local cc=$host-gcc-posix
    local cmake_cross=(-DCMAKE_TOOLCHAIN_FILE="$(cached_copy "$ROOT/tools/windows-toolchain.cmake")"
        -DQUAMBREL_WIN_ARCH="$arch")
    # SDL 1.2: one SDL.dll, no debugging information (the zip ships it). The
    # game links with -static: its import library also under the name such a
    # link looks for, so SDL itself stays a DLL.
    LIB_KEY_EXTRA="reverted $SDL_PATCH" LIB_POST_INSTALL="ln -sf libSDL.dll.a lib/libSDL.a" \
        CFLAGS="-O2" cached_library "$target" libsdl1.2 autotools "$SDL_SRC" "$cc" \
        --host="$host" --disable-static --disable-dependency-tracking ||
        { echo "windows: SDL failed to build" >&2; exit 1; }
    local sdl=$LIBRARY_PREFIX
    # The sound libraries: libsndfile with its built-in formats only (WAV,
    # GSM and the other uncompressed or self-contained ones, no codec
    # libraries), as a DLL beside the game like SDL, since its licence is the
    # LGPL; libsamplerate (a BSD licence) linked in, with only the medium
    # sinc converter the game uses (the best one's table alone is 1.3 MB).
    LIB_POST_INSTALL="ln -sf libsndfile.dll.a lib/libsndfile.a" \
        cached_library "$target" libsndfile cmake "$SNDFILE_SRC" "$cc" "${cmake_cross[@]}" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -s" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_PROGRAMS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=OFF \
        -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF ||
        { echo "windows: libsndfile failed to build" >&2; exit 1; }
    local sndfile=$LIBRARY_PREFIX
    cached_library "$target" libsamplerate cmake "$SAMPLERATE_SRC" "$cc" "${cmake_cross[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
        -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_ENABLE_SINC_FAST_CONVERTER=OFF \
        -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF ||
        { echo "windows: libsamplerate failed to build" >&2; exit 1; }
    local samplerate=$LIBRARY_PREFIX
    # GoogleTest for the unit tests, from the sources Debian's googletest ships.
    LIB_SOURCE_VERSION="googletest $(dpkg-query -W -f='${Version}' googletest)" \
        cached_library "$target" googletest cmake /usr/src/googletest "$cc" "${cmake_cross[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON ||
        { echo "windows: GoogleTest failed to build" >&2; exit 1; }
    local gtest=$LIBRARY_PREFIX
    link_prefix "$prefix" "$sdl" "$sndfile" "$samplerate" "$gtest"
    step_done "$target: libraries ready"

    # A wine prefix of our own, made before the tests need it, where this
    # machine can run the target's wine (the build itself needs none).
    export WINEPREFIX="$dir/wine"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=" # no installer dialogs for .NET or a browser engine
    if use_wine "$target"; then
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot --init >/dev/null 2>&1 || true
            wineserver --wait
            step_done "$target: wine prefix made"
        fi
        # The end-to-end scripts' own two copies, one for each script that
        # runs, whose servers they end between games.
        local copy
        for copy in "$dir/wine-e2e-1" "$dir/wine-e2e-2"; do
            if [ ! -f "$copy/system.reg" ]; then
                rm -rf "$copy"
                cp -a "$WINEPREFIX" "$copy"
            fi
        done
        rm -rf "$dir/wine-e2e"
    fi

    # pkg-config finds the sound libraries of the prefix, and only those,
    # asked afresh each time (a build folder made before may still hold the
    # paths of an older cache entry).
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR="" \
    cmake -S "$ROOT" -B "$dir/game" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -U '*SOUND_LIBS*' \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/windows-toolchain.cmake" \
        -DQUAMBREL_WIN_ARCH="$arch" -DQUAMBREL_WIN_PREFIX="$prefix" \
        -DSDL_CONFIG="$prefix/bin/sdl-config" -DQUAMBREL_NATIVE_BUILD="$NATIVE" \
        -DQUAMBREL_WIN_ZIP="$dir/quambrel-$VERSION-$target.zip" \
        -DQUAMBREL_WIN_SETUP="$dir/quambrel-$VERSION-$target-setup.exe" \
        -DQUAMBREL_E2E_WINEPREFIX="$dir/wine-e2e" -DQUAMBREL_E2E_SCRIPTS="${E2E_SCRIPTS[$target]}" \
        -DQUAMBREL_RUNTIME_DLLS="$prefix/bin/SDL.dll;$(sndfile_dll "$prefix")" \
        -DQUAMBREL_BENCH=OFF >/dev/null
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake --build "$dir/game" -j2
    step_done "$target: game and unit tests built"

    pack_zip "$target" "$host" "$dir"
    step_done "$target: packed $(basename "$ZIP") ($(stat -c %s "$ZIP") bytes)"
    pack_setup "$target" "$dir"
    step_done "$target: packed $(basename "$SETUP") ($(stat -c %s "$SETUP") bytes)"
}

# ---------------------------------------------------------------- the zip

# The licence files of the zip's libraries: the file, the source tree whose
# COPYING it holds, and what comes before it (@DLL@ is libsndfile's DLL,
# @SOURCE@ the source package). The fonts' come from tools/font_licences.sh.
LGPL="It is distributed under the GNU Lesser General Public License,\nversion 2.1, which follows."
LICENCES=(
    LICENSE-SDL.txt "$SDL_SRC"
    "SDL.dll is SDL 1.2, built unchanged but for one line of its\nsdl-config script from the Debian source package\n\"@SOURCE@\" (Debian 12), whose source is available from any\nDebian mirror, for example with: apt-get source libsdl1.2\n$LGPL"
    LICENSE-libsndfile.txt "$SNDFILE_SRC"
    "@DLL@ is libsndfile, built unchanged from the Debian\nsource package \"@SOURCE@\" (Debian 12), whose source\nis available from any Debian mirror, for example with:\napt-get source libsndfile\n$LGPL"
    LICENSE-libsamplerate.txt "$SAMPLERATE_SRC"
    "quambrel.exe contains libsamplerate, built unchanged from the Debian\nsource package \"@SOURCE@\" (Debian 12). Its licence:"
)
source "$ROOT/tools/font_licences.sh"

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
    mkdir -p "$stage/po"
    cp "$run"/po/*.po "$stage/po/" 2>/dev/null || true
    for f in font.bmp glyphs.bmp glyphs.txt bgtitle.bmp bg.bmp quambrel.bmp \
        lightnin.wav points.wav levelup.wav warning.wav collide.wav SDL.dll quambrel.exe; do
        cp "$run/$f" "$stage/"
    done
    cp "$(sndfile_dll "$dir/prefix")" "$stage/"
    cp "$dir/game/tools/mkhwconfig.exe" "$stage/"
    "$host-strip" "$stage"/*.exe "$stage"/*.dll

    # Texts for Notepad: CRLF line ends.
    sed -e "s/@VERSION@/$version/g" -e "s/@TARGET@/$target/g" \
        -e "s/@SDL_SOURCE@/$(cat "$SDL_SRC/.debian-version")/g" "$ROOT/tools/windows-readme.txt" | sed 's/$/\r/' >"$stage/README.txt"
    local sndfile_dll
    sndfile_dll=$(basename "$(sndfile_dll "$dir/prefix")")
    local i
    for ((i = 0; i < ${#LICENCES[@]}; i += 3)); do
        local source=${LICENCES[i + 1]}
        {
            printf '%b\n\n' "${LICENCES[i + 2]}" | sed -e "s/@DLL@/$sndfile_dll/" \
                -e "s/@SOURCE@/$(cat "$source/.debian-version")/"
            cat "$source/COPYING"
        } | sed 's/$/\r/' >"$stage/${LICENCES[i]}"
    done
    write_font_licences "$stage"

    ZIP="$dir/$name.zip"
    rm -f "$ZIP"
    (cd "$dir/zip" && zip -q -9 -X -r "$ZIP" "$name")
}

# ---------------------------------------------------------------- the installer

# The installer's own texts in the languages the game speaks (the game's
# catalogue code, NSIS's name of the language): the English LangStrings of
# the installer script are keys of the catalogues, and each language's
# translations become its LangStrings, beside NSIS's own language file for
# the standard pages. A text its catalogue lacks (or marks fuzzy) stays
# English in that language, with a line on stderr.
NSIS_LANGUAGES=(de German fr French es Spanish pt_BR PortugueseBR it Italian pl Polish
    tr Turkish ru Russian uk Ukrainian zh_CN SimpChinese ja Japanese)

installer_texts()
{
    local out=$1 i
    : >"$out"
    for ((i = 0; i < ${#NSIS_LANGUAGES[@]}; i += 2)); do
        local code=${NSIS_LANGUAGES[i]} language=${NSIS_LANGUAGES[i + 1]}
        echo "!insertmacro MUI_LANGUAGE \"$language\"" >>"$out"
        # One line a message, "English" = "translation"; with C's escapes.
        msgattrib --translated --no-fuzzy --no-obsolete "$ROOT/po/$code.po" |
            msgcat --stringtable-output - |
            CODE=$code LANGUAGE_NAME=$language awk '
            function unescape(s,    out, i, c) {
                out = ""
                for (i = 1; i <= length(s); i++) {
                    c = substr(s, i, 1)
                    if (c == "\\") {
                        c = substr(s, ++i, 1)
                        c = c == "n" ? "\n" : c == "t" ? "\t" : c
                    }
                    out = out c
                }
                return out
            }
            function for_nsis(s,    out, i, c) {
                out = ""
                for (i = 1; i <= length(s); i++) {
                    c = substr(s, i, 1)
                    out = out (c == "$" ? "$$" : c == "\"" ? "$\\\"" : c == "\n" ? "$\\r$\\n" : c)
                }
                return out
            }
            FNR == NR {
                if (match($0, /^LangString [A-Z0-9_]+ \$\{LANG_ENGLISH\} ".*"$/)) {
                    split($0, word, " ")
                    name[++count] = word[2]
                    english[count] = substr($0, index($0, "\"") + 1)
                    english[count] = substr(english[count], 1, length(english[count]) - 1)
                    if (english[count] ~ /\$/) {
                        print "windows: the installer'"'"'s English texts hold plain text only: " english[count] > "/dev/stderr"
                        exit 1
                    }
                }
                next
            }
            /^"/ {
                at = index($0, "\" = \"")
                if (at) translated[unescape(substr($0, 2, at - 2))] = unescape(substr($0, at + 5, length($0) - at - 6))
            }
            END {
                for (i = 1; i <= count; i++) {
                    text = english[i]
                    if (english[i] in translated) text = translated[english[i]]
                    else printf "windows: po/%s.po does not translate the installer'"'"'s \"%s\"\n", ENVIRON["CODE"], english[i] > "/dev/stderr"
                    printf "LangString %s ${LANG_%s} \"%s\"\n", name[i], toupper(ENVIRON["LANGUAGE_NAME"]), for_nsis(text)
                }
            }' "$ROOT/tools/windows-installer.nsi" - >>"$out"
    done
}


# The installer of the zip's files (pack_zip's folder), into SETUP. The lists
# of what to install and what the uninstaller removes are made from that
# folder: the uninstaller removes nothing it did not install.
pack_setup()
{
    local target=$1 dir=$2
    local name="quambrel-$VERSION-$target"
    local stage="$dir/zip/$name" lists="$dir/setup"
    rm -rf "$lists"
    mkdir -p "$lists"
    local folder file
    (cd "$stage" && find . -type d | sort) | while read -r folder; do
        folder=${folder#.}
        echo "SetOutPath \"\$INSTDIR${folder//\//\\}\""
        find "$stage$folder" -maxdepth 1 -type f | sort | while read -r file; do
            echo "File \"$file\""
        done
    done >"$lists/files.nsh"
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        file=${file#.}
        echo "Delete \"\$INSTDIR${file//\//\\}\""
    done >"$lists/unfiles.nsh"
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
        folder=${folder#.}
        echo "RMDir \"\$INSTDIR${folder//\//\\}\""
    done >>"$lists/unfiles.nsh"
    installer_texts "$lists/texts.nsh"
    SETUP="$dir/$name-setup.exe"
    rm -f "$SETUP"
    makensis -V2 -DVERSION="$VERSION" -DBITS="${target#win}" -DICON="$dir/game/quambrel.ico" \
        -DFILES="$lists/files.nsh" -DUNFILES="$lists/unfiles.nsh" -DTEXTS="$lists/texts.nsh" \
        -DOUTFILE="$SETUP" \
        "$ROOT/tools/windows-installer.nsi" >"$lists/makensis.log" ||
        { cat "$lists/makensis.log" >&2; echo "windows: makensis failed" >&2; exit 1; }
}

for target in "${TARGETS[@]}"; do
    build_target "$target"
done

if [ "$TEST" = 1 ]; then
    for target in "${TARGETS[@]}"; do
        use_wine "$target" || exit 1
        export WINEPREFIX="$ROOT/build-$target/wine"
        # An end-to-end script that trips over a slow frame on a busy machine
        # gets one more try. One wine server serves every unit test: a test
        # started while the previous one's server was shutting down could fail
        # before it ran. Even so, on a loaded machine wine now and then fails
        # to start a test's program at all (no output, 0.03 s): a unit test
        # gets a second try too, and one that really fails fails twice.
        # Wine's own services start here, away from ctest's output pipes,
        # which they would otherwise hold open after the tests end.
        wineserver -p
        wine cmd /c exit >/dev/null 2>&1 </dev/null || true
        status=0
        ctest --test-dir "$ROOT/build-$target/game" --output-on-failure -j2 -LE e2e \
            --repeat until-pass:2 || status=1
        wineserver -k || true
        wineserver -w || true
        [ $status -eq 0 ] || exit 1
        ctest --test-dir "$ROOT/build-$target/game" --output-on-failure -j2 -L e2e \
            --resource-spec-file "$ROOT/build-$target/game/wine-prefixes.json" --repeat until-pass:2
        step_done "$target: tests run"
    done
fi
