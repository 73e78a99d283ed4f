# The installer run silently (/S), as a script would run it: the game's files
# land in the user's programs folder with the uninstaller, the Start menu's
# entry and the uninstall key naming version and publisher; the installed
# game, started in its own folder as the entry starts it, shows the title and
# keeps the player's files in %APPDATA%\Quambrel; while it runs, the silent
# uninstall removes nothing and fails; once it has ended, the silent
# uninstall removes the program, the entry and the key and leaves the
# player's files, unless told to remove them too. The installer and the
# uninstaller hold their own texts in every language of the catalogues, and
# a Russian user gets the uninstaller's question in Russian.
source "$(dirname "$0")/../lib.sh"

[ -n "${WINEPREFIX:-}" ] || e2e_fail "this script runs the Windows game: no WINEPREFIX"
SETUP="${QUAMBREL_WIN_SETUP:?the installer to test}"
[ -f "$SETUP" ] || e2e_fail "no installer at $SETUP"
USER_HOME_UNIX="$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v -x -i '.*/public/' | head -1)"
USER_HOME_UNIX="${USER_HOME_UNIX%/}"
INSTALLED="$USER_HOME_UNIX/AppData/Local/Programs/Quambrel"
SAVES="$USER_HOME_UNIX/AppData/Roaming/Quambrel"
SHORTCUT="$USER_HOME_UNIX/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quambrel.lnk"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quambrel'
LIMIT=2621440 # 2.5 MB, as for the zip

size=$(stat -c %s "$SETUP")
[ "$size" -le "$LIMIT" ] || e2e_fail "the installer is $size bytes, over $LIMIT"

# Whatever an earlier run left, gone before and after.
clean_up()
{
    wineserver -k >/dev/null 2>&1 # a game a failed check left running
    rm -rf "$INSTALLED" "$SAVES" "$SHORTCUT"
    wine reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1
    wineserver -w
}
clean_up
E2E_RUN="$(mktemp -d /tmp/quambrel-empty.XXXXXX)" # nothing to copy
trap 'clean_up; rm -rf "$E2E_RUN"; e2e_cleanup' EXIT

wine "$SETUP" /S >/dev/null 2>&1 || e2e_fail "the silent install failed"
wineserver -w
# Every file of the zip, and the installer's own.
(cd "$QUAMBREL_RUN_DIR" && find . -type f) | while read -r f; do
    [ -f "$INSTALLED/$f" ] || echo "$f"
done >"$E2E_RUN/missing"
[ ! -s "$E2E_RUN/missing" ] || e2e_fail "not installed: $(cat "$E2E_RUN/missing")"
for f in installed.txt uninstall.exe; do
    [ -f "$INSTALLED/$f" ] || e2e_fail "no $f in $INSTALLED"
done
[ -f "$SHORTCUT" ] || e2e_fail "no Start-menu entry at $SHORTCUT"
key="$(wine reg query "$UNINSTALL_KEY" 2>/dev/null | tr -d '\r')"
version=$(sed -n 's/^quambrel-\(.*\)-win[0-9]*-setup\.exe$/\1/p' <<<"$(basename "$SETUP")")
for want in "DisplayName    REG_SZ    Quambrel" "DisplayVersion    REG_SZ    $version" \
    "Publisher    REG_SZ    The Quambrel development team" "uninstall.exe\" /S"; do
    grep -q -F "$want" <<<"$key" || e2e_fail "the uninstall key lacks \"$want\": $key"
done
echo "ok: silent install ($size bytes)"

# The texts an NSIS program holds, one a line: its header, unpacked (LZMA,
# solid, as the script packs it), whose strings are UTF-16.
nsis_texts()
{
    local exe=$1 at props lc lp pb dict length
    at=$(grep -obaF NullsoftInst "$exe" | head -1 | cut -d: -f1)
    [ -n "$at" ] || e2e_fail "no NSIS header in $exe"
    at=$((at - 8 + 28)) # past flags, 0xDEADBEEF, "NullsoftInst" and two lengths
    length=$(od -An -tu4 -j $((at - 8)) -N4 "$exe" | tr -d ' ')
    props=$(od -An -tu1 -j $at -N1 "$exe" | tr -d ' ')
    dict=$(od -An -tu4 -j $((at + 1)) -N4 "$exe" | tr -d ' ')
    lc=$((props % 9)) lp=$((props / 9 % 5)) pb=$((props / 45))
    tail -c +$((at + 6)) "$exe" |
        { xz -dc --format=raw --lzma1=lc=$lc,lp=$lp,pb=$pb,dict=$dict 2>/dev/null || true; } |
        head -c $((length + 4)) | tail -c +5 | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n'
}
# The installer's texts of every catalogue (the English and each
# translation), as the catalogues write them.
{
    for po in "$E2E_SRC_DIR"/po/*.po; do
        msgattrib --no-wrap --no-obsolete "$po" | awk '
            /^#: .*tools\/windows-installer\.nsi/ { ours = 1; next }
            ours && /^msgid "/ { print substr($0, 8, length($0) - 8) }
            ours && /^msgstr "/ { print substr($0, 9, length($0) - 9); ours = 0 }'
    done | sed -e 's/\\"/"/g' -e 's/\\\\/\\/g' | sort -u
} >"$E2E_RUN/wanted"
[ "$(wc -l <"$E2E_RUN/wanted")" -ge 60 ] || e2e_fail "too few installer texts in the catalogues: $(cat "$E2E_RUN/wanted")"
{ nsis_texts "$SETUP"; nsis_texts "$INSTALLED/uninstall.exe"; } | sort -u >"$E2E_RUN/held"
comm -23 "$E2E_RUN/wanted" "$E2E_RUN/held" >"$E2E_RUN/missing"
[ ! -s "$E2E_RUN/missing" ] || e2e_fail "not in the installer or uninstaller: $(cat "$E2E_RUN/missing")"
mark="$(iconv -f UTF-16 -t UTF-8 "$INSTALLED/installed.txt" | tr -d '\r')"
[ "$mark" = "This copy of Quambrel was installed by its setup program. It keeps your high scores, settings and colours in %APPDATA%\Quambrel." ] ||
    e2e_fail "installed.txt says: $mark"
# The fonts' licences beside the glyphs drawn from them, each whole.
for want in "LICENSE-font.txt:Bitstream Vera" "LICENSE-font-cjk.txt:Noto Sans CJK" \
    "LICENSE-font-cjk.txt:Copyright 2014-2021 Adobe" \
    "LICENSE-font-cjk.txt:SIL OPEN FONT LICENSE Version 1.1" "LICENSE-font-cjk.txt:OTHER DEALINGS IN THE FONT SOFTWARE"; do
    grep -q -F "${want#*:}" "$INSTALLED/${want%%:*}" 2>/dev/null || e2e_fail "${want%%:*} lacks \"${want#*:}\""
done
# Nothing the game holds is under the GPL, so no licence file names it.
[ ! -e "$INSTALLED/LICENSE-GPL-2.txt" ] || e2e_fail "LICENSE-GPL-2.txt is still installed"
! grep -q -F "GNU General Public License" "$INSTALLED/LICENSE-font-cjk.txt" ||
    e2e_fail "LICENSE-font-cjk.txt names the GPL"
echo "ok: the installer and uninstaller hold their $(wc -l <"$E2E_RUN/wanted") texts of every language"

# The shortcut starts the game in its own folder, which holds its run-time
# files and can be written: the installer's mark sends the saves to AppData.
E2E_BIN="$INSTALLED/quambrel.exe"
e2e_begin opengl
trap 'clean_up; rm -rf "$E2E_RUN"; e2e_cleanup' EXIT # e2e_begin set its own
E2E_START_DIR="$INSTALLED"
e2e_start
sleep 2
e2e_shot title
yellow=$(e2e_count_colour title 230 200 20 60)
[ "$yellow" -gt 2000 ] || e2e_fail "no title letters ($yellow yellow pixels)"
e2e_press Escape
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
for name in quambrel.clr:68 quambrel.scr:2244 quambrel.cnt:140; do
    size=$(stat -c %s "$SAVES/${name%%:*}" 2>/dev/null || echo missing)
    [ "$size" = "${name##*:}" ] || e2e_fail "$SAVES/${name%%:*} is $size, not ${name##*:} bytes"
    [ ! -e "$INSTALLED/${name%%:*}" ] || e2e_fail "${name%%:*} written beside the program"
done
echo "ok: the installed game saves in $SAVES"

# While the game runs the uninstaller removes nothing (wine, like Windows,
# refuses to delete a program that runs): run in place and waited for, as a
# caller that wants its outcome runs it, the silent uninstall fails with
# exit code 2; run as the uninstall entry's quiet command it returns at once
# and leaves the work to a copy of itself, which removes nothing either.
still_installed()
{
    (cd "$QUAMBREL_RUN_DIR" && find . -type f) | while read -r f; do
        [ -f "$INSTALLED/$f" ] || echo "$f"
    done >"$E2E_RUN/missing"
    [ ! -s "$E2E_RUN/missing" ] || e2e_fail "$1 removed $(cat "$E2E_RUN/missing")"
    [ -f "$INSTALLED/uninstall.exe" ] || e2e_fail "$1 removed the uninstaller"
    [ -f "$SHORTCUT" ] || e2e_fail "$1 removed the Start-menu entry"
    wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || e2e_fail "$1 removed the uninstall key"
}
e2e_start
win_installed="$(winepath -w "$INSTALLED" | tr -d '\r')"
status=0
wine "$INSTALLED/uninstall.exe" /S "_?=$win_installed" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || e2e_fail "the silent uninstall beside the running game exited with $status, not 2"
still_installed "the uninstall in place"
# The copy, as wine lists it (awk's own line does not hold the words it
# looks for), runs from before the command returns until it has ended.
copy_runs()
{
    ps -eo stat=,args= | COPY="Un.exe /S _?=$win_installed\\" \
        awk '$1 !~ /^Z/ && index($0, ENVIRON["COPY"]) { found = 1 } END { exit !found }'
}
wine "$INSTALLED/uninstall.exe" /S >/dev/null 2>&1 || e2e_fail "the uninstaller did not start its copy"
for i in $(seq 300); do
    copy_runs || break
    sleep 0.1
done
copy_runs && e2e_fail "the uninstaller's copy did not end"
still_installed "the quiet uninstall"
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended during the uninstalls"
echo "ok: the silent uninstall removes nothing while the game runs (exit code 2)"

removed_but_saves()
{
    [ ! -e "$INSTALLED" ] || e2e_fail "$1 left $(cd "$INSTALLED" && find . | head)"
    [ ! -e "$SHORTCUT" ] || e2e_fail "$1 left the Start-menu entry"
    wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 && e2e_fail "$1 left the uninstall key"
    for name in quambrel.clr quambrel.scr quambrel.cnt; do
        [ -f "$SAVES/$name" ] || e2e_fail "$1 removed $name"
    done
}
# The player's way, a Russian player's: Uninstall (Return) on the
# uninstaller's first page, then its question, in Russian, as the game runs
# (wine's trace of the message box gives its text); the game closed, Retry
# (Return) removes it.
uninstaller_window()
{
    local i w
    for i in $(seq 300); do
        # "Удаление Quambrel ", which xdotool matches only by its Latin part;
        # the English "Quambrel Uninstall" and the game's "Quambrel" do not.
        w="$(xdotool search --name '. Quambrel *$' 2>/dev/null | grep -v -x -F "${1:-none}" | head -1)"
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}
LC_ALL=ru_RU.UTF-8 WINEDEBUG=+msgbox wine "$INSTALLED/uninstall.exe" >/dev/null 2>"$E2E_RUN/uninstaller.txt" &
page="$(uninstaller_window)"
[ -n "$page" ] || e2e_fail "no uninstaller window with a Russian title"
sleep 1
xdotool windowfocus "$page" && sleep 0.3 && xdotool key Return
question="$(uninstaller_window "$page")"
[ -n "$question" ] || e2e_fail "the uninstaller asked nothing while the game ran"
sleep 1
# Wine writes the box's text with the letters beyond ASCII as \XXXX, and at
# most a few dozen of them (then "..."): its start must be the catalogue's.
asked="$(sed -n 's/.*MSGBOX_OnInit L"\(.*\)"\(\.\.\.\)\{0,1\}$/\1/p' "$E2E_RUN/uninstaller.txt" | head -1 |
    perl -CS -pe 's/\\([0-9a-f]{4})/chr(hex($1))/ge')"
russian="$(msgattrib --no-wrap "$E2E_SRC_DIR/po/ru.po" |
    awk '/^msgid "Quambrel is running and cannot be removed/ { getline; print substr($0, 9, length($0) - 9) }')"
[ ${#asked} -gt 20 ] && [ "${russian#"$asked"}" != "$russian" ] ||
    e2e_fail "the question is not the Russian one: \"$asked\" (wanted \"$russian\")"
still_installed "the uninstaller asking"
e2e_close # the question keeps the keyboard
e2e_wait_exit 20
xdotool windowfocus "$question" && sleep 0.3 && xdotool key Return
for i in $(seq 200); do
    [ -e "$SHORTCUT" ] || break
    sleep 0.1
done
sleep 1
removed_but_saves "Retry once the game had ended"
xdotool windowfocus "$page" && sleep 0.3 && xdotool key Return # Close
e2e_stop_xvfb
echo "ok: the uninstaller asks a Russian player (\"$asked\"...) while the game runs, and Retry removes it once it has ended"

wine "$SETUP" /S >/dev/null 2>&1 && wineserver -w || e2e_fail "the silent install again failed"
wine "$INSTALLED/uninstall.exe" /S >/dev/null 2>&1 || e2e_fail "the silent uninstall failed"
wineserver -w # the uninstaller runs from a copy of itself, which it waits not for
removed_but_saves "the silent uninstall"
echo "ok: silent uninstall keeps the player's files"

# The box ticked from the command line: nothing is left.
wine "$SETUP" /S >/dev/null 2>&1 && wineserver -w || e2e_fail "the second silent install failed"
wine "$INSTALLED/uninstall.exe" /S /REMOVESAVES >/dev/null 2>&1 || e2e_fail "the second uninstall failed"
wineserver -w
[ ! -e "$SAVES" ] || e2e_fail "/REMOVESAVES left $(ls "$SAVES")"
[ ! -e "$INSTALLED" ] || e2e_fail "the second uninstall left the program"
echo "ok: silent uninstall with /REMOVESAVES removes them too"
