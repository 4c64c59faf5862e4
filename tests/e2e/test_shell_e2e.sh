#!/usr/bin/env bash
# The real program under Xvfb: start-up caption, a join from the keyboard, an error box, and closing.
#   test_shell_e2e.sh KETTWERK X11_CLOSE
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_close="$2"

e2e_start_xvfb
export XDG_RUNTIME_DIR="$E2E_WORK/xdg" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$E2E_WORK"
"$app" &
E2E_APP_PID=$!

wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' || fail "no window titled 'Dateien verkettieren'"
win="$(window_named "Dateien verkettieren")"
xdotool windowfocus --sync "$win"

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
xdotool windowfocus --sync "$win"
xdotool key ctrl+a
xdotool type --delay 5 "$E2E_WORK/danach.bin"
xdotool key alt+k
wait_for '[[ -f "$E2E_WORK/danach.bin" ]]' || fail "the program did not answer after the error box"

# Closing asks nothing and ends with exit code 0.
"$x11_close" "$win"
wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' 10 || fail "the program did not end on close"
status=0
wait "$E2E_APP_PID" || status=$?
E2E_APP_PID=""
[[ "$status" == 0 ]] || fail "exit code $status"
echo "1 passed, 0 failed"
