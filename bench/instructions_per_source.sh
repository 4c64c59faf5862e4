#!/usr/bin/env bash
# What one more source costs the engine in instructions, against cat: each joins 1,000 and 100,000 sources of one
# byte under callgrind, and the difference of the two runs, divided by 99,000, is the cost of a source without
# the cost of starting. Instructions are counted in the process (not in the kernel), the same for every tool, so
# the figures do not move with the machine's load. Kettwerk's are given for the whole process (which also turns
# each argument into the engine's UTF-16 path) and for the engine's JoinJob alone.
#
#   bench/instructions_per_source.sh BUILD_DIR [DIR]
#
# BUILD_DIR holds bench/kettwerk_join; the sources are made in DIR (${TMPDIR:-/tmp} unless given) and removed.
set -euo pipefail

join_tool="$(realpath "$1")/bench/kettwerk_join"
work="$(mktemp -d "${2:-${TMPDIR:-/tmp}}/kettwerk-bench-instr.XXXXXX")"
trap 'rm -rf "$work"' EXIT
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

mkdir "$work/kettwerk-bench-src"
# Paths like the engine's benchmark's: a folder, a part name with its number.
for ((i = 0; i < 100000; i++)); do printf x >"$work/kettwerk-bench-src/teil.$i"; done
# 100,000 paths are more than the default limit for a command line (a quarter of the stack limit) allows; Linux
# allows at most 6 MiB, whatever the stack limit, so the paths are relative to the work folder.
ulimit -s 32768
cd "$work"

# instructions OUTPUT TOOL_ARGS...: what callgrind counted for the whole process, its standard output in OUTPUT
instructions() {
    local output=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file=/dev/null $collect "$@" 2>&1 >"$output" |
        sed -n 's/.*I *refs: *//p' | tr -d ,
}

# run KIND COUNT: the instructions of one tool joining the first COUNT sources
run() {
    local kind=$1 count=$2 target=ziel
    local -a sources
    mapfile -t sources < <(seq 0 $((count - 1)) | sed "s|^|kettwerk-bench-src/teil.|")
    case $kind in
        cat) rm -f "$target"; instructions "$target" cat "${sources[@]}" ;;
        new) rm -f "$target"; instructions /dev/null "$join_tool" "$target" "${sources[@]}" ;;
        held) printf 'held' >"$target"; instructions /dev/null "$join_tool" "$target" "${sources[@]}" ;;
    esac
}

# per KIND: instructions per source
per() {
    local small big
    small=$(run "$1" 1000)
    big=$(run "$1" 100000)
    echo $(((big - small) / 99000))
}

collect=
cat=$(per cat)
echo "| tool | target | counted | instructions per source | / cat |"
echo "|---|---|---|---|---|"
echo "| cat | new | whole process | $cat | 1.00 |"
for kind in new held; do
    label=$([[ $kind == new ]] && echo "new" || echo "holds data")
    for collect in "" "--toggle-collect=kettwerk::JoinJob(*"; do
        counted=$([[ -z $collect ]] && echo "whole process" || echo "JoinJob")
        n=$(per "$kind")
        echo "| kettwerk | $label | $counted | $n | $(awk -v a="$n" -v b="$cat" 'BEGIN { printf "%.2f", a / b }') |"
    done
done
