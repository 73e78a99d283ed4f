#!/bin/bash
# Checks that every place naming the game's latest release agrees: the
# project's version in CMakeLists.txt (which --version, the .deb and the
# Windows installer take), the newest release in CHANGELOG.md, the first
# <release> of the AppStream file and the first entry of the Debian
# changelog; and that the three which date it give the same day.
#   bash tools/versions.sh [SOURCE_DIR]
# Prints the version and exits 0, or names what disagrees and exits 1.
set -euo pipefail
SRC="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
METAINFO="$SRC/data/desktop/io.github.quambrel.Quambrel.metainfo.xml"

cmake_version="$(sed -n 's/^project(quambrel VERSION \([0-9.]*\) .*/\1/p' "$SRC/CMakeLists.txt")"
# "## [1.0.0] - 2026-12-15", the first heading after "## [Unreleased]".
changelog_line="$(grep -m1 -E '^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9]{4}-[0-9]{2}-[0-9]{2}$' \
    "$SRC/CHANGELOG.md" || true)"
changelog_version="$(echo "$changelog_line" | sed -n 's/^## \[\([0-9.]*\)\].*/\1/p')"
changelog_date="${changelog_line##* - }"
release_line="$(grep -m1 '<release ' "$METAINFO" || true)"
metainfo_version="$(echo "$release_line" | sed -n 's/.*version="\([^"]*\)".*/\1/p')"
metainfo_date="$(echo "$release_line" | sed -n 's/.*date="\([^"]*\)".*/\1/p')"
debian_version="$(sed -n '1s/^quambrel (\([^)]*\)).*/\1/p' "$SRC/data/desktop/changelog")"
debian_stamp="$(sed -n 's/^ -- .*>  //p' "$SRC/data/desktop/changelog" | head -1)"
debian_date="$(date -u -d "$debian_stamp" +%Y-%m-%d 2>/dev/null || true)"

status=0
check()
{
    local what="$1" found="$2" wanted="$3"
    if [ "$found" != "$wanted" ]; then
        echo "versions: $what says '${found}', CMakeLists.txt's project says '${wanted}'" >&2
        status=1
    fi
}
if [ -z "$cmake_version" ]; then
    echo "versions: no version in CMakeLists.txt's project()" >&2
    exit 1
fi
check "CHANGELOG.md's latest release" "$changelog_version" "$cmake_version"
check "the AppStream file's first <release>" "$metainfo_version" "$cmake_version"
check "data/desktop/changelog's first entry" "$debian_version" "$cmake_version"
if [ "$metainfo_date" != "$changelog_date" ] || [ "$debian_date" != "$changelog_date" ]; then
    echo "versions: the release dates differ: CHANGELOG.md '$changelog_date'," \
        "AppStream '$metainfo_date', Debian changelog '$debian_date'" >&2
    status=1
fi
[ $status = 0 ] && echo "$cmake_version"
exit $status
