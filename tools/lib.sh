# What the build scripts share, sourced by them:
#
#   source "$ROOT/tools/lib.sh"
#
#   ensure_packages LABEL PACKAGE...   installs those of Debian's packages
#                                      that are missing (waiting for another
#                                      package manager to finish first)
#   use_ccache                         CMake builds configured afterwards
#                                      compile through ccache
#   cached_library ...                 a third-party library built once per
#                                      machine (see below)
#   debian_source_tree PACKAGE         Debian's source of PACKAGE, fetched once
#                                      per machine
#   cached_copy FILE                   a copy of FILE in the cache, named by
#                                      its contents
#   link_prefix PREFIX ENTRY...        one prefix of links to cached libraries
#
# Everything kept between runs lives in QUAMBREL_CACHE, by default
# ${XDG_CACHE_HOME:-$HOME/.cache}/quambrel: the built libraries under libs/,
# the fetched sources under debian-src/ and ccache's files under ccache/.
# Deleting it costs only the time to build them again.

QUAMBREL_CACHE="${QUAMBREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quambrel}"
LIB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

ensure_packages()
{
    local label=$1 p
    shift
    local missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    echo "$label: installing ${missing[*]}"
    # Another apt run (an unattended upgrade, a second script) holds the
    # lock for a while: wait for it instead of failing.
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
}

# The compilers of every CMake build configured after this run through
# ccache, whose files are kept in the cache (CMake reads these variables when
# a build folder is first configured).
use_ccache()
{
    command -v ccache >/dev/null || return 0
    export CCACHE_DIR="$QUAMBREL_CACHE/ccache"
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-3G}"
    # Builds in different clones of the checkout share their results.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-/}"
    export CCACHE_NOHASHDIR=1
    export CMAKE_C_COMPILER_LAUNCHER=ccache
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
}

# Debian's source package $1 with Debian's patches, fetched into the cache on
# the first call and kept there; prints its folder. Its .debian-version says
# which version it is; delete the folder to fetch the archive's latest.
debian_source_tree()
{
    source "$LIB_DIR/debian_source.sh"
    mkdir -p "$QUAMBREL_CACHE/debian-src"
    local lock
    exec {lock}>"$QUAMBREL_CACHE/debian-src/.lock"
    flock "$lock"
    fetch_debian_source "$1" "$QUAMBREL_CACHE/debian-src"
    local status=$?
    exec {lock}>&-
    return $status
}

# A third-party library built for a toolchain, kept in the cache:
#
#   cached_library TOOLCHAIN NAME SYSTEM SOURCE COMPILER [OPTION...]
#
# TOOLCHAIN names the target (win64, win32, web); NAME the library; SYSTEM is
# cmake or autotools; SOURCE the source tree; COMPILER the command whose
# version the build depends on; the OPTIONs go to CMake or to configure.
# Also read: LIB_CONFIGURE_WRAPPER, a command put before CMake's configure
# step (emcmake); LIB_SOURCE_VERSION, the source's version where its tree
# has no .debian-version; LIB_KEY_EXTRA, anything else the build depends on (a patch);
# LIB_POST_INSTALL, a command run in the installed folder before it is
# sealed (links under the names another build looks for).
#
# The library is built and installed into a folder of its own under
# $QUAMBREL_CACHE/libs/TOOLCHAIN/, named by a key made of the source's
# version, the system, the options, the compiler's version and the extra
# words; a later call with the same key reuses it. A folder whose build was
# cut short or whose files changed since (checked against the list of their
# checksums written after the install) is built again. Sets LIBRARY_PREFIX
# to the folder. The build's output goes to a log beside it, shown in part
# on failure.
cached_library()
{
    local toolchain=$1 name=$2 system=$3 source=$4 compiler=$5
    shift 5
    local version compiler_version
    version=${LIB_SOURCE_VERSION:-$(cat "$source/.debian-version" 2>/dev/null || echo "$source")}
    compiler_version=$("$compiler" --version 2>/dev/null | head -1)
    local key
    key=$(printf '%s\n' "$name" "$version" "$system" "$compiler_version" "${LIB_KEY_EXTRA:-}" \
        "${LIB_CONFIGURE_WRAPPER:-}" "${LIB_POST_INSTALL:-}" "$@")
    local hash
    hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
    local base="$QUAMBREL_CACHE/libs/$toolchain"
    local entry="$base/$name-$hash"
    LIBRARY_PREFIX="$entry"
    mkdir -p "$base"
    local lock
    exec {lock}>"$base/.$name.lock"
    flock "$lock"
    if cached_library_intact "$entry" "$key"; then
        touch "$entry" # last used now: see below
        exec {lock}>&-
        return 0
    fi
    echo "$toolchain: building $name ($version) into the cache"
    local build="$base/.build-$name-$hash" log="$entry.log" status=0
    rm -rf "$entry" "$build" "$log"
    mkdir -p "$build"
    case "$system" in
    cmake)
        cached_library_step "$log" ${LIB_CONFIGURE_WRAPPER:-} cmake -S "$source" -B "$build" \
            -DCMAKE_INSTALL_PREFIX="$entry" "$@" &&
            cached_library_step "$log" cmake --build "$build" -j"$(nproc)" &&
            cached_library_step "$log" cmake --install "$build" || status=1
        ;;
    autotools)
        (cd "$build" && cached_library_step "$log" "$source/configure" --prefix="$entry" "$@" &&
            cached_library_step "$log" make -j"$(nproc)" &&
            cached_library_step "$log" make install) || status=1
        ;;
    *)
        echo "cached_library: unknown build system $system" >&2
        status=2
        ;;
    esac
    if [ $status -eq 0 ] && [ -n "${LIB_POST_INSTALL:-}" ]; then
        (cd "$entry" && eval "$LIB_POST_INSTALL") >>"$log" 2>&1 || status=1
    fi
    if [ $status -eq 0 ]; then
        # The checksums first, the key last: an entry without its key is a
        # build that did not finish.
        (cd "$entry" && find . -type f ! -name .manifest ! -name .key -print0 | sort -z |
            xargs -0 -r sha256sum >.manifest) && printf '%s' "$key" >"$entry/.key" || status=1
    fi
    rm -rf "$build"
    exec {lock}>&-
    if [ $status -ne 0 ]; then
        rm -rf "$entry"
        return 1
    fi
    # Entries of the same library built another way and not used for two
    # weeks are no longer wanted. Newer ones stay: two clones on one machine
    # (a branch that changes a library's options beside one that does not)
    # would otherwise take turns building it.
    find "$base" -mindepth 1 -maxdepth 1 -name "$name-*" ! -path "$entry" ! -path "$log" \
        -mtime +14 -exec rm -rf {} +
    return 0
}

# 1 (true) when the cache entry $1 is complete, built with key $2, and every
# file it lists is as it was installed.
cached_library_intact()
{
    local entry=$1 key=$2
    [ -f "$entry/.key" ] && [ -f "$entry/.manifest" ] || return 1
    [ "$(cat "$entry/.key")" = "$key" ] || return 1
    (cd "$entry" && sha256sum --quiet --status -c .manifest) || {
        echo "cache: $entry was damaged; building it again" >&2
        return 1
    }
}

# A copy of file $1 in the cache, named by its contents, so that a library's
# key names the file's contents and not the clone it was found in; prints
# the copy's path.
cached_copy()
{
    local hash
    hash=$(sha256sum <"$1" | cut -c1-16)
    local name
    name=$(basename "$1")
    local copy="$QUAMBREL_CACHE/files/$hash-$name"
    if [ ! -f "$copy" ]; then
        mkdir -p "$QUAMBREL_CACHE/files"
        cp "$1" "$copy.tmp.$$" && mv "$copy.tmp.$$" "$copy"
    fi
    echo "$copy"
}

# Makes $1 a folder of links to the files of every cache entry after it, so
# that a build finds all of them under one prefix. The text files that name
# their entry (pkg-config files, sdl-config) are copied naming the prefix
# instead: a build configured once keeps finding its libraries there when an
# entry's key, and so its folder, changes.
link_prefix()
{
    local prefix=$1 entry file
    shift
    rm -rf "$prefix"
    mkdir -p "$prefix"
    for entry in "$@"; do
        cp -rs "$entry/." "$prefix/"
        rm -f "$prefix/.key" "$prefix/.manifest"
        while IFS= read -r -d '' file; do
            rm -f "$prefix/$file"
            sed "s|$entry|$prefix|g" "$entry/$file" >"$prefix/$file"
            chmod --reference="$entry/$file" "$prefix/$file"
        done < <(cd "$entry" && grep -rlIZ --exclude=.manifest --exclude=.key -F "$entry" .)
    done
}

# Runs a command with its output appended to the log $1; on failure shows the
# log's end.
cached_library_step()
{
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "failed: $* (the whole output is in $log)" >&2
        return 1
    fi
}
