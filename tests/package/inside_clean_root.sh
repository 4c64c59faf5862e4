#!/usr/bin/env bash
# Runs inside a clean Debian root in which only the package (and a virtual X server to look at it) was
# installed: the installed program starts, its window has the icon, its open dialog speaks German, a join works.
set -euo pipefail
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wait_for() {
    local deadline=$((SECONDS + ${2:-20}))
    until eval "$1"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

[[ -x /usr/bin/kettwerk ]] || fail "no /usr/bin/kettwerk"
[[ -f /usr/share/qt6/translations/qtbase_de.qm ]] || fail "Qt's German texts are not installed"
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
read -r number <"$work/displayfd"
export DISPLAY=":$number" XDG_RUNTIME_DIR="$work/xdg" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
printf 'erster ' >"$work/teil.001"
printf 'zweiter' >"$work/teil.002"
cd "$work"
kettwerk &
wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' || fail "no window titled 'Dateien verkettieren'"
win="$(window_named "Dateien verkettieren")"
xprop -len 1000000 -id "$win" _NET_WM_ICON | grep -q "Icon (256 x 256)" || fail "the window has no icon of 256 pixels"
xdotool windowfocus --sync "$win"
xdotool key alt+d
# The dialog's title comes from the same German catalogue as its buttons "Öffnen" and "Abbrechen".
wait_for '[[ -n "$(window_named "Öffnen")" ]]' || fail "no open dialog titled 'Öffnen': Qt's texts are not German"
xdotool windowfocus --sync "$(window_named "Öffnen")"
sleep 0.3
xdotool type --delay 5 "\"$work/teil.001\" \"$work/teil.002\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool windowfocus --sync "$win"
xdotool key alt+k
wait_for '[[ "$(cat "$work/teil" 2>/dev/null)" == "erster zweiter" ]]' || fail "the join did not give the two parts"
echo "installed program: window, icon, German dialog and join work"
