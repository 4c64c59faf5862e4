# Helpers for end-to-end tests of the real program under a private Xvfb. Sourced, not run.
set -euo pipefail

E2E_WORK="$(mktemp -d "${TMPDIR:-/tmp}/kettwerk-e2e-XXXXXX")"
E2E_APP_PID=""
E2E_XVFB_PID=""
E2E_BACKGROUND=()
E2E_REMOVE=()  # further folders of a test's own, removed with the work folder
E2E_STOP=()    # commands that end a test's own services, run once the program has been ended

e2e_cleanup() {
    local pid
    for pid in "${E2E_BACKGROUND[@]}"; do
        # What it started first: slow_source's head, blocked on its pipe, would outlive it and hold the test's
        # output open, and with it the test runner, until its time-out.
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    [[ -n "$E2E_APP_PID" ]] && kill "$E2E_APP_PID" 2>/dev/null || true
    local stop
    for stop in "${E2E_STOP[@]}"; do
        $stop || true
    done
    [[ -n "${E2E_WM_PID:-}" ]] && kill "$E2E_WM_PID" 2>/dev/null || true
    [[ -n "$E2E_XVFB_PID" ]] && kill "$E2E_XVFB_PID" 2>/dev/null || true
    rm -rf "$E2E_WORK" "${E2E_REMOVE[@]}"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY.
#   e2e_start_xvfb [WIDTHxHEIGHTxDEPTH]
e2e_start_xvfb() {
    local fifo="$E2E_WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    local number
    read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=":$number"
}

# What every end-to-end test starts with: a private X server with a window manager, a runtime folder of its own,
# and the work folder as the current one.
#   e2e_start_desktop [WIDTHxHEIGHTxDEPTH]
e2e_start_desktop() {
    e2e_start_xvfb "$@"
    e2e_start_wm
    export XDG_RUNTIME_DIR="$E2E_WORK/xdg"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    cd "$E2E_WORK"
}

# Polls a condition (a command) for up to $2 seconds.
wait_for() {
    local condition="$1" seconds="${2:-20}"
    local deadline=$((SECONDS + seconds))
    until eval "$condition"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
title_of() { xdotool getwindowname "$1" 2>/dev/null; }

# Starts openbox on the display, as a desktop session has a window manager, and waits until it manages windows.
# An openbox that ended before it managed the screen is started again, twice at most: on a machine busy with
# other desktops its start was once seen to fail, and a test of the program should not fail for that. What it
# said is told when it never came up.
e2e_start_wm() {
    local log="$E2E_WORK/openbox.log" try
    for try in 1 2 3; do
        openbox --sm-disable >>"$log" 2>&1 &
        E2E_WM_PID=$!
        wait_for 'wm_manages || ! kill -0 "$E2E_WM_PID" 2>/dev/null' 60
        wm_manages && return 0
        kill "$E2E_WM_PID" 2>/dev/null || true
        wait "$E2E_WM_PID" 2>/dev/null || true
        echo "openbox, try $try, ended or did not come up" >>"$log"
    done
    fail "openbox did not start: $(tail -n 20 "$log")"
}
wm_manages() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# The centre of a control in screen coordinates, from its place at 120 dpi scaled as the window scales it: the
# client area is 633 pixels wide at 120 dpi.
#   control_centre WINDOW LEFT TOP WIDTH HEIGHT  -> "X Y"
control_centre() {
    local win="$1" left="$2" top="$3" width="$4" height="$5"
    local X Y WIDTH HEIGHT
    read -r X Y WIDTH HEIGHT < <(client_area "$win")
    awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v l="$left" -v t="$top" -v cw="$width" -v ch="$height" \
        'BEGIN { s = w / 633; printf "%d %d\n", x + (l + cw / 2) * s, y + (t + ch / 2) * s }'
}

# Where a window's client area is on the screen, and its size. From xwininfo: under a window manager xdotool's
# geometry does not tell it.
#   client_area WINDOW  -> "X Y WIDTH HEIGHT"
client_area() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# Drags from the drag source's window onto a point of the screen, with the mouse as a user moves it.
#   drag_to SOURCE_WINDOW X Y
drag_to() {
    local source_win="$1" to_x="$2" to_y="$3"
    eval "$(xdotool getwindowgeometry --shell "$source_win")"
    local from_x=$((X + 60)) from_y=$((Y + 60))
    xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
}

# A named pipe as a slow source: its writer sends BYTES and then holds the pipe open until slow_source_end.
# The writer opens it for reading and writing, which on Linux does not wait for a reader, and is ready before
# this returns: a join that comes before the writer would read an empty pipe, and a reader that opened the pipe
# and closed it again, before the join, would end a writer that waited for a reader. With TRICKLE, the writer
# sends that many bytes more every twentieth of a second: a join that reads it never waits long in one read.
#   slow_source PATH BYTES [TRICKLE]
slow_source() {
    local path="$1" bytes="$2" trickle="${3:-0}" ready
    ready="$(dirname "$path")/.$(basename "$path").bereit"  # hidden: dialogs in the folder do not list it
    rm -f "$path" "$path.ende" "$ready"
    mkfifo "$path"
    bash -c 'exec 7<>"$1"; touch "$3"; head -c "$2" /dev/zero >&7
        until [[ -e "$1.ende" ]]; do head -c "$4" /dev/zero >&7; sleep 0.05; done' _ "$path" "$bytes" "$ready" "$trickle" &
    E2E_BACKGROUND+=($!)
    wait_for '[[ -e "$ready" ]]' 10 || fail "the writer of $path did not start"
}
slow_source_end() { touch "$1.ende"; }

size_of() { stat -c %s "$1" 2>/dev/null || echo none; }

# Waits until the program has read the input sent before and run what that input set going: a ping, as a window
# manager sends it, is answered from the program's event loop once the events before it are read; the second one
# once what the first turn posted has run. Needs $x11_ping, the tests' ping helper.
#   settled WINDOW
settled() {
    "$x11_ping" "$1" 5000 >/dev/null && "$x11_ping" "$1" 5000 >/dev/null || fail "the program answers no ping"
}
# A file's text. Bash drops NUL bytes from what a command prints, so a MiB of zeros followed by "klein" would read
# as "klein": a file with NUL bytes reads as its size instead.
contents_of() {
    if [[ ! -f "$1" ]]; then
        echo "(none)"
    elif tr -d '\0' <"$1" | cmp -s - "$1"; then
        cat "$1"
    else
        echo "($(size_of "$1") bytes with NUL bytes)"
    fi
}

# Starts the test's program ($app), lists [lang.002 (a pipe that sends 1 MiB and then stays open), SOURCES...] for
# the target T1 in the work folder ($dir) and starts the join with Alt+K. Returns once the MiB is in T1: the join
# now waits for the pipe, until release.
#   start_held_join SOURCE...
start_held_join() {
    start_app "$app"
    rm -f "$dir/T1"
    slow_source "$dir/lang.002" 1M
    fill "$win" "$dir/T1" "$dir/lang.002" "$@"
    xdotool key alt+k
    wait_for '[[ "$(size_of "$dir/T1")" == $((1024 * 1024)) ]]' 20 ||
        fail "the join did not start: T1 has $(size_of "$dir/T1")"
}
# Lists files through a drop from another program (typed paths would keep a screen reader busy for seconds) onto
# the list of the window `win`, as a file manager drops them, and activates the window again. Needs $drag_source
# and $dir; a drag source left from an earlier drop is ended first.
#   drop_onto_list FILE...
drop_onto_list() {
    [[ -n "${E2E_DRAGGER:-}" ]] && kill "$E2E_DRAGGER" 2>/dev/null
    wait_for '[[ -z "$(window_named Ziehquelle)" ]]' 10 || fail "the last drag source stays"
    "$drag_source" "$@" >"$dir/ziehen.log" &
    E2E_DRAGGER=$!
    E2E_BACKGROUND+=("$E2E_DRAGGER")
    wait_for '[[ -n "$(window_named Ziehquelle)" ]]' || fail "no drag source"
    local source_win x y
    source_win="$(window_named Ziehquelle)"
    xdotool windowmove --sync "$source_win" 700 400
    read -r x y < <(list_centre "$win")
    drag_to "$source_win" "$x" "$y"
    wait_for 'grep -q genommen "$dir/ziehen.log"' 5 || fail "the drop was not taken"
    xdotool windowactivate --sync "$win"
    wait_for '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$win" ]]' 10 || fail "the window did not become active"
}

# Lets the pipe of start_held_join end, so that the join goes on.
release() { slow_source_end "$dir/lang.002"; }

# The places of the controls in the window's layout (pixels at 120 dpi).
list_centre() { control_centre "$1" 0 100 261 100; }
clear_button() { control_centre "$1" 436 16 121 25; }
target_edit() { control_centre "$1" 280 76 337 24; }

# Clicks at a point of the screen. The pointer first goes next to it: a synchronous move to where the pointer
# already is would wait for a motion that never comes.
#   click_at X Y [XDOTOOL-COMMAND...]
click_at() {
    local x="$1" y="$2"
    shift 2
    xdotool mousemove $((x + 1)) $((y + 1)) mousemove --sync "$x" "$y" click 1 "$@"
}

# Waits for the window titled TITLE (a dialog the program opens), makes it active and waits until it is: keys
# sent before the window has the focus would go elsewhere.
#   activate_window TITLE
activate_window() {
    local title="$1" id
    wait_for '[[ -n "$(window_named "$title")" ]]' || fail "no window titled '$title'"
    id="$(window_named "$title")"
    xdotool windowactivate --sync "$id"
    wait_for '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$id" ]]' 10 || fail "'$title' did not become active"
}

# The same, then types TEXT into the window.
#   type_into_window TITLE TEXT
type_into_window() {
    activate_window "$1"
    xdotool type --delay 2 "$2"
}

# Starts the program and waits for its window, which it moves to the top left corner; sets `win`. The command may
# start it through programs that exec it (env, prlimit), so that E2E_APP_PID is the program's.
#   start_app PROGRAM | start_app COMMAND... PROGRAM
start_app() {
    "$@" &
    E2E_APP_PID=$!
    wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' || fail "no main window"
    win="$(window_named "Dateien verkettieren")"
    xdotool windowmove --sync "$win" 0 0
}

# Waits until the program started by start_app has ended by itself, and checks its exit code: 0, unless STATUS
# is given (2 for a join cut short).
#   expect_ended WHAT [SECONDS [STATUS]]
expect_ended() {
    wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' "${2:-10}" || fail "$1: the program did not end"
    local status=0
    wait "$E2E_APP_PID" || status=$?
    E2E_APP_PID=""
    [[ "$status" == "${3:-0}" ]] || fail "$1: exit code $status"
}

# Ends the program started by start_app.
stop_app() {
    kill "$E2E_APP_PID" 2>/dev/null || true
    wait "$E2E_APP_PID" 2>/dev/null || true
    E2E_APP_PID=""
}

# Fills the list through the open dialog and names the target in the edit, as a user does.
#   fill WINDOW TARGET SOURCE...
fill() {
    local win="$1" target="$2"
    shift 2
    local names=""
    for name in "$@"; do names+="\"$name\" "; done
    xdotool windowactivate --sync "$win"
    xdotool key alt+d
    type_into_window "Öffnen" "$names"
    xdotool key Return
    wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
    local x y
    read -r x y < <(target_edit "$win")
    click_at "$x" "$y" key ctrl+a
    xdotool type --delay 2 "$target"
    # Away from the edit, whose blinking cursor would make two pictures of an unchanged window differ.
    xdotool key Tab
}
