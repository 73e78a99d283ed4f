# The licences of the fonts the game's glyphs are drawn from, for the
# packages that carry the glyphs outside Debian (the Windows zip and
# installer, the browser bundle): sourced by tools/windows.sh and
# tools/release.sh. The Debian package names them in data/desktop/copyright.
#
#   write_font_licences FOLDER   writes LICENSE-font.txt, LICENSE-font-cjk.txt
#                                and LICENSE-GPL-2.txt there (CRLF line ends,
#                                which every system reads)

# The stanza of the files themselves in a Debian copyright file ("Files: *"),
# and the licence paragraphs that stand on their own after it.
debian_copyright_text()
{
    awk '/^Files: \*$/ { on = 1 } /^Files: / && !/^Files: \*$/ { on = 0 }
         /^License: / && prev == "" && !on { lic = 1 } lic && /^$/ { lic = 0; print "" }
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
WenQuanYi Zen Hei (Debian package fonts-wqy-zenhei), its other glyphs
from DejaVu Sans Bold (LICENSE-font.txt). WenQuanYi Zen Hei is under the
GNU General Public License version 2 (its whole text is in
LICENSE-GPL-2.txt) with the font embedding exception below. Its source is
the Debian source package fonts-wqy-zenhei, available from any Debian
mirror, for example with: apt-get source fonts-wqy-zenhei
Its copyright and licence:"
        debian_copyright_text /usr/share/doc/fonts-wqy-zenhei/copyright
    } | sed 's/$/\r/' >"$folder/LICENSE-font-cjk.txt"
    sed 's/$/\r/' /usr/share/common-licenses/GPL-2 >"$folder/LICENSE-GPL-2.txt"
}
