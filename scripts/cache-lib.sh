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
    find "$kettwerk_cache" -maxdepth 1 -name "$1-*" ! -name "$1-$2" -exec rm -rf {} +
    rm -rf "$entry"
}
