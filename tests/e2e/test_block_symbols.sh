# "Block Symbols" on both render paths: switched on in Options it lights up,
# lands as a 1 at offset 40 of "quambrel.cnt" (still 140 bytes) when the
# game is left through the main menu, and after a restart the next-piece
# preview of a new game shows the symbols' white rims, which no block
# picture has (their tints stay at 223 or below in at least one channel).
source "$(dirname "$0")/lib.sh"

HOLD=0.5

# Pixels close to white in the preview box.
preview_white() { e2e_count_in "$1" 56 98 114 114 255 255 255 24; }
# Pixels close to white in the toggle's label, 13 cells of 16 at (40, 304).
label_white() { e2e_count_in "$1" 40 304 208 16 255 255 255 24; }

for path in opengl software; do
    e2e_begin "$path"
    printf '\001' >"$E2E_WORK/quambrel.scr" # played before: no first-game hints
    e2e_start
    sleep 1
    e2e_press o $HOLD
    sleep 0.5
    e2e_shot off
    [ "$(label_white off)" -lt 10 ] || e2e_fail "$path: Block Symbols starts switched on"
    e2e_click 100 312 $HOLD
    xdotool mousemove --window "$E2E_WID" 600 440
    sleep 0.3
    e2e_shot on
    [ "$(label_white on)" -gt 100 ] || e2e_fail "$path: Block Symbols did not switch on"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    size=$(stat -c %s "$E2E_WORK/quambrel.cnt")
    [ "$size" = 140 ] || e2e_fail "$path: quambrel.cnt is $size bytes"
    word=$(od -An -v -t d4 -j 40 -N 4 "$E2E_WORK/quambrel.cnt" | xargs)
    [ "$word" = 1 ] || e2e_fail "$path: offset 40 holds $word"

    e2e_start
    sleep 1
    e2e_press s $HOLD
    sleep 0.5
    e2e_press s $HOLD
    sleep 2
    e2e_shot game
    white=$(preview_white game)
    [ "$white" -gt 60 ] || e2e_fail "$path: no symbol on the next piece ($white white pixels)"
    e2e_press Escape $HOLD
    e2e_press y $HOLD
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    word=$(od -An -v -t d4 -j 40 -N 4 "$E2E_WORK/quambrel.cnt" | xargs)
    [ "$word" = 1 ] || e2e_fail "$path: offset 40 holds $word after the second run"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path ($white white pixels on the preview)"
done
