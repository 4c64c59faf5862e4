#!/usr/bin/env bash
# Checks a built package: lintian on the source and the binary package (no error, no warning, pedantic), its
# desktop entry and AppStream metadata (validated, and composed as a distribution's catalogue without a hint),
# and, as root with mmdebstrap, an install into a clean root of the Debian release this runs on (12 or 13) that
# runs the installed program there.
#   check-package.sh PACKAGE.deb   (the .changes of the same build lies beside it)
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(realpath "$1")"

changes="${deb%.deb}.changes"
[[ -f "$changes" ]] || { echo "no $changes beside the package" >&2; exit 1; }
lintian --fail-on error,warning --info --display-info --pedantic "$changes"
contents="$(mktemp -d)"
root="$(mktemp -d)"
trap 'rm -rf "$contents" "$contents.compose" "$contents.hints" "$root" "$root.log"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/de.kettwerk.kettwerk.desktop"
appstreamcli validate --pedantic --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
# What a distribution's catalogue makes of the installed files (metainfo, desktop entry, icons), as software
# centres show it: composed without a single hint.
appstreamcli compose --no-color --origin=kettwerk --result-root="$contents.compose" --hints-dir="$contents.hints" \
    "$contents" >/dev/null
if ! awk '/^---$/ { part++ } part == 2' "$contents.hints"/*.hints.yaml | grep -qx '  Hints: \[\]'; then
    awk '/^---$/ { part++ } part == 2' "$contents.hints"/*.hints.yaml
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
