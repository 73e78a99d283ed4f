# The Windows game in the user's language, on the software path: wine takes
# its user's locale from LC_ALL, and with a Russian one
# GetUserPreferredUILanguages answers "ru-RU" and the main menu is the one
# `--language ru` draws, not the English one; with a German one, the German
# menu. LANGUAGE, which the Linux game reads first, names the other language
# each time: a Windows game must not follow it.
source "$(dirname "$0")/../lib.sh"

[ -n "${WINEPREFIX:-}" ] || e2e_fail "this script runs the Windows game: no WINEPREFIX"

# Lit pixels of the menu's button column (y 304..416), a signature of its words.
menu_ink() { e2e_count_in "$1" 120 300 400 120 192 192 192 70; }

# The main menu's signature into ink[NAME], the game started with the
# environment given ("VAR=VALUE ...") and the command-line options E2E_ARGS.
declare -A ink
menu_with()
{
    local name=$1
    shift
    rm -f "$E2E_WORK/quambrel.opt"
    (
        unset LANGUAGE LC_ALL LC_MESSAGES LANG
        [ $# -eq 0 ] || export "$@" 2>/dev/null # bash warns of a locale this machine lacks; wine does not need it
        e2e_start
        sleep 2
        e2e_shot "menu_$name"
        e2e_leave_all
        [ "$E2E_STATUS" = 0 ] || e2e_fail "$name: exit status $E2E_STATUS"
    ) || exit 1
    if grep -q 'po: \|speaks English' "$E2E_WORK/stderr.txt" 2>/dev/null; then
        e2e_fail "$name: $(grep 'po: \|speaks English' "$E2E_WORK/stderr.txt" | head -1)"
    fi
    ink[$name]=$(menu_ink "menu_$name")
    [ "${ink[$name]}" -gt 200 ] || e2e_fail "$name: no menu drawn (${ink[$name]} pixels)"
}

e2e_begin software
E2E_ARGS=""
menu_with en
E2E_ARGS="--language ru"
menu_with ru
E2E_ARGS="--language de"
menu_with de
E2E_ARGS=""
[ "${ink[ru]}" != "${ink[en]}" ] || e2e_fail "the Russian menu looks English"
[ "${ink[de]}" != "${ink[en]}" ] || e2e_fail "the German menu looks English"

menu_with ru_user LC_ALL=ru_RU.UTF-8 LANGUAGE=de
[ "${ink[ru_user]}" = "${ink[ru]}" ] ||
    e2e_fail "a Russian user gets another menu than the Russian one (${ink[ru_user]} pixels, not ${ink[ru]})"
menu_with de_user LC_ALL=de_DE.UTF-8 LANGUAGE=ru
[ "${ink[de_user]}" = "${ink[de]}" ] ||
    e2e_fail "a German user gets another menu than the German one (${ink[de_user]} pixels, not ${ink[de]})"
echo "ok: the user's language under wine picks the menu's (${ink[ru_user]} and ${ink[de_user]} pixels; English ${ink[en]})"
