# Helpers for end-to-end tests of the real program under a private Xvfb. Sourced, not run.
set -euo pipefail

E2E_WORK="$(mktemp -d "${TMPDIR:-/tmp}/kettwerk-e2e-XXXXXX")"
E2E_APP_PID=""
E2E_XVFB_PID=""

e2e_cleanup() {
    [[ -n "$E2E_APP_PID" ]] && kill "$E2E_APP_PID" 2>/dev/null || true
    [[ -n "$E2E_XVFB_PID" ]] && kill "$E2E_XVFB_PID" 2>/dev/null || true
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY.
e2e_start_xvfb() {
    local fifo="$E2E_WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    local number
    read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=":$number"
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
