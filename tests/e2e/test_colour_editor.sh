# The colour editor on both render paths, reached through Options: clicks on
# the red bar at x 64 + 100, 64 + 250 and 64 set red to 96, 255 and 0 (seen in
# the swatch); key 4 picks colour 4, and after "Back" the title blocks, drawn
# in it, show its new colour; the colours land in "quambrel.clr".
source "$(dirname "$0")/lib.sh"

# Keys and the mouse button are held long enough for a frame to see them
# even when the machine is busy and frames are slow.
HOLD=0.5

# Pixels near a colour inside a rectangle of a screenshot.
count_in()
{
    local name=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 t=$9
    "$E2E_CONVERT" "$E2E_WORK/$name.png" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:- |
        od -An -v -tu1 -w3 |
        awk -v r="$r" -v g="$g" -v b="$b" -v t="$t" '
            function d(a, c) { return a > c ? a - c : c - a }
            d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
            END { print n + 0 }'
}

# Checks the swatch's colour against r g b, within a few levels.
expect_swatch()
{
    local name=$1 r=$2 g=$3 b=$4
    local got
    got=$(e2e_pixel "$name" 464 128)
    local n
    n=$(count_in "$name" 440 100 48 48 "$r" "$g" "$b" 10)
    [ "$n" = 2304 ] || e2e_fail "$path: $name: swatch $got, expected $r $g $b"
}

for path in opengl software; do
    e2e_begin "$path"
    e2e_start
    sleep 1
    e2e_shot title_before
    e2e_press o $HOLD
    sleep 0.5
    e2e_click 88 328 $HOLD # "Edit Colors"
    sleep 0.5
    e2e_shot opened
    expect_swatch opened 255 0 0 # colour 1, default red

    e2e_click 164 80 $HOLD
    e2e_shot red96
    expect_swatch red96 96 0 0
    e2e_click 314 80 $HOLD
    e2e_shot red255
    expect_swatch red255 255 0 0
    e2e_click 64 80 $HOLD
    e2e_shot red0
    expect_swatch red0 0 0 0

    # Colour 4 (default yellow, the colour of the title blocks): red to 0.
    e2e_press 4 $HOLD
    sleep 0.3
    e2e_shot picked4
    expect_swatch picked4 255 255 0
    e2e_click 64 80 $HOLD
    e2e_shot green4
    expect_swatch green4 0 255 0

    e2e_press Escape $HOLD # the editor
    sleep 0.5
    e2e_press Escape $HOLD # the options
    sleep 1
    e2e_shot title_after
    yellow_before=$(count_in title_before 0 90 640 160 255 255 0 80)
    yellow_after=$(count_in title_after 0 90 640 160 255 255 0 80)
    green_after=$(count_in title_after 0 90 640 160 0 255 0 80)
    [ "$yellow_before" -gt 2000 ] || e2e_fail "$path: no yellow title blocks at first ($yellow_before)"
    [ "$yellow_after" -lt $((yellow_before / 10)) ] ||
        e2e_fail "$path: the title blocks stayed yellow ($yellow_before, then $yellow_after)"
    [ "$green_after" -gt 2000 ] || e2e_fail "$path: the title blocks are not green ($green_after)"

    e2e_press Escape $HOLD
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: exit status $E2E_STATUS"
    # Entries of four bytes alpha, blue, green, red after the 4-byte version.
    colours=$(od -An -v -tu1 -j 4 -N 28 "$E2E_WORK/quambrel.clr" | xargs)
    want="255 0 0 0 255 0 255 0 255 255 0 0 255 0 255 0 255 255 255 0 255 255 0 255 255 0 128 255"
    [ "$colours" = "$want" ] || e2e_fail "$path: saved colours $colours"
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
