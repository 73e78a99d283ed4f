#!/bin/bash
# Makes po/quambrel.pot, the template every translation starts from, out of
# the texts the game and its page show: tr("...") and TR_NOOP("...") in the
# C++ sources, quambrelTr('...') in the page's script, the page's own
# elements marked data-tr (their text), data-tr-label (their aria-label) or
# data-tr-title (their title), the page's manifest (its description and its
# screenshots' labels), the desktop entry, the AppStream listing and the
# Windows installer's own texts (its LangStrings of LANG_ENGLISH).
# Needs Debian's gettext (xgettext); the game itself never runs it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/lib.sh"
ensure_packages pot gettext
cd "$ROOT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page's marked elements as calls xgettext reads, one a line of the page.
page=app/platform_web.html
mkdir -p "$work/app"
awk '{
    line = $0; out = ""
    while (match(line, /data-tr>[^<]*</)) {
        out = out "quambrelTr(\"" substr(line, RSTART + 8, RLENGTH - 9) "\");"
        line = substr(line, RSTART + RLENGTH)
    }
    line = $0
    if (match(line, /aria-label="[^"]*"[^>]*data-tr-label/)) {
        split(substr(line, RSTART + 12), v, "\"")
        out = out "quambrelTr(\"" v[1] "\");"
    }
    if (match(line, /title="[^"]*"[^>]*data-tr-title/)) {
        split(substr(line, RSTART + 7), v, "\"")
        out = out "quambrelTr(\"" v[1] "\");"
    }
    if (index($0, "<script>") || index($0, "</script>")) in_script = !in_script
    print (in_script && !index($0, "<script>") ? $0 : out)
}' "$page" >"$work/$page.js"

# The manifest's texts, shown in a browser's install dialog, likewise.
manifest=app/platform_web.webmanifest
sed -E -e 's/^.*"description": *("[^"]*").*$/quambrelTr(\1);/' \
    -e 's/^.*"label": *("[^"]*").*$/\/\* TRANSLATORS: a screenshot'"'"'s caption in a phone'"'"'s dialog that installs the page as an app \*\/ quambrelTr(\1);/' \
    -e '/quambrelTr/!s/.*//' "$manifest" >"$work/$manifest.js"

common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --package-name=Quambrel
        --package-version=1.0.0 --msgid-bugs-address=none --no-wrap --sort-by-file)
sources=$(ls app/*.cpp render/*.cpp ui/*.cpp game/*.cpp screens/*.cpp persist/*.cpp | sort)
xgettext "${common[@]}" --language=C++ --keyword=tr --keyword=TR_NOOP \
    -o "$work/code.pot" $sources
(cd "$work" && xgettext "${common[@]}" --language=JavaScript --keyword=quambrelTr \
    -o "$work/page1.pot" "$page.js")
xgettext "${common[@]}" --language=JavaScript --keyword=quambrelTr \
    -o "$work/page2.pot" app/platform_web.js
(cd "$work" && xgettext "${common[@]}" --language=JavaScript --keyword=quambrelTr \
    -o "$work/page3.pot" "$manifest.js")
# The Windows installer's texts as calls xgettext reads, its comments as
# comments (those that begin "TRANSLATORS:" go into the template), one a
# line of the script.
installer=tools/windows-installer.nsi
mkdir -p "$work/tools"
awk '/^LangString [A-Z0-9_]+ \$\{LANG_ENGLISH\} ".*"$/ {
        text = substr($0, index($0, "\"") + 1)
        out = ""
        for (i = 1; i <= length(text); i++)
            out = out (substr(text, i, 1) == "\\" ? "\\\\" : substr(text, i, 1))
        print "tr(\"" out ");"
        next
    }
    /^# / { print "// " substr($0, 3); next }
    { print "" }' "$installer" >"$work/$installer.cpp"
(cd "$work" && xgettext "${common[@]}" --language=C++ --keyword=tr \
    -o "$work/installer.pot" "$installer.cpp")
sed -i "s|#: $installer.cpp|#: $installer|" "$work/installer.pot"
# The desktop entry (its name stays "Quambrel") and the software-centre listing.
xgettext "${common[@]}" --language=Desktop -k --keyword=GenericName --keyword=Comment \
    --keyword=Keywords -o "$work/desktop1.pot" data/desktop/quambrel.desktop
xgettext "${common[@]}" -o "$work/desktop2.pot" data/desktop/io.github.quambrel.Quambrel.metainfo.xml
# The generated file stands for the page itself in the references.
sed -i "s|#: $page.js|#: $page|" "$work/page1.pot" 2>/dev/null || true
sed -i "s|#: $manifest.js|#: $manifest|" "$work/page3.pot" 2>/dev/null || true
msgcat --no-wrap --use-first "$work/code.pot" $(ls "$work"/page*.pot "$work"/desktop*.pot "$work"/installer.pot 2>/dev/null) \
    -o "$work/all.pot"
# The header says what the template is, without a date that changes every run.
sed -e 's/^"POT-Creation-Date: .*"$/"POT-Creation-Date: 2026-01-01 00:00+0000\\n"/' \
    -e 's/^# SOME DESCRIPTIVE TITLE\./# Quambrel: the texts the game and its page show, in English./' \
    -e 's/^# Copyright (C) YEAR THE PACKAGE.S COPYRIGHT HOLDER/# The English texts are the keys; see po\/README.md./' \
    -e 's/^"Content-Type: text\/plain; charset=CHARSET\\n"/"Content-Type: text\/plain; charset=UTF-8\\n"/' \
    "$work/all.pot" >po/quambrel.pot
echo "po/quambrel.pot: $(grep -c '^msgid ' po/quambrel.pot) entries (the header included)"
