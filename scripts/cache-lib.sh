# The cache outside the clone that keeps what is slow to make (Qt for Windows, the Debian 13 root), one folder
# an entry: NAME-KEY, taken only with its stamp .complete, which its maker writes last. Entries of other keys live
# beside it (Debian 12's and 13's Qt for Windows on one machine, a root of an older package list), each with its
# lock NAME-KEY.lock: held exclusive by the run that looks at or makes the entry, shared by every run that uses it.
# Only the least recently used entries beyond the newest few of a name go, and only while no run holds them.
# Sourced, not run.
kettwerk_cache="${KETTWERK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kettwerk}"
kettwerk_cache_kept=3  # entries of one name

# Prints the entry's folder and ends the calling script when it is complete; otherwise removes what is left of an
# earlier attempt at it and sets `entry` to its folder and `entry_work` to a work folder of its own. Making it, the
# calling script holds the entry's lock exclusive until it ends: a second run that wants the same entry waits for
# it and then takes it.
#   take_cached NAME KEY WHAT   (WHAT names it in the messages, e.g. "Qt for Windows")
take_cached() {
    entry="$kettwerk_cache/$1-$2"
    entry_work="$entry.work"
    mkdir -p "$kettwerk_cache"
    exec {kettwerk_entry_lock}>>"$entry.lock"
    # A complete entry is taken beside the runs that use it; only its maker needs it alone.
    if ! flock -s -n "$kettwerk_entry_lock"; then
        echo "$3: waiting for another run that makes $entry" >&2
        flock -s "$kettwerk_entry_lock"
    fi
    touch "$entry.lock"  # the time of its last use
    if [[ -f "$entry/.complete" ]]; then
        echo "$3 from the cache: $entry" >&2
        echo "$entry"
        exit 0
    fi
    flock -u "$kettwerk_entry_lock"
    if ! flock -x -n "$kettwerk_entry_lock"; then
        echo "$3: waiting for another run that makes $entry" >&2
        flock -x "$kettwerk_entry_lock"
    fi
    if [[ -f "$entry/.complete" ]]; then  # the other run made it meanwhile
        echo "$3 from the cache: $entry" >&2
        echo "$entry"
        exit 0
    fi
    remove_cached "$entry"
    remove_cached "$entry_work"
    prune_cached "$1" "$2"
}

# Holds a shared lock on an entry for as long as the calling script runs: no other run removes it meanwhile.
#   use_cached ENTRY
use_cached() {
    exec {kettwerk_use_lock}<"$1.lock"
    flock -s "$kettwerk_use_lock"
}

# Removes the entries of NAME beyond the most recently used few, but none that a run holds and never KEY's.
#   prune_cached NAME KEY
prune_cached() {
    local old held
    while IFS= read -r old; do
        [[ "$old" == "$kettwerk_cache/$1-$2" ]] && continue
        exec {held}>>"$old.lock"  # appending: the time of its last use stays as it was
        if flock -x -n "$held"; then
            echo "Removing the unused cache entry $old" >&2
            remove_cached "$old"
            remove_cached "$old.work"
            rm -f "$old.log" "$old.lock"
        fi
        exec {held}>&-
    done < <(cached_by_use "$1" | tail -n +$((kettwerk_cache_kept + 1)))
}

# The entries of NAME, the most recently used first (by their lock's time; an entry made before locks by its own).
cached_by_use() {
    local dir stamp
    for dir in "$kettwerk_cache/$1"-*/; do
        dir="${dir%/}"
        [[ -d "$dir" && "$dir" != *.work ]] || continue
        stamp="$dir.lock"
        [[ -e "$stamp" ]] || stamp="$dir"
        printf '%s %s\n' "$(stat -c %Y "$stamp")" "$dir"
    done | sort -rn | cut -d' ' -f2-
}

# Removes an entry. A root whose maker was cut off may still have the host's /dev, /proc and /sys mounted in it:
# those are let go first, and nothing on another file system is ever removed.
remove_cached() {
    findmnt -rn -o TARGET | awk -v top="$1/" 'index($0, top) == 1' | sort -r | while IFS= read -r mounted; do
        umount -l "$mounted"
    done
    rm -rf --one-file-system "$1"
}
