# The end-to-end harness: runs the real game under a private Xvfb, in a fresh
# temporary working folder, with SDL audio on its dummy driver. Source it from
# a tests/e2e/test_*.sh script; ctest passes QUAMBREL_RUN_DIR and
# QUAMBREL_BUILD_DIR (defaults: build/run and build beside the sources).
#
#   e2e_begin [opengl|software]   fresh folder with a hwconfig.cfg for a 640 x 480
#                                 window on that path, start Xvfb
#   e2e_start                     start the game, wait for its window
#                                 ($E2E_PATH_PREFIX, when set, goes first on its PATH;
#                                 $E2E_ARGS, when set, are its command-line options;
#                                 $E2E_START_DIR, when set, is its working folder)
#   e2e_press KEY [SECONDS]       hold a key long enough for a frame to see it
#   e2e_click X Y [SECONDS]       left click at logical 640 x 480 position
#   e2e_shot NAME                 screenshot of the window into $E2E_WORK/NAME.png
#   e2e_pixel NAME X Y            "r g b" of one pixel of a screenshot
#   e2e_count_colour NAME R G B TOLERANCE   pixels near a colour
#   e2e_count_in NAME X Y W H R G B TOLERANCE  the same inside a rectangle
#   e2e_close                     ask the window to close (the close button)
#   e2e_leave_all                 Escape until every screen is left and the game ends
#   e2e_wait_exit [SECONDS]       wait for the game to end, sets E2E_STATUS
#   e2e_fail MESSAGE              report and end the test with failure
# Set E2E_KEEP=1 to keep the working folder for a look afterwards, and
# E2E_SCREEN to another Xvfb screen than 1024x768x24.
#
# Another build of the game (the Windows one, under wine) runs with:
#   E2E_LAUNCHER    command words put before the game and mkhwconfig ("wine")
#   E2E_BIN         the game; a bare name ("quambrel.exe") is a program that
#                   lives among the run-time files of QUAMBREL_RUN_DIR: it is
#                   copied with them and started in the working folder
#   E2E_MKHWCONFIG  the configuration writer, a bare name the same way
#   E2E_LAUNCHER_STOP  a command ending what the launcher leaves running
#                   ("wineserver -k"), run before each X server stops
#   E2E_WINEPREFIXES   the start of the names of wine prefixes that ctest
#                   hands out one per running script (its resource
#                   "wineprefixes", whose ids end the names): two scripts
#                   then play side by side, each in a wine of its own
# With a launcher the game's own output goes where the game puts it (SDL on
# Windows writes stdout.txt and stderr.txt beside the program), and the
# launcher's into launcher.txt.
# In a sanitized build any sanitizer report on the game's stderr fails the
# test, even when the test itself ends the game (leaks are not checked there),
# and is also added to the file $E2E_SANITIZER_LOG when that is set.

set -u
E2E_SRC_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
E2E_BUILD="${QUAMBREL_BUILD_DIR:-$E2E_SRC_DIR/build}"
E2E_RUN="${QUAMBREL_RUN_DIR:-$E2E_BUILD/run}"
E2E_BIN="${E2E_BIN:-$E2E_RUN/quambrel}"
E2E_MKHWCONFIG="${E2E_MKHWCONFIG:-$E2E_BUILD/tools/mkhwconfig}"
read -r -a E2E_LAUNCH <<<"${E2E_LAUNCHER:-}"
if [ -n "${E2E_WINEPREFIXES:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_WINEPREFIXES:-}" ]; then
    e2e_prefix_id="${CTEST_RESOURCE_GROUP_0_WINEPREFIXES#id:}"
    export WINEPREFIX="$E2E_WINEPREFIXES${e2e_prefix_id%%,*}"
fi
E2E_CONVERT=/usr/bin/convert # the real ImageMagick, whatever else is on PATH
E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_WID=""
E2E_STATUS=""
E2E_PATH_KIND=opengl

e2e_fail()
{
    echo "FAIL: $*" >&2
    if [ -n "${E2E_WORK:-}" ] && [ -f "$E2E_WORK/stderr.txt" ]; then
        echo "--- game stderr:" >&2
        tail -20 "$E2E_WORK/stderr.txt" >&2
    fi
    exit 1
}

# Sanitizer reports the last run of the game wrote (the heading lines).
e2e_sanitizer_reports()
{
    [ -n "${E2E_WORK:-}" ] && [ -f "$E2E_WORK/stderr.txt" ] || return 0
    local pattern='ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer|runtime error:'
    grep -E "$pattern" "$E2E_WORK/stderr.txt" || return 0
    if [ -n "${E2E_SANITIZER_LOG:-}" ]; then
        grep -E -A25 "$pattern" "$E2E_WORK/stderr.txt" >>"$E2E_SANITIZER_LOG"
    fi
}

e2e_check_sanitizers()
{
    local reports
    reports="$(e2e_sanitizer_reports)"
    [ -z "$reports" ] || e2e_fail "sanitizer report from the game: $(echo "$reports" | head -3)"
}

e2e_cleanup()
{
    local reports
    if [ -n "$E2E_GAME_PID" ]; then
        kill -9 "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
        E2E_GAME_PID=""
    fi
    reports="$(e2e_sanitizer_reports)"
    if [ -n "$reports" ]; then
        echo "FAIL: sanitizer report from the game:" >&2
        grep -E -A25 'ERROR: |WARNING: ThreadSanitizer|runtime error:' "$E2E_WORK/stderr.txt" |
            head -60 >&2
    fi
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    if [ -n "${E2E_WORK:-}" ] && [ "${E2E_KEEP:-0}" != 1 ]; then rm -rf "$E2E_WORK"; fi
    if [ "${E2E_KEEP:-0}" = 1 ] && [ -n "${E2E_WORK:-}" ]; then echo "kept $E2E_WORK" >&2; fi
    # Called as the exit trap, a report turns a passing test into a failure.
    [ -z "$reports" ] || exit 1
}

# Starts a private X server on the first free display number.
e2e_xvfb()
{
    local fifo="$E2E_WORK/.display"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$fifo" \
        2>"$E2E_WORK/xvfb.log" &
    E2E_XVFB_PID=$!
    local i
    for i in $(seq 100); do
        if [ -s "$fifo" ]; then break; fi
        sleep 0.1
    done
    [ -s "$fifo" ] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$fifo")"
}

# A program given by a bare name lives in the working folder.
e2e_program()
{
    case "$1" in
    */*) echo "$1" ;;
    *) echo "$E2E_WORK/$1" ;;
    esac
}

e2e_begin()
{
    E2E_PATH_KIND="${1:-opengl}"
    case "$E2E_BIN" in
    */*) [ -x "$E2E_BIN" ] || e2e_fail "no game binary at $E2E_BIN" ;;
    *) [ -f "$E2E_RUN/$E2E_BIN" ] || e2e_fail "no game binary $E2E_BIN in $E2E_RUN" ;;
    esac
    E2E_WORK="$(mktemp -d /tmp/quambrel-e2e.XXXXXX)"
    trap e2e_cleanup EXIT
    # The run-time files, and not the binary unless it lives among them: the
    # game runs from its own folder.
    (cd "$E2E_RUN" && find . -mindepth 1 -maxdepth 1 ! -name quambrel ! -name hwconfig.cfg \
        ! -name 'quambrel.clr' ! -name 'quambrel.scr' ! -name 'quambrel.cnt' ! -name 'scsht*' \
        ! -name stdout.txt ! -name stderr.txt -exec cp -r {} "$E2E_WORK/" \;)
    # Without the file the game would open at a size from the desktop's and
    # choose its renderer: the clicks below are for a 640 x 480 window.
    # (A script whose starting folder holds no run-time files takes the
    # writer from the game's own folder.)
    local opengl=1 writer
    [ "$E2E_PATH_KIND" = software ] && opengl=0
    writer="$(e2e_program "$E2E_MKHWCONFIG")"
    [ -f "$writer" ] || writer="${QUAMBREL_RUN_DIR:-$E2E_BUILD/run}/$E2E_MKHWCONFIG"
    (cd "$E2E_WORK" && "${E2E_LAUNCH[@]}" "$writer" --opengl $opengl \
        --width 640 --height 480 --out hwconfig.cfg >"$E2E_WORK/mkhwconfig.txt" 2>&1) ||
        e2e_fail "mkhwconfig: $(cat "$E2E_WORK/mkhwconfig.txt")"
    rm -f "$E2E_WORK/mkhwconfig.txt"
    [ -s "$E2E_WORK/hwconfig.cfg" ] || e2e_fail "mkhwconfig wrote no hwconfig.cfg"
    # Nothing of the launcher's may outlive it on the display before.
    if [ -n "${E2E_LAUNCHER_STOP:-}" ]; then $E2E_LAUNCHER_STOP >/dev/null 2>&1 || true; fi
    e2e_xvfb
    export SDL_AUDIODRIVER=dummy
    export LIBGL_ALWAYS_SOFTWARE=1
}

e2e_start()
{
    e2e_check_sanitizers # the previous run's stderr is about to be replaced
    # In a sanitized build: Mesa, SDL and D-Bus keep allocations to the end
    # (some from libraries already unloaded, which no suppression can name),
    # so the game runs without the leak check; the unit tests keep it.
    local out="$E2E_WORK/stdout.txt" err="$E2E_WORK/stderr.txt"
    if [ ${#E2E_LAUNCH[@]} -gt 0 ]; then
        out="$E2E_WORK/launcher.txt"
        err="$E2E_WORK/launcher.txt"
        rm -f "$E2E_WORK/stdout.txt" "$E2E_WORK/stderr.txt"
    fi
    (cd "${E2E_START_DIR:-$E2E_WORK}" && PATH="${E2E_PATH_PREFIX:+$E2E_PATH_PREFIX:}$PATH" &&
        ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
        exec "${E2E_LAUNCH[@]}" "$(e2e_program "$E2E_BIN")" ${E2E_ARGS:-} >"$out" 2>"$err") &
    E2E_GAME_PID=$!
    local i
    E2E_WID=""
    for i in $(seq 150); do
        E2E_WID="$(xdotool search --name '^Quambrel$' 2>/dev/null | head -1)"
        if [ -n "$E2E_WID" ]; then break; fi
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended before its window appeared"
        sleep 0.1
    done
    [ -n "$E2E_WID" ] || e2e_fail "no window titled Quambrel"
    # No window manager: give the window the keyboard focus ourselves.
    sleep 0.5
    xdotool windowfocus "$E2E_WID" 2>/dev/null
    sleep 0.5
}

e2e_press()
{
    xdotool keydown "$1"
    sleep "${2:-0.2}"
    xdotool keyup "$1"
    sleep 0.15
}

# Logical 640 x 480 coordinates; the window is 640 x 480 at the screen origin.
e2e_click()
{
    xdotool mousemove --window "$E2E_WID" "$1" "$2"
    sleep 0.15
    xdotool mousedown 1
    sleep "${3:-0.2}"
    xdotool mouseup 1
    sleep 0.15
}

e2e_shot()
{
    xwd -id "$E2E_WID" -silent >"$E2E_WORK/$1.xwd" || e2e_fail "xwd"
    "$E2E_CONVERT" "xwd:$E2E_WORK/$1.xwd" "$E2E_WORK/$1.png" || e2e_fail "convert"
    rm -f "$E2E_WORK/$1.xwd"
}

e2e_pixel()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Number of pixels within TOLERANCE (0-255, per channel) of the colour R G B.
# Counts the pixels of RGB bytes on standard input within TOLERANCE of R G B.
e2e_count_rgb()
{
    od -An -v -tu1 -w3 |
        awk -v r="$1" -v g="$2" -v b="$3" -v t="$4" '
            function d(a, c) { return a > c ? a - c : c - a }
            d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
            END { print n + 0 }'
}

e2e_count_colour()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -depth 8 rgb:- | e2e_count_rgb "$2" "$3" "$4" "$5"
}

# The same inside the rectangle X Y W H: e2e_count_in NAME X Y W H R G B TOLERANCE
e2e_count_in()
{
    "$E2E_CONVERT" "$E2E_WORK/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- |
        e2e_count_rgb "$6" "$7" "$8" "$9"
}

# Presses Escape (held HOLD seconds, default 0.5) until every screen is left
# and the game has ended, at most eight times; sets E2E_STATUS.
e2e_leave_all()
{
    local i
    for i in $(seq 8); do
        kill -0 "$E2E_GAME_PID" 2>/dev/null || break
        e2e_press Escape "${HOLD:-0.5}"
        sleep 0.5
    done
    e2e_wait_exit 20
}

e2e_close()
{
    "$E2E_BUILD/tests/xclose" "$E2E_WID" || e2e_fail "xclose"
}

e2e_wait_exit()
{
    local limit="${1:-15}" i
    for i in $(seq $((limit * 10))); do
        if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then break; fi
        sleep 0.1
    done
    if kill -0 "$E2E_GAME_PID" 2>/dev/null; then e2e_fail "the game did not end within ${limit}s"; fi
    wait "$E2E_GAME_PID"
    E2E_STATUS=$?
    E2E_GAME_PID=""
    e2e_check_sanitizers
}

e2e_stop_xvfb()
{
    # What the launcher keeps running (wine's server and desktop) would hold
    # on to this X server and fail the next game's window: end it first.
    # (mkhwconfig, run before the X server starts, is ended the same way.)
    if [ -n "${E2E_LAUNCHER_STOP:-}" ] && [ -n "$E2E_XVFB_PID" ]; then
        $E2E_LAUNCHER_STOP >/dev/null 2>&1 || true
    fi
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
}

# A little-endian 32-bit value as four bytes, for writing the game's files.
e2e_le32()
{
    local v=$1
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) \
        $((v >> 16 & 255)) $((v >> 24 & 255)))"
}

# A score file of eight tables of "Old", level 1, no points, bonus 100: any
# game earns first place.
e2e_zero_scores()
{
    local t i
    e2e_le32 4
    for t in $(seq 8); do
        for i in $(seq 10); do
            printf 'Old'
            head -c 13 /dev/zero
        done
        for i in $(seq 10); do e2e_le32 1; done
        for i in $(seq 10); do e2e_le32 0; done
        for i in $(seq 10); do e2e_le32 100; done
    done
}
