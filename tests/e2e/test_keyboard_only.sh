# A whole run with the keyboard alone, the mouse never touched, on both
# render paths: the focus walked with the arrows from the menu to an Ultra
# game started with Enter, the game played with the arrows until GAME OVER,
# a name typed into the high-score table, "Auto Pause" turned off on the
# Options screen and the game left through "Exit". The saved files show the
# name in the Ultra table, the option and the game type.
source "$(dirname "$0")/lib.sh"

HOLD=0.4

# A key pressed and released, then a pause for the next frame to act on it.
key()
{
    e2e_press "$1" $HOLD
    sleep 0.25
}

# A key pressed N times.
keys()
{
    local i
    for i in $(seq "$2"); do key "$1"; done
}

name_at() { dd if="$1" bs=1 skip="$2" count=16 2>/dev/null | tr -d '\0'; }
int_at() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

YELLOW_FRAME="255 255 0 60"

for path in software opengl; do
    e2e_begin "$path"
    e2e_zero_scores >"$E2E_WORK/quambrel.scr"
    e2e_start
    sleep 1

    e2e_shot untouched
    [ "$(e2e_count_in untouched 200 290 240 140 $YELLOW_FRAME)" -lt 20 ] ||
        e2e_fail "$path: a focus frame before any key"
    key Down # "Start Game", framed
    e2e_shot focused
    [ "$(e2e_count_in focused 230 296 180 32 $YELLOW_FRAME)" -gt 150 ] ||
        e2e_fail "$path: Down framed no \"Start Game\""
    key Return

    # The setup screen starts on "Back": Start, Easy, Normal, then Ultra.
    keys Down 4
    key Return
    e2e_shot ultra
    [ "$(e2e_count_in ultra 316 140 88 24 $YELLOW_FRAME)" -gt 100 ] ||
        e2e_fail "$path: the focus is not on \"Ultra\""
    keys Up 3 # Normal, Easy, Start
    key Return

    # The arrows steer: the piece held up above the drop line ends the game.
    sleep 1
    xdotool keydown Up
    over=0
    for i in $(seq 40); do
        sleep 1
        e2e_shot poll
        if [ "$(e2e_count_in poll 212 256 216 10 255 255 255 40)" -gt 150 ]; then
            over=1
            break
        fi
    done
    xdotool keyup Up
    [ "$over" = 1 ] || e2e_fail "$path: no GAME OVER while the piece was held up"
    sleep 1.5
    key q # any key leaves

    # First place: the remembered name selected, replaced by what is typed.
    sleep 0.5
    e2e_shot placed
    [ "$(e2e_count_in placed 40 400 336 16 255 255 255 30)" -gt 200 ] ||
        e2e_fail "$path: no \"You got a high score!\""
    key k
    key b
    key d
    key Return # ends the typing; the focus comes to "Done"
    e2e_shot typed
    [ "$(e2e_count_in typed 0 0 72 24 $YELLOW_FRAME)" -gt 80 ] ||
        e2e_fail "$path: the focus is not on \"Done\" after the typing"
    key Return # "Done": the setup screen, on "Back"
    key Return # the menu, on "Start Game"

    # Options, then "Auto Pause" past "Back" and the ten binding slots.
    keys Down 3
    key Return
    keys Down 11
    e2e_shot options
    [ "$(e2e_count_in options 32 264 176 32 $YELLOW_FRAME)" -gt 100 ] ||
        e2e_fail "$path: the focus is not on \"Auto Pause\""
    key space # flips it
    key Tab   # "Level Delay"
    key Up    # back on "Auto Pause"
    keys Up 11
    key Return # "Back", at the top of the order
    key Up     # from "Start Game" back round to "Exit"
    key Return
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"

    cnt="$E2E_WORK/quambrel.cnt" scr="$E2E_WORK/quambrel.scr"
    [ "$(int_at "$cnt" 4)" = 1 ] || e2e_fail "$path: game type $(int_at "$cnt" 4), not Ultra"
    [ "$(int_at "$cnt" 36)" = 0 ] || e2e_fail "$path: Auto Pause still $(int_at "$cnt" 36)"
    [ "$(name_at "$cnt" 68)" = kbd ] || e2e_fail "$path: remembered name '$(name_at "$cnt" 68)'"
    # Ultra Medium is table 5, after the version and five tables of 280 bytes.
    [ "$(name_at "$scr" $((4 + 5 * 280)))" = kbd ] ||
        e2e_fail "$path: Ultra Medium's first name '$(name_at "$scr" $((4 + 5 * 280)))'"
    [ "$(name_at "$scr" $((4 + 1 * 280)))" = Old ] || e2e_fail "$path: Normal Medium changed"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
