# The high-score screen on both render paths. With tables of zero scores any
# game earns first place: leaving a game shows "You got a high score!" and the
# remembered name ready to overwrite; the typed name lands in "quambrel.scr"
# and as the remembered name in "quambrel.cnt", and the next run shows it
# when browsing, where the radio buttons switch tables and F8 saves a
# screenshot on the OpenGL path only.
source "$(dirname "$0")/lib.sh"

# Keys and the mouse button are held long enough for a frame to see them
# even when the machine is busy and frames are slow.
HOLD=0.5

# A zero-terminated name of 16 bytes at an offset of a file.
name_at() { dd if="$1" bs=1 skip="$2" count=16 2>/dev/null | tr -d '\0'; }

GREY="191 191 191 40"
GREEN="102 191 102 40"
YELLOW="191 191 0 40"

for path in opengl software; do
    e2e_begin "$path"
    e2e_zero_scores >"$E2E_WORK/quambrel.scr"
    [ "$(stat -c %s "$E2E_WORK/quambrel.scr")" = 2244 ] || e2e_fail "score file fixture"
    e2e_start
    sleep 1
    e2e_press s $HOLD # game setup, Medium Normal
    sleep 0.5
    e2e_press s $HOLD # the game
    sleep 1
    e2e_press Escape $HOLD
    e2e_press y $HOLD
    sleep 0.7
    e2e_shot placed
    [ "$(e2e_count_in placed 40 400 336 16 255 255 255 30)" -gt 200 ] ||
        e2e_fail "$path: no \"You got a high score!\""
    # The field on the first row holds the remembered name, selected: light
    # half-transparent blocks behind its letters.
    [ "$(e2e_count_in placed 88 160 72 12 150 150 150 30)" -gt 100 ] ||
        e2e_fail "$path: the name is not selected"
    e2e_press shift+b $HOLD
    e2e_press o $HOLD
    e2e_press Return $HOLD # ends the typing only
    sleep 0.3
    e2e_shot typed
    [ "$(e2e_count_in typed 40 400 336 16 255 255 255 30)" -gt 200 ] ||
        e2e_fail "$path: Return left the screen while typing"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    [ "$(name_at "$E2E_WORK/quambrel.scr" $((4 + 280)))" = Bo ] ||
        e2e_fail "$path: saved name '$(name_at "$E2E_WORK/quambrel.scr" $((4 + 280)))'"
    [ "$(name_at "$E2E_WORK/quambrel.scr" $((4 + 280 + 16)))" = Old ] || e2e_fail "$path: second place"
    [ "$(name_at "$E2E_WORK/quambrel.cnt" 68)" = Bo ] || e2e_fail "$path: remembered name"

    # The next run: browsing starts on Medium Normal with "Bo" on top.
    e2e_start
    sleep 1
    e2e_press h $HOLD
    sleep 0.5
    e2e_shot browse
    # Green: the game behind the entry has a replay to watch.
    [ "$(e2e_count_in browse 88 160 25 12 $GREEN)" -gt 20 ] || e2e_fail "$path: no green name on the first row"
    [ "$(e2e_count_in browse 116 160 40 12 $GREEN)" -lt 5 ] || e2e_fail "$path: the first name is not Bo"
    [ "$(e2e_count_in browse 202 90 14 16 $YELLOW)" -gt 10 ] || e2e_fail "$path: not \"Normal Mode\""
    [ "$(e2e_count_in browse 40 336 600 80 255 255 255 30)" -lt 20 ] ||
        e2e_fail "$path: browsing shows a result"
    e2e_press u $HOLD
    sleep 0.3
    e2e_shot ultra
    [ "$(e2e_count_in ultra 202 90 14 16 $YELLOW)" -lt 3 ] || e2e_fail "$path: not \"Ultra Mode\""
    [ "$(e2e_count_in ultra 116 160 8 12 $GREY)" -gt 10 ] || e2e_fail "$path: Ultra's first name is not Old"
    e2e_press F8 $HOLD
    sleep 0.5
    if [ "$path" = opengl ]; then
        [ "$(stat -c %s "$E2E_WORK/scsht000.bmp" 2>/dev/null)" = 921654 ] ||
            e2e_fail "$path: F8 wrote no screenshot"
    else
        [ ! -e "$E2E_WORK/scsht000.bmp" ] || e2e_fail "$path: F8 wrote a screenshot"
    fi
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
