# The window the player sizes, on both render paths: its size hints let a
# window manager resize it; resized to 16:9 and to a tall shape the picture
# is scaled and centred between black bars, and a click on a scaled button
# works; the "Full Screen" toggle, Alt+Enter and F11 go to full screen at the
# desktop's size and back; after leaving, hwconfig.cfg holds the new size and
# nothing else changed. Then a start without hwconfig.cfg opens at a size
# from the desktop's, and a start without any display ends at once.
source "$(dirname "$0")/lib.sh"

E2E_SCREEN=1280x720x24 # a 16:9 desktop: full screen has bars too
HOLD=0.5

window_size() { xwininfo -id "$E2E_WID" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }

# Waits up to five seconds for the window to take the size WxH.
wait_size()
{
    local i
    for i in $(seq 25); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.2
    done
    e2e_fail "$2: the window is $(window_size), not $1"
}

# Pixels that are not black inside X Y W H of a screenshot.
lit_in() { echo $(($4 * $5 - $(e2e_count_in "$1" "$2" "$3" "$4" "$5" 0 0 0 8))); }

# The bars X Y W H of screenshot NAME are black; the picture X Y W H shows the title.
check_picture()
{
    local name="$1" what="$2"
    shift 2
    local lit
    lit=$(lit_in "$name" "$1" "$2" "$3" "$4")
    [ "$lit" = 0 ] || e2e_fail "$what: $lit lit pixels in the first bar"
    lit=$(lit_in "$name" "$5" "$6" "$7" "$8")
    [ "$lit" = 0 ] || e2e_fail "$what: $lit lit pixels in the second bar"
    lit=$(lit_in "$name" "$9" "${10}" "${11}" "${12}")
    [ "$lit" -gt 5000 ] || e2e_fail "$what: the picture shows almost nothing ($lit lit pixels)"
    # The title's yellow letters, scaled with the picture.
    local yellow
    yellow=$(e2e_count_in "$name" "$9" "${10}" "${11}" "${12}" 230 200 20 60)
    [ "$yellow" -gt 1000 ] || e2e_fail "$what: no title letters ($yellow yellow pixels)"
}

# Screenshot NAME once the bar X Y W H is black: the first frame at a new
# size can come late on a busy machine (up to eight seconds).
settled_shot()
{
    local i
    for i in $(seq 16); do
        sleep 0.5
        e2e_shot "$1"
        [ "$(lit_in "$@")" = 0 ] && return 0
    done
}

hold_keys() { xdotool keydown "$@"; sleep $HOLD; xdotool keyup "$@"; sleep 0.3; }

for path in opengl software; do
    e2e_begin "$path"
    opengl=$([ "$path" = opengl ] && echo 1 || echo 0)
    e2e_start
    sleep 1
    hints="$(xprop -id "$E2E_WID" WM_NORMAL_HINTS)"
    ! echo "$hints" | grep -q "maximum size" || e2e_fail "$path: the size hints pin the window: $hints"

    # 16:9: a 720 x 540 picture between two bars of 120 columns. (Moved to
    # the corner first: what lies off the screen has no pixels to show.)
    xdotool windowmove "$E2E_WID" 0 0
    xdotool windowsize "$E2E_WID" 960 540
    wait_size 960x540 "$path at 16:9"
    settled_shot wide 0 0 120 540
    check_picture wide "$path at 16:9" 0 0 120 540 840 0 120 540 120 0 720 540

    # Tall: a 360 x 270 picture 185 rows down.
    xdotool windowsize "$E2E_WID" 360 640
    wait_size 360x640 "$path when tall"
    settled_shot tall 0 0 360 185
    check_picture tall "$path when tall" 0 0 360 185 0 455 360 185 0 185 360 270

    # "Options" (logical 320, 360) and there "Full Screen" (60, 344), both scaled.
    e2e_click $((320 * 360 / 640)) $((185 + 360 * 270 / 480)) $HOLD
    sleep 1
    e2e_click $((60 * 360 / 640)) $((185 + 344 * 270 / 480)) $HOLD
    wait_size 1280x720 "$path after the Full Screen toggle"
    settled_shot full 0 0 160 720
    lit=$(lit_in full 0 0 160 720)
    [ "$lit" = 0 ] || e2e_fail "$path full screen: $lit lit pixels in the left bar"
    lit=$(lit_in full 160 0 960 720)
    [ "$lit" -gt 5000 ] || e2e_fail "$path full screen: almost nothing shown ($lit lit pixels)"

    hold_keys alt Return
    wait_size 360x640 "$path after Alt+Enter"
    hold_keys F11
    wait_size 1280x720 "$path after F11"
    hold_keys F11
    wait_size 360x640 "$path after F11 again"
    sleep 0.5

    # Escape leaves the options, then the game; the toggles typed no Enter.
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    fields="$(od -An -v -t d4 "$E2E_WORK/hwconfig.cfg" | xargs)"
    [ "$fields" = "1 360 640 16 0 $opengl 1 1" ] ||
        e2e_fail "$path: hwconfig.cfg holds $fields, not the new size alone"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done

# No hwconfig.cfg: 80 % of the desktop's 720 rows is 576, a multiple of 48;
# a size never changed is not written.
e2e_begin opengl
rm -f "$E2E_WORK/hwconfig.cfg"
e2e_start
wait_size 768x576 "a start without hwconfig.cfg"
sleep 1
e2e_leave_all
[ "$E2E_STATUS" = 0 ] || e2e_fail "without hwconfig.cfg: exit status $E2E_STATUS"
[ ! -e "$E2E_WORK/hwconfig.cfg" ] || e2e_fail "hwconfig.cfg written for a size never changed"
# Mesa's llvmpipe draws on the processor: the game's own renderer instead.
grep -q '^quambrel: OpenGL here draws on the processor (.*llvmpipe.*)' "$E2E_WORK/stderr.txt" ||
    e2e_fail "no word of the renderer chosen: $(cat "$E2E_WORK/stderr.txt")"

# No display at all: one line, exit status 1, well before the time limit.
status=0
(cd "$E2E_WORK" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$E2E_BIN" >/dev/null \
    2>"$E2E_WORK/no-display.txt") || status=$?
[ "$status" = 1 ] || e2e_fail "without a display: exit status $status"
# (SDL's own complaint about a missing XDG_RUNTIME_DIR may come before it.)
[ "$(grep '^quambrel' "$E2E_WORK/no-display.txt")" = "quambrel: no display to open a window on" ] ||
    e2e_fail "without a display: $(cat "$E2E_WORK/no-display.txt")"
echo "ok: first window and no display"
