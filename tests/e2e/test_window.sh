# The window opens on both render paths, shows a picture, and the game ends
# with exit code 0 both on Escape and when the window is closed; closing the
# window saves the three files just as leaving by Escape does.
source "$(dirname "$0")/lib.sh"

for path in opengl software; do
    e2e_begin "$path"
    e2e_start
    # The first picture, given up to ten seconds on a busy machine.
    for i in $(seq 20); do
        sleep 0.5
        e2e_shot first
        lit=$(( 640 * 480 - $(e2e_count_colour first 0 0 0 8) ))
        [ "$lit" -gt 2000 ] && break
    done
    [ "$lit" -gt 2000 ] || e2e_fail "$path: the window shows almost nothing ($lit lit pixels)"
    e2e_press Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: Escape ended the game with status $E2E_STATUS"

    rm -f "$E2E_WORK"/quambrel.clr "$E2E_WORK"/quambrel.scr "$E2E_WORK"/quambrel.cnt
    e2e_start
    sleep 1
    [ ! -e "$E2E_WORK/quambrel.cnt" ] || e2e_fail "$path: settings written before the window closed"
    e2e_close
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: closing the window ended the game with status $E2E_STATUS"
    for f in clr:68 scr:2244 cnt:140; do
        file="$E2E_WORK/quambrel.${f%%:*}"
        [ -f "$file" ] || e2e_fail "$path: closing the window did not write $(basename "$file")"
        [ "$(stat -c %s "$file")" = "${f##*:}" ] ||
            e2e_fail "$path: $(basename "$file") is $(stat -c %s "$file") bytes, not ${f##*:}"
    done
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
