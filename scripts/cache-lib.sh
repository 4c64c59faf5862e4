# The cache outside the clone that keeps what is slow to make (Qt for Windows, the Debian 13 root), one folder
# an entry: NAME-KEY, taken only with its stamp .complete, which its maker writes last. Sourced, not run.
kettwerk_cache="${KETTWERK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kettwerk}"

# Prints the entry's folder and ends the calling script when it is complete; otherwise removes the entries of
# other keys (of no more use on this machine) and what is left of this one, and sets `entry` to its folder.
#   take_cached NAME KEY WHAT   (WHAT names it in the message, e.g. "Qt for Windows")
take_cached() {
    entry="$kettwerk_cache/$1-$2"
    if [[ -f "$entry/.complete" ]]; then
        echo "$3 from the cache: $entry" >&2
        echo "$entry"
        exit 0
    fi
    mkdir -p "$kettwerk_cache"
    local other
    while IFS= read -r -d '' other; do
        remove_cached "$other"
    done < <(find "$kettwerk_cache" -maxdepth 1 -name "$1-*" ! -name "$1-$2" -print0)
    remove_cached "$entry"
}

# Removes an entry. A root whose maker was cut off may still have the host's /dev, /proc and /sys mounted in it:
# those are let go first, and nothing on another file system is ever removed.
remove_cached() {
    findmnt -rn -o TARGET | awk -v top="$1/" 'index($0, top) == 1' | sort -r | while IFS= read -r mounted; do
        umount -l "$mounted"
    done
    rm -rf --one-file-system "$1"
}
