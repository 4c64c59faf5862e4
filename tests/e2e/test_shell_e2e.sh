#!/usr/bin/env bash
# The real program under Xvfb with a window manager: start-up caption and icon, a join from the keyboard, an
# error box, both dialogs, and closing. Apart from the targets it writes nothing: the home and configuration
# folders are the same afterwards.
#   test_shell_e2e.sh KETTWERK X11_CLOSE
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_close="$2"

e2e_start_desktop
export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config-xdg"
mkdir -p "$HOME/Dokumente" "$XDG_CONFIG_HOME"
printf 'vorher' >"$HOME/Dokumente/teil.001"
snapshot() { (cd "$HOME" && find . -printf '%p %y %s %T@\n' | sort); }
# Where the system's font cache is older than a font folder (a fresh Debian 13, where a package touches one after
# the cache was made), fontconfig writes its own cache into the home of the first program that uses fonts, of
# whatever kind: that is the machine's, not the program's, so it is made before the look.
fc-list >/dev/null
before="$(snapshot)"
cd "$E2E_WORK"
"$app" &
E2E_APP_PID=$!

wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' || fail "no window titled 'Dateien verkettieren'"
win="$(window_named "Dateien verkettieren")"
xdotool windowactivate --sync "$win"
# The desktop entry finds its window by WM_CLASS.
entry="$(dirname "$0")/../../src/resources/de.kettwerk.kettwerk.desktop"
wm_class="$(grep '^StartupWMClass=' "$entry" | cut -d= -f2)"
xprop -id "$win" WM_CLASS | grep -q ", \"$wm_class\"$" || fail "WM_CLASS is $(xprop -id "$win" WM_CLASS)"
icons="$(xprop -len 1000000 -id "$win" _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)" | tr '\n' ' ')"
[[ "$icons" == *"Icon (16 x 16)"* && "$icons" == *"Icon (128 x 128)"* && "$icons" != *"Icon (256 x 256)"* ]] ||
    fail "the window's icons are: $icons"

# Focus starts in the list; two tabs reach the target edit. An empty list joins into an empty target.
xdotool key --delay 50 Tab Tab
xdotool type --delay 5 "$E2E_WORK/leer.bin"
xdotool key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' || fail "caption is '$(title_of "$win")', not 'Fertig!'"
[[ -f "$E2E_WORK/leer.bin" && ! -s "$E2E_WORK/leer.bin" ]] || fail "empty target was not created"

# A target in a missing folder: the error box, Enter closes it, the program goes on.
xdotool key ctrl+a
xdotool type --delay 5 "$E2E_WORK/fehlt/ziel.bin"
xdotool key alt+k
wait_for '[[ -n "$(window_named Kettwerk)" ]]' || fail "no error box titled 'Kettwerk'"
xdotool windowfocus --sync "$(window_named Kettwerk)"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' || fail "Enter did not close the error box"
xdotool windowactivate --sync "$win"
xdotool key ctrl+a
xdotool type --delay 5 "$E2E_WORK/danach.bin"
xdotool key alt+k
wait_for '[[ -f "$E2E_WORK/danach.bin" ]]' || fail "the program did not answer after the error box"

# Both dialogs, confirmed: a source from the home folder, then the target named in the save dialog.
xdotool key alt+d
type_into_window "Öffnen" "$HOME/Dokumente/teil.001"
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool key alt+z
activate_window "Speichern unter"
xdotool key ctrl+a
xdotool type --delay 5 "$E2E_WORK/aus-dialog.bin"
xdotool key Return
wait_for '[[ -z "$(window_named "Speichern unter")" ]]' || fail "the save dialog did not close"
xdotool key alt+k
wait_for '[[ "$(contents_of "$E2E_WORK/aus-dialog.bin")" == vorher ]]' || fail "the join after the dialogs failed"

# Closing asks nothing and ends with exit code 0.
"$x11_close" "$win"
wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' 10 || fail "the program did not end on close"
status=0
wait "$E2E_APP_PID" || status=$?
E2E_APP_PID=""
[[ "$status" == 0 ]] || fail "exit code $status"
after="$(snapshot)"
[[ "$before" == "$after" ]] || fail "the home folder changed: $(diff <(echo "$before") <(echo "$after"))"
echo "1 passed, 0 failed"
