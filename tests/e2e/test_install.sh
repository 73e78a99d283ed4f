# An installed game, from `cmake --install` into a prefix made read-only and
# from the Debian package unpacked: started from an empty folder, it shows
# the title, and on Escape keeps its three files in the per-user folder and
# writes nothing into the starting folder or the installation. Then the
# validators of the menu entry, the software-centre listing (its screenshots
# named under the public address and present in docs/screenshots/) and the
# package.
source "$(dirname "$0")/lib.sh"

E2E_RUN="$(mktemp -d /tmp/quambrel-empty.XXXXXX)" # no run-time files to copy
TREES="$(mktemp -d /tmp/quambrel-install.XXXXXX)"
trap 'chmod -R u+w "$TREES"; rm -rf "$TREES" "$E2E_RUN"; e2e_cleanup' EXIT

# Every file below a folder with its size, for a before-and-after comparison.
listing() { (cd "$1" && find . -type f -printf '%p %s\n' | sort); }

# Plays the installed game at PREFIX from an empty folder: ROUTE names it in
# messages, PATH_KIND picks the renderer through hwconfig.cfg in the per-user
# folder.
play_installed()
{
    local route="$1" prefix="$2" path_kind="$3"
    E2E_BIN="$prefix/games/quambrel"
    [ -x "$E2E_BIN" ] || e2e_fail "$route: no game at $E2E_BIN"
    e2e_begin opengl
    export HOME="$E2E_WORK/home" XDG_DATA_HOME="$E2E_WORK/xdg"
    mkdir -p "$HOME"
    local user="$XDG_DATA_HOME/quambrel"
    mkdir -p "$user"
    "$prefix/games/mkhwconfig" --opengl "$([ "$path_kind" = opengl ] && echo 1 || echo 0)" \
        --width 640 --height 480 --out "$user/hwconfig.cfg" >/dev/null ||
        e2e_fail "$route: mkhwconfig"
    local before_prefix before_start
    before_prefix="$(listing "$prefix")"
    before_start="$(ls -A "$E2E_WORK" | grep -v -x -e home -e xdg -e .display -e xvfb.log)"

    e2e_start
    sleep 2
    e2e_shot title
    # The title's yellow letter blocks come from the installed textures.
    local yellow
    yellow=$(e2e_count_colour title 230 200 20 60)
    [ "$yellow" -gt 2000 ] || e2e_fail "$route: no title letters ($yellow yellow pixels)"
    e2e_press Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$route: exit status $E2E_STATUS"

    local name size
    for name in quambrel.clr:68 quambrel.scr:2244 quambrel.cnt:140; do
        size=$(stat -c %s "$user/${name%%:*}" 2>/dev/null || echo missing)
        [ "$size" = "${name##*:}" ] || e2e_fail "$route: $user/${name%%:*} is $size, not ${name##*:} bytes"
    done
    [ "$(listing "$prefix")" = "$before_prefix" ] || e2e_fail "$route: the installation changed"
    local after_start
    after_start="$(ls -A "$E2E_WORK" | grep -v -x -e home -e xdg -e .display -e xvfb.log \
        -e stdout.txt -e stderr.txt -e title.png)"
    [ "$after_start" = "$before_start" ] || e2e_fail "$route: written to the starting folder: $after_start"
    e2e_stop_xvfb
    e2e_cleanup
    echo "ok: $route ($path_kind)"
}

# 1. cmake --install into a prefix, then made read-only.
cmake --install "$E2E_BUILD" --prefix "$TREES/prefix" >/dev/null || e2e_fail "cmake --install"
chmod -R a-w "$TREES/prefix"
play_installed "cmake --install" "$TREES/prefix" opengl

# The command line of the installed game, from an empty folder.
bin="$TREES/prefix/games/quambrel"
help="$(cd "$E2E_RUN" && HOME="$TREES/h" XDG_DATA_HOME="$TREES/x" "$bin" --help)" ||
    e2e_fail "--help failed"
echo "$help" | grep -q -- "--max-fps" || e2e_fail "--help lists no --max-fps: $help"
echo "$help" | grep -q -F "$TREES/prefix/games/../share/games/quambrel" ||
    e2e_fail "--help names no data folder: $help"
echo "$help" | grep -q -F "$TREES/x/quambrel" || e2e_fail "--help names no per-user folder: $help"
"$bin" --version | grep -q -E '^quambrel [0-9]+\.[0-9]+\.[0-9]+$' || e2e_fail "--version"
status=0
"$bin" --no-such-option 2>"$TREES/err.txt" || status=$?
[ "$status" = 2 ] && [ "$(wc -l <"$TREES/err.txt")" = 1 ] ||
    e2e_fail "an unknown option gave status $status and: $(cat "$TREES/err.txt")"
# mkhwconfig without --out writes where the installed game reads the file.
wrote="$(cd "$E2E_RUN" && HOME="$TREES/h" XDG_DATA_HOME="$TREES/x" \
    "$TREES/prefix/games/mkhwconfig" --width 800 --height 600)" || e2e_fail "mkhwconfig failed"
[ "${wrote%%:*}" = "wrote $TREES/x/quambrel/hwconfig.cfg" ] || e2e_fail "mkhwconfig: $wrote"
[ "$(od -An -v -t d4 "$TREES/x/quambrel/hwconfig.cfg" | xargs)" = "1 800 600 16 0 1 1 1" ] ||
    e2e_fail "mkhwconfig wrote $(od -An -v -t d4 "$TREES/x/quambrel/hwconfig.cfg" | xargs)"
[ -z "$(ls -A "$E2E_RUN")" ] || e2e_fail "mkhwconfig wrote into the starting folder"
echo "ok: command line"

# 2. The Debian package, unpacked.
(cd "$TREES" && cpack -G DEB -B "$TREES/deb" --config "$E2E_BUILD/CPackConfig.cmake" >cpack.log 2>&1) ||
    e2e_fail "cpack: $(tail -5 "$TREES/cpack.log")"
DEB="$(ls "$TREES"/deb/quambrel_*.deb)"
dpkg-deb -x "$DEB" "$TREES/unpacked" || e2e_fail "dpkg-deb -x"
play_installed "Debian package" "$TREES/unpacked/usr" software

# 3. The validators, which look at files alone: once, not again in the
# sanitized build.
if grep -q '^QUAMBREL_SANITIZE:BOOL=ON' "$E2E_BUILD/CMakeCache.txt"; then
    echo "ok: validators skipped in the sanitized build"
    exit 0
fi
desktop-file-validate "$TREES/prefix/share/applications/quambrel.desktop" ||
    e2e_fail "desktop-file-validate"
metainfo="$(ls "$TREES"/prefix/share/metainfo/*.metainfo.xml)"
appstreamcli validate --no-net "$metainfo" || e2e_fail "appstreamcli validate"
# The listing's pictures by absolute addresses under the configured public
# address, the default one first.
public_url="$(sed -n 's/^QUAMBREL_PUBLIC_URL:STRING=//p' "$E2E_BUILD/CMakeCache.txt")"
[ -n "$public_url" ] || e2e_fail "no QUAMBREL_PUBLIC_URL in the build"
images="$(sed -n 's:.*<image type="source"[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")"
[ "$(echo "$images" | head -1)" = "$public_url/screenshots/game.png" ] ||
    e2e_fail "the default screenshot is not game.png under $public_url: $images"
for image in $images; do
    [ -f "$E2E_SRC_DIR/docs/screenshots/${image#"$public_url/screenshots/"}" ] ||
        e2e_fail "the listing names $image, which docs/screenshots/ does not hold"
done
[ "$(echo "$images" | wc -l)" = 4 ] || e2e_fail "the listing names $(echo "$images" | wc -l) screenshots"
dpkg-deb -f "$DEB" Depends | grep -q libsdl || e2e_fail "the package depends on no SDL"
# lintian exits non-zero on errors; warnings are printed for the log.
lintian --fail-on error "$DEB" || e2e_fail "lintian reports errors"
echo "ok: validators"
