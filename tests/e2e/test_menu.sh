# The title screen and main menu, on both render paths: a fresh folder opens
# on the title with the name in blocks and the menu; the four secret blocks
# clicked with the mouse show "No grav mode enabled", and a game started then
# has no gravity; back on the menu the mode is off; Escape leaves with exit
# code 0 and writes the three files with their sizes and default contents.
source "$(dirname "$0")/lib.sh"

# The title lettering as the game lays it out: cell (row i, column j) is
# centred on logical pixel (20j + 20, 20i + 110).
TITLE_ART=(
    "####...............#..........#"
    "#..#...............#..........#"
    "#..#.#.#.###.####..###.##.###.#"
    "#..#.#.#...#.#.#.#.#.#.#..#.#.#"
    "#.##.#.#.###.#.#.#.#.#.#..###.#"
    "####.#.#.#.#.#.#.#.#.#.#..#...#"
    "...#.###.###.#.#.#.###.#..###.#"
)
SECRET_BLOCKS=(3 12 40 18) # title blocks, numbered over the set cells row by row

# The game polls keys and buttons once a frame: on a busy machine a short
# press can fall between two frames, so these hold them longer.
press() { e2e_press "$1" 0.5; }
click()
{
    xdotool mousemove --window "$E2E_WID" "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.5
    xdotool mouseup 1
    sleep 0.3
}

# Raw RGB of a screenshot, for looking up many pixels quickly.
dump_rgb()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -depth 8 "rgb:$E2E_WORK/$1.rgb" || e2e_fail "convert"
}

# "r g b" of pixel X Y of a dumped screenshot (640 pixels a row).
# Whether a clicked secret block at R G B looks as it should on PATH: green
# clearly ahead of red and blue on OpenGL, still the title's light block on
# the software path.
secret_block_looks_right()
{
    if [ "$1" = opengl ]; then
        [ "$3" -gt 150 ] && [ "$3" -gt $(($2 + 60)) ] && [ "$3" -gt $(($4 + 60)) ]
    else
        [ "$2" -gt 150 ] && [ "$3" -gt 150 ]
    fi
}

rgb_at()
{
    od -An -tu1 -j $((($3 * 640 + $2) * 3)) -N3 "$E2E_WORK/$1.rgb" | awk '{print $1, $2, $3}'
}

# The first cell of the title lettering that a dumped screenshot shows wrong,
# as a sentence, or nothing when all are right. One pass over the picture,
# with a line of od per pixel row.
title_cells_wrong()
{
    od -An -v -tu1 -w1920 "$E2E_WORK/$1.rgb" | awk -v art="${TITLE_ART[*]}" '
        BEGIN { rows = split(art, row, " ") }
        (NR - 1 - 110) % 20 == 0 && NR - 1 >= 110 {
            i = (NR - 1 - 110) / 20 + 1
            if (i > rows) exit
            for (j = 0; j < 32; j++) {
                x = 20 * j + 20
                r = $(3 * x + 1); g = $(3 * x + 2); b = $(3 * x + 3)
                if (substr(row[i], j + 1, 1) == "#") {
                    if (!(r > 150 && g > 150)) {
                        printf "no title block at row %d column %d (%d %d %d)", i - 1, j, r, g, b
                        exit
                    }
                } else if (r > 150 && g > 150 && b < 80) {
                    printf "a block where the title has none, row %d column %d", i - 1, j
                    exit
                }
            }
        }'
}

# Pixels near a colour inside a rectangle X Y W H of a screenshot.
# A checksum of the pixels of a rectangle X Y W H of a screenshot.
crop_md5()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | md5sum
}

# Centre "x y" of title block k.
block_centre()
{
    local k=$1 i j row
    for i in "${!TITLE_ART[@]}"; do
        row=${TITLE_ART[$i]}
        for ((j = 0; j < ${#row}; j++)); do
            if [ "${row:$j:1}" = "#" ]; then
                if [ "$k" = 0 ]; then
                    echo "$((20 * j + 20)) $((20 * i + 110))"
                    return
                fi
                k=$((k - 1))
            fi
        done
    done
    e2e_fail "no title block $1"
}

# A 16-byte name or slot: the text or value, then zeros.
name16()
{
    printf '%s' "$1"
    head -c $((16 - ${#1})) /dev/zero
}
slot16()
{
    e2e_le32 "$1"
    head -c 12 /dev/zero
}

# The three files as a fresh installation writes them.
write_default_files()
{
    local dir=$1 t e
    {
        e2e_le32 1
        # 0xRRGGBBAA entries: red, green, blue, yellow, cyan, magenta, orange, light grey
        for c in 0xFF0000FF 0x00FF00FF 0x0000FFFF 0xFFFF00FF 0x00FFFFFF 0xFF00FFFF 0xFF8000FF \
            0xE0E0E0FF; do
            e2e_le32 $((c))
        done
        for e in $(seq 8); do e2e_le32 $((0x000000FF)); done
    } >"$dir/default.clr"
    {
        e2e_le32 4
        for t in $(seq 8); do
            for e in $(seq 10); do name16 Noname; done
            for e in $(seq 10); do e2e_le32 1; done
            for e in $(seq 0 9); do e2e_le32 $((50000 - 5000 * e)); done
            for e in $(seq 10); do e2e_le32 100; done
        done
    } >"$dir/default.scr"
    {
        e2e_le32 4
        slot16 0 # Normal
        slot16 6 # Medium
        slot16 1 # Auto Pause
        slot16 1 # Level Delay
        name16 Noname
        for k in 276 275 273 274 97 100 32; do e2e_le32 $k; done
        for b in 0 0 0 0 0 1 2; do e2e_le32 $b; done
    } >"$dir/default.cnt"
}

for path in opengl software; do
    e2e_begin "$path"
    e2e_start
    xdotool mousemove --window "$E2E_WID" 600 460
    # Past the lightning band's first sweep across the title (about 2 s).
    sleep 3
    e2e_shot title
    dump_rgb title

    # Every cell of the lettering: a block (yellow, or white where lightning
    # crosses it) where set, the backdrop where not.
    wrong=$(title_cells_wrong title)
    [ -z "$wrong" ] || e2e_fail "$path: $wrong"
    # The six buttons' labels, white, between y 304 and 416.
    for y in 304 320 336 352 368 400; do
        n=$(e2e_count_in title 230 "$y" 180 16 255 255 255 70)
        [ "$n" -gt 20 ] || e2e_fail "$path: no button label at y $y"
    done
    quiet=$(e2e_count_in title 180 242 280 14 191 191 191 10)

    # The secret sequence, with the mouse.
    for k in "${SECRET_BLOCKS[@]}"; do
        read -r x y <<<"$(block_centre "$k")"
        click "$x" "$y"
    done
    xdotool mousemove --window "$E2E_WID" 600 460
    sleep 0.5
    e2e_shot nograv
    dump_rgb nograv
    shown=$(e2e_count_in nograv 180 242 280 14 191 191 191 10)
    [ "$shown" -gt $((quiet + 150)) ] ||
        e2e_fail "$path: \"No grav mode enabled\" not shown ($quiet grey pixels before, $shown after)"
    # The clicked blocks turn green on the OpenGL path; the software path
    # keeps the title as it was drawn on entering the menu. Lightning sweeping
    # or under the pointer whitens what it crosses: a block seen under it is
    # looked at again in a later frame.
    for k in "${SECRET_BLOCKS[@]}"; do
        read -r x y <<<"$(block_centre "$k")"
        for try in 1 2 3 4; do
            read -r r g b <<<"$(rgb_at nograv "$x" "$y")"
            secret_block_looks_right "$path" "$r" "$g" "$b" && break
            sleep 0.3
            e2e_shot nograv
            dump_rgb nograv
        done
        secret_block_looks_right "$path" "$r" "$g" "$b" ||
            e2e_fail "$path: secret block $k wrong after clicking ($r $g $b)"
    done

    # A game started now floats: past the level message's delay (4 seconds,
    # after which the first piece appears) the drop bar runs down, but the
    # piece hangs where it appeared until its time runs out (10 seconds
    # later). Leaving the game records no score and brings back the menu
    # with the mode off.
    press s
    press s
    sleep 7
    e2e_shot float1
    sleep 1
    e2e_shot float2
    [ "$(crop_md5 float1 500 20 16 420)" != "$(crop_md5 float2 500 20 16 420)" ] ||
        e2e_fail "$path: the game's drop bar stood still"
    [ "$(crop_md5 float1 250 20 140 120)" = "$(crop_md5 float2 250 20 140 120)" ] ||
        e2e_fail "$path: the piece moved in No grav mode"
    press Escape
    press y
    sleep 0.5
    press Escape
    sleep 0.5
    e2e_shot back
    again=$(e2e_count_in back 180 242 280 14 191 191 191 10)
    [ "$again" -lt $((quiet + 30)) ] || e2e_fail "$path: No grav mode still shown after a game"
    [ "$(e2e_count_in back 0 100 640 140 197 197 0 40)" -gt 5000 ] ||
        e2e_fail "$path: the game did not lead back to the title"

    [ ! -e "$E2E_WORK/quambrel.cnt" ] || e2e_fail "$path: settings written before leaving"
    press Escape
    e2e_wait_exit 20
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path: Escape ended the game with status $E2E_STATUS"
    write_default_files "$E2E_WORK"
    for f in clr:68 scr:2244 cnt:140; do
        ext=${f%%:*}
        size=${f##*:}
        file="$E2E_WORK/quambrel.$ext"
        [ -f "$file" ] || e2e_fail "$path: quambrel.$ext not written"
        [ "$(stat -c %s "$file")" = "$size" ] ||
            e2e_fail "$path: quambrel.$ext is $(stat -c %s "$file") bytes, not $size"
        cmp "$file" "$E2E_WORK/default.$ext" >/dev/null ||
            e2e_fail "$path: quambrel.$ext does not hold the defaults"
    done
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
