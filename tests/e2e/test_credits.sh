# The credits screen on both render paths: the green "SDL" link in its line,
# each link starting the browser opener exactly once with its exact address as
# its single argument (a stand-in xdg-open first on PATH records the calls),
# and Escape back to the menu.
source "$(dirname "$0")/lib.sh"

# Keys and the mouse button are held long enough for a frame to see them
# even when the machine is busy and frames are slow.
HOLD=0.5

# Calls of the opener recorded so far.
calls()
{
    if [ -f "$LOG" ]; then grep -c '^call$' "$LOG"; else echo 0; fi
}

# Waits up to five seconds for the opener's log to hold n calls.
wait_calls()
{
    local n=$1 i
    for i in $(seq 50); do
        [ "$(calls)" -ge "$n" ] && return
        sleep 0.1
    done
}

for path in opengl software; do
    e2e_begin "$path"
    mkdir "$E2E_WORK/bin"
    LOG="$E2E_WORK/opener.log"
    # Records each call: its argument count and the arguments.
    cat >"$E2E_WORK/bin/xdg-open" <<EOF
#!/bin/sh
{
    echo call
    echo "count \$#"
    for a in "\$@"; do echo "arg \$a"; done
} >>"$LOG"
EOF
    chmod +x "$E2E_WORK/bin/xdg-open"
    export E2E_PATH_PREFIX="$E2E_WORK/bin"

    e2e_start
    sleep 1
    e2e_press c $HOLD
    sleep 0.5
    e2e_shot credits
    # "SDL" in green (at three quarters brightness) in the gap of "Quambrel uses    , its neat".
    green=$(e2e_count_in credits 208 436 36 12 0 210 0 70)
    [ "$green" -gt 40 ] || e2e_fail "$path: no green SDL link ($green pixels)"
    left=$(e2e_count_in credits 40 436 168 12 0 210 0 70)
    [ "$left" = 0 ] || e2e_fail "$path: green outside the link"
    [ ! -e "$LOG" ] || e2e_fail "$path: the opener ran before any click"

    e2e_click 226 442 $HOLD
    wait_calls 1
    sleep 1 # later frames must not follow the link again
    [ "$(calls)" = 1 ] || e2e_fail "$path: SDL link: $(cat "$LOG" 2>/dev/null)"
    # Wine's shell hands the browser the address with a trailing slash.
    slash=""
    [ -z "${E2E_LAUNCHER:-}" ] || slash=/
    expected=$'call\ncount 1\narg https://www.libsdl.org'$slash
    [ "$(cat "$LOG")" = "$expected" ] || e2e_fail "$path: SDL link recorded: $(cat "$LOG")"
    if [ -n "${E2E_LAUNCHER:-}" ]; then
        # The game minimises itself for the browser, and wine with no window
        # manager to bring it back keeps it so: clicks no longer reach it.
        echo "ok: $path (one link: under wine the minimised game takes no more clicks)"
        e2e_stop_xvfb
        e2e_cleanup
        trap - EXIT
        continue
    fi

    e2e_click 150 242 $HOLD # the sound link's address, 19 cells from x 40
    wait_calls 2
    sleep 1
    expected+=$'\ncall\ncount 1\narg https://sox.sourceforge.net'$slash
    [ "$(cat "$LOG")" = "$expected" ] || e2e_fail "$path: sound link recorded: $(cat "$LOG")"

    # Clicks beside the links open nothing; Escape leaves for the menu.
    e2e_click 300 442 $HOLD
    e2e_click 40 260 $HOLD
    sleep 0.5
    [ "$(calls)" = 2 ] || e2e_fail "$path: a click beside a link opened one"
    e2e_press Escape $HOLD
    sleep 0.5
    e2e_shot menu
    [ "$(e2e_count_in menu 208 436 36 12 0 210 0 70)" = 0 ] || e2e_fail "$path: Escape left the credits open"
    e2e_press Escape $HOLD
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    unset E2E_PATH_PREFIX
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
