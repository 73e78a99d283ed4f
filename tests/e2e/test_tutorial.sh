# The tutorial, on both render paths: nothing moves before the script starts
# (250 steps, 5 seconds) and the piece moves afterwards; a key other than
# Escape does not leave it, Escape does; "Pause" freezes it; and the
# difficulty chosen on the game setup screen is selected again afterwards and
# saved, though the tutorial itself plays on Easy.
source "$(dirname "$0")/lib.sh"

dump_rgb()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -depth 8 "rgb:$E2E_WORK/$1.rgb" || e2e_fail "convert"
}

# Raw pixels of a rectangle X Y W H of a screenshot, for comparing.
crop_rgb()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | md5sum
}

count_in()
{
    local name=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=$9
    "$E2E_CONVERT" "$E2E_WORK/$name.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_WORK/crop.png"
    e2e_count_colour crop "$r" "$g" "$b" "$tol"
}

# The game polls keys once a frame: on a busy machine a short press can fall
# between two frames, so keys are held longer.
press() { e2e_press "$1" 0.5; }

# Parts of the well that show movement but no arrow: the bottom row of six
# blocks, and the right-hand block of the piece under control.
BOTTOM_ROW="210 402 220 34"
PIECE_BLOCK="342 50 20 36"
still_same()
{
    [ "$(crop_rgb "$1" $BOTTOM_ROW)" = "$(crop_rgb "$2" $BOTTOM_ROW)" ] &&
        [ "$(crop_rgb "$1" $PIECE_BLOCK)" = "$(crop_rgb "$2" $PIECE_BLOCK)" ]
}

# The green outline of the piece under control, near the top of the well.
outlined()
{
    [ "$(count_in "$1" 260 30 120 100 0 255 0 60)" -gt 40 ]
}

for path in opengl software; do
    e2e_begin "$path"
    e2e_start
    xdotool mousemove --window "$E2E_WID" 600 470

    # Expert on the game setup screen, then back to the menu.
    press s
    press x
    press Escape

    # Paused at once, the whole picture stands still, the pulsing arrow
    # included, and a key other than Escape does not leave.
    press t
    press p
    sleep 0.3
    e2e_shot paused
    press x
    e2e_shot key
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$path: the game ended"
    dump_rgb paused
    dump_rgb key
    cmp -s "$E2E_WORK/paused.rgb" "$E2E_WORK/key.rgb" ||
        e2e_fail "$path: a key left the tutorial, or the pause froze nothing"
    outlined paused || e2e_fail "$path: the tutorial's piece is not shown"

    # Running again, well inside the first 250 steps (5 seconds): nothing moves.
    press p
    sleep 0.5
    e2e_shot still
    still_same paused still || e2e_fail "$path: something moved in the first 250 steps"

    # Once the script starts (5 seconds of steps), the piece moves.
    moved=0
    for i in $(seq 40); do
        sleep 1
        e2e_shot moving
        if ! still_same paused moving; then
            moved=1
            break
        fi
    done
    [ "$moved" = 1 ] || e2e_fail "$path: nothing moved in 40 seconds"

    # Escape leaves for the title menu.
    press Escape
    sleep 0.5
    e2e_shot menu
    [ "$(count_in menu 0 100 640 140 197 197 0 40)" -gt 5000 ] ||
        e2e_fail "$path: Escape did not lead back to the title"

    # The game setup screen shows Expert selected again: its label alone is
    # drawn at full brightness.
    press s
    sleep 0.5
    e2e_shot setup
    easy=$(count_in setup 40 128 120 20 255 255 255 24)
    medium=$(count_in setup 40 148 120 20 255 255 255 24)
    hard=$(count_in setup 40 168 120 20 255 255 255 24)
    expert=$(count_in setup 40 188 120 20 255 255 255 24)
    for other in "$easy" "$medium" "$hard"; do
        [ "$expert" -gt $((2 * other + 50)) ] ||
            e2e_fail "$path: Expert is not selected after the tutorial ($easy $medium $hard $expert)"
    done
    press Escape
    press Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: the game ended with status $E2E_STATUS"
    colours=$(od -An -tu4 -j 20 -N 4 "$E2E_WORK/quambrel.cnt" | tr -d ' ')
    [ "$colours" = 8 ] || e2e_fail "$path: the saved difficulty is $colours colours, not Expert's 8"

    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
