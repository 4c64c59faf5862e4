#!/usr/bin/env bash
# Makes the picture of Kettwerk that the package ships for software centres: the real window on a private X
# server with a window manager, frame included, in the middle of a German join of a film's parts (the last part
# is a pipe that holds the join there while the picture is taken).
#   screenshot.sh KETTWERK OUTPUT.png
# Needs Xvfb, openbox, xdotool, xprop and ImageMagick's import.
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
app="$(realpath "$1")"
out="$(realpath -m "$2")"

export LANG=C.UTF-8  # the window is German whatever the builder's language is
e2e_start_desktop 800x600x24
# A short folder, so that the list shows the whole paths.
dir="$(mktemp -d "${TMPDIR:-/tmp}/Filme-XXXX")"
E2E_REMOVE+=("$dir")
parts=("$dir/Urlaub.mkv.001" "$dir/Urlaub.mkv.002" "$dir/Urlaub.mkv.003")
head -c 300K /dev/zero >"${parts[0]}"
head -c 300K /dev/zero >"${parts[1]}"
slow_source "${parts[2]}" 100K

start_app "$app" "${parts[@]}"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(title_of "$win")" == "Bearbeitet: ${parts[1]}" ]]' 20 ||
    fail "the join did not reach the last part: the caption is '$(title_of "$win")'"
sleep 0.5  # the caption is set before the window is painted anew
# The window with the frame the window manager gave it, cut from the screen.
xdotool windowmove --sync "$win" 40 40
sleep 0.3
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | tr -d ',' | awk '{ print $3, $4, $5, $6 }')
read -r x y width height < <(client_area "$win")
mkdir -p "$(dirname "$out")"
import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" +repage "$out"
slow_source_end "${parts[2]}"
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "the join did not end: '$(title_of "$win")'"
stop_app
