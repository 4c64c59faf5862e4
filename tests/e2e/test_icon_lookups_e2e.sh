#!/usr/bin/env bash
# The program in a home whose icon folder holds a program's icon without an icon cache, as wine's menu builder
# leaves ~/.local/share/icons/hicolor: Qt would look every icon of the file dialog up there file by file (for the
# name and each shorter fallback, in each of hicolor's folders), tens of thousands of failing look-ups. Counted with
# strace over a start, the open dialog opened and closed, and the end: a few, not thousands.
#   test_icon_lookups_e2e.sh KETTWERK
# Runs in a session of its own (in_own_session.sh), whose home it may fill.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"

icons="$HOME/.local/share/icons/hicolor"
mkdir -p "$icons/48x48/apps"
printf 'x' >"$icons/48x48/apps/ein-programm.png"
e2e_start_desktop
trace="$E2E_WORK/trace"

start_app strace -f -qq -o "$trace" -e trace=access,faccessat,faccessat2,stat,lstat,newfstatat,statx,openat "$app"
xdotool windowactivate --sync "$win" key alt+d
wait_for '[[ -n "$(window_named "Öffnen")" ]]' 20 || fail "the open dialog did not open"
xdotool windowactivate --sync "$(window_named "Öffnen")" key Escape
wait_for '[[ -z "$(window_named "Öffnen")" ]]' 10 || fail "the open dialog did not close"
# strace's child is the program: it is asked to end as a desktop asks, and strace ends with it.
kill -TERM "$(pgrep -P "$E2E_APP_PID")"
wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' 20 || fail "the program did not end"
E2E_APP_PID=""

looked_up="$(grep -c -F "$icons" "$trace" || true)"
((looked_up < 50)) || fail "$looked_up look-ups in $icons, for instance: $(grep -F "$icons" "$trace" | sed -n 1000p)"
echo "ok: $looked_up look-ups in the icon folder without a cache"
echo "1 passed, 0 failed"
