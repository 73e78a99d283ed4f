# Start-up finds a way on both render paths: with the OpenGL driver made
# unloadable the software path still comes up (it loads no OpenGL at all) and
# the OpenGL path comes up without it, saying why in one line; with an audio
# driver that does not exist the game runs silent; a mode refused at depth 15
# opens at depth 16 with the asked size.
source "$(dirname "$0")/lib.sh"

# Starts the game, checks that it shows its title and ends on Escape with
# status 0; $1 names the case in messages.
shows_title()
{
    e2e_start
    sleep 1
    e2e_shot title
    lit=$((640 * 480 - $(e2e_count_colour title 0 0 0 8)))
    [ "$lit" -gt 2000 ] || e2e_fail "$1: the window shows almost nothing ($lit lit pixels)"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$1: exit status $E2E_STATUS"
}

# The lines the game itself wrote on stderr.
game_lines() { grep '^quambrel: ' "$E2E_WORK/stderr.txt"; }

for path in software opengl; do
    e2e_begin "$path"

    # No OpenGL driver can be loaded; the X server's GLX still answers.
    mkdir "$E2E_WORK/no-driver"
    LIBGL_DRIVERS_PATH="$E2E_WORK/no-driver" shows_title "$path without a driver"
    if [ "$path" = software ]; then
        [ -z "$(game_lines)" ] || e2e_fail "software without a driver: $(game_lines)"
        ! grep -q 'libGL' "$E2E_WORK/stderr.txt" ||
            e2e_fail "the software path tried to load OpenGL: $(head -1 "$E2E_WORK/stderr.txt")"
    else
        [ "$(game_lines | wc -l)" = 1 ] || e2e_fail "opengl without a driver: $(game_lines)"
        game_lines | grep -q '^quambrel: OpenGL cannot be had here (.*exit code 1.*); drawing without it$' ||
            e2e_fail "opengl without a driver: $(game_lines)"
    fi

    SDL_AUDIODRIVER=no-such-driver shows_title "$path with a bogus audio driver"
    game_lines | grep -q 'no sound' || e2e_fail "$path: no word of the silence: $(game_lines)"
    ! game_lines | grep -q 'OpenGL' || e2e_fail "$path: $(game_lines)"

    # 800 x 600 at depth 15: refused by SDL, so depth 16 at the same size.
    "$E2E_BUILD/tools/mkhwconfig" --opengl "$([ "$path" = opengl ] && echo 1 || echo 0)" \
        --width 800 --height 600 --depth 15 --out "$E2E_WORK/hwconfig.cfg" >/dev/null ||
        e2e_fail "mkhwconfig"
    e2e_start
    size=$(xwininfo -id "$E2E_WID" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    [ "$size" = 800x600 ] || e2e_fail "$path: depth 15 opened a $size window"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$path at depth 15: exit status $E2E_STATUS"
    [ "$(game_lines | wc -l)" = 1 ] && game_lines | grep -q 'x15 .*trying 800x600x16 in a window' ||
        e2e_fail "$path at depth 15: $(game_lines)"

    e2e_stop_xvfb
    e2e_cleanup
    trap - EXIT
    echo "ok: $path"
done
