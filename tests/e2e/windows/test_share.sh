# A game shared by a link on the Windows build: --share prints the same link
# as the Linux build for a recorded game, and --verify-replay of the link
# gives the Linux build's line; "Share" after a game puts the last game's
# link on the clipboard (read back from X through wine with xclip), which the
# Linux build verifies.
source "$(dirname "$0")/../lib.sh"
source "$E2E_SRC_DIR/tools/lib.sh"
ensure_packages e2e xclip >/dev/null

[ -n "${WINEPREFIX:-}" ] || e2e_fail "this script runs the Windows game: no WINEPREFIX"
HOLD=0.5
NATIVE="$E2E_BUILD/run/quambrel"
# The Windows game's stdout, which SDL writes into stdout.txt beside it.
windows_game()
{
    (cd "$E2E_WORK" && rm -f stdout.txt && "${E2E_LAUNCH[@]}" "$(e2e_program "$E2E_BIN")" "$@" \
        >>"$E2E_WORK/launcher.txt" 2>&1)
    cat "$E2E_WORK/stdout.txt" 2>/dev/null | tr -d '\r'
}

e2e_begin software
cp "$E2E_SRC_DIR/tests/game/five_minutes.qrp" "$E2E_WORK/five.qrp"
link="$(windows_game --share five.qrp)"
[ "$link" = "$("$NATIVE" --share "$E2E_WORK/five.qrp")" ] ||
    e2e_fail "the Windows build's link differs from Linux's: '$link'"
[ "$(windows_game --verify-replay "$link")" = "$("$NATIVE" --verify-replay "$E2E_WORK/five.qrp")" ] ||
    e2e_fail "the link verifies otherwise on Windows"

e2e_zero_scores >"$E2E_WORK/quambrel.scr"
e2e_start
sleep 2
e2e_press s $HOLD
sleep 0.5
e2e_press s $HOLD
sleep 1
e2e_press Left 1.5
e2e_press Down 1
sleep 0.5
e2e_press Escape $HOLD
sleep 1
e2e_press y $HOLD
sleep 1
e2e_press Return $HOLD
sleep 0.5
e2e_press s $HOLD # "Share"
sleep 1
copied="$(timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')"
e2e_leave_all
[[ "$copied" =~ ^https?://[^#]+/#replay=Q1[A-Za-z0-9_-]+$ ]] || e2e_fail "the clipboard holds '$copied'"
verified="$("$NATIVE" --verify-replay "$copied")" || e2e_fail "the shared game does not verify: $verified"
[[ "$verified" =~ ^ok\ [0-9]+\ [0-9a-f]{16}$ ]] || e2e_fail "verified as '$verified'"
echo "windows share: ok"
