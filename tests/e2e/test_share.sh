# A game shared by a link. --share prints a recorded game's link, which
# --verify-replay checks to the file's own line; "Share" on the high-score
# screen after a game puts the last game's link on X's clipboard (read back
# with xclip); the game started on a link watches it to its end and goes on
# to the title, and the player's files are byte for byte as they were; a
# damaged link is refused with its line before any window opens.
source "$(dirname "$0")/lib.sh"
source "$E2E_SRC_DIR/tools/lib.sh"
ensure_packages e2e xclip >/dev/null

HOLD=0.5
player_files() { (cd "$E2E_WORK" && find . -name '*.png' -prune -o -type f ! -name 'std*.txt' -newer font.bmp -print | sort | xargs md5sum); }
ended_shown() { [ "$(e2e_count_in "$1" 230 240 180 16 255 255 255 30)" -gt 100 ]; }
game() { (cd "$E2E_WORK" && "$(e2e_program "$E2E_BIN")" "$@"); }

e2e_begin software
cp "$E2E_SRC_DIR/tests/game/five_minutes.qrp" "$E2E_WORK/five.qrp"
link="$(game --share five.qrp)" || e2e_fail "--share: $link"
[[ "$link" =~ ^https?://[^#]+/#replay=Q1[A-Za-z0-9_-]+$ ]] || e2e_fail "--share printed '$link'"
[ "${#link}" -le 2000 ] || e2e_fail "a five-minute game's link is ${#link} characters"
[ "$(game --verify-replay "$link")" = "$(game --verify-replay five.qrp)" ] ||
    e2e_fail "the link verifies otherwise than its file"

# A short game, left through "Exit Game?", then "Share" after its name.
e2e_zero_scores >"$E2E_WORK/quambrel.scr"
e2e_start
sleep 1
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
sleep 0.7
e2e_press Return $HOLD # the name as it is
sleep 0.5
e2e_press s $HOLD # "Share"
sleep 0.5
e2e_shot shared
copied="$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" || e2e_fail "nothing on the clipboard"
[ "$(e2e_count_in shared 200 440 240 12 255 255 255 30)" -gt 20 ] || e2e_fail "\"Link copied\" is not shown"
e2e_leave_all
[ "$copied" = "$(game --share replays/last.qrp)" ] || e2e_fail "the clipboard holds '$copied'"

# The game started on that link: watched at 4x to its end, then the title.
before="$(player_files)"
[ -n "$before" ] || e2e_fail "no player files to compare"
E2E_ARGS="--replay $copied" e2e_start
sleep 1
e2e_press 4 0.3
for i in $(seq 60); do
    sleep 0.5
    e2e_shot watched
    if ended_shown watched; then break; fi
done
ended_shown watched || e2e_fail "the link's game was not watched to its end"
[ "$(player_files)" = "$before" ] || e2e_fail "files changed while the link was watched"
e2e_press Escape $HOLD
sleep 1
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended after the link instead of showing the title"
e2e_shot title
e2e_close
e2e_wait_exit 20
[ "$(player_files)" = "$before" ] || e2e_fail "the player's files changed: $(diff <(echo "$before") <(player_files))"

# A damaged link: its line, no window, nothing written.
bad="${copied%?????}"
out="$(cd "$E2E_WORK" && "$(e2e_program "$E2E_BIN")" --replay "$bad" 2>&1)" && e2e_fail "a cut link was watched"
[ "$out" = "quambrel: This replay link is damaged or cut short." ] || e2e_fail "a cut link said '$out'"
[ "$(player_files)" = "$before" ] || e2e_fail "a refused link changed the player's files"
echo "share: ok"
