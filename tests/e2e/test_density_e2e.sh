#!/usr/bin/env bash
# The real program under Xvfb with a window manager at the densities desktops set (Xft.dpi in the X resources,
# as a desktop session sets them): the window's client area in device pixels follows the font's cell height T
# (633 x 355 at T = 16, scaled by T / 16), and a screenshot of each is kept.
#   test_density_e2e.sh KETTWERK X11_CLOSE ARTIFACT_DIR
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_close="$2"
artifacts="$3"
mkdir -p "$artifacts"

e2e_start_desktop 1600x1200x24

# dpi, T of Tahoma there, and the client area 633 x 355 scaled by T / 16.
while read -r dpi t size; do
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"$'\n'
    "$app" &
    E2E_APP_PID=$!
    wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' || fail "no window at $dpi dpi"
    win="$(window_named "Dateien verkettieren")"
    sleep 0.3
    info="$(xwininfo -id "$win")"
    shown="$(awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }' <<<"$info")"
    import -window "$win" "$artifacts/fenster-${dpi}dpi.png" || echo "note: no screenshot at $dpi dpi"
    [[ "$shown" == "$size" ]] || fail "at $dpi dpi (T = $t) the client area is $shown, not $size"
    echo "$dpi dpi: T = $t, client area $shown"
    "$x11_close" "$win"
    wait "$E2E_APP_PID" || fail "exit code $? at $dpi dpi"
    E2E_APP_PID=""
done <<'TABLE'
96 12 475x266
120 16 633x355
144 19 752x422
192 25 989x555
TABLE
echo "1 passed, 0 failed"
