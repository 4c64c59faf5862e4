#!/usr/bin/env bash
# Runs an end-to-end test in a session of its own: a home and a runtime folder of its own, and a session bus of
# its own on which the accessibility bus is started. The accessibility bus puts its socket into the runtime
# folder (or the home without one): tests that ran at the same time would otherwise share one socket, and the
# desktop around the test would take part.
#   in_own_session.sh TEST_SCRIPT ARGUMENT...
set -euo pipefail
session="$(mktemp -d "${TMPDIR:-/tmp}/kettwerk-session-XXXXXX")"
trap 'rm -rf "$session"' EXIT
mkdir -m 700 "$session/home" "$session/xdg"
export HOME="$session/home" XDG_RUNTIME_DIR="$session/xdg"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
dbus-run-session -- bash "$@"
