# Fetches and unpacks Debian source packages without touching the machine's
# apt configuration: a private sources list (the machine's Debian archives as
# deb-src lines), apt state and download cache live in a folder the caller
# names. Sourced by the build scripts:
#
#   source tools/debian_source.sh
#   tree=$(fetch_debian_source PACKAGE DESTDIR [APTDIR])
#
# leaves PACKAGE's source, with Debian's patches applied, in DESTDIR/PACKAGE
# and prints that path (and nothing else) on stdout; apt's messages go to
# stderr. The tree's .debian-version holds "PACKAGE VERSION", for licence
# notes. A tree already there is kept as it is: delete it to fetch again.
# The private apt state goes in APTDIR (by default DESTDIR/apt); its index is
# downloaded once, on the first fetch. Needs apt-get and dpkg-source (Debian
# package dpkg-dev); returns non-zero, with a message on stderr, on failure.

# The machine's Debian sources as deb-src lines, from the one-line lists and
# from the deb822 .sources files (one line per address and suite).
debian_source_lines()
{
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" { $1 = "deb-src"; print }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '
            function flush(   n, m, i, j, u, s) {
                if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "") {
                    n = split(uris, u, " ")
                    m = split(suites, s, " ")
                    for (i = 1; i <= n; i++)
                        for (j = 1; j <= m; j++)
                            print "deb-src" (key ~ /^\// ? " [signed-by=" key "]" : "") \
                                " " u[i] " " s[j] " " comps
                }
                types = uris = suites = comps = key = ""
                enabled = "yes"
            }
            BEGIN { enabled = "yes" }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[A-Za-z-]+:/ {
                value = $0
                sub(/^[^:]*:[ \t]*/, "", value)
                field = tolower($1)
                sub(/:$/, "", field)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") comps = value
                else if (field == "signed-by") key = value
                else if (field == "enabled") enabled = tolower(value)
            }
            END { flush() }' "$f"
    done
}

# apt-get with the private sources list, state and cache under $1.
debian_source_apt()
{
    local aptdir=$1
    shift
    apt-get -o Dir::Etc::SourceList="$aptdir/sources.list" \
        -o Dir::Etc::SourceParts="$aptdir/sources.list.d" \
        -o Dir::State="$aptdir/state" -o Dir::Cache="$aptdir/cache" \
        -o APT::Sandbox::User=root -q "$@"
}

fetch_debian_source()
{
    local package=$1 dest=$2 aptdir=${3:-$2/apt}
    if [ -z "$package" ] || [ -z "$dest" ]; then
        echo "usage: fetch_debian_source PACKAGE DESTDIR [APTDIR]" >&2
        return 2
    fi
    mkdir -p "$dest" || return 1
    dest=$(cd "$dest" && pwd)
    mkdir -p "$aptdir" || return 1
    aptdir=$(cd "$aptdir" && pwd)
    local tree="$dest/$package"
    if [ -d "$tree" ]; then
        echo "$tree"
        return 0
    fi
    local attempt
    for attempt in 1 2; do
        debian_source_download "$package" "$dest" "$aptdir" && break
        # An index kept from an earlier day may name a version the archive
        # has since replaced: read it again, once.
        if [ "$attempt" = 2 ] || [ ! -f "$aptdir/updated" ]; then
            echo "fetch_debian_source: cannot download the source of $package" >&2
            return 1
        fi
        rm -f "$aptdir/updated"
    done
    local download="$dest/.download-$package" dsc
    dsc=$(ls "$download"/*.dsc 2>/dev/null | head -1)
    if [ -z "$dsc" ] || ! dpkg-source --no-check --no-copy -x "$dsc" "$tree.tmp" >&2; then
        echo "fetch_debian_source: cannot unpack the source of $package" >&2
        rm -rf "$download" "$tree.tmp"
        return 1
    fi
    basename "$dsc" .dsc | sed 's/_/ /' >"$tree.tmp/.debian-version"
    mv "$tree.tmp" "$tree" || return 1
    rm -rf "$download"
    echo "$tree"
}

# Downloads the source package $1 into $2/.download-$1 through the private
# apt state in $3, reading the archive's index first when there is none yet.
debian_source_download()
{
    local package=$1 dest=$2 aptdir=$3
    if [ ! -f "$aptdir/updated" ]; then
        mkdir -p "$aptdir/sources.list.d" "$aptdir/state/lists/partial" \
            "$aptdir/cache/archives/partial" || return 1
        debian_source_lines | grep -E ' https?://[^ ]*/debian(-security)?/? ' \
            >"$aptdir/sources.list" || true
        if [ ! -s "$aptdir/sources.list" ]; then
            echo "fetch_debian_source: no Debian archive in the machine's apt sources" >&2
            return 1
        fi
        debian_source_apt "$aptdir" update >&2 || return 1
        touch "$aptdir/updated"
    fi
    local download="$dest/.download-$package"
    rm -rf "$download" "$dest/$package.tmp"
    mkdir -p "$download" || return 1
    (cd "$download" && debian_source_apt "$aptdir" source --download-only "$package") >&2 || {
        rm -rf "$download"
        return 1
    }
}
