#!/usr/bin/env bash
# Runs a command of the clone inside the cached Debian 13 root (debian13-root.sh): the clone and the cache are
# seen there at the paths they have here, so what is built inside lies in the clone's build folder and Qt for
# Windows in the cache as usual. The mounts live in a mount namespace of their own and end with the command;
# nothing of the host but /dev, /proc, /sys, the clone and the cache is seen.
# Its /tmp is the run's own, removed afterwards.
#   in-debian13.sh COMMAND ARGUMENT...   (as root; the command runs from the clone's top folder)
set -euo pipefail
cd "$(dirname "$0")/.."
clone="$PWD"
source scripts/cache-lib.sh
cache="$kettwerk_cache"
root="$(scripts/debian13-root.sh | tail -n 1)"
use_cached "$root"
# A /tmp of this run's own, on the disk, not in memory (some tests write gibibytes there): another run in the
# same root has its own.
tmp="$(mktemp -d "$cache/debian13-tmp.XXXXXX")"
chmod 1777 "$tmp"
trap 'rm -rf --one-file-system "$tmp"' EXIT

# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation private -- bash -c '
    set -euo pipefail
    root="$1" clone="$2" cache="$3" tmp="$4"
    shift 4
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --bind "$tmp" "$root/tmp"
    # After that: a clone or cache under /tmp has its mount point there.
    mkdir -p "$root$clone" "$root$cache"
    mount --bind "$clone" "$root$clone"
    mount --bind "$cache" "$root$cache"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    exec chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI="$CI"} KETTWERK_CACHE="$cache" \
        bash -c "cd \"\$0\" && exec \"\$@\"" "$clone" "$@"
' in-debian13 "$root" "$clone" "$cache" "$tmp" "$@"
