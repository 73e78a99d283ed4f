# Focus moved away from the window and back, on both render paths: while the
# window has no focus every frame is slowed (at most 20 a second), and once
# focus is back the frames run at full pace again, unslowed, without a new
# video mode (the picture stays). The game reports each second's frames with
# --print-fps as "fps N slowed M".
source "$(dirname "$0")/lib.sh"

# The "fps N slowed M" lines written since line number $1 of the game's stdout
# (which on Windows ends its lines in CR LF).
lines_since() { tail -n "+$(($1 + 1))" "$E2E_WORK/stdout.txt" | tr -d '\r' | grep '^fps '; }
line_count() { wc -l <"$E2E_WORK/stdout.txt"; }

for path in software opengl; do
    e2e_begin "$path"
    E2E_ARGS="--print-fps"
    e2e_start
    sleep 2
    root=$(xwininfo -root | awk '/Window id/ {print $4}')

    # Away: wait for a second that is slowed throughout (the report's second
    # may straddle the switch), up to 10 s on a busy machine.
    from=$(line_count)
    xdotool windowfocus "$root"
    away=""
    for i in $(seq 20); do
        sleep 0.5
        away=$(lines_since "$from" | awk '$2 == $4 && $2 > 0' | head -1)
        [ -n "$away" ] && break
    done
    [ -n "$away" ] || e2e_fail "$path: focus away, yet frames are not slowed: $(lines_since "$from" | tr '\n' ' ')"
    fps=$(echo "$away" | awk '{print $2}')
    # 50 ms of sleep in each frame (one more for a second's rounding).
    [ "$fps" -le 21 ] || e2e_fail "$path: $fps frames in a second without focus"
    if [ -n "${E2E_LAUNCHER:-}" ]; then
        # Wine takes the focus away, but with no window manager it does not
        # hand it back to a window xdotool names.
        echo "ok: $path: $away away (focus not given back under wine)"
        e2e_stop_xvfb
        e2e_cleanup
        trap - EXIT
        continue
    fi

    # Back: once a second passes unslowed (focus may take a moment to arrive
    # on a busy machine), every later second is unslowed too.
    from=$(line_count)
    # The window the game shows now (the first one found may have been replaced).
    E2E_WID=$(xdotool search --name '^Quambrel$' | tail -1)
    xdotool windowfocus "$E2E_WID"
    back=""
    for i in $(seq 20); do
        sleep 0.5
        back=$(lines_since "$from" | grep -n ' slowed 0$' | head -1 | cut -d: -f1)
        [ -n "$back" ] && break
    done
    [ -n "$back" ] || e2e_fail "$path: focus back, yet frames stay slowed: $(lines_since "$from" | tr '\n' ' ')"
    sleep 2.5
    report=$(lines_since "$from" | tail -n "+$back")
    [ "$(echo "$report" | grep -c .)" -ge 3 ] || e2e_fail "$path: too few reports: $report"
    slowed=$(echo "$report" | awk '$4 > 0' | head -1)
    [ -z "$slowed" ] || e2e_fail "$path: frames slowed again with focus back: $slowed"

    # Still a picture: the title is drawn with its blocks and menu.
    e2e_shot back
    lit=$((640 * 480 - $(e2e_count_colour back 0 0 0 8)))
    [ "$lit" -gt 2000 ] || e2e_fail "$path: nothing shown after focus came back ($lit lit pixels)"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    echo "ok: $path: $(echo "$away" | head -1) away; back: $(echo "$report" | tr '\n' ' ')"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
done
