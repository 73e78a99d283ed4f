# Replays on both render paths. A short game left through "Exit Game?"
# takes first place in a table of zero scores; its replay is kept as the last
# game and as that entry's, and verifies. The next run watches it from the
# high-score screen at 4x, clicked and then walked to with the keyboard: it
# ends on the same score panel, and watching changes neither the score,
# settings nor replay files. Then a game played to GAME OVER with Drop held
# throughout, left a few seconds after it: its replay verifies too.
source "$(dirname "$0")/lib.sh"

HOLD=0.5

# The score panel's counters: points, bonus, high bonus and level (below the
# end message).
panel() { "$E2E_CONVERT" "$E2E_WORK/$1.png" -crop "200x222+0+258" +repage -depth 8 rgb:- | md5sum; }
kept_files() { (cd "$E2E_WORK" && md5sum quambrel.scr quambrel.cnt replays/*); }
FOCUS_YELLOW="255 255 0 60"
# The white "End of the replay" in the middle of the well.
ended_shown() { [ "$(e2e_count_in "$1" 230 240 180 16 255 255 255 30)" -gt 100 ]; }
# "GAME OVER" across the well with "Press any key to exit" under it, both
# white once faded in; the left edge of its G lies outside every "Level N".
game_over_shown()
{
    [ "$(e2e_count_in "$1" 212 232 20 24 255 255 255 30)" -gt 20 ] &&
        [ "$(e2e_count_in "$1" 215 256 210 10 255 255 255 30)" -gt 100 ]
}

for path in opengl software; do
    e2e_begin "$path"
    e2e_zero_scores >"$E2E_WORK/quambrel.scr"
    e2e_start
    sleep 1
    e2e_press s $HOLD # game setup, Medium Normal
    sleep 0.5
    e2e_press s $HOLD # the game
    sleep 1
    # A few seconds of steering, one piece let go early.
    e2e_press Left 1.5
    e2e_press Down 1
    e2e_press space 0.3
    e2e_press Right 1
    sleep 1
    e2e_press Escape $HOLD # "Exit Game?"
    sleep 1
    e2e_shot played
    e2e_press y $HOLD
    sleep 0.7
    e2e_press Return $HOLD # the remembered name as it is
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    entry="$E2E_WORK/replays/normal-medium-01.qrp"
    [ -s "$E2E_WORK/replays/last.qrp" ] || e2e_fail "$path: no replay of the last game"
    [ -s "$entry" ] || e2e_fail "$path: no replay of the first entry"
    cmp -s "$E2E_WORK/replays/last.qrp" "$entry" || e2e_fail "$path: the entry's replay is another game"
    [ "$(ls "$E2E_WORK/replays" | wc -l)" = 2 ] || e2e_fail "$path: replays $(ls "$E2E_WORK/replays")"
    verified="$(cd "$E2E_WORK" && "${E2E_LAUNCH[@]}" "$(e2e_program "$E2E_BIN")" --verify-replay replays/last.qrp)" ||
        e2e_fail "$path: the replay does not verify: $verified"
    [[ "$verified" =~ ^ok\ [0-9]+\ [0-9a-f]{16}$ ]] || e2e_fail "$path: verified as '$verified'"
    steps="$(echo "$verified" | cut -d' ' -f2)"
    [ "$steps" -gt 100 ] || e2e_fail "$path: only $steps steps recorded"
    before="$(kept_files)"

    # Watched from the high-score screen: a click on the first name.
    e2e_start
    sleep 1
    e2e_press h $HOLD
    sleep 0.5
    e2e_shot table
    [ "$(e2e_count_in table 88 160 60 12 102 191 102 40)" -gt 10 ] ||
        e2e_fail "$path: the entry with a replay is not shown in green"
    e2e_click 120 165
    sleep 0.3
    e2e_press 4 0.3
    for i in $(seq 40); do
        sleep 0.5
        e2e_shot watched
        if ended_shown watched; then break; fi
    done
    ended_shown watched || e2e_fail "$path: the watch did not come to its end"
    [ "$(panel watched)" = "$(panel played)" ] || e2e_fail "$path: the watch ends on another score panel"
    e2e_press Escape $HOLD
    sleep 0.5
    e2e_shot back
    [ "$(e2e_count_in back 88 160 60 12 102 191 102 40)" -gt 10 ] ||
        e2e_fail "$path: Escape did not go back to the high scores"

    # Again with the keyboard: Up walks from nothing round to the last
    # widget, the entry, framed across its row; Return watches it, and back
    # from it the focus is on the entry again.
    e2e_press Up $HOLD
    sleep 0.3
    e2e_shot focused
    [ "$(e2e_count_in focused 36 156 548 3 $FOCUS_YELLOW)" -gt 1000 ] ||
        e2e_fail "$path: Up framed no entry"
    e2e_press Return $HOLD
    sleep 0.3
    e2e_press 4 0.3
    for i in $(seq 40); do
        sleep 0.5
        e2e_shot watched_again
        if ended_shown watched_again; then break; fi
    done
    ended_shown watched_again || e2e_fail "$path: Return did not watch the entry"
    e2e_press Escape $HOLD
    sleep 0.5
    e2e_shot back_again
    [ "$(e2e_count_in back_again 36 156 548 3 $FOCUS_YELLOW)" -gt 1000 ] ||
        e2e_fail "$path: back from the watch, the focus is not on the entry"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    [ "$(kept_files)" = "$before" ] || e2e_fail "$path: watching changed the kept files"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done

# To GAME OVER, once: the replay is the same whichever path draws the game.
e2e_begin software
e2e_zero_scores >"$E2E_WORK/quambrel.scr"
e2e_start
sleep 1
e2e_press s $HOLD # game setup, Medium Normal
sleep 0.5
e2e_press s $HOLD # the game
# Drop held from the start until the well is full: a minute or two.
xdotool keydown space
for i in $(seq 240); do
    sleep 1
    e2e_shot over
    if game_over_shown over; then break; fi
done
xdotool keyup space
game_over_shown over || e2e_fail "no GAME OVER after four minutes of Drop held"
sleep 3
e2e_press Escape $HOLD # leaves the finished game
sleep 0.7
e2e_press Return $HOLD # the remembered name as it is
e2e_leave_all
[ "$E2E_STATUS" = 0 ] || e2e_fail "game over: exit status $E2E_STATUS"
[ -s "$E2E_WORK/replays/last.qrp" ] || e2e_fail "game over: no replay of the last game"
verified="$(cd "$E2E_WORK" && "${E2E_LAUNCH[@]}" "$(e2e_program "$E2E_BIN")" --verify-replay replays/last.qrp)" ||
    e2e_fail "game over: the replay does not verify: $verified"
[[ "$verified" =~ ^ok\ [0-9]+\ [0-9a-f]{16}$ ]] || e2e_fail "game over: verified as '$verified'"
steps="$(echo "$verified" | cut -d' ' -f2)"
[ "$steps" -gt 1000 ] || e2e_fail "game over: only $steps steps recorded"
e2e_stop_xvfb
e2e_cleanup
trap - EXIT
echo "ok: game over"
