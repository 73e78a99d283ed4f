# Options on both render paths: clicking the "Move Left" key slot and pressing
# J shows "J" in the slot, and a game then moves the piece left with J; a slot
# and F1 (a key without a name) keeps the old binding; Escape during a capture
# leaves the screen and changes nothing. The bindings land in "quambrel.cnt".
source "$(dirname "$0")/lib.sh"

# Keys and the mouse button are held long enough for a frame to see them
# even when the machine is busy and frames are slow.
HOLD=0.5

# "count mean_x" of the strongly coloured pixels (blocks; the well itself is
# grey) in the well, less the rows of the drop line across it.
block_centre()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -crop 227x440+207+20 +repage -depth 8 rgb:- |
        od -An -v -tu1 -w3 |
        awk '{ i = NR - 1; x = 207 + i % 227; y = 20 + int(i / 227)
               hi = $1; if ($2 > hi) hi = $2; if ($3 > hi) hi = $3
               lo = $1; if ($2 < lo) lo = $2; if ($3 < lo) lo = $3 }
             hi - lo > 80 && (y < 128 || y > 142) { n++; sx += x }
             END { if (n) printf "%d %d\n", n, sx / n; else print "0 0" }'
}

# White text in the key column of control k's row, left of and right of x 337
# (a single letter covers only the first cell).
white_first_cell() { e2e_count_in "$1" 320 $((98 + 16 * $2)) 16 12 255 255 255 30; }
white_after_first_cell() { e2e_count_in "$1" 338 $((98 + 16 * $2)) 110 12 255 255 255 30; }

for path in opengl software; do
    e2e_begin "$path"
    printf '\001' >"$E2E_WORK/quambrel.scr" # played before: no first-game hints
    e2e_start
    sleep 1
    e2e_press o $HOLD
    sleep 0.5
    e2e_shot before
    [ "$(white_after_first_cell before 0)" -gt 10 ] || e2e_fail "$path: Move Left does not show Left"

    # Move Left: click its slot, press J.
    e2e_click 380 104 $HOLD
    e2e_press j $HOLD
    xdotool mousemove --window "$E2E_WID" 600 440
    sleep 0.3
    e2e_shot bound
    [ "$(white_first_cell bound 0)" -gt 10 ] || e2e_fail "$path: no J in the Move Left slot"
    [ "$(white_after_first_cell bound 0)" = 0 ] || e2e_fail "$path: Move Left still shows more than J"

    # Move Right and F1: the capture ends, Right stays.
    e2e_click 380 120 $HOLD
    e2e_press F1 $HOLD
    e2e_press k $HOLD # after the capture ended, a named key binds nothing either
    xdotool mousemove --window "$E2E_WID" 600 440
    sleep 0.3
    e2e_shot f1
    [ "$(white_after_first_cell f1 1)" -gt 10 ] || e2e_fail "$path: F1 changed Move Right"

    # Move Up and Escape: the screen closes; reopened, Up is still bound.
    e2e_click 380 136 $HOLD
    e2e_press Escape $HOLD
    sleep 0.5
    e2e_shot escaped
    [ "$(e2e_count_in escaped 40 64 216 12 255 255 255 30)" -lt 20 ] ||
        e2e_fail "$path: Escape during a capture left the options open"
    e2e_press o $HOLD
    sleep 0.5
    e2e_shot reopened
    [ "$(white_after_first_cell reopened 2)" -gt 10 ] || e2e_fail "$path: Escape changed Move Up"
    [ "$(white_first_cell reopened 0)" -gt 10 ] || e2e_fail "$path: J did not stay bound"
    e2e_press Escape $HOLD
    sleep 0.5

    # A game: the level message holds the piece still for four seconds, then
    # J pushes the falling piece to the left of where it started.
    e2e_press s $HOLD
    sleep 0.5
    e2e_press s $HOLD
    sleep 4.8
    e2e_shot game_start
    xdotool keydown j
    sleep 1.5
    e2e_shot game_left
    xdotool keyup j
    read -r before_count before_x < <(block_centre game_start)
    read -r after_count after_x < <(block_centre game_left)
    [ "$before_count" -gt 500 ] && [ "$after_count" -gt 500 ] ||
        e2e_fail "$path: no piece in the well ($before_count, $after_count pixels)"
    [ "$after_x" -lt $((before_x - 15)) ] ||
        e2e_fail "$path: J did not move the piece left (from x $before_x to $after_x)"

    e2e_press Escape $HOLD
    e2e_press y $HOLD
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    keys=$(od -An -v -t d4 -j 84 -N 28 "$E2E_WORK/quambrel.cnt" | xargs)
    [ "$keys" = "106 275 273 274 97 100 32" ] || e2e_fail "$path: saved keys $keys"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
