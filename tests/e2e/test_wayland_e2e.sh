#!/usr/bin/env bash
# A second start on Wayland, under a real compositor (sway, headless): it opens no window of its own, hands its
# files over, and the running window asks the compositor to activate it with the token the second start's
# launcher gave it (xdg_activation_v1.activate, read from the running program's Wayland protocol log).
# Sway refuses to run as root: as root the compositor and the program run as nobody. (libwayland writes an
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
printf 'output HEADLESS-1 resolution 1024x768\n' >"$run/sway.config"
chmod -R a+rX "$run/kettwerk" "$run/teil.001" "$run/sway.config"
[[ "$(id -u)" == 0 ]] && chown nobody:nogroup "$run/xdg" "$run/home"
session=(env -i PATH=/usr/bin:/bin HOME="$run/home" XDG_RUNTIME_DIR="$run/xdg" LANG=C.UTF-8)

"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$run/sway.config" >"$E2E_WORK/sway.log" 2>&1 &
E2E_BACKGROUND+=($!)
wait_for '[[ -S "$run/xdg/wayland-1" ]] && ls "$run/xdg"/sway-ipc.*.sock >/dev/null 2>&1' 30 ||
    fail "sway did not start: $(tail -n 20 "$E2E_WORK/sway.log")"
wayland=("${session[@]}" WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland)
swaysock="$(ls "$run/xdg"/sway-ipc.*.sock)"
app_windows() {
    "${as_user[@]}" swaymsg -s "$swaysock" -t get_tree -r 2>/dev/null | grep -c '"app_id": "de.kettwerk.kettwerk"' || true
}

"${as_user[@]}" "${wayland[@]}" WAYLAND_DEBUG=1 "$run/kettwerk" 2>"$E2E_WORK/first.log" &
E2E_APP_PID=$!
wait_for '[[ "$(app_windows)" == 1 ]]' 30 || fail "no window on the compositor: $(tail -n 5 "$E2E_WORK/first.log")"

"${as_user[@]}" "${wayland[@]}" XDG_ACTIVATION_TOKEN=kettwerk-startet-token "$run/kettwerk" "$run/teil.001" ||
    fail "the second start ended with $?"
[[ "$(app_windows)" == 1 ]] || fail "the second start opened a window of its own"
wait_for 'grep -Eq "xdg_activation_v1[@#][0-9]+\.activate\(\"kettwerk-startet-token\", wl_surface[@#]" "$E2E_WORK/first.log"' 10 ||
    fail "the running window did not ask to be activated with the second start's token"
echo "ok: a second start on Wayland hands its files and its activation token to the running window"
echo "1 passed, 0 failed"
