# A whole game as a player plays it, on both render paths: Expert and Ultra
# chosen by their hotkeys, started with s, steered left and right, F8, the
# exit question answered No (paused) and then Yes (the high scores), Restart,
# a second game held above the drop line until GAME OVER, a key to leave it,
# the high scores again, back at the setup screen, and out through the menu.
source "$(dirname "$0")/lib.sh"

E2E_COMPARE=/usr/bin/compare

# Pixels of a W x H rectangle at (X, Y) that differ between two screenshots.
region_diff()
{
    local a=$1 b=$2 box="${5}x${6}+${3}+${4}"
    "$E2E_COMPARE" -metric AE -fuzz 8% "$E2E_WORK/$a.png[$box]" "$E2E_WORK/$b.png[$box]" null: 2>&1 |
        cut -d' ' -f1
}

# Pixels near a colour R G B (within TOL per channel) in a W x H rectangle at
# (X, Y) of a screenshot.
region_colour()
{
    local name=$1 box="${4}x${5}+${2}+${3}" r=$6 g=$7 b=$8 tol=$9
    "$E2E_CONVERT" "$E2E_WORK/$name.png[$box]" -depth 8 rgb:- |
        od -An -v -tu1 -w3 |
        awk -v r="$r" -v g="$g" -v b="$b" -v t="$tol" '
            function d(a, c) { return a > c ? a - c : c - a }
            d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
            END { print n + 0 }'
}

# A key press held long enough for a slow frame (a busy machine, a software
# OpenGL) to see it, and a pause for the next frame to act on it.
key()
{
    e2e_press "$1" 0.5
    sleep 0.3
}

# The well below the hints, in two halves: x 208..319 and 320..431, y 210..439.
well_left() { region_diff "$1" "$2" 208 210 112 230; }
well_right() { region_diff "$1" "$2" 320 210 112 230; }

for path in opengl software; do
    e2e_begin "$path"
    e2e_start
    key s # the main menu's "Start Game"
    e2e_shot setup
    mean=$("$E2E_CONVERT" "$E2E_WORK/setup.png" -format '%[fx:int(1000*mean)]' info:)
    [ "$mean" -gt 30 ] || e2e_fail "$path: the setup screen shows almost nothing ($mean)"

    # Expert, Ultra, start; paused at once, which still lets the level
    # message ("Level Delay") run out, to see the empty well. The first piece
    # comes with the first step after the pause, and then has ten seconds.
    # Shots first, their checks later: the checks take time on a busy machine.
    key x
    key u
    key s
    key p
    sleep 4.5
    e2e_shot empty
    key p
    sleep 0.3
    e2e_press Left 1.5
    e2e_shot left
    e2e_press Right 2
    e2e_shot right
    e2e_press d 0.5

    [ -f "$E2E_WORK/quambrel.scr" ] || e2e_fail "$path: the first game left no score file"
    [ "$(region_colour empty 270 239 100 18 0 255 0 40)" -gt 50 ] ||
        e2e_fail "$path: no PAUSED at the start"
    [ "$(region_colour empty 208 155 224 36 255 255 255 40)" -gt 200 ] ||
        e2e_fail "$path: the first game shows no hint"
    l=$(well_left empty left)
    r=$(well_right empty left)
    [ "$l" -gt 300 ] && [ "$l" -gt $((r * 2)) ] ||
        e2e_fail "$path: Left did not bring the piece to the left ($l left, $r right)"
    l=$(well_left empty right)
    r=$(well_right empty right)
    [ "$r" -gt 300 ] && [ "$r" -gt $((l * 2)) ] ||
        e2e_fail "$path: Right did not bring the piece to the right ($l left, $r right)"

    # F8, held for several frames: one screenshot on OpenGL, none on the software path.
    e2e_press F8 0.5
    sleep 0.3
    shots=$(ls "$E2E_WORK" | grep -c '^scsht')
    if [ "$path" = opengl ]; then
        [ "$shots" = 1 ] || e2e_fail "$path: F8 wrote $shots screenshots"
        size=$(stat -c %s "$E2E_WORK/scsht000.bmp")
        [ "$size" = 921654 ] || e2e_fail "$path: scsht000.bmp is $size bytes"
    else
        [ "$shots" = 0 ] || e2e_fail "$path: F8 wrote a screenshot on the software path"
    fi

    # The exit question, No: paused with an empty well; p resumes.
    key Escape
    e2e_shot ask
    [ "$(region_colour ask 200 220 240 24 255 255 0 40)" -gt 100 ] ||
        e2e_fail "$path: no yellow Exit Game? after Escape"
    key n
    e2e_shot paused
    [ "$(region_colour paused 200 220 240 24 255 255 0 40)" -lt 10 ] ||
        e2e_fail "$path: the question stayed after No"
    [ "$(region_colour paused 270 239 100 18 0 255 0 40)" -gt 50 ] ||
        e2e_fail "$path: No did not leave the game paused"
    [ $(($(well_left empty paused) + $(well_right empty paused))) -lt 100 ] ||
        e2e_fail "$path: blocks are shown while paused"
    key p
    sleep 0.3
    e2e_shot resumed
    [ $(($(well_left empty resumed) + $(well_right empty resumed))) -gt 300 ] ||
        e2e_fail "$path: p did not bring the game back"

    # Escape and Yes: the game ends in the high-score screen, whose Restart
    # (r) starts the next game at once.
    key Escape
    key y
    sleep 0.3
    e2e_shot scores
    [ "$(region_colour scores 40 90 160 16 191 191 0 30)" -gt 50 ] ||
        e2e_fail "$path: Yes did not end the game in the high scores"
    key r

    # The next game, its piece held up above the drop line: when the drop
    # timer runs out the game is over.
    xdotool keydown Up
    over=0
    for i in $(seq 30); do
        sleep 1
        e2e_shot poll
        # "Press any key to exit" under "GAME OVER" (the level message has no second line on level 1).
        if [ "$(region_colour poll 212 256 216 10 255 255 255 40)" -gt 150 ]; then
            over=1
            break
        fi
    done
    xdotool keyup Up
    [ "$over" = 1 ] || e2e_fail "$path: no GAME OVER while the piece stuck out"
    [ "$(well_left empty poll)" -gt 300 ] || e2e_fail "$path: Restart did not start a game"
    sleep 1.2
    key q
    sleep 0.3
    e2e_shot scores2
    [ "$(region_colour scores2 40 90 160 16 191 191 0 30)" -gt 50 ] ||
        e2e_fail "$path: a key after GAME OVER did not lead to the high scores"

    # Done: back at the setup screen, Expert and Ultra still chosen; Back and
    # the menu's Exit end the game, which saves the settings.
    key Escape
    sleep 0.3
    e2e_shot back
    [ "$(region_diff setup back 0 80 640 400)" -lt 3000 ] ||
        e2e_fail "$path: Done did not return to the setup screen"
    [ "$(region_diff setup back 40 128 120 80)" -gt 200 ] ||
        e2e_fail "$path: the setup screen does not show Expert chosen"
    key Escape       # "Back" to the main menu
    e2e_press Escape # its "Exit"
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: the game ended with status $E2E_STATUS"
    # Leaving saved the choice: Ultra (game type 1) and Expert (8 colours).
    settings=$(od -An -tu4 -w20 -j4 -N20 "$E2E_WORK/quambrel.cnt" | tr -s ' ')
    [ "$settings" = " 1 0 0 0 8" ] || e2e_fail "$path: saved settings begin with$settings"

    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
