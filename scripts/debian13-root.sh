#!/usr/bin/env bash
# Makes a Debian 13 root with everything the test command installs (install-deps.sh --test, run inside it), and
# keeps it in a cache outside the clone, as Qt for Windows is kept:
#   ${KETTWERK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kettwerk}/debian13-root-<key>
# The key is a hash of the package lists (install-deps.sh) and of this recipe, so a change to either makes the
# root anew; the stamp .complete is written last, so a root that was cut off half-made is never taken. Needs
# root (mmdebstrap in root mode). Prints the root's path last.
set -euo pipefail
cd "$(dirname "$0")/.."

suite=trixie
source scripts/cache-lib.sh
take_cached debian13-root "$(cat scripts/install-deps.sh "$0" | sha256sum | cut -c1-12)" "Debian 13 root"
root="$entry"
log="$entry.log"

# The package archive this machine uses (its deb822 sources) with Debian 13's suites, else mmdebstrap's own
# choice; the same archive serves source packages (Qt's, for the Windows program).
work="$entry_work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
mirror=()
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -E "s/^Types:.*/Types: deb deb-src/; s/\b(bookworm|trixie)(-updates|-security)?\b/$suite\2/g" \
        /etc/apt/sources.list.d/debian.sources >"$work/debian.sources"
    mirror=("$work/debian.sources")
fi
echo "Making a Debian 13 root in $root (a few minutes; the log: $log)" >&2
if ! mmdebstrap --variant=apt --include=ca-certificates \
    --customize-hook="copy-in scripts/install-deps.sh /tmp" \
    --customize-hook='chroot "$1" bash /tmp/install-deps.sh --test' \
    --customize-hook='rm -f "$1/tmp/install-deps.sh"' \
    "$suite" "$root" "${mirror[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "The Debian 13 root could not be made; the whole log: $log" >&2
    remove_cached "$root"
    exit 1
fi
# Without deb822 sources on the host, mmdebstrap wrote one-line ones; Qt's source needs their deb-src twin.
if [[ -f "$root/etc/apt/sources.list" ]] && grep -q '^deb ' "$root/etc/apt/sources.list"; then
    sed -n 's/^deb /deb-src /p' "$root/etc/apt/sources.list" >"$root/etc/apt/sources.list.d/deb-src.list"
fi
touch "$root/.complete"
echo "Debian 13 root made: $root ($(du -sh "$root" | cut -f1))" >&2
echo "$root"
