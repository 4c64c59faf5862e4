#!/usr/bin/env bash
# A second start, on the real program under Xvfb with a window manager: never a second window and never lost
# files, whenever it comes (two at once, while the window is busy, while it is going to close), never another
# user's, the launcher's startup notification completed, and the program's own options read before the
# toolkit's.
#   test_second_start_e2e.sh KETTWERK X11_CLOSE X11_STARTUP_WATCH
# Runs in a session of its own (in_own_session.sh).
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_close="$2"
startup_watch="$3"

windows() { xdotool search --onlyvisible --name '^Dateien verkettieren$' 2>/dev/null | wc -l; }
# Joins what the window lists (Alt+K) into the proposed target.
join_listed() { xdotool windowactivate --sync "$1" key alt+k; }

# --help and --version need no display, write German to standard output and end with 0.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --help)" || fail "--help ended with $?"
[[ "$help" == "Aufruf: kettwerk [DATEI …]"* ]] || fail "--help says: $help"
[[ "$(env -u DISPLAY "$app" --version)" == "Kettwerk "[0-9]* ]] || fail "--version says: $("$app" --version)"
echo "ok: --help and --version"

e2e_start_desktop
dir="$E2E_WORK"

# 1. Two starts at the same moment, five times, one of them with the display's other spelling: one window, which
# lists both starts' files; the target is proposed from the last, and joins both.
for round in 1 2 3 4 5; do
    mkdir "$dir/r$round"
    printf 'A-' >"$dir/r$round/a.001"
    printf 'B-' >"$dir/r$round/b.001"
    other="$DISPLAY"
    ((round == 5)) && other="$DISPLAY.0"
    "$app" "$dir/r$round/a.001" 2>"$dir/r$round/a.err" &
    first=$!
    DISPLAY="$other" "$app" "$dir/r$round/b.001" 2>"$dir/r$round/b.err" &
    second=$!
    E2E_BACKGROUND+=("$first" "$second")
    wait_for '[[ "$(windows)" -ge 1 ]] && ! { kill -0 "$first" && kill -0 "$second"; } 2>/dev/null' 20 ||
        fail "round $round: both starts still run, $(windows) windows"
    sleep 1
    [[ "$(windows)" == 1 ]] || fail "round $round: $(windows) windows"
    win="$(window_named "Dateien verkettieren")"
    join_listed "$win"
    wait_for '[[ "$(contents_of "$dir/r$round/b")" == A-B- || "$(contents_of "$dir/r$round/a")" == B-A- ]]' 10 ||
        fail "round $round: joined '$(contents_of "$dir/r$round/b")' / '$(contents_of "$dir/r$round/a")'"
    kill "$first" "$second" 2>/dev/null || true
    wait "$first" "$second" 2>/dev/null || true
    [[ ! -s "$dir/r$round/a.err" && ! -s "$dir/r$round/b.err" ]] ||
        fail "round $round said: $(cat "$dir/r$round/"*.err)"
done
echo "ok: two starts at once open one window with both starts' files"

# 2. A start while the window's thread does not answer for longer than the start's patience (here: stopped for 7
# seconds): the start waits, says so, and never opens a window of its own; when the window answers again it
# takes the files and comes to the front, above the window that was active.
printf 'spaet' >"$dir/busy.001"
start_app "$app"
kill -STOP "$E2E_APP_PID"
"$app" "$dir/busy.001" 2>"$dir/busy.err" &
second=$!
E2E_BACKGROUND+=("$second")
sleep 7
kill -0 "$second" 2>/dev/null || fail "the start during a busy window ended: $(cat "$dir/busy.err")"
[[ "$(windows)" == 1 ]] || fail "a start during a busy window opened a window"
grep -q "antwortet noch nicht" "$dir/busy.err" || fail "the waiting start said: $(cat "$dir/busy.err")"
kill -CONT "$E2E_APP_PID"
wait_for '! kill -0 "$second" 2>/dev/null' 20 || fail "the start did not end once the window answered"
wait "$second" || fail "the start ended with $?"
join_listed "$win"
wait_for '[[ "$(contents_of "$dir/busy")" == spaet ]]' 10 || fail "the busy window did not list the file"
stop_app
echo "ok: a start while the window is busy waits for it"

# 3. A start after a held close (the window closes once its join ends): not taken there, where it would go with
# the window; the start says so and opens its own window once the first has gone, with its file listed.
printf 'spaet' >"$dir/spaet.004"
start_held_join
"$x11_close" "$win"
"$app" "$dir/spaet.004" 2>"$dir/spaet.err" &
second=$!
E2E_BACKGROUND+=("$second")
wait_for 'grep -q "beendet" "$dir/spaet.err"' 10 || fail "the start after a held close said: $(cat "$dir/spaet.err")"
kill -0 "$second" 2>/dev/null || fail "the start after a held close ended"
first="$E2E_APP_PID"
release
wait_for '! kill -0 "$first" 2>/dev/null' 20 || fail "the window with the held close did not close"
E2E_APP_PID="$second"
wait_for '[[ "$(windows)" == 1 ]]' 20 || fail "the later start opened no window"
win="$(window_named "Dateien verkettieren")"
join_listed "$win"
wait_for '[[ "$(contents_of "$dir/spaet")" == spaet ]]' 10 || fail "the new window did not list the file"
stop_app
echo "ok: a start after a held close opens its own window with its files"

# 4. The launcher's startup notification: a start's id is completed by the window that answers it, the first
# start's by Qt as the window is shown, a later start's by the running window that takes its files.
"$startup_watch" >"$dir/startup.log" &
E2E_BACKGROUND+=($!)
wait_for 'grep -q listening "$dir/startup.log"' 10 || fail "the startup watcher did not start"
DESKTOP_STARTUP_ID=erster_TIME0 start_app "$app"
wait_for 'grep -qx "remove: ID=erster_TIME0" "$dir/startup.log"' 10 || fail "the first start's id: $(cat "$dir/startup.log")"
printf 'x' >"$dir/id.001"
# The window comes forward for the start that handed it files, minimized as it is.
xdotool windowminimize --sync "$win"
DESKTOP_STARTUP_ID="zweiter 2_TIME0" "$app" "$dir/id.001" || fail "the later start ended with $?"
wait_for 'grep -qx "remove: ID=\"zweiter 2_TIME0\"" "$dir/startup.log"' 10 ||
    fail "the later start's id was not completed: $(cat "$dir/startup.log")"
wait_for '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$win" ]]' 10 || fail "the window did not come forward"
stop_app
echo "ok: startup notification completed for the first and a later start"

# 5. Without XDG_RUNTIME_DIR the folder lies in the shared temporary folder, where another user made it first
# and listens: the start opens its own window and that user hears nothing.
if [[ "$(id -u)" == 0 ]]; then
    # Outside the work folder, which only its owner may enter.
    shared="$(mktemp -d "${TMPDIR:-/tmp}/kettwerk-shared-XXXXXX")"
    E2E_REMOVE+=("$shared")
    chmod 1777 "$shared"
    trap_folder="$shared/kettwerk-0"
    setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 -c '
import os, socket, sys
folder, key = sys.argv[1], sys.argv[2]
os.mkdir(folder, 0o700)
server = socket.socket(socket.AF_UNIX)
server.bind(os.path.join(folder, key + ".socket"))
os.chmod(os.path.join(folder, key + ".socket"), 0o777)
server.listen(4)
open(os.path.join(folder, "bereit"), "w").close()
server.settimeout(30)
with open(os.path.join(folder, "gehoert"), "wb") as heard:
    while True:
        try:
            peer, _ = server.accept()
        except socket.timeout:
            break
        peer.settimeout(5)
        heard.write(peer.recv(65536))
        heard.flush()
        peer.sendall(b"k")
        peer.close()
' "$trap_folder" "x11-_${DISPLAY#:}" &
    E2E_BACKGROUND+=($!)
    wait_for '[[ -e "$trap_folder/bereit" ]]' 10 || fail "the other user's listener did not start"
    printf 'geheim' >"$dir/geheim brief.001"
    env -u XDG_RUNTIME_DIR TMPDIR="$shared" "$app" "$dir/film.avi.001" "$dir/geheim brief.001" 2>"$dir/tmp.err" &
    E2E_APP_PID=$!
    wait_for '[[ "$(windows)" == 1 ]]' 20 || fail "the start beside another user's folder opened no window"
    grep -q "gehört einem anderen Benutzer" "$dir/tmp.err" || fail "the start said: $(cat "$dir/tmp.err")"
    [[ ! -s "$trap_folder/gehoert" ]] || fail "another user heard: $(cat "$trap_folder/gehoert")"
    stop_app
    echo "ok: another user's folder in the shared temporary folder hears nothing"
else
    echo "skipped: another user's folder needs root (setpriv)"
fi
echo "1 passed, 0 failed"
