#!/usr/bin/env bash
# The program on Wayland, under a real compositor (sway, headless). A second start opens no window of its own, hands
# its files over, and the running window asks the compositor to activate it with the token the second start's
# launcher gave it (xdg_activation_v1.activate, read from the running program's Wayland protocol log). On outputs
# at scale 2 and 1.5 the window is drawn at the output's scale: its size in logical pixels as at scale 1 (the
# layout of 96 dpi), its buffers larger, its captions read whole with OCR from the compositor's screenshot (grim).
# Without Qt's Wayland plugin the window opens on X11. Sway refuses to run as root: as root the compositor and the program run as nobody. (libwayland writes an
# object as interface@id, from 1.23 on as interface#id.)
#   test_wayland_e2e.sh KETTWERK
# Runs in a session of its own (in_own_session.sh).
source "$(dirname "$0")/e2e_lib.sh"
app="$1"

command -v sway >/dev/null || fail "sway is not installed"
# A folder of the run's own that the compositor's user can enter, with the program in it.
run="$(mktemp -d "${TMPDIR:-/tmp}/kettwerk-wayland-XXXXXX")"
E2E_REMOVE+=("$run")
as_user=()
if [[ "$(id -u)" == 0 ]]; then
    chmod 755 "$run"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
mkdir -m 700 "$run/xdg" "$run/home"
cp "$app" "$run/kettwerk"
printf 'teil' >"$run/teil.001"
chmod -R a+rX "$run/kettwerk" "$run/teil.001"
[[ "$(id -u)" == 0 ]] && chown nobody:nogroup "$run/xdg" "$run/home"
session=(env -i PATH=/usr/bin:/bin HOME="$run/home" XDG_RUNTIME_DIR="$run/xdg" LANG=C.UTF-8)
wayland=("${session[@]}" WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland)

# Starts sway with one headless output at SCALE; the program's window floats, at the size it asks for, as a
# small window does on a tiling compositor.
#   start_sway SCALE
start_sway() {
    printf 'output HEADLESS-1 resolution 1920x1080 scale %s\nfor_window [app_id="de.kettwerk.kettwerk"] floating enable\n' \
        "$1" >"$run/sway.config"
    chmod a+r "$run/sway.config"
    "${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$run/sway.config" >"$E2E_WORK/sway.log" 2>&1 &
    sway_pid=$!
    E2E_BACKGROUND+=("$sway_pid")
    wait_for '[[ -S "$run/xdg/wayland-1" ]] && ls "$run/xdg"/sway-ipc.*.sock >/dev/null 2>&1' 30 ||
        fail "sway did not start: $(tail -n 20 "$E2E_WORK/sway.log")"
    swaysock="$(ls "$run/xdg"/sway-ipc.*.sock)"
}
stop_sway() {
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
    rm -f "$run/xdg"/wayland-1* "$run/xdg"/sway-ipc.*.sock
}
tree() { "${as_user[@]}" swaymsg -s "$swaysock" -t get_tree -r 2>/dev/null; }
app_windows() { tree | grep -c '"app_id": "de.kettwerk.kettwerk"' || true; }
# The window's place and size in logical pixels, "X Y WIDTH HEIGHT", as the compositor keeps them.
app_rect() {
    tree | python3 -c '
import json, sys
def find(node):
    if node.get("app_id") == "de.kettwerk.kettwerk":
        r = node["rect"]; w = node["window_rect"]
        return "%d %d %d %d" % (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
print(find(json.load(sys.stdin)) or "")'
}

start_sway 1

"${as_user[@]}" "${wayland[@]}" WAYLAND_DEBUG=1 "$run/kettwerk" 2>"$E2E_WORK/first.log" &
E2E_APP_PID=$!
wait_for '[[ "$(app_windows)" == 1 ]]' 30 || fail "no window on the compositor: $(tail -n 5 "$E2E_WORK/first.log")"

"${as_user[@]}" "${wayland[@]}" XDG_ACTIVATION_TOKEN=kettwerk-startet-token "$run/kettwerk" "$run/teil.001" ||
    fail "the second start ended with $?"
[[ "$(app_windows)" == 1 ]] || fail "the second start opened a window of its own"
wait_for 'grep -Eq "xdg_activation_v1[@#][0-9]+\.activate\(\"kettwerk-startet-token\", wl_surface[@#]" "$E2E_WORK/first.log"' 10 ||
    fail "the running window did not ask to be activated with the second start's token"
echo "ok: a second start on Wayland hands its files and its activation token to the running window"
read -r _ _ width height < <(app_rect)
[[ "${width}x$height" == 475x266 ]] || fail "at scale 1 the window is ${width}x$height, not 475x266"
stop_app

# Without Qt's Wayland plugin (qt6-wayland is only recommended) the same session runs the window on X11, as Qt
# falls back to Xwayland there: here on an X server of the test's own, the program in a folder of its own whose
# qt.conf gives Qt a platform folder without the Wayland plugins.
e2e_start_desktop
mkdir -p "$E2E_WORK/ohne/platforms"
cp "$(qtpaths6 --plugin-dir)/platforms/libqxcb.so" "$E2E_WORK/ohne/platforms/"
cp "$app" "$E2E_WORK/ohne/kettwerk"
printf '[Paths]\nPlugins=%s\n' "$E2E_WORK/ohne" >"$E2E_WORK/ohne/qt.conf"
env -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$run/xdg/wayland-1" XDG_SESSION_TYPE=wayland "$E2E_WORK/ohne/kettwerk" \
    2>"$E2E_WORK/fallback.log" &
E2E_APP_PID=$!
wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' 30 ||
    fail "without the Wayland plugin no window on X11: $(tail -n 5 "$E2E_WORK/fallback.log")"
[[ "$(app_windows)" == 0 ]] || fail "without the Wayland plugin a window on the compositor"
stop_app
stop_sway
echo "ok: without Qt's Wayland plugin the window opens on X11"

# At scale 2 and 1.5: the same logical size, drawn at the output's pixels: buffers of twice the size at 2 (a buffer
# scale of 2, or Qt 6.8's fractional scale of 240/120 with a viewport); at 1.5 of 1.5 times the size where Qt
# takes fractional scales (6.8: 180/120), of twice the size where it takes the integer scale above it (6.4),
# which the compositor reduces; the captions whole.
for scale in 2 1.5; do
    start_sway "$scale"
    "${as_user[@]}" "${wayland[@]}" WAYLAND_DEBUG=1 "$run/kettwerk" 2>"$E2E_WORK/scaled.log" &
    E2E_APP_PID=$!
    wait_for '[[ "$(app_windows)" == 1 && -n "$(app_rect)" ]]' 30 ||
        fail "no window at scale $scale: $(tail -n 5 "$E2E_WORK/scaled.log")"
    read -r x y width height < <(app_rect)
    [[ "${width}x$height" == 475x266 ]] ||
        fail "at scale $scale the window is ${width}x$height logical pixels, not 475x266"
    drawn="950, 532"
    [[ "$scale" == 1.5 ]] && drawn="(713, 399|950, 532)"
    wait_for 'grep -Eq "create_buffer\(new id wl_buffer[@#][0-9]+, [0-9]+, $drawn," "$E2E_WORK/scaled.log"' 10 ||
        fail "at scale $scale the window is not drawn at its pixels: $(grep -Eo "create_buffer\([^)]*\)" "$E2E_WORK/scaled.log" | tail -n 3)"
    grep -Eq "set_buffer_scale\(2\)|wp_viewport[@#][0-9]+\.set_destination\(475, 266\)" "$E2E_WORK/scaled.log" ||
        fail "at scale $scale the window does not tell the compositor its scale"
    if [[ "$scale" == 1.5 ]] && ! grep -Eq "create_buffer\(new id wl_buffer[@#][0-9]+, [0-9]+, 713, 399," "$E2E_WORK/scaled.log"; then
        # Reduced from 2 by the compositor, the instructions' lines run into each other: what Qt 6.4 gives there.
        echo "SKIP: at scale 1.5 this Qt draws at 2 and the compositor reduces the picture; its captions are not read"
    else
        sleep 1  # drawn: the first frame is committed a moment after the window is mapped
        "${as_user[@]}" "${wayland[@]}" grim -g "$x,$y ${width}x$height" "$run/home/scaled.png" ||
            fail "no screenshot from the compositor"
        python3 "$(dirname "$0")/windows/read_captions.py" "$run/home/scaled.png" ||
            fail "at scale $scale the captions are not drawn whole"
    fi
    stop_app
    stop_sway
    echo "ok: at scale $scale the window keeps its logical size and is drawn at the output's pixels"
done
echo "4 passed, 0 failed"
