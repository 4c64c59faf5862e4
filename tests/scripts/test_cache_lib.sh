#!/usr/bin/env bash
# The cache of what is slow to make (scripts/cache-lib.sh), on entries of its own in a folder of its own: a second
# run that wants an entry being made waits and takes it, one that is used is taken at once; entries of other keys
# stay beside it; only the least recently used beyond the newest few go, and never one a run holds.
#   test_cache_lib.sh CACHE_LIB
set -euo pipefail
lib="$(realpath "$1")"
KETTWERK_CACHE="$(mktemp -d "${TMPDIR:-/tmp}/kettwerk-cache-test-XXXXXX")"
export KETTWERK_CACHE
holder=""
trap '[[ -n "$holder" ]] && kill "$holder" 2>/dev/null; rm -rf "$KETTWERK_CACHE"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Makes the entry KEY (taking a second), or prints it from the cache.
make_entry() {
    bash -c 'source "$1"; take_cached probe "$2" Probe; mkdir -p "$entry"; echo "$BASHPID" >"$entry/maker"
        sleep 1; touch "$entry/.complete"; echo "$entry"' _ "$lib" "$1"
}

make_entry a >"$KETTWERK_CACHE/first.out" 2>&1 &
first=$!
sleep 0.3
second="$(make_entry a 2>"$KETTWERK_CACHE/second.err")"
wait "$first"
[[ "$second" == "$KETTWERK_CACHE/probe-a" ]] || fail "the second run did not take the entry: '$second'"
grep -q "waiting for another run that makes" "$KETTWERK_CACHE/second.err" || fail "the second run did not wait"
grep -q "from the cache" "$KETTWERK_CACHE/second.err" || fail "the second run made the entry again"

# Held by a run that uses it, the oldest entry stays however many come after it; let go, it is the one that goes.
bash -c 'source "$1"; use_cached "$2"; exec sleep 30' _ "$lib" "$KETTWERK_CACHE/probe-a" &
holder=$!
sleep 0.3
# A run that uses an entry keeps no other from taking it.
taken="$(timeout 5 bash -c 'source "$1"; take_cached probe a Probe' _ "$lib" 2>"$KETTWERK_CACHE/taken.err")" ||
    fail "an entry in use could not be taken beside its user"
[[ "$taken" == "$KETTWERK_CACHE/probe-a" ]] && ! grep -q waiting "$KETTWERK_CACHE/taken.err" ||
    fail "taking an entry in use waited: $(cat "$KETTWERK_CACHE/taken.err")"
for key in b c d e; do
    sleep 1.1  # the lock's time tells the order of use, in seconds
    make_entry "$key" >/dev/null 2>&1
done
[[ -f "$KETTWERK_CACHE/probe-a/.complete" ]] || fail "an entry in use was removed"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""
sleep 1.1
make_entry f >/dev/null 2>&1
[[ ! -e "$KETTWERK_CACHE/probe-a" ]] || fail "the least recently used entry stayed"
for key in d e f; do  # the three most recently used
    [[ -f "$KETTWERK_CACHE/probe-$key/.complete" ]] || fail "entry $key of a newer use was removed"
done
echo "1 passed, 0 failed"
