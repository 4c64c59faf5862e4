#!/usr/bin/env bash
# Checks a built package: lintian on the source and the binary package (no error, no warning, pedantic), its
# desktop entry, the picture of its window, and AppStream metadata (validated, and composed as a distribution's
# catalogue without a hint), and, as root with mmdebstrap, an install into a clean root of the Debian release
# this runs on (12 or 13) that runs the installed program there.
#   check-package.sh PACKAGE.deb   (the .changes of the same build lies beside it)
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(realpath "$1")"

changes="${deb%.deb}.changes"
[[ -f "$changes" ]] || { echo "no $changes beside the package" >&2; exit 1; }
# The project has no home on the web yet, so its AppStream metadata names none, which AppStream 1.0 warns of
# and Debian 13's lintian reports as a failed validation of the metadata; the metadata is validated below with
# only that warning let through. (Debian 12's lintian has no such check, and knows no tag of that name.)
suppress=()
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    suppress=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian --fail-on error,warning --info --display-info --pedantic "${suppress[@]}" "$changes"
contents="$(mktemp -d)"
root="$(mktemp -d)"
trap 'rm -rf "$contents" "$contents.compose" "$contents.hints" "$root" "$root.log"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/de.kettwerk.kettwerk.desktop"
# Launchers search the desktop entry's keywords, software centres the metadata's: both say the same words.
desktop_keywords() {
    awk -v key="Keywords$1" 'index($0, key "=") == 1 { print substr($0, length(key) + 2) }' \
        "$contents/usr/share/applications/de.kettwerk.kettwerk.desktop" | tr ';' '\n' | sed '/^$/d'
}
metainfo_keywords() {
    python3 -c 'import sys, xml.etree.ElementTree as t
lang = "{http://www.w3.org/XML/1998/namespace}lang"
for k in t.parse(sys.argv[1]).getroot().iter("keyword"):
    if k.get(lang, "") == sys.argv[2]: print(k.text)' "$contents"/usr/share/metainfo/de.kettwerk.kettwerk.metainfo.xml "$1"
}
for lang in "" de; do
    if [[ "$(desktop_keywords "${lang:+[$lang]}")" != "$(metainfo_keywords "$lang")" ]]; then
        echo "The keywords${lang:+ ($lang)} differ: desktop entry $(desktop_keywords "${lang:+[$lang]}" | paste -sd,)," \
            "metadata $(metainfo_keywords "$lang" | paste -sd,)" >&2
        exit 1
    fi
done
# The picture for software centres, read as its viewer reads it: the German window, framed, during a join.
python3 tests/e2e/windows/read_captions.py "$contents/usr/share/kettwerk/bildschirmfoto.png" "Bearbeitet:" \
    "Dateien hinzufügen" "Liste löschen" "Zieldatei festlegen" "Verkettieren" "/Urlaub.mkv"
# (The warning came with AppStream 1.0; Debian 12's knows no tag of that name.)
let_through=()
if dpkg --compare-versions "$(appstreamcli --version | awk '{ print $NF }')" ge 1.0; then
    let_through=(--override=url-homepage-missing=info)
fi
appstreamcli validate --pedantic --no-net "${let_through[@]}" "$contents"/usr/share/metainfo/*.metainfo.xml
# What a distribution's catalogue makes of the installed files (metainfo, desktop entry, icons), as software
# centres show it: composed without a single hint but the missing home page (see above). Its exit status tells
# whether it gave hints; they are judged here.
appstreamcli compose --no-color --origin=kettwerk --result-root="$contents.compose" --hints-dir="$contents.hints" \
    "$contents" >/dev/null || true
hints="$(awk '/^---$/ { part++ } part == 2' "$contents.hints"/*.hints.yaml 2>/dev/null || true)"
others="$(grep -oE 'tag: [a-z0-9-]+' <<<"$hints" | grep -vx 'tag: asv-url-homepage-missing' || true)"
if ! grep -q '^- Unit:' <<<"$hints" || [[ -n "$others" ]]; then
    echo "$hints"
    echo "appstreamcli compose gave hints on the package" >&2
    exit 1
fi

if [[ "$(id -u)" != 0 ]]; then
    echo "skipped: installing into a clean Debian root needs root (mmdebstrap in root mode)"
    exit 0
fi
# The package archive this machine uses (its deb822 sources), else Debian's; a root made from nothing else shows
# what the package depends on.
mirror=()
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    mirror=(/etc/apt/sources.list.d/debian.sources)
fi
# autopkgtest runs the package's own test (debian/tests) in the root itself, installing its Depends there.
dsc="${deb%_*.deb}.dsc"
if ! mmdebstrap --quiet --variant=apt --include=autopkgtest \
    --customize-hook="copy-in $deb $dsc ${dsc%.dsc}.tar.xz /tmp" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive autopkgtest /tmp/$(basename "$deb") /tmp/$(basename "$dsc") -- null" \
    "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$root" "${mirror[@]}" >"$root.log" 2>&1; then
    if grep -qE "Could not resolve|Failed to fetch|Temporary failure resolving" "$root.log"; then
        echo "skipped: the Debian archive cannot be reached from here ($(grep -m1 -E "resolve|fetch" "$root.log"))"
        exit 0
    fi
    cat "$root.log"
    exit 1
fi
grep -E "installed program|installed-program +PASS" "$root.log"
