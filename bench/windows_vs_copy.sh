#!/usr/bin/env bash
# Times the Windows engine (kettwerk_join.exe, its 1 MiB read/write loop, the only way on Windows) against the
# system's own join, `copy /b A+B+... TARGET` of cmd, under wine, in turns in one run on the same warm sources and
# the same target path, and prints the ratio of each pair: median, min and max over the rounds. As the engine puts
# its target on the disk before it reports success (FlushFileBuffers) and copy does not, copy followed by
# `sync -d TARGET` in the same clock is timed too.
#
#   bench/windows_vs_copy.sh WINDOWS_BUILD_DIR QT_FOLDER [--rounds N] [--only DIR]
#
# N rounds (12 unless given); --only keeps the rows whose files lie in DIR (/tmp, /dev/shm). Every program runs
# in one wine prefix of the benchmark's own (made under WINDOWS_BUILD_DIR), with one wineserver for the run. The
# rows "start only" and "1000 x 0 B" tell what starting a program and opening a file cost under wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "$1")"
qt="$(realpath "$2")"
shift 2
rounds=12 only=""
while (($#)); do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --only) only="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

source "$root/scripts/wine-env.sh" "$build/wineprefix-bench" "$qt"
wine_start
work=""
cleanup() {
    wine_stop
    [[ -z "$work" ]] || rm -rf "$work"
}
trap cleanup EXIT
join_exe="$(windows_path "$build/bench/kettwerk_join.exe")"

now() { date +%s%N; }

# median FILE [spread]: the median of the numbers in FILE; with "spread", as "median (min–max)"
median() {
    sort -g "$1" | awk -v spread="${2:-}" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        if (spread) printf "%.2f (%.2f–%.2f)", m, v[1], v[NR]; else printf "%.3f", m }'
}

# timed STATE TOOL: seconds of one run of TOOL (copy, copy_sync, kettwerk) into "ziel" in the current folder,
# which is removed first (STATE new) or left as the last run wrote it (truncated); dirty pages are written back
# outside the clock.
timed() {
    local state="$1" tool="$2" start end
    [[ "$state" == new ]] && rm -f ziel
    sync
    start=$(now)
    case "$tool" in
        copy) "$wine" cmd /c copy /b /y "$copy_sources" ziel >/dev/null 2>&1 ;;
        copy_sync) "$wine" cmd /c copy /b /y "$copy_sources" ziel >/dev/null 2>&1 && sync -d ziel ;;
        kettwerk) "$wine" "$join_exe" ziel "${sources[@]}" >/dev/null 2>&1 ;;
    esac
    end=$(now)
    echo "$(((end - start) / 1000))e-6"
}

# row DIR LABEL COUNT SIZE: makes COUNT sources of SIZE bytes in DIR, checks both joins against cat, times them
row() {
    local dir="$1" label="$2" count="$3" size="$4"
    [[ -z "$only" || "$only" == "$dir" ]] || return 0
    work="$(mktemp -d "$dir/kettwerk-bench-wine.XXXXXX")"
    cd "$work"
    sources=()
    for ((i = 1; i <= count; i++)); do
        head -c "$size" /dev/urandom >"t$i"
        sources+=("t$i")
    done
    copy_sources="$(IFS=+; echo "${sources[*]}")"
    if ((count > 0)); then
        cat "${sources[@]}" >erwartet
        for tool in copy kettwerk; do
            timed new "$tool" >/dev/null
            cmp -s erwartet ziel || { echo "$label: $tool's target differs from cat's" >&2; exit 1; }
        done
    fi
    for state in new truncated; do
        local vs_copy="$work/vs_copy" vs_sync="$work/vs_sync" copy_times="$work/copy" join_times="$work/join"
        : >"$vs_copy"; : >"$vs_sync"; : >"$copy_times"; : >"$join_times"
        local tools=(copy kettwerk copy_sync)
        for ((r = 0; r < rounds; r++)); do
            declare -A took=()
            for ((k = 0; k < 3; k++)); do
                local tool="${tools[$(((r + k) % 3))]}"
                took[$tool]="$(timed "$state" "$tool")"
            done
            echo "${took[copy]}" >>"$copy_times"
            echo "${took[kettwerk]}" >>"$join_times"
            awk -v a="${took[kettwerk]}" -v b="${took[copy]}" 'BEGIN { print a / b }' >>"$vs_copy"
            awk -v a="${took[kettwerk]}" -v b="${took[copy_sync]}" 'BEGIN { print a / b }' >>"$vs_sync"
        done
        echo "| $dir | $label | $state | $(median "$copy_times") | $(median "$join_times") | $(median "$vs_copy" spread) | $(median "$vs_sync" spread) |"
    done
    cd "$root"
    rm -rf "$work"
    work=""
}

# The cost of starting each under wine: copy of one empty file, and a join of it.
echo "| files in | case | target | copy /b (s) | kettwerk (s) | kettwerk / copy /b (min–max) | kettwerk / (copy /b + sync -d) (min–max) |"
echo "|---|---|---|---|---|---|---|"
for dir in /tmp /dev/shm; do
    row "$dir" "start only (1 x 0 B)" 1 0
    row "$dir" "1000 x 0 B" 1000 0
    row "$dir" "1000 x 64 KiB" 1000 $((64 * 1024))
    row "$dir" "4 x 256 MiB" 4 $((256 * 1024 * 1024))
done
