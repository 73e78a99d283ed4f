#!/bin/bash
# The build scripts' library cache (tools/lib.sh) on a library of one file:
# built once and reused, built again when its options or source version
# change, when a build was cut short, or when its files were damaged.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WORK="$(mktemp -d /tmp/quambrel-cache-test.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
export QUAMBREL_CACHE="$WORK/cache"
source "$ROOT/tools/lib.sh"

failures=0
check()
{
    if [ "$2" = "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: got '$2', want '$3'"
        failures=$((failures + 1))
    fi
}

# A source tree whose build installs share/lib.txt holding its option's value.
SRC="$WORK/src"
mkdir -p "$SRC"
echo "lib 1.0-1" >"$SRC/.debian-version"
cat >"$SRC/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(lib NONE)
set(VALUE "" CACHE STRING "")
file(WRITE ${CMAKE_BINARY_DIR}/lib.txt "${VALUE}\n")
install(FILES ${CMAKE_BINARY_DIR}/lib.txt DESTINATION share)
EOF

# Builds the library with VALUE=$1 (in this shell, so that LIBRARY_PREFIX
# is kept); RESULT is "built" or "reused", then the entry's file.
build()
{
    local log="$WORK/build.log"
    if ! cached_library test lib cmake "$SRC" cmake -DVALUE="$1" >"$log" 2>&1; then
        RESULT="failed: $(cat "$log")"
        return
    fi
    if grep -q "building lib" "$log"; then RESULT=built; else RESULT=reused; fi
    RESULT="$RESULT $(cat "$LIBRARY_PREFIX/share/lib.txt")"
}

build a
check "first call builds" "$RESULT" "built a"
first=$LIBRARY_PREFIX
build a
check "same key reuses" "$RESULT" "reused a"
build b
check "another option builds" "$RESULT" "built b"
second=$LIBRARY_PREFIX
build a
check "and the first, used lately, is still there" "$LIBRARY_PREFIX $RESULT" "$first reused a"
# An entry unused for three weeks goes when another is built.
touch -d "21 days ago" "$second"
echo "lib 1.0-3" >"$SRC/.debian-version"
build a
check "an entry unused for weeks is dropped" "$([ -e "$second" ] || echo gone)" gone
check "one used lately is kept" "$([ -d "$first" ] && echo kept)" kept
echo "lib 1.0-1" >"$SRC/.debian-version"

echo "lib 1.0-2" >"$SRC/.debian-version"
build a
check "a new source version builds" "$RESULT" "built a"
check "in a place of its own" "$([ "$LIBRARY_PREFIX" != "$first" ] && echo yes)" yes
echo "lib 1.0-1" >"$SRC/.debian-version"
build a

echo "c" >"$first/share/lib.txt"
build a
check "a damaged file builds again" "$RESULT" "built a"
rm "$first/.key"
build a
check "a build cut short builds again" "$RESULT" "built a"
rm -f "$first/share/lib.txt"
build a
check "a file gone builds again" "$RESULT" "built a"

# A library that fails to build leaves no entry to reuse.
echo "this is not cmake (" >>"$SRC/CMakeLists.txt"
cached_library test lib cmake "$SRC" cmake -DVALUE=z >/dev/null 2>&1
check "a failed build reports failure" "$?" 1
check "and leaves no entry" "$(test -d "$LIBRARY_PREFIX" && echo yes || echo no)" no

# The toolchain file enters a key by its contents, wherever it lies.
echo "set(X 1)" >"$WORK/one.cmake"
mkdir -p "$WORK/elsewhere"
cp "$WORK/one.cmake" "$WORK/elsewhere/one.cmake"
check "the same contents give the same copy" "$(cached_copy "$WORK/one.cmake")" \
    "$(cached_copy "$WORK/elsewhere/one.cmake")"

exit $((failures > 0))
