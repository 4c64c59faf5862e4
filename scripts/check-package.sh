#!/usr/bin/env bash
# Checks a built package: lintian on the source and the binary package (no error, no warning, pedantic), its
# desktop entry and AppStream metadata, and, as root with mmdebstrap, an install into a clean Debian 12 root that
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
trap 'rm -rf "$contents" "$root" "$root.log"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/de.kettwerk.kettwerk.desktop"
appstreamcli validate --pedantic --no-net "$contents"/usr/share/metainfo/*.metainfo.xml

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
    bookworm "$root" "${mirror[@]}" >"$root.log" 2>&1; then
    if grep -qE "Could not resolve|Failed to fetch|Temporary failure resolving" "$root.log"; then
        echo "skipped: the Debian archive cannot be reached from here ($(grep -m1 -E "resolve|fetch" "$root.log"))"
        exit 0
    fi
    cat "$root.log"
    exit 1
fi
grep -E "installed program|installed-program +PASS" "$root.log"
