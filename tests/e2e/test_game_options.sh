# "Game Speed", "Sound Volume" and "Reduce Flashing" set on the Options
# screen by keys alone (on the OpenGL path) and by the mouse (on the
# software path): they land in "quambrel.opt", show again after a restart,
# and a game at half speed enters its score in the assisted table, which
# the screen after the game names.
source "$(dirname "$0")/lib.sh"

HOLD=0.4

# Pixels of a slider's handle (grey 191 to white, as bright as the
# slider's state) around x on its row.
handle_at() { e2e_count_in "$1" $(($2 - 4)) "$3" 8 14 212 212 212 44; }
# The label of "Reduce Flashing": white when on, grey when off.
flashing_white() { e2e_count_in "$1" 40 384 240 16 255 255 255 24; }

check_shown()
{
    local shot=$1 speed_x=$2 volume_x=$3 what=$4
    local other
    [ "$(handle_at "$shot" "$speed_x" 353)" -gt 60 ] || e2e_fail "$what: no speed handle at $speed_x"
    [ "$(handle_at "$shot" "$volume_x" 369)" -gt 60 ] || e2e_fail "$what: no volume handle at $volume_x"
    for other in 260 320 380; do
        [ "$other" = "$speed_x" ] && continue
        [ "$(handle_at "$shot" "$other" 353)" -lt 10 ] || e2e_fail "$what: a speed handle at $other too"
    done
    [ "$(handle_at "$shot" 380 369)" -lt 10 ] || [ "$volume_x" = 380 ] ||
        e2e_fail "$what: the volume handle still at full"
    [ "$(flashing_white "$shot")" -gt 100 ] || e2e_fail "$what: Reduce Flashing is not on"
}

check_file()
{
    local want=$1 what=$2 got
    got="$(cat "$E2E_WORK/quambrel.opt" 2>/dev/null)"
    [ "$got" = "$want" ] || e2e_fail "$what: quambrel.opt holds: $got"
}

for pass in keys mouse; do
    path=opengl
    [ "$pass" = mouse ] && path=software
    e2e_begin "$path"
    printf '\001' >"$E2E_WORK/quambrel.scr" # played before: no first-game hints
    e2e_start
    sleep 1
    e2e_press o $HOLD
    sleep 0.5
    e2e_shot defaults
    [ "$(handle_at defaults 380 353)" -gt 60 ] && [ "$(handle_at defaults 380 369)" -gt 60 ] ||
        e2e_fail "$pass: speed and volume do not start at 100 %"
    [ "$(flashing_white defaults)" -lt 10 ] || e2e_fail "$pass: Reduce Flashing starts on"
    if [ "$pass" = keys ]; then
        # From nothing, Up goes to the last widget, "Language"; "Reduce
        # Flashing" is above it, and the two sliders above that.
        e2e_press Up $HOLD
        e2e_press Up $HOLD
        e2e_press Return $HOLD
        e2e_press Up $HOLD
        for i in 1 2 3; do e2e_press Left $HOLD; done
        e2e_press Up $HOLD
        for i in 1 2; do e2e_press Left $HOLD; done
        speed=50 speed_x=260 volume=70 volume_x=344
    else
        e2e_click 320 360 $HOLD
        e2e_click 296 376 $HOLD
        e2e_click 100 392 $HOLD
        speed=75 speed_x=320 volume=30 volume_x=296
    fi
    xdotool mousemove --window "$E2E_WID" 600 460
    sleep 0.3
    e2e_shot set
    check_shown set $speed_x $volume_x "$pass, as set"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$pass: exit status $E2E_STATUS"
    expected="quambrel options 1
game_speed $speed
sound_volume $volume
reduce_flashing 1"
    check_file "$expected" "$pass"
    [ ! -e "$E2E_WORK/assisted.scr" ] || e2e_fail "$pass: assisted tables written without a game"

    e2e_start
    sleep 1
    e2e_press o $HOLD
    sleep 0.5
    xdotool mousemove --window "$E2E_WID" 600 460
    sleep 0.3
    e2e_shot restarted
    check_shown restarted $speed_x $volume_x "$pass, after a restart"
    e2e_press Escape $HOLD
    sleep 0.3
    if [ "$pass" = keys ]; then
        # A slowed game, left at once: its score goes to the assisted table.
        e2e_press s $HOLD
        sleep 0.5
        e2e_press s $HOLD
        sleep 1.5
        e2e_press Escape $HOLD
        e2e_press y $HOLD
        sleep 0.3
        e2e_press Return $HOLD # keeps the remembered name
        sleep 0.5
        e2e_shot after_game
        # "Assisted" in yellow after "Normal Mode", and the note in white.
        [ "$(e2e_count_in after_game 232 90 128 16 191 191 0 40)" -gt 200 ] ||
            e2e_fail "keys: no \"Assisted\" heading after the slowed game"
        [ "$(e2e_count_in after_game 40 316 432 12 255 255 255 30)" -gt 200 ] ||
            e2e_fail "keys: the screen does not say the score went to the assisted table"
    fi
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$pass: exit status $E2E_STATUS after the restart"
    check_file "$expected" "$pass, after the restart"
    if [ "$pass" = keys ]; then
        size=$(stat -c %s "$E2E_WORK/assisted.scr" 2>/dev/null)
        [ "$size" = 2564 ] || e2e_fail "keys: assisted.scr is ${size:-missing}"
        # Normal Medium (table 1), its first entry: level 1, speed 50.
        entry=$(od -An -v -t d4 -j $((4 + 320 + 160)) -N 4 "$E2E_WORK/assisted.scr" | xargs)
        entry_speed=$(od -An -v -t d4 -j $((4 + 320 + 280)) -N 4 "$E2E_WORK/assisted.scr" | xargs)
        [ "$entry $entry_speed" = "1 50" ] || e2e_fail "keys: the assisted entry holds level and speed $entry $entry_speed"
        # The design's tables still hold their defaults: the last entry's 5000 points.
        last=$(od -An -v -t d4 -j $((4 + 280 + 200 + 36)) -N 4 "$E2E_WORK/quambrel.scr" | xargs)
        [ "$last" = 5000 ] || e2e_fail "keys: the Normal Medium table changed ($last)"
    fi
    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $pass on the $path path"
done
