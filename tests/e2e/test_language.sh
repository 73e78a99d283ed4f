# The game in the player's language, on the software path: started with
# LANGUAGE=ja or LANGUAGE=de its main menu is no longer the English one and no
# catalogue is reported damaged; a language picked on Options (Language, then
# "Deutsch") is kept in quambrel.opt and wins over LANGUAGE at the next start.
source "$(dirname "$0")/lib.sh"

HOLD=0.5
click()
{
    xdotool mousemove --window "$E2E_WID" "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep "$HOLD"
    xdotool mouseup 1
    sleep 0.5
}

# Lit pixels of the menu's button column (y 304..416), a signature of its words.
menu_ink() { e2e_count_in "$1" 120 300 400 120 192 192 192 70; }

e2e_begin software
unset LC_ALL LC_MESSAGES
declare -A ink
for lang in en ja de; do
    rm -f "$E2E_WORK/quambrel.opt"
    export LANGUAGE=$lang
    e2e_start
    sleep 1.5
    e2e_shot "menu_$lang"
    ink[$lang]=$(menu_ink "menu_$lang")
    [ "${ink[$lang]}" -gt 200 ] || e2e_fail "$lang: no menu drawn (${ink[$lang]} pixels)"
    e2e_leave_all
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$lang: exit status $E2E_STATUS"
    if grep -q 'po: \|speaks English' "$E2E_WORK/stderr.txt"; then
        e2e_fail "$lang: $(grep 'po: \|speaks English' "$E2E_WORK/stderr.txt" | head -1)"
    fi
done
[ "${ink[ja]}" != "${ink[en]}" ] || e2e_fail "the Japanese menu looks English"
[ "${ink[de]}" != "${ink[en]}" ] || e2e_fail "the German menu looks English"

# Picked on Options, kept, and used next time whatever LANGUAGE says.
export LANGUAGE=ja
rm -f "$E2E_WORK/quambrel.opt"
e2e_start
sleep 1
e2e_press o $HOLD
sleep 0.5
click 60 408   # "Language", in the options' left column
e2e_shot languages
click 240 116  # "Deutsch", the second entry
e2e_shot picked
grep -qx 'language de' "$E2E_WORK/quambrel.opt" 2>/dev/null ||
    e2e_fail "quambrel.opt has no line \"language de\": $(cat "$E2E_WORK/quambrel.opt" 2>/dev/null)"
e2e_leave_all
e2e_start
sleep 1.5
e2e_shot menu_kept
[ "$(menu_ink menu_kept)" = "${ink[de]}" ] || e2e_fail "the kept choice is not German at the next start"
e2e_leave_all
