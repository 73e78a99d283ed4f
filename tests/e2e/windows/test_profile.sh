# A player whose Roaming AppData has letters of no single code page in its
# name (Greek and CJK; moved there through the registry, as Windows does for
# a redirected folder), playing a copy of the game in a folder named the same
# way, started from another folder: the three files are kept in that AppData
# and read back by the next run. Then a file where the game's folder should
# be: one line on stderr, and a game that runs.
source "$(dirname "$0")/../lib.sh"

[ -n "${WINEPREFIX:-}" ] || e2e_fail "this script runs the Windows game: no WINEPREFIX"
PROFILE_NAME="Προφίλ 日本語"
USER_HOME_UNIX="$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v -x -i '.*/public/' | head -1)"
USER_HOME_UNIX="${USER_HOME_UNIX%/}"
USER_HOME="C:\\users\\$(basename "$USER_HOME_UNIX")"
APPDATA_UNIX="$USER_HOME_UNIX/$PROFILE_NAME/AppData/Roaming"
SAVES="$APPDATA_UNIX/Quambrel"
FOLDERS_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'

TREES="$(mktemp -d /tmp/quambrel-profile.XXXXXX)"
E2E_RUN="$TREES/empty" # nothing copied into the starting folder
mkdir "$E2E_RUN"
GAME="$TREES/Παιχνίδι 游戏"
cp -r "$QUAMBREL_RUN_DIR" "$GAME"
E2E_BIN="$GAME/quambrel.exe"

# The user's shell folders as they were, restored at the end.
wine reg export "$FOLDERS_KEY" "$TREES/folders.reg" /y >/dev/null 2>&1 ||
    e2e_fail "cannot export the shell folders"
restore()
{
    wineserver -k >/dev/null 2>&1 # a game a failed check left running
    wine reg import "$TREES/folders.reg" >/dev/null 2>&1
    wineserver -w
    rm -rf "$TREES" "$USER_HOME_UNIX/$PROFILE_NAME"
}
# The harness's folder first, then the shell folders moved: whatever fails
# from here on puts them back.
e2e_begin opengl
trap 'restore; e2e_cleanup' EXIT # e2e_begin set its own

# A .reg file in UTF-16, as regedit writes them, keeps the letters whatever
# the locale.
{
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n' \
        'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
    printf '"AppData"="%s"\r\n' "${USER_HOME//\\/\\\\}\\\\$PROFILE_NAME\\\\AppData\\\\Roaming"
} | iconv -f UTF-8 -t UTF-16 >"$TREES/moved.reg"
wine reg import "$TREES/moved.reg" >/dev/null 2>&1 || e2e_fail "cannot move AppData"
wineserver -w

# "size inode" of a file, or "missing".
file_id() { stat -c '%s %i' "$1" 2>/dev/null || echo missing; }

# Plays to the title and leaves by Escape; ROUND names it in messages.
title_and_leave()
{
    local round=$1
    E2E_START_DIR="$E2E_WORK"
    e2e_start
    sleep 2
    e2e_shot "$round"
    local yellow
    yellow=$(e2e_count_colour "$round" 230 200 20 60)
    [ "$yellow" -gt 2000 ] || e2e_fail "$round: no title letters ($yellow yellow pixels)"
    e2e_press Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$round: exit status $E2E_STATUS"
}

title_and_leave first
for name in quambrel.clr:68 quambrel.scr:2244 quambrel.cnt:140; do
    size=$(stat -c %s "$SAVES/${name%%:*}" 2>/dev/null || echo missing)
    [ "$size" = "${name##*:}" ] || e2e_fail "first: $SAVES/${name%%:*} is $size, not ${name##*:} bytes"
done
# (hwconfig.cfg is the harness's own, which an installed copy does not read.)
[ -z "$(ls -A "$E2E_WORK" | grep -v -x -e .display -e xvfb.log -e launcher.txt -e first.png \
    -e hwconfig.cfg)" ] ||
    e2e_fail "first: written to the starting folder: $(ls -A "$E2E_WORK")"
grep -q 'nothing will be saved' "$GAME/stderr.txt" 2>/dev/null &&
    e2e_fail "first: $(cat "$GAME/stderr.txt")"

# Marks in each file that only a game that read it writes back: the player's
# name in the settings and in the first high score, and a spare colour.
printf 'Zoe\0' | dd of="$SAVES/quambrel.cnt" bs=1 seek=68 conv=notrunc status=none
printf 'Zoe\0' | dd of="$SAVES/quambrel.scr" bs=1 seek=4 conv=notrunc status=none
printf '\x44\x33\x22\x11' | dd of="$SAVES/quambrel.clr" bs=1 seek=64 conv=notrunc status=none
declare -A before
for f in clr scr cnt; do before[$f]=$(file_id "$SAVES/quambrel.$f"); done
title_and_leave again
for f in clr scr cnt; do
    [ "$(file_id "$SAVES/quambrel.$f")" != "${before[$f]}" ] || e2e_fail "again: quambrel.$f was not saved again"
done
[ "$(dd if="$SAVES/quambrel.cnt" bs=1 skip=68 count=4 status=none | od -An -c | tr -d ' ')" = 'Zoe\0' ] ||
    e2e_fail "again: the settings' player name was not read back"
[ "$(dd if="$SAVES/quambrel.scr" bs=1 skip=4 count=4 status=none | od -An -c | tr -d ' ')" = 'Zoe\0' ] ||
    e2e_fail "again: the high score's name was not read back"
[ "$(dd if="$SAVES/quambrel.clr" bs=1 skip=64 count=4 status=none | od -An -tx1 | tr -d ' ')" = 44332211 ] ||
    e2e_fail "again: the colour was not read back"
echo "ok: saved and read back in $SAVES"

# A file where the game's folder should be.
rm -rf "$SAVES"
echo "not a folder" >"$SAVES"
title_and_leave blocked
# Windows' line ends; the line on the renderer the game chose by itself (it
# finds no hwconfig.cfg of its own) is not about the folder.
err="$(tr -d '\r' <"$GAME/stderr.txt" 2>/dev/null | grep -v '^quambrel: OpenGL here draws on the processor')"
[ "$(grep -c . <<<"$err")" = 1 ] &&
    grep -q -F "quambrel: cannot create $USER_HOME\\$PROFILE_NAME\\AppData\\Roaming\\Quambrel (" <<<"$err" &&
    grep -q 'nothing will be saved$' <<<"$err" || e2e_fail "blocked: stderr.txt holds: $err"
[ "$(cat "$SAVES")" = "not a folder" ] || e2e_fail "blocked: the file was changed"
echo "ok: a file in the folder's place: $err"
