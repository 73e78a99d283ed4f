#!/bin/bash
# Makes every file of a release into dist/, from the commit checked out:
#   quambrel-VERSION.tar.gz               the source (git archive)
#   quambrel_VERSION_amd64.deb            the Debian package (cpack)
#   quambrel-VERSION-win64.zip            the 64-bit Windows game, unzipped to play
#   quambrel-VERSION-win64-setup.exe      the same behind its installer
#   quambrel-VERSION-web.tar.gz           the browser page, for any static host,
#                                         with the licences of its fonts
#   SHA256SUMS                            the checksums of all of them
# Stops first when the work tree holds uncommitted changes, or when the
# version differs between CMakeLists.txt, CHANGELOG.md, the AppStream file
# and the Debian changelog (tools/versions.sh). The builds are the test
# command's (build/, build-win64/, build-web/) with its cache, so a machine
# that ran the test command once makes a release in a few minutes.
#   bash tools/release.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIST="$ROOT/dist"
cd "$ROOT"

STEP_START=$SECONDS
step_done()
{
    echo "release: $1 ($((SECONDS - STEP_START)) s)"
    STEP_START=$SECONDS
}

if ! git diff --quiet HEAD -- || [ -n "$(git ls-files --others --exclude-standard)" ]; then
    echo "release: the work tree has uncommitted changes; commit them (or stash them) first:" >&2
    git status --short >&2
    exit 1
fi
VERSION="$(bash "$ROOT/tools/versions.sh" "$ROOT")" || {
    echo "release: the version differs between the files above; make them agree first" >&2
    exit 1
}
COMMIT="$(git rev-parse HEAD)"
# Every archive's files carry the commit's time, so the same commit gives
# the same archives.
STAMP="$(git log -1 --format=%ct HEAD)"
echo "release: quambrel $VERSION from commit $COMMIT"
rm -rf "$DIST"
mkdir -p "$DIST"

git archive --format=tar --prefix="quambrel-$VERSION/" HEAD | gzip -9n >"$DIST/quambrel-$VERSION.tar.gz"
step_done "source archive"

bash "$ROOT/tools/setup.sh"
PACKAGE_DIR="$(mktemp -d /tmp/quambrel-release.XXXXXX)"
trap 'rm -rf "$PACKAGE_DIR"' EXIT
(cd "$PACKAGE_DIR" && cpack -G DEB -B "$PACKAGE_DIR" --config "$ROOT/build/CPackConfig.cmake" >cpack.log) || {
    tail -20 "$PACKAGE_DIR/cpack.log" >&2
    exit 1
}
cp "$PACKAGE_DIR"/quambrel_"$VERSION"_*.deb "$DIST/"
step_done "Debian package"

bash "$ROOT/tools/windows.sh" win64
cp "$ROOT/build-win64/quambrel-$VERSION-win64.zip" "$ROOT/build-win64/quambrel-$VERSION-win64-setup.exe" "$DIST/"
step_done "Windows zip and installer"

bash "$ROOT/tools/web.sh" build
# The page's own files, not the build's: what a static host serves (its
# manifest in every language and its catalogues in po/ among them).
WEB_FILES=(index.html quambrel.js quambrel.wasm quambrel.data service-worker.js
    quambrel-192.png quambrel-512.png screenshots po)
WEB_FILES+=($(cd "$ROOT/build-web" && ls quambrel*.webmanifest))
mkdir -p "$PACKAGE_DIR/web"
cp -r "${WEB_FILES[@]/#/$ROOT/build-web/}" "$PACKAGE_DIR/web/"
# The licences of the fonts the page's glyphs are drawn from go with them.
source "$ROOT/tools/font_licences.sh"
write_font_licences "$PACKAGE_DIR/web"
mv "$PACKAGE_DIR/web" "$PACKAGE_DIR/quambrel-$VERSION-web"
tar -C "$PACKAGE_DIR" --sort=name --mtime="@$STAMP" --owner=0 --group=0 --numeric-owner \
    -cf - "quambrel-$VERSION-web" | gzip -9n >"$DIST/quambrel-$VERSION-web.tar.gz"
step_done "browser bundle"

(cd "$DIST" && sha256sum -- * >SHA256SUMS)
echo "release: every file is in $DIST:"
(cd "$DIST" && ls -l --time-style=+ | tail -n +2)
echo "release: $SECONDS s in all"
