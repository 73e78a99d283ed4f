#!/bin/bash
# The release's version agrees everywhere it is written (tools/versions.sh
# on this checkout), and the check notices when any one place, or a release
# date, is changed alone.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WORK="$(mktemp -d /tmp/quambrel-versions-test.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

failures=0
fail()
{
    echo "FAIL $*"
    failures=$((failures + 1))
}

version="$(bash "$ROOT/tools/versions.sh" "$ROOT")" || fail "this checkout: the versions disagree"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "this checkout: version '$version'"
echo "ok   this checkout: $version"

# Each case: a file, a sed expression that changes it, and a word the
# complaint must contain.
CASES=(
    "CMakeLists.txt|s/^project(quambrel VERSION [0-9.]*/project(quambrel VERSION 9.9.9/|project says '9.9.9'"
    "CHANGELOG.md|0,/^## \\[[0-9.]*\\]/s/^## \\[[0-9.]*\\]/## [9.9.9]/|latest release says '9.9.9'"
    "data/desktop/io.github.quambrel.Quambrel.metainfo.xml|0,/<release /s/version=\"[^\"]*\"/version=\"9.9.9\"/|<release> says '9.9.9'"
    "data/desktop/changelog|1s/(.*)/(9.9.9)/|first entry says '9.9.9'"
    "data/desktop/io.github.quambrel.Quambrel.metainfo.xml|0,/<release /s/date=\"[^\"]*\"/date=\"1999-01-01\"/|AppStream '1999-01-01'"
    "CHANGELOG.md|0,/^## \\[[0-9.]*\\] - /s/ - [0-9-]*$/ - 1999-01-01/|CHANGELOG.md '1999-01-01'"
    "data/desktop/changelog|0,/^ -- /s/>  .*/>  Fri, 01 Jan 1999 12:00:00 +0000/|Debian changelog '1999-01-01'"
)
for entry in "${CASES[@]}"; do
    IFS='|' read -r file expression word <<<"$entry"
    rm -rf "$WORK/src"
    mkdir -p "$WORK/src/data/desktop"
    cp "$ROOT/CMakeLists.txt" "$ROOT/CHANGELOG.md" "$WORK/src/"
    cp "$ROOT/data/desktop/changelog" "$ROOT"/data/desktop/*.metainfo.xml "$WORK/src/data/desktop/"
    sed -i -e "$expression" "$WORK/src/$file"
    cmp -s "$ROOT/$file" "$WORK/src/$file" && { fail "$file: '$expression' changed nothing"; continue; }
    if message="$(bash "$ROOT/tools/versions.sh" "$WORK/src" 2>&1)"; then
        fail "$file changed alone ($expression) passed"
    elif ! grep -q -F "$word" <<<"$message"; then
        fail "$file changed alone: the complaint names no '$word': $message"
    else
        echo "ok   $file changed alone: $message"
    fi
done
exit $((failures > 0))
