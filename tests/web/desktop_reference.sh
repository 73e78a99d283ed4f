# What the desktop game shows and writes, for the browser tests to compare
# with: the credits screen on the software path at depth 32 with the pointer
# at (600, 20), in English and in German, the colour and settings files of a
# first run left at once, the backdrops and glyphs it reads, and the replays
# of the scripted game and of the four recorded games' seeds with what the
# desktop's --verify-replay says of each.
#   bash tests/web/desktop_reference.sh OUT_FOLDER
source "$(dirname "$0")/../e2e/lib.sh"
OUT="$1"
mkdir -p "$OUT"

e2e_begin software
"$E2E_BUILD/tools/mkhwconfig" --opengl 0 --depth 32 --out "$E2E_WORK/hwconfig.cfg" >/dev/null ||
    e2e_fail "mkhwconfig"
e2e_start
sleep 1
e2e_press c 0.5
xdotool mousemove --window "$E2E_WID" 600 20
sleep 1
e2e_shot credits
cp "$E2E_WORK/credits.png" "$OUT/credits.png"
e2e_leave_all
for f in quambrel.cnt quambrel.clr; do
    [ -f "$E2E_WORK/$f" ] || e2e_fail "the desktop game wrote no $f"
    cp "$E2E_WORK/$f" "$OUT/$f"
done
for f in bg.bmp bgtitle.bmp glyphs.bmp; do cp "$E2E_RUN/$f" "$OUT/$f"; done
for game in scripted 0 1 2 3; do
    name="$game"
    if [ "$game" = scripted ]; then game=""; else name="recorded-$game"; fi
    "$E2E_BUILD/tests/record_replay" "$OUT/$name.qrp" $game || e2e_fail "record_replay $game"
    "$E2E_BIN" --verify-replay "$OUT/$name.qrp" >"$OUT/$name.txt" ||
        e2e_fail "the desktop does not verify the replay $name: $(cat "$OUT/$name.txt")"
done
# Shared links of the scripted game and the five-minute game, with what the
# desktop's --verify-replay says of each link.
"$E2E_BUILD/tests/record_replay" "$OUT/shared-scripted.qrp" || e2e_fail "record_replay"
cp "$E2E_SRC_DIR/tests/game/five_minutes.qrp" "$OUT/shared-five.qrp"
for name in shared-scripted shared-five; do
    "$E2E_BIN" --share "$OUT/$name.qrp" >"$OUT/$name.link" || e2e_fail "--share $name"
    "$E2E_BIN" --verify-replay "$(cat "$OUT/$name.link")" >"$OUT/$name.txt" ||
        e2e_fail "the desktop does not verify the link of $name: $(cat "$OUT/$name.txt")"
done
# The credits of a player whose system speaks German.
unset LC_ALL LC_MESSAGES
export LANGUAGE=de
rm -f "$E2E_WORK/quambrel.opt"
e2e_start
sleep 1
e2e_press c 0.5
xdotool mousemove --window "$E2E_WID" 600 20
sleep 1
e2e_shot credits_de
cp "$E2E_WORK/credits_de.png" "$OUT/credits_de.png"
e2e_leave_all
