# The licences of the fonts the game's glyphs are drawn from, for the
# packages that carry the glyphs outside Debian (the Windows zip and
# installer, the browser bundle): sourced by tools/windows.sh and
# tools/release.sh. The Debian package names them in data/desktop/copyright.
#
#   write_font_licences FOLDER   writes LICENSE-font.txt and LICENSE-font-cjk.txt
#                                there (CRLF line ends, which every system reads)

# The stanza of the files themselves in a Debian copyright file ("Files: *"),
# and the licence paragraphs standing on their own that it names (not those
# of the packaging alone).
debian_copyright_text()
{
    awk '/^Files: \*$/ { on = 1 } /^Files: / && !/^Files: \*$/ { on = 0 }
         on && /^License: / { named = substr($0, 10) }
         /^License: / && prev == "" && !on && substr($0, 10) == named { lic = 1 }
         lic && /^$/ { lic = 0; print "" }
         on && /^$/ { on = 0; print "" } on || lic { print } { prev = $0 }' "$1" |
        sed -e 's/^ \.$//' -e 's/^ //'
}

write_font_licences()
{
    local folder=$1
    {
        printf '%s\n\n' "font.bmp holds glyphs drawn from the font DejaVu Sans Bold
(Debian package fonts-dejavu-core). Its licence:"
        debian_copyright_text /usr/share/doc/fonts-dejavu-core/copyright
    } | sed 's/$/\r/' >"$folder/LICENSE-font.txt"
    {
        printf '%s\n\n' "glyphs.bmp holds the Chinese and Japanese glyphs drawn from the font
Noto Sans CJK Bold (Debian package fonts-noto-cjk), its other glyphs from
DejaVu Sans Bold (LICENSE-font.txt). The font's own copyright notice:
Copyright 2014-2021 Adobe (http://www.adobe.com/). Noto Sans CJK is under
the SIL Open Font License 1.1 below. Its copyright and licence as Debian
gives them:"
        debian_copyright_text /usr/share/doc/fonts-noto-cjk/copyright
    } | sed 's/$/\r/' >"$folder/LICENSE-font-cjk.txt"
}
