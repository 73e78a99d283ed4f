# A running game pauses when the window loses the keyboard focus, on both
# render paths: the well is hidden behind PAUSED while the focus is away and
# after it is back, until P resumes the game.
source "$(dirname "$0")/lib.sh"

key()
{
    e2e_press "$1" 0.5
    sleep 0.3
}

# Green PAUSED over the well, in pixels.
paused_pixels() { e2e_count_in "$1" 270 239 100 18 0 255 0 40; }

for path in opengl software; do
    e2e_begin "$path"
    e2e_start
    key s # "Start Game"
    key s # the setup screen's "Start"
    sleep 5 # past the level message: the first piece falls
    e2e_shot running
    [ "$(paused_pixels running)" -lt 10 ] || e2e_fail "$path: the game is paused before the focus moved"

    # The keyboard focus goes to the root window, as when the player clicks
    # another program, and later comes back.
    root=$(xdotool search --maxdepth 0 --name '' | head -1)
    [ -n "$root" ] || e2e_fail "no root window"
    xdotool windowfocus "$root"
    sleep 1.5
    e2e_shot away
    [ "$(paused_pixels away)" -gt 50 ] || e2e_fail "$path: losing the focus did not pause the game"
    xdotool windowfocus "$E2E_WID"
    sleep 1
    e2e_shot back
    [ "$(paused_pixels back)" -gt 50 ] || e2e_fail "$path: the game went on by itself after the focus came back"
    key p
    sleep 0.5
    e2e_shot resumed
    [ "$(paused_pixels resumed)" -lt 10 ] || e2e_fail "$path: P did not resume the game"

    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: the game ended with status $E2E_STATUS"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
